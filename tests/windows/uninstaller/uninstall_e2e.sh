#!/usr/bin/env bash
# End to end under Wine: stages an installation in the test run's prefix, starts Uninstall.exe from
# the installation folder as a user would, answers its boxes, and checks what is left: files and
# folders, registry values and keys, environment variables, an INI value, the registrations of COM
# servers, and what the programs that the script runs before and after the removal saw.
#   uninstall_e2e.sh STATE_DIR UNINSTALL_EXE HELPER_EXE SCENARIO
# Scenarios:
#   silent          "/S": no box; everything listed goes, the main program ends with exit code 4
#   blank-temp      the same with a blank in the temporary folder's path (a user name with a blank)
#   readonly-script the same from a read-only Uninstall.ini: its copy goes too
#   planted-copies  the same with a read-only QXUninstall.exe and QXUninstall.ini of someone else's
#                   in the temporary folder: neither is used, and neither stays
#   interactive     the boxes answered Yes, Yes, OK; the same result
#   copy-fails      an earlier QXUninstall.exe still runs, so it cannot be copied over: the box
#                   says so, exit code 1, nothing started or removed
#   declined        the confirmation answered No: exit code 1, nothing copied or removed
#   keep-running    the main-program question answered No: nothing removed, the copy stays
#   script-missing  no Uninstall.ini beside the program: the box names it, exit code 1
#   force-guard     "/S" with force removal of folders that must never go, written so that only
#                   their resolved paths show it: the temporary folder (here inside the staged
#                   tree, so that a failing run harms nothing else) and, as a relative path, the
#                   folder above it; both stay, the rest of the run is done. Then three more runs,
#                   each naming a protected folder by another name of the same folder: the
#                   temporary folder by its Z: name, the temporary folder through a folder link
#                   to the folder above it, and the system folder through the administrative
#                   share \\localhost\c$; nothing of either loses a file, each run ends as the
#                   first one does
#   batch-folder    "/S" with a folder named QXCommand.bat in the temporary folder: everything
#                   listed goes, then the copy ends at once with exit code 1, showing no box; the
#                   copies stay
#   batch-folder-shown
#                   the same answered as "interactive": the copy shows the box that says the batch
#                   file cannot be created and keeps its window open until it is closed (exit 0)
#   dangling-copy   "/S" with a link under the name QXUninstall.exe whose target is missing: the
#                   first stage stops with exit code 1, nothing is created at the link's target,
#                   nothing is removed
#   dangling-batch  "/S" with such a link under the name QXCommand.bat: everything listed goes,
#                   the copy ends with exit code 1, nothing is created at the link's target
#   two-at-once     two installations of their own, each with "Uninstall.exe /S" started at the
#                   same moment, a few times: no run ends with exit code 0 while its installation
#                   stays, and one of the two is removed each time
#   force-swap      "/S" with force removal of an installation folder that holds four folders of
#                   1,500 files and a folder "zzz": while the walk is in the first of them, another
#                   program renames "zzz" and puts a link to a folder outside in its place; that
#                   folder keeps all of its files, everything else of the installation goes
set -euo pipefail

state=${1:?state folder} uninstall=${2:?Uninstall.exe} helper=${3:?helper} scenario=${4:?scenario}
# shellcheck disable=SC1091
. "$state/env"
wine=$WINELOADER
drive_c=$WINEPREFIX/drive_c
root=$drive_c/e2e-$scenario
outside=$drive_c/e2e-$scenario-outside
win_root="C:\\e2e-$scenario"
win_outside="C:\\e2e-$scenario-outside"
registry_key="HKCU\\Software\\E2E-$scenario"
# The test COM servers' registrations, one key per server file, which a server deletes itself.
server_registrations='HKCU\Software\Dunvello Test Servers'
servers=(faults probes imports overflows)
# The uninstaller runs as an administrator here: the machine's environment is the one it changes.
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
variable="E2E_${scenario//-/_}"
caption="Ostrum test $scenario"
work=$(mktemp -d "$state/e2e-$scenario.XXXXXX")

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

run_helper() { "$wine" "$helper" "$@" | tr -d '\r'; }

# Background Windows programs, each started through the helper; their output goes to $work/NAME.
declare -A started=()
start() {
  local name=$1
  shift
  "$wine" "$helper" "$@" >"$work/$name" 2>&1 &
  started[$name]=$!
}
value() { tr -d '\r' <"$work/$1" | sed -n "s/^$2=//p" | head -n1; }
# A registry value as "TYPE|DATA", empty when there is none: registry_value KEY NAME
registry_value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2    \(REG_[A-Z_]*\)    \(.*\)$/\1|\2/p" || true
}
key_exists() { "$wine" reg query "$1" >/dev/null 2>&1; }
finish() {  # waits for one background helper (at most 60 s) and gives its exit line
  local name=$1 pid=${started[$1]}
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid" 2>/dev/null || true
  unset "started[$name]"
  value "$name" exit
}

# The user's temporary folder is set in the prefix's per-user environment (Wine takes TEMP and TMP
# from there); the values found are put back at the end.
environment_key='HKCU\Environment'
declare -A saved_environment=()
set_temp_folder() {
  local name line
  for name in TEMP TMP; do
    line=$("$wine" reg query "$environment_key" /v "$name" 2>/dev/null | tr -d '\r' |
      sed -n "s/^ *$name    \(REG_[A-Z_]*\)    \(.*\)$/\1|\2/p")
    [ -n "$line" ] && saved_environment[$name]=$line
    "$wine" reg add "$environment_key" /v "$name" /t REG_SZ /d "$1" /f >/dev/null 2>&1
  done
}
restore_temp_folder() {
  local name
  for name in "${!saved_environment[@]}"; do
    "$wine" reg add "$environment_key" /v "$name" /t "${saved_environment[$name]%%|*}" \
      /d "${saved_environment[$name]#*|}" /f >/dev/null 2>&1
  done
}

victim_pid=""
blocker_pid=""
swap_pid=""
cleanup() {
  [ -n "$swap_pid" ] && kill "$swap_pid" 2>/dev/null || true
  [ -n "$victim_pid" ] && run_helper kill "$victim_pid" >/dev/null 2>&1 || true
  [ -n "$blocker_pid" ] && run_helper kill "$blocker_pid" >/dev/null 2>&1 || true
  restore_temp_folder
  local name
  for name in "${!started[@]}"; do finish "$name" >/dev/null; done
  # A copy that never ended is stopped here.
  if [ -f "$work/second" ] && [ -z "$(value second exit)" ]; then
    local pid
    pid=$(value second pid)
    [ -z "$pid" ] || run_helper kill "$pid" >/dev/null 2>&1 || true
  fi
  if [ -n "${temp_dir:-}" ]; then rm -rf "${temp_files[@]/#/$temp_dir/}"; fi
  if [ "$failures" -ne 0 ]; then
    for f in "$work"/*; do [ -f "$f" ] && { echo "--- $(basename "$f")"; tr -d '\r' <"$f"; }; done
  fi
  "$wine" reg delete "$registry_key" /f >/dev/null 2>&1 || true
  for name in "${servers[@]}"; do
    "$wine" reg delete "$server_registrations\\$scenario-$name.dll" /f >/dev/null 2>&1 || true
  done
  for name in "${variable}_PATH" "${variable}_OLD"; do
    "$wine" reg delete "$machine_environment" /v "$name" /f >/dev/null 2>&1 || true
  done
  rm -rf "$work" "$root" "$outside" "$drive_c/e2e temp folder" "$root"-[ab]
  [ -z "$made_share" ] || rm -f "$made_share"
  rm -f "$drive_c/e2e-$scenario-link"
}
made_share=""
trap cleanup EXIT
# A step that fails ends the test (errexit): say which, so that the output shows it.
trap 'fail "line $LINENO: \"$BASH_COMMAND\" ended with $?"' ERR

if [ "$scenario" = blank-temp ]; then
  mkdir -p "$drive_c/e2e temp folder"
  set_temp_folder 'C:\e2e temp folder'
fi
# Made with the staged installation below.
[ "$scenario" != force-guard ] || set_temp_folder "$win_root\\temp"
win_temp=$(run_helper temp)
temp_dir=$("$wine" winepath -u "$win_temp" 2>/dev/null)
[ "$scenario" != blank-temp ] || [[ "$temp_dir" == *" "* ]] || fail "the temporary folder was not changed"
temp_files=(QXUninstall.exe QXUninstall.ini QXCommand.bat)
rm -f "${temp_files[@]/#/$temp_dir/}"
# A program that is not the uninstaller, and a script that would empty the folder outside.
case "$scenario" in planted-copies | copy-fails) cp "$helper" "$temp_dir/QXUninstall.exe" ;; esac
if [ "$scenario" = planted-copies ]; then
  printf '[General]\r\nAdmin=0\r\nUninstallForce=1\r\nInstallDir=%s\r\n' "$win_outside" \
    >"$temp_dir/QXUninstall.ini"
fi
case "$scenario" in
  batch-folder | batch-folder-shown) mkdir "$temp_dir/QXCommand.bat" ;;
  # Under Wine a link whose target is missing is not listed, and nothing may be created through it.
  dangling-copy) ln -s "$outside/planted-copy.exe" "$temp_dir/QXUninstall.exe" ;;
  dangling-batch) ln -s "$outside/planted-batch.bat" "$temp_dir/QXCommand.bat" ;;
esac

# Two installations, each removed by its own uninstaller, both started at the same moment: the
# two runs share the fixed names in the temporary folder, and a run that cannot have them to itself
# must fail rather than report another run's removal as its own.
if [ "$scenario" = two-at-once ]; then
  for trial in 1 2 3 4 5 6 7 8; do
    for x in a b; do
      rm -rf "$root-$x"
      mkdir -p "$root-$x/App/Data"
      echo "$x" >"$root-$x/App/Data/file.txt"
      cp "$uninstall" "$root-$x/App/Uninstall.exe"
      sed 's/$/\r/' >"$root-$x/App/Uninstall.ini" <<INI
[General]
Admin=1
UninstallForce=1
InstallDir=$win_root-$x\App
[Messages]
0=$caption $x
INI
    done
    run_helper run-together "$win_root-a\App\Uninstall.exe" "$win_root-b\App\Uninstall.exe" /S \
      >"$work/together-$trial" || fail "trial $trial: the two runs did not start"
    # Each copy ends, then its clean-up batch file; a copy that failed leaves its own files.
    run_helper wait-gone QXUninstall.exe 60000 >/dev/null || fail "trial $trial: a copy still runs"
    for _ in $(seq 1 100); do
      [ -e "$temp_dir/QXCommand.bat" ] || [ -e "$temp_dir/QXUninstall.exe" ] || break
      sleep 0.1
    done
    removed=0
    for x in a b; do
      code=$(value "together-$trial" "exit-$x")
      if [ -e "$root-$x/App" ]; then
        [ "$code" != 0 ] || fail "trial $trial: run $x ended with exit code 0, its installation stays"
      else
        removed=$((removed + 1))
      fi
    done
    [ "$removed" -ge 1 ] || fail "trial $trial: neither installation was removed"
    rm -rf "${temp_files[@]/#/$temp_dir/}"
  done
  if [ "$failures" -ne 0 ]; then
    echo "$scenario: $failures failure(s)"
    exit 1
  fi
  echo "$scenario: passed"
  exit 0
fi

# --- The staged installation.
rm -rf "$root" "$outside"
mkdir -p "$root/App/Data/Deep" "$root/Group/Sub" "$root/Shared/EmptyA/EmptyB" "$root/Shared/NonEmpty" \
  "$outside/sub"
for f in App/app.dat App/readonly.txt App/hidden.dat App/system.dat App/Data/Deep/x.bin \
  Group/Dunvello.lnk Group/desktop.ini Group/Sub/help.lnk \
  Shared/listed1.txt Shared/listed2.txt Shared/readonly-listed.txt Shared/unlisted.txt \
  Shared/NonEmpty/keep.txt; do
  echo "$f" >"$root/$f"
done
echo keep1 >"$outside/keep1.txt"
echo keep2 >"$outside/sub/keep2.txt"
if [ "$scenario" = force-guard ]; then
  mkdir -p "$root/temp"
  echo marker >"$root/temp/marker.txt"
  echo marker >"$root/marker.txt"
fi
swap_folders=(bulk1 bulk2 bulk3 bulk4)
if [ "$scenario" = force-swap ]; then
  for d in "${swap_folders[@]}"; do
    mkdir -p "$root/App/$d"
    (cd "$root/App/$d" && for i in $(seq 1 1500); do echo "$i" >"f$i.dat"; done)
  done
  mkdir -p "$root/App/zzz" "$outside/victim/inner"
  echo mine >"$root/App/zzz/z.txt"
  for i in $(seq 1 20); do echo "victim $i" >"$outside/victim/v$i.txt"; done
  echo inner >"$outside/victim/inner/w.txt"
fi
chmod a-w "$root/App/readonly.txt" "$root/Shared/readonly-listed.txt"
# A folder link inside the installation folder that points outside it, and beside it a folder
# "link." that the usual path rules would read as the link.
ln -s "$outside" "$root/App/Data/link"
mkdir -p "$root/App/Data/link."
# And a folder link to an empty folder outside, which a removal of the link by its name would
# remove under Wine.
mkdir -p "$outside/empty"
ln -s "$outside/empty" "$root/App/Data/emptylink"
# A folder link that the Folders section names, to another empty folder outside: removed by its
# name under Wine, it would take that folder with it.
mkdir -p "$outside/empty-listed"
ln -s "$outside/empty-listed" "$root/Shared/EmptyLink"
echo planted >"$root/App/Data/link./inner.txt"
# Names that an ANSI listing turns into paths out of the installation folder: in App/Data, the
# full-width file "．．＼．．＼outside＼keep1.txt" and folder "．．＼．．＼outside" read as
# "..\..\outside..." and lead to $root/outside. And a name that the code page cannot hold ("名前").
fw_dots=$'\xef\xbc\x8e\xef\xbc\x8e' fw_backslash=$'\xef\xbc\xbc'
planted="$fw_dots$fw_backslash$fw_dots${fw_backslash}outside"
mkdir -p "$root/outside/more" "$root/App/Data/$planted" "$root/App/Data/Names"
echo keep1 >"$root/outside/keep1.txt"
echo keep3 >"$root/outside/more/keep3.txt"
echo planted >"$root/App/Data/$planted${fw_backslash}keep1.txt"
echo planted >"$root/App/Data/$planted/inner.txt"
echo foreign >"$root/App/Data/Names/"$'\xe5\x90\x8d\xe5\x89\x8d.txt'
run_helper attrib "$win_root\\App\\hidden.dat" 22
run_helper attrib "$win_root\\App\\system.dat" 24
run_helper attrib "$win_root\\Group\\desktop.ini" 26
cp "$uninstall" "$root/App/Uninstall.exe"
# Registry values and keys, environment variables and an INI file that the script names.
"$wine" reg delete "$registry_key" /f >/dev/null 2>&1 || true
for name in Installed Keep; do
  "$wine" reg add "$registry_key\\App" /v $name /d 1 /f >/dev/null 2>&1
done
"$wine" reg add "$registry_key\\App\\Tree\\Deep" /v x /d 1 /f >/dev/null 2>&1
"$wine" reg add "$machine_environment" /v "${variable}_PATH" /t REG_EXPAND_SZ \
  /d 'C:\A;C:\App;%SystemRoot%' /f >/dev/null 2>&1
"$wine" reg add "$machine_environment" /v "${variable}_OLD" /d old /f >/dev/null 2>&1
printf '[Settings]\r\nPath=C:\\App\r\nKeep=1\r\n' >"$root/Shared/settings.ini"
# COM servers in a folder of their own (neither the uninstaller's nor its current folder): one
# faults without handling it, one overflows its stack (listed twice), one meets a fault that the
# system handles for it, one imports a DLL that lies beside it. The test servers are built beside
# the helper.
mkdir -p "$root/Servers"
for name in "${servers[@]}"; do
  cp "$(dirname "$helper")/server_$name.dll" "$root/Servers/$scenario-$name.dll"
  "$wine" reg add "$server_registrations\\$scenario-$name.dll" /f >/dev/null 2>&1
done
cp "$(dirname "$helper")/beside/server_dependency.dll" "$root/Servers/"
# The main program: the helper under the name the script gives (in another folder and case).
cp "$helper" "$root/App/Dunvello.exe"

install_dir="$win_root\\App" group_dir="$win_root\\Group"
if [ "$scenario" = force-guard ]; then
  install_dir=".."                       # from the temporary folder: $root
  group_dir="$win_root\\temp\\inst\\.."  # the temporary folder itself
fi
if [ "$scenario" != script-missing ]; then
  sed 's/$/\r/' >"$root/App/Uninstall.ini" <<INI
[General]
Admin=1
MainExecutable=C:\\Program Files\\Elsewhere\\DUNVELLO.EXE
UninstallForce=1
InstallDir=$install_dir
ProgramGroupDir=$group_dir
[Messages]
0=$caption
1=Remove Dunvello?%nAll of its files go.
2=Dunvello is removed.
4=Dunvello is running.%nClose it?
[RegistryValues]
1=3HKEY_CURRENT_USER\\Software\\E2E-$scenario\\App*?Installed
[RegistryKeys]
1=6hkey_current_user\\Software\\E2E-$scenario\\App\\Tree
[Environment]
1=U${variable}_PATH*?C:\\App
2=D${variable}_OLD
[ExecBeforeUninstall]
1=C:\\windows\\system32\\cmd.exe*?/c if exist $win_root\\Shared\\listed1.txt echo present>$win_outside\\before.txt*?HIDE*?YES*?no
[ActiveX]
1=$win_root\\Servers\\$scenario-imports.dll
2=$win_root\\Servers\\$scenario-probes.dll
3=$win_root\\Servers\\$scenario-faults.dll
4=$win_root\\Servers\\$scenario-overflows.dll
5=$win_root\\Servers\\$scenario-overflows.dll
[INIValues]
1=$win_root\\Shared\\settings.ini*?Settings*?PATH
[ExecAfterUninstall]
1=C:\\windows\\system32\\cmd.exe*?/c if not exist $win_root\\Shared\\listed1.txt echo gone>$win_outside\\after.txt*?HIDE*?YES*?no
[Files]
1=$win_root\\Shared\\listed1.txt
2=$win_root\\Shared\\readonly-listed.txt
3=$win_root\\Shared\\missing.txt
4=$win_root\\Shared\\listed2.txt
5=$win_root\\App\\app.dat
[Folders]
1=$win_root\\Shared\\EmptyA
2=$win_root\\Shared\\EmptyA\\EmptyB
3=$win_root\\Shared\\NonEmpty
4=$win_root\\Shared\\EmptyLink
INI
fi

case "$scenario" in
  readonly-script) run_helper attrib "$win_root\\App\\Uninstall.ini" 21 ;;
  planted-copies)
    for f in QXUninstall.exe QXUninstall.ini; do
      run_helper attrib "$win_temp$f" 21
    done
    ;;
  copy-fails)
    start blocker run "${win_temp}QXUninstall.exe" sleep 600000
    for _ in $(seq 1 100); do blocker_pid=$(value blocker pid); [ -n "$blocker_pid" ] && break; sleep 0.1; done
    [ -n "$blocker_pid" ] || fail "the earlier copy did not start"
    ;;
esac

# --- The run.
start victim run "$win_root\\App\\Dunvello.exe" sleep 600000
for _ in $(seq 1 100); do victim_pid=$(value victim pid); [ -n "$victim_pid" ] && break; sleep 0.1; done
[ -n "$victim_pid" ] || fail "the main program did not start"

case "$scenario" in
  silent | blank-temp | force-guard | force-swap | readonly-script | planted-copies | interactive | \
    keep-running | batch-folder | batch-folder-shown | dangling-batch)
    start second wait-exit QXUninstall.exe 60000
    ;;
esac
switch=()
case "$scenario" in
  silent | blank-temp | force-guard | force-swap | readonly-script | planted-copies | batch-folder | \
    dangling-copy | dangling-batch) switch=(/S) ;;
esac
# The other program: once the walk has begun to empty one of the bulk folders, and while "zzz" is
# still untouched, "zzz" is renamed and a link to the folder outside put in its place.
if [ "$scenario" = force-swap ]; then
  (
    for _ in $(seq 1 6000); do
      if [ ! -e "$root/App/zzz/z.txt" ]; then echo late >"$work/swap"; exit 0; fi
      for d in "${swap_folders[@]}"; do
        if [ "$(ls -f "$root/App/$d" 2>/dev/null | wc -l)" -lt 1502 ]; then
          mv "$root/App/zzz" "$root/App/zzz.old" && ln -s "$outside/victim" "$root/App/zzz"
          echo "swapped while in $d" >"$work/swap"
          exit 0
        fi
      done
      sleep 0.01
    done
    echo never >"$work/swap"
  ) &
  swap_pid=$!
fi
start first run "$win_root\\App\\Uninstall.exe" "${switch[@]}"

# Answers one box and checks what it showed: answer NAME CAPTION BUTTON TEXT BUTTONS DEFAULT ICON OWNER
answer() {
  local name=$1 box_caption=$2 button=$3
  run_helper answer "$box_caption" "$button" >"$work/$name" || fail "$name: no box \"$box_caption\""
  local expected=("text=$4" "buttons=$5" "default=$6" "icon=$7" "owner=$8") line
  for line in "${expected[@]}"; do
    grep -qxF -- "$line" "$work/$name" || fail "$name: expected $line"
  done
}

# The titles of the program's application window and main window when it showed the box NAME.
expect_titles() {  # expect_titles NAME APPLICATION WINDOW
  grep -qxF -- "application=$2" "$work/$1" || fail "$1: expected the application title $2"
  grep -qxF -- "window=$3" "$work/$1" || fail "$1: expected the window title $3"
}

expect_exit() {  # expect_exit NAME CODE
  local code
  code=$(finish "$1")
  [ "$code" = "$2" ] || fail "$1: exit code '${code}', expected $2"
}

case "$scenario" in
  silent | blank-temp | force-guard | force-swap | readonly-script | planted-copies)
    expect_exit first 0
    expect_exit second 0
    ;;
  batch-folder | dangling-batch)
    expect_exit first 0
    expect_exit second 1
    ;;
  dangling-copy)
    expect_exit first 1
    ;;
  batch-folder-shown)
    answer confirmation "$caption" yes "Remove Dunvello?|All of its files go." yes,no no question none
    expect_exit first 0
    answer main-program "$caption" yes "Dunvello is running.|Close it?" yes,no yes warning none
    answer done "$caption" ok "Dunvello is removed." ok ok information TForm1
    run_helper answer "$caption" ok >"$work/batch-box" || fail "no box about the batch file"
    grep -qF "text=Cannot create file \"${win_temp}QXCommand.bat\". " "$work/batch-box" ||
      fail "batch-box: the text does not name the batch file"
    grep -qx "icon=error" "$work/batch-box" || fail "batch-box: expected icon=error"
    # The window has stayed open: the copy ends once it is closed.
    run_helper close "$caption" || fail "no window \"$caption\""
    expect_exit second 0
    ;;
  interactive)
    answer confirmation "$caption" yes "Remove Dunvello?|All of its files go." yes,no no question none
    # The program's own title and the window's caption; the copy takes message "0" for both.
    expect_titles confirmation "Ostrum Uninstaller" Uninstall
    expect_exit first 0
    answer main-program "$caption" yes "Dunvello is running.|Close it?" yes,no yes warning none
    expect_titles main-program "$caption" "$caption"
    answer done "$caption" ok "Dunvello is removed." ok ok information TForm1
    expect_exit second 0
    ;;
  declined)
    answer confirmation "$caption" no "Remove Dunvello?|All of its files go." yes,no no question none
    expect_exit first 1
    ;;
  copy-fails)
    answer confirmation "$caption" yes "Remove Dunvello?|All of its files go." yes,no no question none
    run_helper answer Uninstall ok >"$work/copy-box" || fail "no box \"Uninstall\""
    # The system's reason follows the text.
    grep -qF "text=Cannot copy \"$win_root\\App\\Uninstall.exe\" to \"${win_temp}QXUninstall.exe\". " \
      "$work/copy-box" || fail "copy-box: the text does not name the copy"
    grep -qx "icon=error" "$work/copy-box" || fail "copy-box: expected icon=error"
    expect_exit first 1
    run_helper kill "$blocker_pid" >/dev/null 2>&1 || fail "the earlier copy had ended"
    blocker_pid=""
    ;;
  keep-running)
    answer confirmation "$caption" yes "Remove Dunvello?|All of its files go." yes,no no question none
    expect_exit first 0
    answer main-program "$caption" no "Dunvello is running.|Close it?" yes,no yes warning none
    expect_exit second 0
    ;;
  script-missing)
    answer missing Uninstall ok "File \"$win_root\\App\\Uninstall.ini\" not found." ok ok error none
    expect_exit first 1
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac

# --- What is left.
exists() { [ -e "$root/$1" ] || [ -L "$root/$1" ]; }
listed_gone=(Shared/listed1.txt Shared/listed2.txt Shared/EmptyA Group)
always_stays=(Shared/readonly-listed.txt Shared/unlisted.txt Shared/NonEmpty/keep.txt
  Shared/settings.ini)
staged=(App/app.dat App/readonly.txt App/hidden.dat App/system.dat App/Data/Deep/x.bin
  Group/Dunvello.lnk Group/desktop.ini Group/Sub/help.lnk Shared/listed1.txt Shared/listed2.txt
  Shared/EmptyA/EmptyB)

[ "$(cat "$outside/keep1.txt" 2>/dev/null)" = keep1 ] || fail "the link's target lost keep1.txt"
[ -d "$outside/empty" ] || fail "the empty folder that a link points to was removed"
[ -d "$outside/empty-listed" ] || fail "the empty folder that a listed folder link points to was removed"
[ "$(cat "$outside/sub/keep2.txt" 2>/dev/null)" = keep2 ] || fail "the link's target lost sub/keep2.txt"
[ "$(cat "$root/outside/keep1.txt" 2>/dev/null)" = keep1 ] || fail "a planted name reached outside/keep1.txt"
[ "$(cat "$root/outside/more/keep3.txt" 2>/dev/null)" = keep3 ] || fail "a planted name reached outside/more"
for f in "${always_stays[@]}"; do exists "$f" || fail "$f was not listed for removal but is gone"; done
[ "$(registry_value "$registry_key\\App" Keep)" = "REG_SZ|1" ] || fail "the registry value Keep went"

# The entries of the other step sections: removed (or run) in a removal, untouched otherwise.
check_step_sections() {  # check_step_sections removed|untouched
  local app="$registry_key\\App" path old ini
  path=$(registry_value "$machine_environment" "${variable}_PATH")
  old=$(registry_value "$machine_environment" "${variable}_OLD")
  ini=$(tr -d '\r' <"$root/Shared/settings.ini")
  if [ "$1" = removed ]; then
    [ -z "$(registry_value "$app" Installed)" ] || fail "the registry value Installed is still there"
    key_exists "$app\\Tree" && fail "the registry key Tree is still there"
    [ "$path" = 'REG_EXPAND_SZ|C:\A;%SystemRoot%' ] || fail "${variable}_PATH holds $path"
    [ -z "$old" ] || fail "${variable}_OLD is still there"
    [ "$ini" = $'[Settings]\nKeep=1' ] || fail "settings.ini holds: $ini"
    grep -q present "$outside/before.txt" 2>/dev/null || fail "the program before ran late or not at all"
    grep -q gone "$outside/after.txt" 2>/dev/null || fail "the program after ran early or not at all"
    # Taken last key first: the server that overflows its stack (twice) and the faulting one come
    # first, and the run goes on after them.
    key_exists "$server_registrations\\$scenario-overflows.dll" || fail "the overflowing one went"
    key_exists "$server_registrations\\$scenario-faults.dll" || fail "the faulting server went"
    for name in probes imports; do
      if key_exists "$server_registrations\\$scenario-$name.dll"; then
        fail "the $name server is still registered"
      fi
    done
  else
    [ "$(registry_value "$app" Installed)" = "REG_SZ|1" ] || fail "the registry value Installed is gone"
    key_exists "$app\\Tree\\Deep" || fail "the registry key Tree is gone"
    [ "$path" = 'REG_EXPAND_SZ|C:\A;C:\App;%SystemRoot%' ] || fail "${variable}_PATH holds $path"
    [ -n "$old" ] || fail "${variable}_OLD is gone"
    [ "$ini" = $'[Settings]\nPath=C:\\App\nKeep=1' ] || fail "settings.ini holds: $ini"
    for name in "${servers[@]}"; do
      key_exists "$server_registrations\\$scenario-$name.dll" || fail "the $name server went"
    done
    if [ -e "$outside/before.txt" ] || [ -e "$outside/after.txt" ]; then
      fail "a program of the script ran"
    fi
  fi
}

check_temp_cleaned_up() {  # the clean-up batch file runs once the copy has ended
  local left f
  for _ in $(seq 1 300); do
    left=""
    for f in "${temp_files[@]}"; do [ -e "$temp_dir/$f" ] && left+="$f "; done
    [ -z "$left" ] && break
    sleep 0.1
  done
  [ -z "$left" ] || fail "the temporary folder still holds $left"
}

# One more silent run of the staged uninstaller whose force removal names FOLDER, which must stay:
# it ends as a run that refuses it does (both stages exit code 0, the listed file gone, the
# copies cleaned up) and no file under the Unix folders PROTECTED... goes.
#   guarded_run LABEL FOLDER PROTECTED...
guarded_run() {
  local label=$1 folder=$2 before after dir
  shift 2
  # The temporary folder as the first run left it, whatever an earlier case did to it.
  mkdir -p "$root/temp/Sub"
  echo marker >"$root/temp/marker.txt"
  echo marker >"$root/temp/Sub/inner.txt"
  before=$(for dir in "$@"; do find "$dir" -path "${temp_dir%/}/QX*" -prune -o -print; done | sort)
  echo "$label" >"$root/Shared/$label.txt"
  sed 's/$/\r/' >"$root/App/Uninstall.ini" <<INI
[General]
Admin=1
UninstallForce=1
InstallDir=$folder
[Messages]
0=$caption
[Files]
1=$win_root\\Shared\\$label.txt
INI
  start "$label-second" wait-exit QXUninstall.exe 60000
  start "$label-first" run "$win_root\\App\\Uninstall.exe" /S
  expect_exit "$label-first" 0
  expect_exit "$label-second" 0
  exists "Shared/$label.txt" && fail "$label: the run stopped before its Files step"
  check_temp_cleaned_up
  after=$(for dir in "$@"; do find "$dir" -path "${temp_dir%/}/QX*" -prune -o -print; done | sort)
  [ "$before" = "$after" ] || fail "$label: lost $(comm -23 <(echo "$before") <(echo "$after") | head -n 5 | tr '\n' ' ')"
}

case "$scenario" in
  force-guard)
    [ "$(cat "$root/temp/marker.txt" 2>/dev/null)" = marker ] || fail "the temporary folder was emptied"
    [ "$(cat "$root/marker.txt" 2>/dev/null)" = marker ] || fail "the folder above it was emptied"
    for f in App/readonly.txt App/Data/Deep/x.bin Group/Dunvello.lnk Group/Sub/help.lnk; do
      exists "$f" || fail "$f is gone: a folder was deleted whole"
    done
    for f in Shared/listed1.txt Shared/listed2.txt Shared/EmptyA; do
      exists "$f" && fail "$f is still there"
    done
    check_step_sections removed
    expect_exit victim 4
    victim_pid=""
    check_temp_cleaned_up
    # The same folders by other names, each leading to the folder itself.
    unix_temp=${temp_dir%/}
    guarded_run z-name "Z:${unix_temp//\//\\}" "$root"
    ln -s "$root" "$drive_c/e2e-$scenario-link"
    guarded_run linked-parent "C:\\e2e-$scenario-link\\temp" "$root"
    # Last: a failing guard would empty the prefix's system folder.
    share=$WINEPREFIX/dosdevices/unc/localhost/c\$
    if [ ! -e "$share" ]; then
      mkdir -p "$(dirname "$share")"
      ln -s ../../c: "$share"
      made_share=$share
    fi
    guarded_run admin-share '\\localhost\c$\windows\system32' "$drive_c/windows/system32"
    ;;
  force-swap)
    [ -n "$swap_pid" ] && wait "$swap_pid"
    swap=$(cat "$work/swap" 2>/dev/null || true)
    [[ "$swap" == swapped* ]] || fail "no swap during the walk: $swap"
    for i in $(seq 1 20); do
      [ "$(cat "$outside/victim/v$i.txt" 2>/dev/null)" = "victim $i" ] || fail "the folder outside lost v$i.txt"
    done
    [ "$(cat "$outside/victim/inner/w.txt" 2>/dev/null)" = inner ] || fail "the folder outside lost inner/w.txt"
    for d in "${swap_folders[@]}"; do exists "App/$d" && fail "App/$d is still there"; done
    for f in "${listed_gone[@]}"; do exists "$f" && fail "$f is still there"; done
    check_step_sections removed
    expect_exit victim 4
    victim_pid=""
    check_temp_cleaned_up
    ;;
  silent | blank-temp | readonly-script | planted-copies | interactive | batch-folder | \
    batch-folder-shown | dangling-batch)
    for f in "${listed_gone[@]}"; do exists "$f" && fail "$f is still there"; done
    check_step_sections removed
    # Wine 8 opens a folder link as its target, even when asked for the link itself (Windows opens
    # the link and removes it): the link and the folders that hold it stay, nothing else of the
    # installation folder.
    if [ -e "$root/App" ]; then
      left=$(cd "$root/App" && find . -mindepth 1 | sort | tr '\n' ' ')
      [ "$left" = "./Data ./Data/emptylink ./Data/link " ] ||
        fail "the installation folder still holds: $left"
    fi
    expect_exit victim 4
    victim_pid=""
    case "$scenario" in
      batch-folder | batch-folder-shown | dangling-batch)
        # No batch file: the copies stay.
        for f in QXUninstall.exe QXUninstall.ini; do
          [ -e "$temp_dir/$f" ] || fail "the temporary copy $f is gone"
        done
        [ -e "$outside/planted-batch.bat" ] && fail "a file was created at the link's target"
        ;;
      *) check_temp_cleaned_up ;;
    esac
    ;;
  declined | script-missing | keep-running | copy-fails | dangling-copy)
    for f in "${staged[@]}"; do exists "$f" || fail "$f was removed"; done
    check_step_sections untouched
    [ -z "$(value victim exit)" ] || fail "the main program was ended"
    if [ "$scenario" = keep-running ]; then
      for f in QXUninstall.exe QXUninstall.ini; do
        [ -e "$temp_dir/$f" ] || fail "the temporary copy $f is gone"
      done
      [ -e "$temp_dir/QXCommand.bat" ] && fail "a batch file was written"
      rm -f "${temp_files[@]/#/$temp_dir/}"
    elif [ "$scenario" = dangling-copy ]; then
      [ -e "$outside/planted-copy.exe" ] && fail "a file was created at the link's target"
      [ -e "$temp_dir/QXUninstall.ini" ] && fail "QXUninstall.ini was written"
    elif [ "$scenario" = copy-fails ]; then
      for f in QXUninstall.ini QXCommand.bat; do [ -e "$temp_dir/$f" ] && fail "$f was written"; done
      rm -f "${temp_files[@]/#/$temp_dir/}"
    else
      for f in "${temp_files[@]}"; do [ -e "$temp_dir/$f" ] && fail "$f was copied"; done
    fi
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$scenario: $failures failure(s)"
  exit 1
fi
echo "$scenario: passed"
