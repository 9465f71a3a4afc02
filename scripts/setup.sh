#!/usr/bin/env bash
# Installs everything both builds need on a fresh Debian machine (run as root),
# then cross-builds the Windows dependencies Debian does not ship for mingw.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

packages=(
  build-essential cmake ninja-build ccache lld pkg-config python3 python3-pil clang llvm libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  wine wine64 xvfb xauth
  libgtest-dev libgmock-dev googletest libbenchmark-dev libfftw3-dev libseccomp-dev
  libpixman-1-dev libcairo2-dev
  zlib1g-dev libpng-dev libfreetype-dev libflac-dev libmpg123-dev fonts-dejavu-core
  dpkg-dev devscripts autoconf automake libtool locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The value tests run again under a locale whose decimal point is a comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

if [ -x "$here/build-mingw-deps.sh" ]; then
  "$here/build-mingw-deps.sh"
fi
