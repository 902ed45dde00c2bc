#!/usr/bin/env bash
# The demo: two runners share one Tallyrun project of a dozen drawings, each drawing processed by a fresh
# stand-in host. Most drawings succeed; the others raise a dialog that is dismissed, a dialog that no button
# closes, hang, crash, or are missing, and the runners turn each into a status and go on.
set -euo pipefail
BUILD=$1
BIN=$BUILD/bin
SAMPLES=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-demo-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# The project and its run log stay for a look afterwards, in a folder of this demo's own: two demos at once
# do not meet.
mkdir -p "$BUILD/demo"
KEEP=$(mktemp -d "$(cd "$BUILD" && pwd)/demo/run-$(date +%Y%m%d-%H%M%S)-XXXX")
mkdir -p "$KEEP/drawings"

# A registry store, desktop and temporary folder of the demo's own: nothing of the user's is touched.
export MIGRATE_REGISTRY=$WORK/registry MIGRATE_DESKTOP=$WORK/desktop TMPDIR=$WORK/tmp
mkdir -p "$TMPDIR"
unset DISPLAY WAYLAND_DISPLAY

echo "== The stand-in host installed in $WORK/vexa (the runner registers its event channel component itself)"
"$BIN/vexa" --install "$WORK/vexa" >/dev/null

echo "== A project of a dozen drawings with the script samples/scripts/demo-run.scr (time-out 20 s)"
DRAWINGS=$KEEP/drawings
cp "$SAMPLES"/drawings/* "$DRAWINGS/"
for name in hangs stuck-dialog asks-to-save crashes; do cp "$SAMPLES/drawings/floor-1.dwg" "$DRAWINGS/$name.dwg"; done
cp "$SAMPLES/drawings/floor-1.dwg" "$DRAWINGS/moved-away.dwg"
PROJECT=$KEEP/Demo.scp
TOOL=$BIN/tallyrun-project
"$TOOL" new "$PROJECT" --script "$SAMPLES/scripts/demo-run.scr" --timeout 20 --log "$KEEP/Demo.log"
# The slow ones first, so that each runner takes one of them while the other works through the rest.
"$TOOL" add "$PROJECT" "$DRAWINGS/hangs.dwg" "$DRAWINGS/stuck-dialog.dwg" "$DRAWINGS/asks-to-save.dwg" \
    "$DRAWINGS/crashes.dwg" "$DRAWINGS/moved-away.dwg"
"$TOOL" add "$PROJECT" "$DRAWINGS"
"$TOOL" skip "$PROJECT" "$DRAWINGS/legacy-title.dwg"
rm "$DRAWINGS/moved-away.dwg"
echo "hangs.dwg hangs, stuck-dialog.dwg shows a dialog no button closes, asks-to-save.dwg asks a question,"
echo "crashes.dwg crashes, moved-away.dwg is missing, legacy-title.dwg is set to Skip; the rest succeed."

echo
echo "== Two runners: tallyrun /RUN $PROJECT"
echo "   (a couple of minutes: the hang and the dialog no button closes each hold a runner for the time-out"
echo "   and the shutdown's one-minute limits before the host is terminated)"
echo "   Each runner prints its own lines, tagged with its process id, to this terminal as they come."
start=$(date +%s)
"$BIN/tallyrun" /RUN "$PROJECT" &
first=$!
"$BIN/tallyrun" /RUN "$PROJECT" &
second=$!
codes=""
for runner in "$first" "$second"; do
    code=0
    wait "$runner" || code=$?
    codes="$codes $code"
done
echo "Both runners ended after $(( $(date +%s) - start )) s (exit codes:$codes; 1: some drawings failed, as planned)."
echo
echo "== The project afterwards (name, folder, status)"
"$TOOL" list "$PROJECT" | awk -F'\t' '{ printf "  %-18s %s\n", $1, $3 }'

echo
LOG=$KEEP/Demo.log
echo "== The run log: $LOG, $(wc -c < "$LOG") bytes, $(grep -c '^Drawing name:' "$LOG") drawing blocks"
echo "   its block for asks-to-save.dwg:"
awk '/^Drawing name:.*asks-to-save/ { on = 1 } on { print "  " $0 } on && /Command: QUIT/ { exit }' "$LOG" | tr -d '\r'
echo
echo "Hosts left running: $(pgrep -f "$WORK/vexa" | wc -l || true); desktop sockets left:" \
    "$(find "$MIGRATE_DESKTOP" -name '*.sock' | wc -l); start-up scripts left: $(find "$TMPDIR" -name 'Tallyrun*.scr' | wc -l)"
