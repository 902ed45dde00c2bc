# A private X server for the shell tests that start a program as a user does: sourced, not run.
#
# After `xvfb_session NAME` the script has $WORK (a fresh folder, removed at exit), $DISPLAY on an Xvfb of its
# own, the registry store and desktop folder inside $WORK, and Qt told to use X. `xvfb_watch PID` makes the
# exit handler end that program too; the server is always stopped and waited for, so nothing is left running.
# A missing tool fails the test: ./dev test installs Xvfb, xdotool and ImageMagick.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

XVFB_PID=""
XVFB_WATCHED=""

xvfb_cleanup() {
  [ -n "$XVFB_WATCHED" ] && kill "$XVFB_WATCHED" 2>/dev/null && wait "$XVFB_WATCHED" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  [ -n "${WORK:-}" ] && rm -rf "$WORK"
}

# Starts the server and sets up the environment; NAME goes into the work folder's name.
xvfb_session() {
  local tool
  for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (./dev test installs it)"
  done
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvel-$1-xvfb-XXXXXX")
  trap xvfb_cleanup EXIT
  # The server picks a free display number itself and writes it once it accepts clients, so that servers of
  # tests running side by side never meet. Without -noreset it resets each time its last client leaves, and a
  # program connecting during that reset is refused (the check below is such a last client).
  : >"$WORK/display"  # there before the server's start-up opens it, for the wait below
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local _
  # The number is complete once its line end is there (a check for any byte could read "1" of "10").
  for _ in $(seq 200); do [ "$(wc -l <"$WORK/display")" -ge 1 ] && break; sleep 0.1; done
  local number
  number=$(head -1 "$WORK/display")
  [ -n "$number" ] || fail "Xvfb did not come up: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$number"
  xdotool getmouselocation >/dev/null 2>&1 || fail "no X server on $DISPLAY: $(cat "$WORK/xvfb.log")"
  export MIGRATE_REGISTRY=$WORK/registry MIGRATE_DESKTOP=$WORK/desktop QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# The program that the exit handler ends when the test stops early.
xvfb_watch() { XVFB_WATCHED=$1; }

# Prints the id of the first visible window whose title matches the pattern PATTERN, waiting at most TENTHS
# tenths of a second (default 200: a loaded machine may take a while); fails quietly when none came, at once
# when the watched program has ended.
find_window() {
  local _ id
  for _ in $(seq "${2:-200}"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ -n "$XVFB_WATCHED" ] && ! kill -0 "$XVFB_WATCHED" 2>/dev/null && return 1
    sleep 0.1
  done
  return 1
}

# Waits at most five seconds until no visible window's title matches PATTERN.
wait_window_gone() {
  local _
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Gives WINDOW the keyboard focus, then presses KEYS... (if any) as real keys.
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  shift
  if [ $# -gt 0 ]; then xdotool key --clearmodifiers "$@"; fi
}

# Waits at most TENTHS tenths of a second (default 50) for process PID to end; fails while it still runs.
wait_ended() {
  local _
  for _ in $(seq "${2:-50}"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# Waits for the watched program, which has ended, and fails unless its exit code was 0; OUTPUT names the
# file holding what it printed, shown when it failed.
expect_clean_exit() {
  wait "$XVFB_WATCHED"
  local code=$?
  XVFB_WATCHED=""
  [ "$code" -eq 0 ] || fail "the program ended with $code: $(cat "$1")"
}
