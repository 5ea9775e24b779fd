#!/bin/sh
# The plug-in a Windows test loads, as a Linux path for the tools around the
# program (cp, test): the build QUASO_PLUGIN names, given as a Linux path or
# as Wine names it on its Z: drive (Z:\work\x.aip), else DEFAULT.
#   plugin_file.sh DEFAULT
p=${QUASO_PLUGIN:-$1}
case $p in
  [Zz]:[\\/]*) p=$(printf '%s\n' "${p#??}" | tr '\\' /) ;;
  [A-Za-z]:[\\/]*)
    printf '%s\n' "QUASO_PLUGIN names $p, on a drive of Wine's other than Z:," \
      "which has no Linux path here; give it as a Linux path or on Z:" >&2
    exit 2 ;;
esac
printf '%s\n' "$p"
