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
# shellcheck source=wine/desktop.sh
. scripts/wine/desktop.sh
echo "Opening $program on display $DISPLAY; close its window to end."
status=0
"$WINELOADER" "$program" || status=$?
exit $status
