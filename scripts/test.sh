#!/usr/bin/env bash
# Runs every test: native, under the sanitizers, and the Windows programs under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${NU_JOBS:-$(nproc)}
status=0
failures=()
. "$top/scripts/common.sh"

# The names of the tests that failed in the last ctest run of a tree.
failed_tests() {
  local log=$top/build/$1/Testing/Temporary/LastTestsFailed.log
  [ -f "$log" ] && cut -d: -f2- "$log" | xargs || true
}

# The tests ctest skipped in the last run of a tree (a test that cannot do
# its work here says why and exits with its SKIP_RETURN_CODE), each with the
# first line of its output. ctest counts them among the passed in its
# summary; they are named again at the end.
skipped_tests() {
  local temporary=$top/build/$1/Testing/Temporary name
  [ -f "$temporary/ctest-console.log" ] || return 0
  sed -nE 's/^[[:space:]]+[0-9]+ - (.+) \(Skipped\)$/\1/p' "$temporary/ctest-console.log" | while read -r name; do
    echo "$1: $name: $(awk -v name="$name" '
      /^[0-9]+\/[0-9]+ Test: / { current = substr($0, index($0, "Test: ") + 6); next }
      current == name && /^Output:$/ { getline; getline; print; exit }' "$temporary/LastTest.log")"
  done
}
skipped=()

run() {
  local dir=$1; shift
  echo "=== ctest: $dir"
  rm -f "$top/build/$dir/Testing/Temporary/LastTestsFailed.log"
  if ! (cd "$top/build/$dir" && ctest --output-on-failure -j "$jobs" -O Testing/Temporary/ctest-console.log "$@"); then
    status=1
    failures+=("$dir: $(failed_tests "$dir")")
  fi
  local line
  while IFS= read -r line; do skipped+=("$line"); done < <(skipped_tests "$dir")
}

# No folder includes one above it.
python3 "$top/scripts/check-layers.py" || { status=1; failures+=("layers"); }

nu_stage "test linux" run linux
# The documentation pages that test wrote, as a browser shows them.
nu_stage "render pages" bash "$top/scripts/render-page.sh" "$top/build/linux" || { status=1; failures+=("pages"); }
if [ -d "$top/build/asan" ]; then
  # LeakSanitizer's own tracer can crash at exit on a heavily loaded machine;
  # a program that fails is run once more before it counts.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 nu_stage "test asan" run asan --repeat until-pass:2
fi
if [ -d "$top/build/tsan" ]; then
  # A program split into shards (scripts/test-shards.txt) runs as <program>_shard<i>.
  tsan_programs=$(grep -v '^#' "$top/scripts/tsan-programs.txt" | xargs | sed 's/ /|/g')
  TSAN_OPTIONS=halt_on_error=1 nu_stage "test tsan" run tsan -R "^(${tsan_programs})(_shard[0-9]+)?\$"
fi
rm -f "$top/build/win64/Testing/Temporary/LastTestsFailed.log"
# The Windows programs, inside a virtual display where there is one.
win64() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1920x1080x24" bash "$top/scripts/test-win64.sh" "$@"
  else
    bash "$top/scripts/test-win64.sh" "$@"
  fi
}
# Fuzzing of the stored formats, a fixed number of inputs a target from the
# commit's seed (NU_FUZZ_SECONDS=0 leaves it out), beside the Wine tests:
# those take turns on the one display and leave most processors idle. Its
# lines follow the Wine tests' output.
fuzz_pid=
fuzz_log=$top/build/fuzz-stage.log
if [ "${NU_FUZZ_SECONDS:-60}" != 0 ]; then
  (NU_FUZZ_PARALLEL=${NU_FUZZ_PARALLEL:-$(((jobs + 1) / 2))} nu_stage "fuzz" bash "$top/scripts/fuzz.sh" >"$fuzz_log" 2>&1) &
  fuzz_pid=$!
fi
nu_stage "test win64 (Wine)" win64 || { status=1; failures+=("win64: $(failed_tests win64)"); }
if [ -n "$fuzz_pid" ]; then
  fuzz_rc=0
  wait "$fuzz_pid" || fuzz_rc=$?
  cat "$fuzz_log"
  [ "$fuzz_rc" = 0 ] || { status=1; failures+=("fuzz"); }
fi
# Only the end of a long log may be read: the failed tests run once more
# here, so their output and whether they fail again come last. The status
# stays failed either way.
for entry in "${failures[@]}"; do
  dir=${entry%%:*}
  case "$dir" in
    fuzz|layers|pages) ;;
    win64) win64 --rerun-failed && echo "=== win64: passed when run again" ;;
    *)
      (cd "$top/build/$dir" &&
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 TSAN_OPTIONS=halt_on_error=1 \
          ctest --output-on-failure --rerun-failed) && echo "=== $dir: passed when run again" ;;
  esac
done
if [ "${#skipped[@]}" -gt 0 ]; then
  echo "=== skipped, not run:"
  printf '  %s\n' "${skipped[@]}"
fi
if [ "$status" != 0 ]; then
  echo "=== failed:"
  printf '  %s\n' "${failures[@]}"
fi
exit $status
