#!/usr/bin/env bash
# The demo: runs the suite's main job on the samples.
set -euo pipefail
BUILD=$1
echo "Korvel migration suite built in $BUILD; the demo grows as the tools land."
