# Sourced by the scripts that open the programs on a person's X display: checks the display and
# prepares a Wine prefix of their own under build/wine-run (made once). Expects $root.

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
The programs are Windows GUI programs: they need an X display, and DISPLAY is not set.
Run this on a desktop session, set DISPLAY to a running X server, or use a virtual one:
    xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run.sh
MSG
  exit 1
fi
if ! xdpyinfo >/dev/null 2>&1; then
  echo "The programs need an X display, and DISPLAY=$DISPLAY cannot be opened." >&2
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
  bash "$root/scripts/wine/fonts.sh" "$WINEPREFIX"
  /usr/lib/wine/wineserver -w
fi

# Ending the script ends every program of its prefix.
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' INT TERM
