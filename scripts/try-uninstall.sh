#!/usr/bin/env bash
# Try the uninstaller by hand: stages a small installation of Dunvello in the Wine prefix of
# scripts/run.sh (2,000 files in 20 folders, a program-group folder, Dunvello running), starts
# Uninstall.exe from the installation folder as a user would, and afterwards shows what is left:
# of the installation, and of the uninstaller's copies in the temporary folder.
#   bash scripts/try-uninstall.sh [/S]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/build.sh win64 >/dev/null
# shellcheck source=wine/desktop.sh
. scripts/wine/desktop.sh

wine=$WINELOADER
drive_c=$WINEPREFIX/drive_c
app="Program Files/Dunvello Demo"
group="ProgramData/Microsoft/Windows/Start Menu/Programs/Dunvello Demo"
win_app="C:\\${app//\//\\}"
win_group="C:\\${group//\//\\}"

rm -rf "${drive_c:?}/$app" "${drive_c:?}/$group"
mkdir -p "$drive_c/$app" "$drive_c/$group"
cp build/win64/uninstaller/win32/Uninstall.exe build/win64/tips_window/win32/Dunvello.exe "$drive_c/$app/"
echo "shortcut" >"$drive_c/$group/Dunvello.lnk"

script=$drive_c/$app/Uninstall.ini
{
  printf '[General]\r\nAdmin=0\r\nMainExecutable=%s\\Dunvello.exe\r\n' "$win_app"
  printf 'UninstallForce=1\r\nInstallDir=%s\r\nProgramGroupDir=%s\r\n' "$win_app" "$win_group"
  printf '[Messages]\r\n0=Dunvello Demo Uninstall\r\n'
  printf '1=Remove Dunvello Demo and all of its components?\r\n'
  printf '2=Dunvello Demo has been removed from your computer.\r\n'
  printf '4=Dunvello is running.%%nClose it and go on?\r\n'
  printf '[Files]\r\n'
  for d in $(seq -w 0 19); do
    mkdir -p "$drive_c/$app/data/$d"
    for f in $(seq -w 0 99); do
      : >"$drive_c/$app/data/$d/tip$f.dat"
      printf 'f%s%s=%s\\data\\%s\\tip%s.dat\r\n' "$d" "$f" "$win_app" "$d" "$f"
    done
  done
  printf '[Folders]\r\nd=%s\\data\r\n' "$win_app"
  for d in $(seq -w 0 19); do printf 'd%s=%s\\data\\%s\r\n' "$d" "$win_app" "$d"; done
} >"$script"

temp_win=$("$wine" cmd /c echo %TEMP% | tr -d '\r')
temp_unix=$("$wine" winepath -u "$temp_win" | tr -d '\r')

echo "Staged $win_app (2,000 files) and $win_group; starting Dunvello from it."
(cd "$drive_c/$app" && "$wine" Dunvello.exe >/dev/null 2>&1 &)
sleep 3
echo "Starting Uninstall.exe ${1:-} from $win_app: answer its boxes and watch the bar."
status=0
(cd "$drive_c/$app" && "$wine" Uninstall.exe "$@") || status=$?
echo "Uninstall.exe ended with exit code $status; waiting for its temporary copy to finish."
# The copy runs on after the first stage has ended; its clean-up batch file after the copy.
for _ in $(seq 1 3000); do
  pgrep -f 'QXUninstall\.exe' >/dev/null || break
  sleep 0.2
done
sleep 2

echo
if [ -e "$drive_c/$app" ]; then
  echo "Left of $win_app:"
  (cd "$drive_c/$app" && find . -mindepth 1 | head -n 20)
else
  echo "$win_app is gone."
fi
[ -e "$drive_c/$group" ] && echo "$win_group is still there." || echo "$win_group is gone."
left=$(cd "$temp_unix" && ls QXUninstall.exe QXUninstall.ini QXCommand.bat 2>/dev/null || true)
if [ -n "$left" ]; then
  echo "Left in the temporary folder $temp_win:" $left
else
  echo "The temporary folder $temp_win holds none of the uninstaller's copies."
fi
# A main program that was kept running ends with the script.
/usr/lib/wine/wineserver -k 2>/dev/null || true
