// The development host program: options, the plug-in check, the session
// (scripted, or a person's on Windows), preferences kept between runs.
#pragma once

// The exit code when the plug-in crashed the session (Windows; natively
// the process ends with the signal).
inline constexpr int kExitCrashed = 10;

// Runs the program; answers its exit code (docs/host-program.md, "Exit codes").
int RunProgram(int argc, char** argv);
