#!/usr/bin/env bash
# The main job: builds everything (the portable core and its tests natively, both programs for
# Windows: 64-bit to run here, 32-bit to ship), then opens Dunvello under Wine on your X display.
# Wine gets a prefix of its own under build/wine-run, made on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/build.sh native win64 win32 >/dev/null
echo "Built:"
for preset in win64 win32; do
  for program in Dunvello.exe Uninstall.exe; do
    found=$(find "build/$preset" -path "*/tests/*" -prune -o -name "$program" -print -quit)
    [ -n "$found" ] && echo "  $found"
  done
done

program=$root/build/win64/tips_window/win32/Dunvello.exe
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
Dunvello is a Windows GUI program: it needs an X display to open its window, and DISPLAY is not set.
Run this on a desktop session, set DISPLAY to a running X server, or use a virtual one:
    xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run.sh
MSG
  exit 1
fi
if ! xdpyinfo >/dev/null 2>&1; then
  echo "Dunvello needs an X display, and DISPLAY=$DISPLAY cannot be opened." >&2
  exit 1
fi

# Only 64-bit Windows programs run on this machine; the 32-bit build is the one that ships.
export WINEPREFIX=$root/build/wine-run/prefix
export WINELOADER=/usr/lib/wine/wine64
export WINEDEBUG=-all
# No web engine or .NET runtime: Wine would offer to download them. The browser panes then stay
# blank, but they still send their requests.
export WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Preparing a Wine prefix in $WINEPREFIX (once, about ten seconds)..."
  mkdir -p "$WINEPREFIX"
  "$WINELOADER" wineboot -i >"$root/build/wine-run/wineboot.log" 2>&1
  /usr/lib/wine/wineserver -w
fi

# Ending this script ends every program of its prefix.
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' INT TERM
echo "Opening $program on display $DISPLAY; close its window to end."
status=0
"$WINELOADER" "$program" || status=$?
exit $status
