#!/usr/bin/env bash
# ck as a user starts it, on a private X server: the stand-in host installed with both releases, the
# window found by its title, its Help opened and closed with real keys, both photographed, and the program
# closed with its own Close key; nothing may be left running.
# Usage: ck_on_xvfb.sh BIN_DIR SCREENSHOT_DIR
set -uo pipefail
BIN=$(cd "$1" && pwd)
SHOTS=$2
mkdir -p "$SHOTS"
source "$(dirname "$0")/../../testing/xvfb_session.sh"
xvfb_session ck

"$BIN/vexa" --install "$WORK/vexa" >/dev/null || fail "vexa --install failed"

"$BIN/ck" >"$WORK/ck.out" 2>&1 &
CK=$!
xvfb_watch "$CK"

WIN=$(find_window "^Menu and Toolbar Porter\$") ||
  fail "no window titled \"Menu and Toolbar Porter\": $(cat "$WORK/ck.out")"
sleep 0.5
import -window "$WIN" "$SHOTS/ck-xvfb-main.png" || fail "import of the main window failed"

# Help, by its mnemonic key: the built-in viewer opens at the contents. Pressed again, as a user would, when
# the first press came before the window had the focus.
HELP=""
for _ in 1 2 3; do
  press "$WIN" alt+h
  HELP=$(find_window "^Menu and Toolbar Porter Help\$" 50) && break
done
[ -n "$HELP" ] || fail "Alt+H opened no help viewer"
sleep 0.3
import -window "$HELP" "$SHOTS/ck-xvfb-help.png" || fail "import of the help viewer failed"
press "$HELP" Escape 2>/dev/null

# Close, by its mnemonic key, as a user closes the program; nothing was changed, so nothing is asked.
for _ in 1 2 3; do
  press "$WIN" alt+c
  wait_ended "$CK" && break
done
wait_ended "$CK" 1 || fail "ck still runs after Alt+C"
expect_clean_exit "$WORK/ck.out"
[ -s "$SHOTS/ck-xvfb-main.png" ] && [ -s "$SHOTS/ck-xvfb-help.png" ] || fail "screenshots missing"
echo "ck on Xvfb: window found, help opened and closed, screenshots in $SHOTS, closed with Alt+C"
