#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one, or when a file above
# the data layer reaches the database beside the database object (Qt's SQL classes, libsqlite3).
# Layers, lowest first: data, shell, export, maintenance, analysis.
set -euo pipefail
cd "$(dirname "$0")/../src"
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
exit $status
