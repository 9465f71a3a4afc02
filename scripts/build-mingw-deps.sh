#!/usr/bin/env bash
# Cross-builds the static Windows x64 libraries Debian ships no mingw package for
# (FreeType, libpng, libFLAC, libmpg123) from Debian's source packages, once, into
# a cache outside the tree; zlib comes from libz-mingw-w64-dev.
#
#   NU_DEPS_PREFIX  install prefix (default ${XDG_CACHE_HOME:-$HOME/.cache}/tonalign-deps/mingw64)
#   NU_JOBS         parallel jobs (default: all cores)
#
# Sources, build trees and the last build's logs live beside the prefix (…/src,
# …/build, …/logs). A stamp in the prefix holding this script's recipe version
# makes later runs return at once. scripts/setup.sh runs it as root.
set -euo pipefail

recipe=2 # bump whenever the recipe below changes: forces a rebuild
triple=x86_64-w64-mingw32
sysroot=/usr/$triple
packages=(freetype libpng1.6 flac mpg123)

prefix=$(realpath -m "${NU_DEPS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonalign-deps/mingw64}")
root=$(dirname "$prefix")
srcdir=$root/src
work=$root/build
stage=$root/stage
stamp=$prefix/.tonalign-deps-stamp
jobs=${NU_JOBS:-$(nproc)}
want_stamp="tonalign-deps recipe $recipe"

say() { echo "build-mingw-deps: $*"; }
die() { echo "build-mingw-deps: error: $*" >&2; exit 1; }

up_to_date() { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want_stamp" ]; }

if up_to_date; then
  say "up to date in $prefix"
  exit 0
fi

mkdir -p "$root"
# Two clones on one machine may start this together: one builds, the other waits.
exec 9>"$root/.lock"
flock 9
if up_to_date; then
  say "up to date in $prefix"
  exit 0
fi

for tool in "$triple-gcc-posix" "$triple-ar" "$triple-ranlib" "$triple-windres" cmake make \
            apt-get apt-cache dpkg-source flock awk; do
  command -v "$tool" >/dev/null || die "missing tool $tool (run scripts/setup.sh)"
done
[ -f "$sysroot/lib/libz.a" ] && [ -f "$sysroot/include/zlib.h" ] ||
  die "missing $sysroot/lib/libz.a (install libz-mingw-w64-dev)"
if command -v ninja >/dev/null; then generator=Ninja; else generator="Unix Makefiles"; fi

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

# --- deb-src entries, derived from the machine's own binary entries ---------------
# Only entries of this release's suites (codename, codename-*) are mirrored, so
# third-party archives without sources do not break apt-get update.
derive_deb822() {
  awk -v codename="$codename" '
    function flush() {
      if (n > 0 && isdeb && !issrc && enabled && suiteok) {
        if (printed) print ""
        print "Types: deb-src"
        for (i = 1; i <= n; i++) if (keep[i]) print lines[i]
        printed = 1
      }
      n = 0; isdeb = 0; issrc = 0; enabled = 1; suiteok = (codename == ""); cur = ""
    }
    BEGIN { printed = 0; flush() }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { n++; lines[n] = $0; keep[n] = (cur ~ /^(uris|suites|components|signed-by)$/); next }
    {
      key = tolower($0); sub(/:.*/, "", key)
      val = $0; sub(/^[^:]*:[ \t]*/, "", val)
      cur = key; n++; lines[n] = $0; keep[n] = (key ~ /^(uris|suites|components|signed-by)$/)
      if (key == "types") {
        if (val ~ /(^|[ \t])deb([ \t]|$)/) isdeb = 1
        if (val ~ /(^|[ \t])deb-src([ \t]|$)/) issrc = 1
      }
      if (key == "enabled" && tolower(val) ~ /^no/) enabled = 0
      if (key == "suites") {
        m = split(val, s, /[ \t]+/)
        for (j = 1; j <= m; j++) if (s[j] == codename || index(s[j], codename "-") == 1) suiteok = 1
      }
    }
    END { flush() }' "$@"
}

derive_one_line() {
  awk -v codename="$codename" '
    $1 == "deb" {
      line = $0; sub(/^deb[ \t]+/, "", line)
      rest = line; sub(/^\[[^]]*\][ \t]*/, "", rest)
      split(rest, f, /[ \t]+/)
      if (codename == "" || f[2] == codename || index(f[2], codename "-") == 1) print "deb-src " line
    }' "$@"
}

have_source_records() {
  local p
  for p in "${packages[@]}"; do
    # no grep -q: under pipefail its early exit would fail the pipe
    apt-cache showsrc --only-source "$p" 2>/dev/null | grep '^Version:' >/dev/null || return 1
  done
}

ensure_deb_src() {
  local d=/etc/apt/sources.list.d
  local own822=$d/tonalign-deb-src.sources ownlist=$d/tonalign-deb-src.list
  local inputs822=() inputslist=() f changed=0 new
  for f in "$d"/*.sources; do
    [ -f "$f" ] && [ "$f" != "$own822" ] && inputs822+=("$f")
  done
  [ -f /etc/apt/sources.list ] && inputslist+=(/etc/apt/sources.list)
  for f in "$d"/*.list; do
    [ -f "$f" ] && [ "$f" != "$ownlist" ] && inputslist+=("$f")
  done

  [ -w "$d" ] || die "cannot write $d: run as root"
  new=""
  [ ${#inputs822[@]} -gt 0 ] && new=$(derive_deb822 "${inputs822[@]}")
  if [ -n "$new" ]; then
    if [ ! -f "$own822" ] || [ "$(cat "$own822")" != "$new" ]; then
      printf '%s\n' "$new" >"$own822"; changed=1
    fi
  elif [ -f "$own822" ]; then
    rm -f "$own822"; changed=1
  fi
  new=""
  [ ${#inputslist[@]} -gt 0 ] && new=$(derive_one_line "${inputslist[@]}")
  if [ -n "$new" ]; then
    if [ ! -f "$ownlist" ] || [ "$(cat "$ownlist")" != "$new" ]; then
      printf '%s\n' "$new" >"$ownlist"; changed=1
    fi
  elif [ -f "$ownlist" ]; then
    rm -f "$ownlist"; changed=1
  fi
  [ -f "$own822" ] || [ -f "$ownlist" ] || have_source_records ||
    die "no Debian binary entries in the apt sources to derive deb-src entries from"

  if [ $changed = 1 ] || ! have_source_records; then
    say "apt-get update (deb-src entries)"
    # An unreachable unrelated archive should not stop us; missing sources still do.
    apt-get update -qq || say "apt-get update reported errors; going on"
  fi
  have_source_records || die "apt finds no source package for one of: ${packages[*]}"
}

# --- sources ------------------------------------------------------------------
# Mirrors may lack a file of the newest upload (say its .asc), so each release
# pocket and each listed version is tried in turn.
fetch_source() {
  local pkg=$1 dir=$srcdir/$1 tree cand
  if [ -f "$dir/.extracted" ] && tree=$(cat "$dir/.extracted") && [ -d "$dir/$tree" ]; then
    return 0
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  local candidates=("$pkg")
  if [ -n "$codename" ]; then
    candidates+=("$pkg/$codename-security" "$pkg/$codename-updates" "$pkg/$codename")
  fi
  while read -r v; do
    candidates+=("$pkg=$v")
  done < <(apt-cache showsrc --only-source "$pkg" | awk '/^Version:/ { print $2 }' | sort -Vru)
  for cand in "${candidates[@]}"; do
    find "$dir" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
    if (cd "$dir" && apt-get source -qq -o APT::Sandbox::User=root "$cand" >"$dir/fetch.log" 2>&1); then
      tree=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort | sed -n 1p)
      if [ -n "$tree" ] && [ -d "$dir/$tree/debian" ]; then
        echo "$tree" >"$dir/.extracted"
        say "source $cand -> $tree"
        return 0
      fi
    fi
  done
  cat "$dir/fetch.log" >&2 || true
  die "could not fetch the source package $pkg"
}

tree_of() { echo "$srcdir/$1/$(cat "$srcdir/$1/.extracted")"; }

# --- builds -------------------------------------------------------------------
cflags="-O2 -DNDEBUG -Wa,-muse-unaligned-vector-move" # GCC does not realign the Win64 stack for AVX spills
toolchain=$work/toolchain.cmake

write_toolchain() {
  cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH $sysroot $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

cmake_build() {
  local name=$1 src=$2; shift 2
  local b=$work/$name
  cmake -S "$src" -B "$b" -G "$generator" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_CXX_FLAGS_RELEASE="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$b" -j "$jobs"
  DESTDIR=$stage cmake --install "$b"
}

build_freetype() {
  # zlib only: its bundled copy of inflate exports zlib's own names, which clash
  # with libz.a in a static link.
  cmake_build freetype "$(tree_of freetype)" \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_libpng() {
  cmake_build libpng "$(tree_of libpng1.6)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include"
}

build_flac() {
  # Stack protection would drag libssp into every program linking it.
  cmake_build flac "$(tree_of flac)" \
    -DWITH_OGG=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF \
    -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
}

build_mpg123() {
  # Library only; x86-64 decoders (SSE/AVX chosen at run time, generic fallback) are
  # upstream's own choice for Win64. --with-optimization=0 keeps its -ffast-math out.
  local src b=$work/mpg123
  src=$(tree_of mpg123)
  mkdir -p "$b"
  (cd "$b" && "$src/configure" --host=$triple --prefix="$prefix" \
    CC=$triple-gcc-posix AR=$triple-ar RANLIB=$triple-ranlib CFLAGS="$cflags" \
    --enable-static --disable-shared --disable-modules --disable-debug \
    --with-cpu=x86-64 --with-optimization=0 --with-audio=dummy --enable-network=no \
    --disable-dependency-tracking)
  make -C "$b" -j "$jobs" src/libmpg123/libmpg123.la
  install -d "$stage$prefix/lib/pkgconfig" "$stage$prefix/include"
  install -m 644 "$b/src/libmpg123/.libs/libmpg123.a" "$stage$prefix/lib/"
  install -m 644 "$b/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$stage$prefix/include/"
  install -m 644 "$b/libmpg123.pc" "$stage$prefix/lib/pkgconfig/"
}

# --- main ---------------------------------------------------------------------
start=$(date +%s)
say "building into $prefix ($jobs jobs)"
ensure_deb_src
for p in "${packages[@]}"; do fetch_source "$p"; done

rm -rf "$work" "$stage"
mkdir -p "$work" "$stage"
write_toolchain

pids=() names=()
for lib in freetype libpng flac mpg123; do
  ( set -euo pipefail; "build_$lib" ) >"$work/$lib.log" 2>&1 &
  pids+=($!) names+=("$lib")
done
failed=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done
for lib in "${failed[@]}"; do
  echo "----- $lib (last lines of $work/$lib.log)" >&2
  tail -n 40 "$work/$lib.log" >&2
done
[ ${#failed[@]} -eq 0 ] || die "failed to build: ${failed[*]}"

# Libraries, headers and their pkg-config/CMake descriptions only.
out=$stage$prefix
rm -rf "$out/bin" "$out/share" "$out/include/FLAC++" "$out"/lib/*.la
for f in lib/libfreetype.a include/freetype2/ft2build.h lib/libpng16.a include/png.h \
         lib/libFLAC.a include/FLAC/stream_decoder.h lib/libmpg123.a include/mpg123.h; do
  [ -f "$out/$f" ] || die "build produced no $f"
done
echo "$want_stamp" >"$out/.tonalign-deps-stamp"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
mv "$out" "$prefix"
rm -rf "$root/logs"
mkdir -p "$root/logs"
cp "$work"/*.log "$root/logs/"
rm -rf "$stage" "$work"
say "done in $(( $(date +%s) - start ))s: $prefix"
