#!/usr/bin/env bash
# ck as a user starts it, on a private X server: the stand-in host installed with both releases, the
# window found by its title, its Help opened and closed with real keys, both photographed, and the program
# closed with its own Close key; nothing may be left running.
# Usage: ck_on_xvfb.sh BIN_DIR SCREENSHOT_DIR
set -uo pipefail
BIN=$(cd "$1" && pwd)
SHOTS=$2
mkdir -p "$SHOTS"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-ck-xvfb-XXXXXX")
XVFB=""
CK=""
cleanup() {
  [ -n "$CK" ] && kill "$CK" 2>/dev/null && wait "$CK" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in Xvfb xdotool import; do command -v "$tool" >/dev/null || fail "$tool is not installed (./dev test installs it)"; done

# The server picks a free display number itself and writes it once it accepts clients, so that servers of
# tests running side by side never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not come up: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
xdotool getmouselocation >/dev/null 2>&1 || fail "no X server on $DISPLAY: $(cat "$WORK/xvfb.log")"

export MIGRATE_REGISTRY=$WORK/registry MIGRATE_DESKTOP=$WORK/desktop QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
"$BIN/vexa" --install "$WORK/vexa" >/dev/null || fail "vexa --install failed"

"$BIN/ck" >"$WORK/ck.out" 2>&1 &
CK=$!

# The window, found by its title (a loaded machine may take a while).
find_window() {
  for _ in $(seq "${2:-200}"); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
WIN=$(find_window "Menu and Toolbar Porter") || fail "no window titled \"Menu and Toolbar Porter\": $(cat "$WORK/ck.out")"
sleep 0.5
import -window "$WIN" "$SHOTS/ck-xvfb-main.png" || fail "import of the main window failed"

# Gives `window` the keyboard focus and presses `key`.
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key --clearmodifiers "$2"
}

# Help, by its mnemonic key: the built-in viewer opens at the contents. Pressed again, as a user would, when
# the first press came before the window had the focus.
HELP=""
for _ in 1 2 3; do
  press "$WIN" alt+h
  HELP=$(find_window "Menu and Toolbar Porter Help" 50) && break
done
[ -n "$HELP" ] || fail "Alt+H opened no help viewer"
sleep 0.3
import -window "$HELP" "$SHOTS/ck-xvfb-help.png" || fail "import of the help viewer failed"
press "$HELP" Escape 2>/dev/null

# Close, by its mnemonic key, as a user closes the program; nothing was changed, so nothing is asked.
for _ in 1 2 3; do
  press "$WIN" alt+c
  for _ in $(seq 50); do kill -0 "$CK" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$CK" 2>/dev/null || break
done
kill -0 "$CK" 2>/dev/null && fail "ck still runs after Alt+C"
wait "$CK"
code=$?
CK=""
[ "$code" -eq 0 ] || fail "ck ended with $code: $(cat "$WORK/ck.out")"
[ -s "$SHOTS/ck-xvfb-main.png" ] && [ -s "$SHOTS/ck-xvfb-help.png" ] || fail "screenshots missing"
echo "ck on Xvfb: window found, help opened and closed, screenshots in $SHOTS, closed with Alt+C"
