// "quaso-devhost templates-from-rc IN.rc OUT.templates": the dialog
// templates of a resource script as a templates file, for a plug-in built
// as a shared object (the native build), which carries no resources.
#pragma once

// Runs the command on its arguments (argv[0] is the command's name);
// answers the exit code: 0, or 2 naming the file and line at fault.
int RunTemplatesFromRc(int argc, char** argv);
