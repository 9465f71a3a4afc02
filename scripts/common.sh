# Sourced by build.sh, test.sh and fuzz.sh (after they set $top): the compiler
# cache, the options of the sanitizer tree, and the stage clock.

# Every tree compiles through ccache where it is installed. Paths below the
# tree top are hashed relative to it and the build folder is not hashed, so a
# clone in another folder hits the entries of the developer's own tree. A
# full or broken cache only costs time: ccache then runs the compiler itself.
# Without it (or with NU_CCACHE=0) the launcher is cleared, so a tree set up
# with it before compiles without it too.
# Where HOME is unset, the account's home holds it, as it would ccache's own.
nu_cache=0
nu_home=${HOME:-$(getent passwd "$(id -u)" 2>/dev/null | cut -d: -f6 || true)}
if ! command -v ccache >/dev/null 2>&1 || [ "${NU_CCACHE:-1}" != 1 ]; then
  :
elif [ -z "${CCACHE_DIR:-}${XDG_CACHE_HOME:-}$nu_home" ]; then
  echo "=== compiler cache: no folder for it (no HOME, no home of this account, no XDG_CACHE_HOME or CCACHE_DIR), compiling without it" >&2
else
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$nu_home/.cache}/ccache}
  export CCACHE_BASEDIR=$top
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
  # The test programs' precompiled header: without these ccache compiles
  # every source that uses it.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
  # ccache stops at a cache folder it cannot create or write to.
  if mkdir -p "$CCACHE_DIR" 2>/dev/null && [ -w "$CCACHE_DIR" ]; then
    nu_cache=1
  else
    echo "=== compiler cache: $CCACHE_DIR cannot be written, compiling without it" >&2
  fi
fi
if [ $nu_cache = 1 ]; then
  nu_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  nu_cache_args=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
fi

# nu_cache_counts: "<hits> <misses>" of the cache so far (0 0 without one).
nu_cache_counts() {
  if [ $nu_cache = 1 ]; then
    ccache --print-stats 2>/dev/null |
      awk '$1 ~ /^(direct|preprocessed)_cache_hit$/ { h += $2 } $1 == "cache_miss" { m += $2 } END { print h + 0, m + 0 }'
  else
    echo 0 0
  fi
}

# The native trees link with lld where it is installed: the test programs
# carry debug info, which the default linker is slow to copy.
nu_link_args=()
if command -v ld.lld >/dev/null 2>&1; then
  nu_link_args=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
    -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
fi

# The address and undefined sanitizer tree, built with clang so that the fuzz
# targets link against its libraries rather than a tree of their own. Line
# tables are all a sanitizer report needs, and cost less than full debug info.
nu_asan_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
  -DNU_SANITIZE=address,undefined -DNU_FUZZ=ON -DNU_BUILD_BENCH=OFF "${nu_cache_args[@]}" "${nu_link_args[@]}")

# nu_stage <name> <command...>: runs the command and, where .ci/run asks for
# it (NU_STAGE_TIMES), notes its wall time for the table at the end.
nu_stage() {
  # Names of its own: the command may set the caller's variables (status).
  local _nu_stage=$1 _nu_start=$SECONDS _nu_rc=0
  shift
  "$@" || _nu_rc=$?
  if [ -n "${NU_STAGE_TIMES:-}" ]; then
    printf '%s\t%d\t%s\n' "$_nu_stage" $((SECONDS - _nu_start)) "$_nu_rc" >>"$NU_STAGE_TIMES"
  fi
  return $_nu_rc
}
