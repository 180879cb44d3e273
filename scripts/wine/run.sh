#!/usr/bin/env bash
# Runs a Windows program inside the test run's Wine session: run.sh STATE_DIR PROGRAM [ARGS...]
# Used as CMake's cross-compiling emulator, so ctest runs Windows test binaries through it.
set -euo pipefail
state=${1:?state folder}
shift
if [ ! -f "$state/env" ]; then
  echo "run.sh: no Wine session in $state (run the tests through ctest, or scripts/wine/session.sh start)" >&2
  exit 2
fi
# shellcheck disable=SC1091
. "$state/env"
exec "$WINELOADER" "$@"
