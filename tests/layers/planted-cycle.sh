#!/usr/bin/env bash
# The include check must refuse two units of one layer that include each other: plant such a
# pair (and, apart, a wrong-way include) in a copy of the sources and expect the refusal by name.
set -euo pipefail
check="$1"
src="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$src" "$work/cycle"
printf '#pragma once\n#include "shell/PlantedB.h"\n' >"$work/cycle/shell/PlantedA.h"
printf '#include "shell/PlantedA.h"\n' >"$work/cycle/shell/PlantedB.cpp"
printf '#pragma once\n' >"$work/cycle/shell/PlantedB.h"
if out=$("$check" "$work/cycle" 2>&1); then
  echo "a planted cycle shell/PlantedA <-> PlantedB passed the check" >&2
  exit 1
fi
grep -q 'shell/PlantedA <-> PlantedB' <<<"$out" || { echo "refused without naming the pair: $out" >&2; exit 1; }

cp -r "$src" "$work/upward"
printf '#include "analysis/StatisticsWindow.h"\n' >>"$work/upward/data/Value.cpp"
if "$check" "$work/upward" >/dev/null 2>&1; then
  echo "a planted include of analysis from data passed the check" >&2
  exit 1
fi

# The untouched sources pass.
"$check" "$src"
