#!/bin/sh
# The command lines of the program and of "validate": --help lists the
# options, and each mistake a person can make stops the program before any
# plug-in loads, with exit code 2 and a line naming the option and what it
# needs.
# usage: command_line.sh DEVHOST
devhost=$1
out=$(mktemp -d) || exit 1
trap 'rm -rf "$out"' EXIT
failed=0
# check EXIT-CODE TEXT ARGUMENTS...: the output holds TEXT, nothing loaded.
check() {
  want=$1 text=$2
  shift 2
  "$devhost" "$@" >"$out/all.txt" 2>&1
  rc=$?
  if [ "$rc" = "$want" ] && grep -qF -- "$text" "$out/all.txt" &&
    ! grep -q "^loaded\|^validating" "$out/all.txt"; then
    echo "ok: $*: exit $rc"
  else
    echo "FAILED: $*: exit $rc, expected $want and \"$text\" in:"
    cat "$out/all.txt"
    failed=1
  fi
}
check 0 "--templates FILE" --help
check 0 "--no-preferences" -h
check 2 "quaso-devhost: --script needs a value" x.so --script
check 2 "quaso-devhost: --preferences needs a value" x.so --preferences
check 2 "quaso-devhost: --list needs ID=FILE, for example --list 16050=messages.txt" x.so --list
check 2 "quaso-devhost: --list needs ID=FILE" --list 12 x.so
check 2 "quaso-devhost: --list needs ID=FILE" --list x=list.txt x.so
check 2 "quaso-devhost: --list needs ID=FILE" --list 99999999999=list.txt x.so
check 2 "quaso-devhost: unknown option --bogus" --bogus x.so
check 2 "quaso-devhost: more than one plug-in given (\"a.so\", \"b.so\")" a.so b.so
check 2 "quaso-devhost: no plug-in given" --quiet
# Every script given is read before anything runs, the later ones too.
echo about >"$out/first.txt"
check 2 "cannot read script \"$out/second.txt\"" --script "$out/first.txt" --script "$out/second.txt" x.so
check 0 "--junit FILE" validate --help
check 0 "--in-process" validate -h
check 2 "validate: --strictness needs a level from 1 to 10, not \"0\"" validate --strictness 0 x.so
check 2 "validate: --in-process runs one test: name it with --only" validate --in-process x.so
check 2 "validate: --in-process runs one test" validate --in-process --only load --only balance x.so
check 2 "validate: --junit needs a file name" validate x.so --junit
check 2 "validate: no test \"nosuch\"; --list shows them" validate --only nosuch x.so
exit $failed
