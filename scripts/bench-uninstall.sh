#!/usr/bin/env bash
# Benchmark, not a test: how fast Uninstall.exe removes what its script lists, under Wine.
# A script lists N files in N/100 folders (and those folders); the uninstaller runs it silently, both
# stages as a user starts it (/S), and two bare loops remove the same tree, all timed in the same
# Wine session, for N = 1,000 and 10,000:
#   floor  reads the script as the uninstaller must (each section's key list, then every entry, with
#          GetPrivateProfileStringA), then DeleteFileA / RemoveDirectoryA: the uninstaller's floor
#   loop   DeleteFileA / RemoveDirectoryA on a ready list of the paths: the file system alone
#   scripts/bench-uninstall.sh [WIN64_BUILD_DIR] [REPEATS]   (default build/win64, 3 repeats)
# BENCH_CPU picks the one CPU the session runs on (default the last); TMPDIR where its prefix goes
# (/dev/shm keeps other programs' disk traffic out of the times).
# Then force removal: a script that lists nothing and names the same tree of 10,000 files in 100
# folders as InstallDir with UninstallForce set, against
#   tree   a bare recursive removal of that folder: FindFirstFileW / FindNextFileW, DeleteFileW,
#          RemoveDirectoryW
# Prints each time (the median of the repeats), the uninstaller's ratio to each loop with its fixed
# sleeps taken off, its fixed cost (an empty script's run less its sleeps) and the cost per entry.
# The goals: at most 1.1 times the floor at 10,000 files, a fixed cost under 300 ms; force removal
# at most 1.2 times the tree loop.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win64}
repeats=${2:-3}
sizes=(1000 10000)

[ -f "$build/build.ninja" ] || cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" --target Uninstall >/dev/null
uninstall="$build/uninstaller/win32/Uninstall.exe"
[ -f "$uninstall" ] || { echo "no $uninstall" >&2; exit 1; }

# Every Wine call is a round trip to wineserver; handed across CPUs these round trips make the times
# vary threefold from run to run. The session and everything it runs stay on one CPU.
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
taskset -p -c "$cpu" $$ >/dev/null

state=$(mktemp -d "${TMPDIR:-/tmp}/bench-uninstall.XXXXXX")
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
app=$drive_c/benchapp
mkdir -p "$app"
cp "$uninstall" "$app/Uninstall.exe"

# stage N [force]: the tree of N files in N/100 folders, the script beside the uninstaller and the
# plain loop's list of the same paths (files first to last, folders removed last to first). With
# "force" the script lists nothing and names the tree as the folder to delete whole.
stage() {
  python3 - "$1" "$tree" "$app/Uninstall.ini" "$state/list.txt" "${2:-}" <<'PY'
import os, shutil, sys
n, tree, script, listing = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
force = sys.argv[5] == "force"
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
if force:
    lines = ["[General]", "UninstallForce=1", r"InstallDir=C:\bench", "[Messages]", "0=Benchmark"]
with open(script, "w", newline="") as out:
    out.write("\r\n".join(lines) + "\r\n")
with open(listing, "w", newline="") as out:
    out.write("".join(f"F {p}\r\n" for p in files) + "".join(f"D {p}\r\n" for p in folders))
PY
}

value() { tr -d '\r' | sed -n "s/^$1=//p"; }

# The uninstaller, silent: its first stage stages the copies and starts the second. Prints the time
# of both and of the first alone.
run_uninstaller() {
  "$wine" "$state/delete_loop.exe" stages QXUninstall.exe 'C:\benchapp' 'C:\benchapp\Uninstall.exe' \
    /S >"$state/out"
  if [ "$(value first_exit <"$state/out")" != 0 ] || [ "$(value exit <"$state/out")" != 0 ]; then
    echo "the uninstaller failed" >&2
    cat "$state/out" >&2
    exit 1
  fi
  # Its clean-up batch file runs once it has ended; the next run waits for it.
  for _ in $(seq 1 300); do
    [ -e "$temp/QXUninstall.exe" ] || [ -e "$temp/QXCommand.bat" ] || break
    sleep 0.1
  done
  echo "$(value ms <"$state/out") $(value first_ms <"$state/out")"
}

# run_loop loop|script|tree: one of the three bare loops.
run_loop() {
  local input
  case "$1" in
    loop) input=$state/list.txt ;;
    script) input=$app/Uninstall.ini ;;
    tree) input=$tree ;;
  esac
  "$wine" "$state/delete_loop.exe" "$1" "$(winpath "$input")" >"$state/out"
  [ "$(value failed <"$state/out")" = 0 ] || { echo "the $1 loop failed" >&2; cat "$state/out"; exit 1; }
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
firsts=()
for _ in $(seq "$repeats"); do
  stage 0
  read -r t first < <(run_uninstaller)
  empty+=("$t")
  firsts+=("$first")
done
t_empty=$(median "${empty[@]}")

echo "Uninstall.exe under Wine: Files and Folders steps against two bare loops (median of $repeats runs)"
awk -v e="$t_empty" -v first="$(median "${firsts[@]}")" -v s="$(sleeps 0)" 'BEGIN {
  printf "fixed cost: %.0f ms (an empty script'"'"'s run, %.0f ms with the first stage'"'"'s %.0f ms, less its %d ms of sleeps)\n",
    e - s, e, first, s
}'
printf '%8s %8s %12s %9s %8s %9s %8s %12s\n' files folders uninstall_ms floor_ms loop_ms \
  vs_floor vs_loop us_per_entry
all_runs=()
all_floors=()
all_loops=()
all_entries=()
for n in "${sizes[@]}"; do
  folders=$((n / 100 + 1))
  runs=()
  floors=()
  loops=()
  for _ in $(seq "$repeats"); do
    stage "$n"
    read -r t _ < <(run_uninstaller)
    runs+=("$t")
    check_gone "the uninstaller"
    stage "$n"
    floors+=("$(run_loop script)")
    check_gone "the floor loop"
    stage "$n"
    loops+=("$(run_loop loop)")
    check_gone "the plain loop"
  done
  t_run=$(median "${runs[@]}")
  t_floor=$(median "${floors[@]}")
  t_loop=$(median "${loops[@]}")
  all_runs+=("$t_run")
  all_floors+=("$t_floor")
  all_loops+=("$t_loop")
  all_entries+=($((n + folders)))
  awk -v n="$n" -v f="$folders" -v run="$t_run" -v floor="$t_floor" -v loop="$t_loop" \
    -v empty="$t_empty" -v s="$(sleeps "$folders")" 'BEGIN {
      work = run - empty - 10 * f
      printf "%8d %8d %12.0f %9.0f %8.0f %9.2f %8.2f %12.1f\n",
        n, f, run, floor, loop, (run - s) / floor, (run - s) / loop, 1000 * work / (n + f)
    }'
done
# Between the two sizes every fixed cost cancels: what one more entry costs.
awk -v r1="${all_runs[0]}" -v r2="${all_runs[1]}" -v p1="${all_floors[0]}" -v p2="${all_floors[1]}" \
  -v l1="${all_loops[0]}" -v l2="${all_loops[1]}" -v e1="${all_entries[0]}" -v e2="${all_entries[1]}" \
  -v f="$(( (sizes[1] - sizes[0]) / 100 ))" 'BEGIN {
    run = (r2 - r1 - 10 * f) / (e2 - e1); floor = (p2 - p1) / (e2 - e1); loop = (l2 - l1) / (e2 - e1)
    printf "one more entry: uninstaller %.0f us (folder sleeps off), floor %.0f us, loop %.0f us\n",
      1000 * run, 1000 * floor, 1000 * loop
  }'
echo "vs_floor, vs_loop: (uninstall - its fixed sleeps) / that loop; us_per_entry: the uninstaller's"
echo "time less the empty run and the folder sleeps, per listed entry."

# Force removal of the tree of 10,000 files, against the bare recursive removal.
n=10000
runs=()
trees=()
for _ in $(seq "$repeats"); do
  stage "$n" force
  read -r t _ < <(run_uninstaller)
  runs+=("$t")
  check_gone "the force removal"
  stage "$n" force
  trees+=("$(run_loop tree)")
  check_gone "the tree loop"
done
echo
echo "Force removal of $n files in $((n / 100)) folders (InstallDir, UninstallForce) against a bare"
echo "recursive FindFirstFileW / DeleteFileW / RemoveDirectoryW loop (median of $repeats runs)"
printf '%8s %12s %8s %9s %14s\n' files uninstall_ms tree_ms vs_tree vs_tree_no_fixed
awk -v n="$n" -v run="$(median "${runs[@]}")" -v tree="$(median "${trees[@]}")" \
  -v empty="$t_empty" -v s="$(sleeps 0)" 'BEGIN {
    printf "%8d %12.0f %8.0f %9.2f %14.2f\n", n, run, tree, (run - s) / tree, (run - empty) / tree
  }'
echo "vs_tree: (uninstall - its fixed sleeps) / tree loop; vs_tree_no_fixed: (uninstall - the empty"
echo "run) / tree loop."
