#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ (the main project with KORVEL_FUZZ on) and runs one of
# them: the menu parser (default), the command alias file reader, or kvz-scan's scanner against the
# interactive search.
# Usage: fuzz/run.sh [seconds] [menu|alias|kvz]   (default 600 menu; a crash input is kept in
# build-fuzz/artifacts/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build-fuzz
SECONDS_TO_RUN=${1:-600}
WHICH=${2:-menu}

if [ ! -f "$BUILD/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_FUZZ=ON \
    "${launcher[@]}" >/dev/null
fi
mkdir -p "$BUILD/artifacts"

case "$WHICH" in
  menu)
    TARGET=menu_parser_fuzz
    CORPUS=$ROOT/fuzz/corpus-menu
    mkdir -p "$CORPUS"
    # Seeds: the menu files of the tests, each behind a selector byte (code page; menu and toolbar edits).
    for f in "$ROOT"/migrate/ckcore/tests/data/*.mnu; do
      [ -e "$f" ] || continue
      seed=$CORPUS/seed-$(basename "$f")
      [ -e "$seed" ] || { printf '\014' > "$seed"; cat "$f" >> "$seed"; }
    done
    ;;
  alias)
    TARGET=alias_file_fuzz
    CORPUS=$ROOT/fuzz/corpus-alias
    mkdir -p "$CORPUS"
    [ -e "$CORPUS/seed-vexa.pgp" ] || printf '%s\r\n' ';  Command aliases' '' \
      'CATALOG,  DIR /W, 0,Files to list: ,0' 'EDIT,     EDIT,   0,File to edit: ,4' \
      'A,        *ARC' 'x, *zoom extents' 'sh, sh, 1, *OS Command: ' > "$CORPUS/seed-vexa.pgp"
    ;;
  kvz)
    TARGET=kvz_scan_fuzz
    CORPUS=$ROOT/fuzz/corpus-kvz
    mkdir -p "$CORPUS"
    # Seeds: the shipped rules and a few rules of every kind, each before a byte 0x01 and a source.
    [ -e "$CORPUS/seed-shipped" ] || { cat "$ROOT/migrate/kvz/data/rules.kvz"; printf '\001%s\n' \
      '(defun c:x () (command "_plot") (setq a (append a b)) ; (ver)' ';| x |; (getvar "dwgname")'; } \
      > "$CORPUS/seed-shipped"
    [ -e "$CORPUS/seed-kinds" ] || printf '%s\n' '1|\(setq\s+(\w+)\s+\1\b|Same|d' '1|^\s*\(\w|Start|d' \
      '1|(?<=\()vx|After|d' '1|a[^x]*$|End|d' '0|off|Off|d' $'\001(setq a a)\r\n  (vx-y) ; a\rb\n(foo)' \
      > "$CORPUS/seed-kinds"
    ;;
  *)
    echo "usage: fuzz/run.sh [seconds] [menu|alias|kvz]" >&2
    exit 2
    ;;
esac
cmake --build "$BUILD" --target "$TARGET"

"$BUILD/bin/$TARGET" "$CORPUS" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$BUILD/artifacts/" -print_final_stats=1
