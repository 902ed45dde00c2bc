#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs the menu parser target.
# Usage: fuzz/run.sh [seconds]   (default 600; a crash input is kept in build-fuzz/artifacts/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-fuzz
SECONDS_TO_RUN=${1:-600}

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD" --target menu_parser_fuzz

CORPUS=$ROOT/fuzz/corpus-menu
mkdir -p "$CORPUS" "$BUILD/artifacts"
# Seeds: the menu files of the tests, each behind a code-page selector byte.
for f in "$ROOT"/migrate/ckcore/tests/data/*.mnu; do
  [ -e "$f" ] || continue
  seed=$CORPUS/seed-$(basename "$f")
  [ -e "$seed" ] || { printf '\0' > "$seed"; cat "$f" >> "$seed"; }
done

"$BUILD/menu_parser_fuzz" "$CORPUS" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$BUILD/artifacts/" -print_final_stats=1
