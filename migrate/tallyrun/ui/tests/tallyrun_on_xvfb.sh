#!/usr/bin/env bash
# tallyrun as a user starts it, on a private X server: a project opened from the command line, its window
# found by its title, the project settings opened from the Options menu and closed with real keys, both
# photographed, and the program ended with File > Exit; nothing may be left running.
# Usage: tallyrun_on_xvfb.sh BIN_DIR SCREENSHOT_DIR
set -uo pipefail
BIN=$(cd "$1" && pwd)
mkdir -p "$2"
SHOTS=$(cd "$2" && pwd)
source "$(dirname "$0")/../../../testing/xvfb_session.sh"
xvfb_session tallyrun

export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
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
xvfb_watch "$RUNNER"

WIN=$(find_window "^Tallyrun - \[$WORK/proj/Plan\.scp\]\$") ||
  fail "no window titled \"Tallyrun - [$WORK/proj/Plan.scp]\": $(cat "$WORK/tallyrun.out")"
sleep 0.5
import -window "$WIN" "$SHOTS/tallyrun-xvfb-main.png" || fail "import of the main window failed"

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
wait_window_gone "^Tallyrun Project Settings\$" || fail "Escape left the settings open"

# File > Exit, as a user ends the program; nothing was changed, so nothing is asked.
for _ in 1 2 3; do
  press "$WIN" alt+f x
  wait_ended "$RUNNER" && break
done
wait_ended "$RUNNER" 1 || fail "tallyrun still runs after File > Exit"
expect_clean_exit "$WORK/tallyrun.out"
[ -e "$WORK/proj/~Plan.sck" ] && fail "the project's lock file was left behind"
pgrep -f "$WORK/vexa" >/dev/null && fail "a host was left running"
[ -s "$SHOTS/tallyrun-xvfb-main.png" ] && [ -s "$SHOTS/tallyrun-xvfb-settings.png" ] || fail "screenshots missing"
echo "tallyrun on Xvfb: window found, settings opened and closed by keys, screenshots in $SHOTS, ended with File > Exit"
