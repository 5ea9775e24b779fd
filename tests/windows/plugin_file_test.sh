#!/bin/sh
# plugin_file.sh reads QUASO_PLUGIN in either form: each row is the value,
# then what the script must print (or "refused", for a drive with no Linux
# path).
script=$(dirname "$0")/plugin_file.sh
failed=0
while IFS='|' read -r given want; do
  if got=$(QUASO_PLUGIN=$given sh "$script" /default/QuasoPalette.aip 2>&1); then
    :
  else
    case $got in *"no Linux path here"*) got=refused ;; esac
  fi
  if [ "$got" = "$want" ]; then
    printf "ok: '%s' -> %s\n" "$given" "$got"
  else
    printf "FAILED: '%s' gave '%s', expected '%s'\n" "$given" "$got" "$want"
    failed=1
  fi
done <<'ROWS'
|/default/QuasoPalette.aip
/work/build/QuasoPalette.aip|/work/build/QuasoPalette.aip
Z:\work\build\QuasoPalette.aip|/work/build/QuasoPalette.aip
z:\work\Ωμέγα dir\QuasoPalette.aip|/work/Ωμέγα dir/QuasoPalette.aip
Z:/work/build/QuasoPalette.aip|/work/build/QuasoPalette.aip
C:\plugins\QuasoPalette.aip|refused
ROWS
exit $failed
