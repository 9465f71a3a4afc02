#!/usr/bin/env bash
# Runs a benchmark program of this tree beside the same program built from
# this tree's source against another tree's code (an older commit checked
# out elsewhere), in one run, turn about, so that both see the same machine.
#   scripts/bench-beside.sh <other tree> <program> [rounds] [-- benchmark options]
# The other tree's bench tree (build/bench) is configured and built there;
# the program's source is compiled with its headers into
# build/bench-beside/<program>-other here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
other=$(cd "$1" && pwd)
program=$2
shift 2
rounds=1
if [ $# -gt 0 ] && [ "$1" != "--" ]; then rounds=$1; shift; fi
[ "${1:-}" = "--" ] && shift
jobs=${NU_JOBS:-4}
. "$top/scripts/common.sh"
for tree in "$top" "$other"; do
  [ -f "$tree/build/bench/build.ninja" ] ||
    cmake -S "$tree" -B "$tree/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNU_BUILD_TESTS=OFF \
      "${nu_cache_args[@]}" "${nu_link_args[@]}" >/dev/null
  ninja -C "$tree/build/bench" -j "$jobs" "$program" >/dev/null
done
# The other tree's compile and link lines for the program, with this tree's source.
out="$top/build/bench-beside"
mkdir -p "$out"
compile=$(ninja -C "$other/build/bench" -t commands "$program" | grep -F "$program.cpp.o -c" | tail -1)
link=$(ninja -C "$other/build/bench" -t commands "$program" | tail -1)
object="bench/CMakeFiles/$program.dir/$program.cpp.o"
# No dependency file, and nothing written into the other tree.
compile=$(sed -e 's/ -MD / /' -e 's/ -MT [^ ]* / /' -e 's/ -MF [^ ]* / /' \
  -e "s| -o $object | -o $out/$program.o |" -e "s| -c $other/bench/$program.cpp| -c $top/bench/$program.cpp|" <<<"$compile")
link=$(sed -e "s| $object | $out/$program.o |" -e "s| -o bench/$program | -o $out/$program-other |" <<<"$link")
(cd "$other/build/bench" && eval "$compile" && eval "$link")
for ((r = 1; r <= rounds; ++r)); do
  echo "=== this tree ($(git -C "$top" rev-parse --short HEAD)), round $r"
  "$top/build/bench/bench/$program" "$@"
  echo "=== other tree ($(git -C "$other" rev-parse --short HEAD)), round $r"
  "$out/$program-other" "$@"
done
