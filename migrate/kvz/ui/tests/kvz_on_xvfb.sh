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
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-kvz-xvfb-XXXXXX")
XVFB=""
KVZ=""
cleanup() {
  [ -n "$KVZ" ] && kill "$KVZ" 2>/dev/null && wait "$KVZ" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in Xvfb xdotool import; do command -v "$tool" >/dev/null || fail "$tool is not installed (./dev test installs it)"; done

# A private display: Xvfb picks a free number itself and reports it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
# The number is complete once its line end is there (a check for any byte could read "1" of "10").
for _ in $(seq 200); do [ "$(wc -l <"$WORK/display")" -ge 1 ] && break; sleep 0.1; done
number=$(head -1 "$WORK/display")
[ -n "$number" ] || fail "Xvfb did not come up: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$number"

export MIGRATE_REGISTRY=$WORK/registry QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
cp "$BIN/rules.kvz" "$WORK/rules.kvz"
cp "$BIN/rules.kvz" "$WORK/rules.before"
printf ';; checked on a real X server\n(defun c:go ()\n  (princ (ver))\n)\n' >"$WORK/sample.lsp"
(cd "$WORK" && exec "$BIN/kvz") >"$WORK/kvz.out" 2>&1 &
KVZ=$!

window_titled() {
  for _ in $(seq 150); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

WIN=$(window_titled "Morlang Compatibility Analyzer") || fail "no window titled \"Morlang Compatibility Analyzer\": $(cat "$WORK/kvz.out")"
sleep 0.5
import -window "$WIN" "$SHOTS/kvz-xvfb-start.png" || fail "import of the main window failed"

# Open File by its mnemonic, the path typed into the file dialog, then F3 stops at the finding.
activate "$WIN"
xdotool key --clearmodifiers alt+o
DIALOG=$(window_titled "Select Morlang Files to Analyze") || fail "Alt+O opened no file dialog"
activate "$DIALOG"
sleep 0.5
xdotool type --delay 20 "$WORK/sample.lsp"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Select Morlang Files to Analyze\$" >/dev/null 2>&1 || break; sleep 0.1; done
activate "$WIN"
sleep 0.5
xdotool key --clearmodifiers F3
sleep 0.5
import -window "$WIN" "$SHOTS/kvz-xvfb-finding.png" || fail "import of the finding failed"

# Help, by the Help button's mnemonic: the built-in viewer; Escape shuts it.
activate "$WIN"
xdotool key --clearmodifiers alt+h
HELP=$(window_titled "Morlang Compatibility Analyzer Help") || fail "Alt+H opened no help viewer"
sleep 0.3
import -window "$HELP" "$SHOTS/kvz-xvfb-help.png" || fail "import of the help viewer failed"
activate "$HELP"
xdotool key --clearmodifiers Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Morlang Compatibility Analyzer Help\$" >/dev/null 2>&1 || break; sleep 0.1; done

# Escape in the main window never closes it.
activate "$WIN"
xdotool key --clearmodifiers Escape
sleep 0.3
kill -0 "$KVZ" 2>/dev/null || fail "Escape ended kvz"

# Close, by its mnemonic, as a user leaves the program; nothing was changed, so nothing is asked.
activate "$WIN"
xdotool key --clearmodifiers alt+c
for _ in $(seq 100); do kill -0 "$KVZ" 2>/dev/null || break; sleep 0.1; done
kill -0 "$KVZ" 2>/dev/null && fail "kvz still runs after Alt+C"
wait "$KVZ"
code=$?
KVZ=""
[ "$code" -eq 0 ] || fail "kvz ended with $code: $(cat "$WORK/kvz.out")"
cmp -s "$WORK/rules.kvz" "$WORK/rules.before" || fail "rules.kvz changed without the Options dialog"
grep -q '"Position"' "$WORK/registry/"* 2>/dev/null || fail "the window's position was not stored"
[ -s "$SHOTS/kvz-xvfb-start.png" ] && [ -s "$SHOTS/kvz-xvfb-help.png" ] && [ -s "$SHOTS/kvz-xvfb-finding.png" ] ||
  fail "screenshots missing"
echo "kvz on Xvfb: window found, a file opened and checked with F3, help opened and shut, Escape kept the window, closed with Alt+C"
