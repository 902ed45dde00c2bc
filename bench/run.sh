#!/usr/bin/env bash
# Runs every benchmark program that the build produced (name ending in _bench), or the ones named.
set -euo pipefail
BUILD=$1; shift
cd "$BUILD/bin"
if [ $# -gt 0 ]; then benches=("$@"); else benches=($(ls | grep '_bench$' || true)); fi
for b in "${benches[@]}"; do
  echo "== $b"
  "./$b"
done
