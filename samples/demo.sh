#!/usr/bin/env bash
# The demo: builds a Tallyrun project from the sample drawings and lets two runners share it, checking every
# drawing out under the project's lock file, as runners on two computers would.
set -euo pipefail
BUILD=$1
SAMPLES=$(cd "$(dirname "$0")" && pwd)
TOOL=$BUILD/bin/tallyrun-project
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-demo-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
PROJECT=$WORK/Demo.scp

echo "== A project over samples/drawings with the script samples/scripts/freeze-notes.scr"
"$TOOL" new "$PROJECT" --script "$SAMPLES/scripts/freeze-notes.scr" --timeout 60
"$TOOL" add "$PROJECT" "$SAMPLES/drawings"
"$TOOL" skip "$PROJECT" "$SAMPLES/drawings/legacy-title.dwg"
"$TOOL" validate "$PROJECT" && echo "valid"
"$TOOL" list "$PROJECT"

echo
echo "== Two runners check drawings out until none is left"
runner() {
    local name=$1 drawing rc
    while :; do
        rc=0
        drawing=$("$TOOL" checkout "$PROJECT") || rc=$?
        if [ "$rc" -ne 0 ]; then
            [ "$rc" -eq 3 ] && echo "$name: project complete" || echo "$name: checkout failed ($rc)"
            break
        fi
        echo "$name: took $drawing"
        sleep 0.5  # the host would work on the drawing here
        "$TOOL" status "$PROJECT" "$drawing" "Done by $name"
    done
}
runner "runner 1" & runner "runner 2" & wait

echo
echo "== The project afterwards (name, folder, status)"
"$TOOL" list "$PROJECT"
[ -e "$WORK/~Demo.sck" ] && echo "lock file left behind!" && exit 1
echo "no lock file left behind"
