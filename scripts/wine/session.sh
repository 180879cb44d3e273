#!/usr/bin/env bash
# One Wine session for one test run: its own Xvfb display and a throwaway prefix under STATE_DIR.
#   session.sh start STATE_DIR   creates the prefix (once) and starts Xvfb on a free display
#   session.sh stop STATE_DIR    ends every program of the prefix, stops Xvfb by its pid, removes the prefix
# The environment for programs is written to STATE_DIR/env; run.sh reads it.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"
state=$(cd "$state" && pwd)
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

write_env() {
  cat >"$state/env" <<ENV
export WINEPREFIX='$state/prefix'
export WINELOADER='$wine64'
export WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
export DISPLAY=':$1'
export WINE_SESSION_DIR='$state'
ENV
}

start_xvfb() {
  local n
  for n in $(seq 91 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    # Large enough for the main window at 144 dpi: Windows keeps a window within the screen's size.
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    local pid=$!
    for _ in $(seq 1 100); do
      [ -S "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ]; then
      echo "$pid" >"$state/xvfb.pid"
      write_env "$n"
      return 0
    fi
    kill "$pid" 2>/dev/null || true  # lost a race for this display; try the next one
  done
  echo "session.sh: no free X display" >&2
  return 1
}

stop_xvfb() {
  [ -f "$state/xvfb.pid" ] || return 0
  local pid
  pid=$(cat "$state/xvfb.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  rm -f "$state/xvfb.pid"
}

stop_programs() {
  [ -f "$state/env" ] || return 0
  # shellcheck disable=SC1091
  . "$state/env"
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}

case "$cmd" in
  start)
    # A start without a stop in between (ctest --repeat runs the set-up again) first ends the
    # session it left, so that no display outlives the run.
    stop_programs
    stop_xvfb
    start_xvfb
    # shellcheck disable=SC1091
    . "$state/env"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine64" wineboot -i >"$state/wineboot.log" 2>&1
      # Wine draws its own frames: hides and closes take milliseconds instead of seconds.
      "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
      bash "$(dirname "$0")/fonts.sh" "$WINEPREFIX"
      "$wineserver" -w
    fi
    echo "wine session: display $DISPLAY, prefix $WINEPREFIX"
    ;;
  stop)
    stop_programs
    stop_xvfb
    rm -rf "$state/prefix" "$state/env"
    echo "wine session stopped"
    ;;
  *)
    echo "usage: session.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
