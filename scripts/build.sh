#!/usr/bin/env bash
# Configures and builds the native development build and the Windows x64 product.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${NU_JOBS:-$(nproc)}
deps=${NU_DEPS_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonalign-deps/mingw64}

cmake -S "$top" -B "$top/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$top/build/linux" -j "$jobs"

# The benchmarks build with the product's optimisation in a tree of their
# own (scripts/bench.sh runs them).
if [ "${NU_BENCH_TREE:-1}" = 1 ]; then
  cmake -S "$top" -B "$top/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNU_BUILD_TESTS=OFF
  cmake --build "$top/build/bench" -j "$jobs"
fi

cmake -S "$top" -B "$top/build/win64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" -DNU_DEPS_PREFIX="$deps"
cmake --build "$top/build/win64" -j "$jobs"

if [ "${NU_SANITIZERS:-1}" = 1 ]; then
  # Optimised, so the signal tests' sweeps run in reasonable time under the sanitizer.
  cmake -S "$top" -B "$top/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNU_SANITIZE=address,undefined -DNU_BUILD_BENCH=OFF
  cmake --build "$top/build/asan" -j "$jobs"
  cmake -S "$top" -B "$top/build/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNU_SANITIZE=thread -DNU_BUILD_BENCH=OFF
  # Only the programs that start threads (scripts/tsan-programs.txt).
  cmake --build "$top/build/tsan" -j "$jobs" --target $(grep -v '^#' "$top/scripts/tsan-programs.txt")
fi
