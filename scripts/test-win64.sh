#!/usr/bin/env bash
# The Windows test programs under Wine. test.sh runs this inside a virtual
# display (xvfb-run) so that the window tests make real windows.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${NU_JOBS:-$(nproc)}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonalign-wine}
# Wine keeps one server per prefix and every program of the prefix talks to
# it; a server started without this display would answer for it, so stop
# any old one, then start one that all the parallel tests share.
if [ -d "$WINEPREFIX" ]; then
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
"$top/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
# The plug-ins' editors draw with the system's fonts, and a fresh prefix
# holds none: it gets Debian's DejaVu faces (fonts-dejavu-core).
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d "$fonts" ] && [ -d /usr/share/fonts/truetype/dejavu ]; then
  cp -n /usr/share/fonts/truetype/dejavu/*.ttf "$fonts/" 2>/dev/null || true
fi
# While the tests run, the prefix's application-data folder is a scratch
# folder in the build tree, so nothing the plug-ins and tests keep there is
# left in the prefix; the usual folder comes back however the run ends.
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
user_data="$top/build/win64/wine-user-data"
rm -rf "$user_data"
mkdir -p "$user_data"
set_app_data() {
  "$top/scripts/wine-run.sh" reg add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d "$1" /f >/dev/null 2>&1
}
restore_app_data() { set_app_data '%USERPROFILE%\AppData\Roaming' || true; }
trap restore_app_data EXIT
set_app_data "$(winepath -w "$user_data" 2>/dev/null)" || echo "=== win64: the scratch user-data folder could not be set"
# Each program gets a virtual desktop of its own: windows inside one are not
# the X display's, so nothing waits for a window manager the virtual display
# lacks (two seconds a window), and programs running side by side cannot take
# each other's focus (a pop-up menu closes when its window loses it).
desktops="$top/build/win64/wine-desktops.reg"
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  programs=$(find "$top/build/win64" -name '*.exe' -not -name '*_screen.exe' -not -path '*/CMakeFiles/*' -printf '%f\n' | sort -u)
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n'
  for exe in $programs; do printf '"%s"="1920x1080"\r\n' "${exe%.exe}"; done
  for exe in $programs; do
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\Explorer]\r\n"Desktop"="%s"\r\n' "$exe" "${exe%.exe}"
  done
} >"$desktops"
"$top/scripts/wine-run.sh" regedit /S "$(winepath -w "$desktops" 2>/dev/null)" >/dev/null 2>&1 ||
  echo "=== win64: the programs' desktops could not be set"
echo "=== ctest: win64"
# The programs share the display's one pointer, and now and then a window
# test loses it to another program's window: a program that fails is run
# once more before it counts (test.sh still reruns and reports what failed).
(cd "$top/build/win64" && ctest --output-on-failure -j "$jobs" --repeat until-pass:2 "$@")
status=$?
restore_app_data
trap - EXIT
wineserver -k >/dev/null 2>&1 || true
exit $status
