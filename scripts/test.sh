#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests, the checks of the shipped 32-bit
# programs, and the Windows-side tests under Wine on a display of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh native win64 win32
jobs=$(nproc)
status=0
ctest --preset native -j "$jobs" --output-on-failure || status=1
ctest --preset win32 -j "$jobs" --output-on-failure || status=1
ctest --preset win64 -j "$jobs" --output-on-failure || status=1
exit $status
