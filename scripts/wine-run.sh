#!/usr/bin/env bash
# Runs one Windows program under Wine with a private prefix and no display noise.
set -e
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonalign-wine}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
# A program gets the virtual desktop test-win64.sh names after it; run under
# a second name it has none and gets the display's own (NU_WINE_SCREEN).
if [ "${NU_WINE_SCREEN:-0}" = 1 ] && [[ "${1:-}" == *.exe ]]; then
  screen_exe="${1%.exe}_screen.exe"
  ln -f "$1" "$screen_exe"
  shift
  exec wine "$screen_exe" "$@"
fi
exec wine "$@"
