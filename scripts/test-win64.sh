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
echo "=== ctest: win64"
(cd "$top/build/win64" && ctest --output-on-failure -j "$jobs" "$@")
status=$?
wineserver -k >/dev/null 2>&1 || true
exit $status
