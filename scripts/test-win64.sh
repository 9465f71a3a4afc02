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
# The virtual display has no window manager, and Wine waits up to 2 s for
# one to confirm each hidden window it manages; its own windows are
# hidden at once. Every closed window and dialog box paid that wait.
x11_driver='HKCU\Software\Wine\X11 Driver'
set_unmanaged() {
  "$top/scripts/wine-run.sh" reg add "$x11_driver" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
}
restore_managed() { "$top/scripts/wine-run.sh" reg delete "$x11_driver" /v Managed /f >/dev/null 2>&1 || true; }
restore_prefix() {
  restore_app_data
  restore_managed
}
trap restore_prefix EXIT
set_app_data "$(winepath -w "$user_data" 2>/dev/null)" || echo "=== win64: the scratch user-data folder could not be set"
set_unmanaged || echo "=== win64: Wine's windows stay managed (each hidden window waits)"
echo "=== ctest: win64"
(cd "$top/build/win64" && ctest --output-on-failure -j "$jobs" "$@")
status=$?
restore_prefix
trap - EXIT
wineserver -k >/dev/null 2>&1 || true
exit $status
