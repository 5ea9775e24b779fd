// The development host program: options, the plug-in check, the session
// (scripted, or a person's on Windows), preferences kept between runs.
#pragma once

// Runs the program; answers its exit code (docs/host-program.md, "Exit codes").
int RunProgram(int argc, char** argv);
