#!/usr/bin/env bash
# tallyrun as a user starts it, on a private X server: a project opened from the command line, its window
# found by its title, the project settings opened from the Options menu and closed with real keys, both
# photographed, and the program ended with File > Exit; nothing may be left running.
# Usage: tallyrun_on_xvfb.sh BIN_DIR SCREENSHOT_DIR
set -uo pipefail
BIN=$(cd "$1" && pwd)
mkdir -p "$2"
SHOTS=$(cd "$2" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-tallyrun-xvfb-XXXXXX")
XVFB=""
RUNNER=""
cleanup() {
  [ -n "$RUNNER" ] && kill "$RUNNER" 2>/dev/null && wait "$RUNNER" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in Xvfb xdotool import; do command -v "$tool" >/dev/null || fail "$tool is not installed (./dev test installs it)"; done

# The server picks a free display number itself and writes it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not come up: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
xdotool getmouselocation >/dev/null 2>&1 || fail "no X server on $DISPLAY: $(cat "$WORK/xvfb.log")"

export MIGRATE_REGISTRY=$WORK/registry MIGRATE_DESKTOP=$WORK/desktop QT_QPA_PLATFORM=xcb
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
unset WAYLAND_DISPLAY
mkdir -p "$HOME" "$WORK/proj"
"$BIN/vexa" --install "$WORK/vexa" >/dev/null || fail "vexa --install failed"

# A project of two drawings.
cd "$WORK/proj"
printf 'VEXA DRAWING 1\n' >A.dwg
printf 'VEXA DRAWING 1\n' >B.dwg
printf -- '-LAYER NEW Processed\n\nQUIT\n' >Script.scr
printf '[General]\r\nComplete=0\r\nScriptFile=%s\r\nTimeOut=30\r\nScrLogON=-1\r\nScrLogFile=Plan.log\r\nUseUNC=0\r\n\r\n[FileList]\r\nA.dwg\t%s/\t\r\nB.dwg\t%s/\tDone\r\n' \
  "$WORK/proj/Script.scr" "$WORK/proj" "$WORK/proj" >Plan.scp

"$BIN/tallyrun" Plan.scp >"$WORK/tallyrun.out" 2>&1 &
RUNNER=$!

# A window, found by its title (a loaded machine may take a while).
find_window() {
  for _ in $(seq "${2:-200}"); do
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
WIN=$(find_window "^Tallyrun - \[$WORK/proj/Plan\.scp\]\$") ||
  fail "no window titled \"Tallyrun - [$WORK/proj/Plan.scp]\": $(cat "$WORK/tallyrun.out")"
sleep 0.5
import -window "$WIN" "$SHOTS/tallyrun-xvfb-main.png" || fail "import of the main window failed"

# Gives `window` the keyboard focus and presses `keys`.
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  shift
  xdotool key --clearmodifiers "$@"
}

# Options > Project settings..., by the menu's mnemonic keys; pressed again, as a user would, when the first
# press came before the window had the focus.
SETTINGS=""
for _ in 1 2 3; do
  press "$WIN" alt+o p
  SETTINGS=$(find_window "^Tallyrun Project Settings\$" 50) && break
  press "$WIN" Escape Escape
done
[ -n "$SETTINGS" ] || fail "Alt+O, P opened no project settings"
sleep 0.3
import -window "$SETTINGS" "$SHOTS/tallyrun-xvfb-settings.png" || fail "import of the project settings failed"
press "$SETTINGS" Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Tallyrun Project Settings\$" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Tallyrun Project Settings\$" >/dev/null 2>&1 && fail "Escape left the settings open"

# File > Exit, as a user ends the program; nothing was changed, so nothing is asked.
for _ in 1 2 3; do
  press "$WIN" alt+f x
  for _ in $(seq 50); do kill -0 "$RUNNER" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$RUNNER" 2>/dev/null || break
done
kill -0 "$RUNNER" 2>/dev/null && fail "tallyrun still runs after File > Exit"
wait "$RUNNER"
code=$?
RUNNER=""
[ "$code" -eq 0 ] || fail "tallyrun ended with $code: $(cat "$WORK/tallyrun.out")"
[ -e "$WORK/proj/~Plan.sck" ] && fail "the project's lock file was left behind"
pgrep -f "$WORK/vexa" >/dev/null && fail "a host was left running"
[ -s "$SHOTS/tallyrun-xvfb-main.png" ] && [ -s "$SHOTS/tallyrun-xvfb-settings.png" ] || fail "screenshots missing"
echo "tallyrun on Xvfb: window found, settings opened and closed by keys, screenshots in $SHOTS, ended with File > Exit"
