// The development host program: loads a plug-in and runs it as the
// application does, scripted or for a person.
#include "devhost/program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
