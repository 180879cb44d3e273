#!/usr/bin/env bash
# The main job: builds both programs for Windows (64-bit to run here, 32-bit to ship) and lists them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh win64 win32 >/dev/null
echo "Built:"
for preset in win64 win32; do
  for program in Dunvello.exe Uninstall.exe; do
    found=$(find "build/$preset" -name "$program" -print -quit)
    [ -n "$found" ] && echo "  $found"
  done
done
echo "Libraries and tests are under build/native, build/win64 and build/win32."
