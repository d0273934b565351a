#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one, when a file above the
# data layer reaches the database beside the database object (Qt's SQL classes, libsqlite3), or
# when two units of one layer include each other (a unit is a header with its source file).
# Layers, lowest first: data, shell, export, maintenance, analysis.
# Usage: check-layers.sh [SOURCE_ROOT]   (default: the project's src folder)
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"
layers=(data shell export maintenance analysis)
status=0
for i in "${!layers[@]}"; do
  for higher in "${layers[@]:$((i + 1))}"; do
    if grep -n "#include \"$higher/" "${layers[$i]}"/*.h "${layers[$i]}"/*.cpp; then
      echo "${layers[$i]} must not include $higher" >&2
      status=1
    fi
  done
done
for layer in "${layers[@]:1}" app; do
  if grep -rnE '#include <(QSql|QtSql|sqlite3)' "$layer"; then
    echo "$layer must reach the database only through the database object" >&2
    status=1
  fi
done
# Two units of one layer that include each other: the edges "unit -> included unit", each pair
# reported once.
for layer in "${layers[@]}" app; do
  cycles=$( { grep -oE "^#include \"$layer/[A-Za-z0-9_]+\.h\"" "$layer"/*.h "$layer"/*.cpp 2>/dev/null || true; } \
    | sed -E "s|^$layer/([A-Za-z0-9_]+)\.(h\|cpp):#include \"$layer/([A-Za-z0-9_]+)\.h\"|\1 \3|" \
    | awk '$1 != $2 { edge[$1 " " $2] = 1 }
           END { for (e in edge) { split(e, u, " "); if ((u[2] " " u[1]) in edge && u[1] < u[2]) print u[1] " <-> " u[2] } }')
  if [ -n "$cycles" ]; then
    echo "$cycles" | sed "s|^|$layer/|" >&2
    echo "units of $layer include each other: move the shared piece so that the dependency goes one way" >&2
    status=1
  fi
done
exit $status
