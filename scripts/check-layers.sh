#!/usr/bin/env bash
# Fails when a file of a lower layer includes a header of a higher one.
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
exit $status
