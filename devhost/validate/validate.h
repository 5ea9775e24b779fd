// `quaso-devhost validate`: a battery of tests generic to the plug-in
// interface, each run in a child process of its own so that a crash or a
// hang fails one test and the run goes on.
#pragma once

// Runs the validator; argv[0] is "validate". Answers the process's exit
// code: 0 only when no test failed, crashed, hung or timed out.
int RunValidate(int argc, char** argv);
