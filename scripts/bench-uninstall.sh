#!/usr/bin/env bash
# Benchmark, not a test: how fast Uninstall.exe removes what its script lists, under Wine.
# A script lists N files in N/100 folders (and those folders); the uninstaller's second stage runs it
# silently, and a minimal loop (DeleteFileA on each file, RemoveDirectoryA on each folder) removes
# the same tree, both timed in the same Wine session, for N = 1,000 and 10,000.
#   scripts/bench-uninstall.sh [WIN64_BUILD_DIR] [REPEATS]   (default build/win64, 3 repeats)
# Prints each time (the median of the repeats), the ratio with the uninstaller's fixed sleeps taken
# off, and the cost per entry, which should not grow with N.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win64}
repeats=${2:-3}
sizes=(1000 10000)

[ -f "$build/build.ninja" ] || cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" --target Uninstall >/dev/null
uninstall="$build/uninstaller/win32/Uninstall.exe"
[ -f "$uninstall" ] || { echo "no $uninstall" >&2; exit 1; }

state=$(mktemp -d /tmp/bench-uninstall.XXXXXX)
stop() {
  scripts/wine/session.sh stop "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap stop EXIT
scripts/wine/session.sh start "$state" >/dev/null
# shellcheck disable=SC1091
. "$state/env"
wine=$WINELOADER
x86_64-w64-mingw32-g++-posix -O2 -static -o "$state/delete_loop.exe" bench/delete_loop.cpp

drive_c=$WINEPREFIX/drive_c
win_temp=$("$wine" cmd /c 'echo %TEMP%' | tr -d '\r')
temp=$("$wine" winepath -u "$win_temp" 2>/dev/null)
tree=$drive_c/bench
cp "$uninstall" "$state/QXUninstall.exe"

# stage N: the tree of N files in N/100 folders, the script in the temporary folder and the
# loop's list of the same paths (files first to last, folders removed last to first).
stage() {
  python3 - "$1" "$tree" "$temp/QXUninstall.ini" "$state/list.txt" <<'PY'
import os, shutil, sys
n, tree, script, listing = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
shutil.rmtree(tree, ignore_errors=True)
folders, files = [r"C:\bench"], []
for d in range(n // 100):
    name = f"d{d:03}"
    os.makedirs(os.path.join(tree, name))
    folders.append(rf"C:\bench\{name}")
    for f in range(100):
        with open(os.path.join(tree, name, f"f{f:02}.dat"), "w") as out:
            out.write("x" * 100)
        files.append(rf"C:\bench\{name}\f{f:02}.dat")
lines = ["[General]", "[Messages]", "0=Benchmark", "[Files]"]
lines += [f"{i + 1}={p}" for i, p in enumerate(files)]
lines += ["[Folders]"] + [f"{i + 1}={p}" for i, p in enumerate(folders)]
if n == 0:
    lines = ["[General]", "[Messages]", "0=Benchmark"]
with open(script, "w", newline="") as out:
    out.write("\r\n".join(lines) + "\r\n")
with open(listing, "w", newline="") as out:
    out.write("".join(f"F {p}\r\n" for p in files) + "".join(f"D {p}\r\n" for p in folders))
PY
}

value() { tr -d '\r' | sed -n "s/^$1=//p"; }

# The uninstaller's second stage, silent, started in the temporary folder as the first stage does.
run_uninstaller() {
  cp "$state/QXUninstall.exe" "$temp/QXUninstall.exe"
  "$wine" "$state/delete_loop.exe" time "$win_temp" "$win_temp\\QXUninstall.exe" /S >"$state/out"
  [ "$(value exit <"$state/out")" = 0 ] || { echo "the uninstaller failed" >&2; cat "$state/out"; exit 1; }
  # Its clean-up batch file runs once it has ended; the next run waits for it.
  for _ in $(seq 1 300); do
    [ -e "$temp/QXUninstall.exe" ] || [ -e "$temp/QXCommand.bat" ] || break
    sleep 0.1
  done
  value ms <"$state/out"
}

run_loop() {
  "$wine" "$state/delete_loop.exe" loop "$(winpath "$state/list.txt")" >"$state/out"
  [ "$(value failed <"$state/out")" = 0 ] || { echo "the loop failed" >&2; cat "$state/out"; exit 1; }
  value ms <"$state/out"
}

winpath() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

check_gone() {
  if [ -e "$tree" ]; then
    echo "$1 left $(find "$tree" | wc -l) entries" >&2
    exit 1
  fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Fixed sleeps of a run: 100 ms before the second stage looks for its script, 300 ms after the
# Files step, 10 ms after each Folders entry, 100 ms once the bar is full.
sleeps() { echo $((100 + 300 + 100 + 10 * $1)); }

empty=()
for _ in $(seq "$repeats"); do
  stage 0
  empty+=("$(run_uninstaller)")
done
t_empty=$(median "${empty[@]}")

echo "Uninstall.exe under Wine: Files and Folders steps against a DeleteFileA/RemoveDirectoryA loop"
echo "(median of $repeats runs; an empty script's run takes $t_empty ms, $(sleeps 0) ms of it sleeps)"
printf '%8s %8s %12s %10s %14s %12s %12s\n' files folders uninstall_ms loop_ms ratio_no_sleeps \
  ratio_work us_per_entry
all_runs=()
all_loops=()
all_entries=()
for n in "${sizes[@]}"; do
  folders=$((n / 100 + 1))
  runs=()
  loops=()
  for _ in $(seq "$repeats"); do
    stage "$n"
    runs+=("$(run_uninstaller)")
    check_gone "the uninstaller"
    stage "$n"
    loops+=("$(run_loop)")
    check_gone "the loop"
  done
  t_run=$(median "${runs[@]}")
  t_loop=$(median "${loops[@]}")
  all_runs+=("$t_run")
  all_loops+=("$t_loop")
  all_entries+=($((n + folders)))
  awk -v n="$n" -v f="$folders" -v run="$t_run" -v loop="$t_loop" -v empty="$t_empty" \
    -v s="$(sleeps "$folders")" 'BEGIN {
      work = run - empty - 10 * f
      printf "%8d %8d %12.0f %10.0f %14.1f %12.1f %12.1f\n",
        n, f, run, loop, (run - s) / loop, work / loop, 1000 * work / (n + f)
    }'
done
# Between the two sizes every fixed cost cancels: what one more entry costs.
awk -v r1="${all_runs[0]}" -v r2="${all_runs[1]}" -v l1="${all_loops[0]}" -v l2="${all_loops[1]}" \
  -v e1="${all_entries[0]}" -v e2="${all_entries[1]}" -v f="$(( (sizes[1] - sizes[0]) / 100 ))" 'BEGIN {
    run = (r2 - r1 - 10 * f) / (e2 - e1); loop = (l2 - l1) / (e2 - e1)
    printf "one more entry: uninstaller %.0f us (folder sleeps off), loop %.0f us, ratio %.1f\n",
      1000 * run, 1000 * loop, run / loop
  }'
echo "ratio_no_sleeps: (uninstall - fixed sleeps) / loop; ratio_work: (uninstall - empty run -"
echo "folder sleeps) / loop, the per-entry work alone; us_per_entry: that work per listed entry."
