#!/usr/bin/env bash
# kvz as a user starts it, on a private X server: started in a folder holding rules.kvz, its window found
# by its title, a source file chosen through Open File (Alt+O, the path typed) and checked with F3, the
# Help button pressed by its mnemonic and the help viewer shut with Escape, all photographed, then the
# program left through its Close button (Alt+C); afterwards nothing of it may run and the rules file must
# be as it was.
# Usage: kvz_on_xvfb.sh BIN_DIR SCREENSHOT_DIR
set -uo pipefail
BIN=$(cd "$1" && pwd)
SHOTS=$2
mkdir -p "$SHOTS"
source "$(dirname "$0")/../../../testing/xvfb_session.sh"
xvfb_session kvz

cp "$BIN/rules.kvz" "$WORK/rules.kvz"
cp "$BIN/rules.kvz" "$WORK/rules.before"
printf ';; checked on a real X server\n(defun c:go ()\n  (princ (ver))\n)\n' >"$WORK/sample.lsp"
(cd "$WORK" && exec "$BIN/kvz") >"$WORK/kvz.out" 2>&1 &
KVZ=$!
xvfb_watch "$KVZ"

WIN=$(find_window "^Morlang Compatibility Analyzer\$" 150) ||
  fail "no window titled \"Morlang Compatibility Analyzer\": $(cat "$WORK/kvz.out")"
sleep 0.5
import -window "$WIN" "$SHOTS/kvz-xvfb-start.png" || fail "import of the main window failed"

# Open File by its mnemonic, the path typed into the file dialog, then F3 stops at the finding.
press "$WIN" alt+o
DIALOG=$(find_window "^Select Morlang Files to Analyze\$" 150) || fail "Alt+O opened no file dialog"
press "$DIALOG"
sleep 0.5
xdotool type --delay 20 "$WORK/sample.lsp"
xdotool key --clearmodifiers Return
wait_window_gone "^Select Morlang Files to Analyze\$"
press "$WIN"
sleep 0.5
xdotool key --clearmodifiers F3
sleep 0.5
import -window "$WIN" "$SHOTS/kvz-xvfb-finding.png" || fail "import of the finding failed"

# Help, by the Help button's mnemonic: the built-in viewer; Escape shuts it.
press "$WIN" alt+h
HELP=$(find_window "^Morlang Compatibility Analyzer Help\$" 150) || fail "Alt+H opened no help viewer"
sleep 0.3
import -window "$HELP" "$SHOTS/kvz-xvfb-help.png" || fail "import of the help viewer failed"
press "$HELP" Escape
wait_window_gone "^Morlang Compatibility Analyzer Help\$"

# Escape in the main window never closes it.
press "$WIN" Escape
sleep 0.3
kill -0 "$KVZ" 2>/dev/null || fail "Escape ended kvz"

# Close, by its mnemonic, as a user leaves the program; nothing was changed, so nothing is asked.
press "$WIN" alt+c
wait_ended "$KVZ" 100 || fail "kvz still runs after Alt+C"
expect_clean_exit "$WORK/kvz.out"
cmp -s "$WORK/rules.kvz" "$WORK/rules.before" || fail "rules.kvz changed without the Options dialog"
grep -q '"Position"' "$WORK/registry/"* 2>/dev/null || fail "the window's position was not stored"
[ -s "$SHOTS/kvz-xvfb-start.png" ] && [ -s "$SHOTS/kvz-xvfb-help.png" ] && [ -s "$SHOTS/kvz-xvfb-finding.png" ] ||
  fail "screenshots missing"
echo "kvz on Xvfb: window found, a file opened and checked with F3, help opened and shut, Escape kept the window, closed with Alt+C"
