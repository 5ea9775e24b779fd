/*
 * Runs a child process until it ends or its time is up, and quotes arguments so a command line can
 * be shown for a shell.
 */
#include "devhost/validate/process.h"

std::string ShellWord(const std::string& arg) {
  // An empty argument, or one with a blank or shell-special character, is wrapped in single
  // quotes: "a b" becomes 'a b', while "x.dll" stays as it is.
  bool plain = !arg.empty() &&
               arg.find_first_of(" \t\"'\\$`!*?;&|<>()") == std::string::npos;
  return plain ? arg : "'" + arg + "'";
}

ChildOutcome RunChildProcess(const std::vector<std::string>& arguments,
                             double seconds) {
  RunningChild child;
  ChildOutcome outcome;
  if (!StartChildProcess(arguments, seconds, &child, &outcome)) return outcome;
  for (int polls = 0; !ChildEnded(&child, &outcome); ++polls)
    PauseForChildren(polls < 500 ? 0 : 1);
  return outcome;
}
