#!/usr/bin/env bash
# Gives a Wine prefix Wine's own versions of the faces Windows ships ("MS Sans Serif", Tahoma):
# Debian's Wine 8 does not find them where the package puts them, and draws those faces with a
# wider stand-in, which cuts texts that show whole on Windows.
#   fonts.sh PREFIX
set -euo pipefail
prefix=${1:?prefix}
[ -d /usr/share/wine/fonts ] || exit 0
mkdir -p "$prefix/drive_c/windows/Fonts"
for font in /usr/share/wine/fonts/*; do
  [ -e "$prefix/drive_c/windows/Fonts/${font##*/}" ] || cp "$font" "$prefix/drive_c/windows/Fonts/"
done
