#!/usr/bin/env bash
# The executable shows the login form before it loads the program's library: it may need Qt
# Widgets, Gui and Core, fontconfig and the C and C++ runtimes (and a sanitizer build's), nothing
# else. A form that calls into the database or another window drags their libraries back in
# before the first window.
# Usage: startup-libraries.sh PROGRAM LIBRARY
set -euo pipefail
program="$1" library="$2"
allowed='^(libQt6Widgets|libQt6Gui|libQt6Core|libfontconfig|libstdc\+\+|libgcc_s|libc|libm|ld-linux[-a-z0-9_]*|libasan|libubsan)\.so'
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: no NEEDED entries read from $program"; exit 1; }
extra=$(grep -vE "$allowed" <<<"$needed" || true)
[ -z "$extra" ] || { echo "FAIL: $program needs at start:"; echo "$extra"; exit 1; }
# Its run path holds no empty or relative entry: the loader reads either as the current folder,
# where it would look for Qt and the program's library first. Only $ORIGIN may make one relative.
runpath=$(readelf -d "$program" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
if [ -n "$runpath" ]; then
  IFS=: read -r -a entries <<<"$runpath:"
  for entry in "${entries[@]}"; do
    case "$entry" in
      /* | '$ORIGIN' | '$ORIGIN/'*) ;;
      *) echo "FAIL: $program has the run path \"$runpath\", with the entry \"$entry\""; exit 1 ;;
    esac
  done
fi
# The library exports its two entry points and binds the layers' symbols inside itself.
exported=$(nm -D --defined-only "$library" | awk '$2 == "T" { print $3 }')
for entry in scorebookAttachLogin scorebookQuit; do
  grep -qx "$entry" <<<"$exported" || { echo "FAIL: $library does not export $entry"; exit 1; }
done
echo "the program needs $(wc -l <<<"$needed") libraries at start; its library exports $(wc -l <<<"$exported") functions"
