#!/usr/bin/env bash
# Configures and builds the native development build, the Windows x64 product
# and the sanitizer trees (the address one also holds the fuzz targets).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${NU_JOBS:-$(nproc)}
deps=${NU_DEPS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonalign-deps/mingw64}
. "$top/scripts/common.sh"
read -r hits0 misses0 < <(nu_cache_counts)

# build_tree <name> <cmake options...>: configures and builds build/<name>, only
# the targets in $targets where that is set.
targets=
build_tree() {
  local dir=$top/build/$1
  shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" &&
    cmake --build "$dir" -j "$jobs" ${targets:+--target $targets}
}

# The development tree is the one ordinary build (no unity, no precompiled
# header), so a missing include still fails here. Line tables only, as in
# the sanitizer trees: full debug information doubled its compile time.
nu_stage "build linux" build_tree linux -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DNU_TEST_PCH=OFF "${nu_cache_args[@]}" "${nu_link_args[@]}"

# The benchmarks build with the product's optimisation in a tree of their
# own (scripts/bench.sh runs them).
if [ "${NU_BENCH_TREE:-1}" = 1 ]; then
  nu_stage "build bench" build_tree bench -DCMAKE_BUILD_TYPE=Release -DNU_BUILD_TESTS=OFF \
    "${nu_cache_args[@]}" "${nu_link_args[@]}"
fi

nu_stage "build win64" build_tree win64 -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DNU_DEPS_PREFIX="$deps" "${nu_cache_args[@]}"

if [ "${NU_SANITIZERS:-1}" = 1 ]; then
  # Optimised, so the signal tests' sweeps run in reasonable time under the sanitizer.
  nu_stage "build asan+fuzz" build_tree asan "${nu_asan_options[@]}"
  # Only the programs that start threads (scripts/tsan-programs.txt).
  targets=$(grep -v '^#' "$top/scripts/tsan-programs.txt" | xargs)
  nu_stage "build tsan" build_tree tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DNU_SANITIZE=thread -DNU_BUILD_BENCH=OFF "${nu_cache_args[@]}" "${nu_link_args[@]}"
  targets=
fi
if [ $nu_cache = 1 ]; then
  read -r hits misses < <(nu_cache_counts)
  echo "=== compiler cache ($CCACHE_DIR): $((hits - hits0)) hits, $((misses - misses0)) misses"
fi
