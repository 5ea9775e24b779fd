#!/bin/sh
# Each file the host must refuse stops the program with one line naming the
# file and the reason, and with that reason's own exit code.
# usage: loader_errors.sh WINE-RUN DEVHOST PLUGIN FOLDER
wine_run=$1 devhost=$2 plugin=$3 out=$4
here=$(dirname "$0")
rm -rf "$out" && mkdir -p "$out" || exit 1
python3 "$here/make_bad_plugins.py" "$plugin" "$out" || exit 1
failed=0
check() {
  file=$out/$1 want=$2 words=$3
  "$wine_run" "$devhost" --no-preferences --script \
    "$here/../../../sessions/standard.txt" "$file" >"$out/out.txt" 2>"$out/err.txt"
  rc=$?
  if [ "$rc" = "$want" ] && [ "$(wc -l <"$out/err.txt")" = 1 ] &&
    grep -q "\"[^\"]*$1\".*$words" "$out/err.txt"; then
    echo "ok: $1: exit $rc: $(cat "$out/err.txt")"
  else
    echo "FAILED: $1: exit $rc, expected $want and a line with \"$words\":"
    cat "$out/err.txt"
    failed=1
  fi
}
check missing.aip 3 "cannot be read"
check text.aip 4 "is not a Windows DLL"
check x64.aip 5 "32-bit x86 DLLs only"
check no-pipl.aip 6 "no plug-in property list"
check other-kind.aip 7 "another kind"
check no-entry.aip 8 "does not export \"PluginMaix\""
exit $failed
