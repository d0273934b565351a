#!/usr/bin/env bash
# Renders the hicolor PNGs from the one source drawing (run by hand when the drawing changes;
# the PNGs are committed so that a build needs no SVG renderer). Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" scorebook.svg -o "scorebook-$size.png"
done
