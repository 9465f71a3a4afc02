#!/usr/bin/env bash
# The fuzz stage and the fuzz repeatable test where the system refuses to
# turn address randomisation off, as a container's default system-call
# filter does (tools/personality_filter): the stage says so in the first of
# its lines, with the system's reason, runs the targets all the same and still
# fails on a finding; the repeatable test skips itself. Where the system
# allows it, the stage says nothing of it.
#
#   fuzz_container_test.sh <personality_filter> <address-sanitizer tree>
#
# Skipped (exit 4) where the tree is not the one scripts/fuzz.sh builds,
# which the stage would build instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
filter=$1
if [ "$(cd "$2" && pwd -P)" != "$(cd "$top/build" 2>/dev/null && pwd -P)/asan" ]; then
  echo "skipped: scripts/fuzz.sh builds $top/build/asan, not this tree ($2)"
  exit 4
fi
. "$top/scripts/no-randomisation.sh"
nu_norandom_check
work=$(mktemp -d)
trap "rm -rf \"$work\"" EXIT

notice='^fuzz: this system refuses to turn off address randomisation \((.*)\), so the targets run with it'
# filter  target  inputs  ceiling (MB)  exit  the notice's reason (- none)  the line of the target
#   A kept input of window_messages_fuzz sizes a window of 16 MB, a finding
#   below a ceiling of 8 MB.
table=(
  "refuse wave_reader_fuzz 2000 256 0 Operation not permitted|^fuzz: wave_reader_fuzz: 2000 inputs from seed [0-9]+, cov: .*, ok$"
  "kill wave_reader_fuzz 2000 256 0 ended by SIGSYS|^fuzz: wave_reader_fuzz: 2000 inputs from seed [0-9]+, cov: .*, ok$"
  "refuse window_messages_fuzz 10 8 1 Operation not permitted|^fuzz: window_messages_fuzz: .*, FAILED \(exit [0-9]+\)$"
  "none wave_reader_fuzz 2000 256 0 -|^fuzz: wave_reader_fuzz: 2000 inputs from seed [0-9]+, cov: .*, ok$"
)

failed=0
for row in "${table[@]}"; do
  read -r how target inputs ceiling expected reason <<<"${row%%|*}"
  line=${row#*|}
  case "$how" in
    refuse) launcher=("$filter") ;;
    kill) launcher=("$filter" --kill) ;;
    none)
      # Only where the system itself allows it.
      if [ -n "$nu_norandom_refused" ]; then
        echo "row $how $target: left out, this system refuses setarch -R itself"
        continue
      fi
      launcher=()
      ;;
  esac
  rc=0
  env -u ASAN_OPTIONS -u UBSAN_OPTIONS NU_FUZZ_DIR="$work/$how-$target" NU_FUZZ_TARGETS="$target" \
    NU_FUZZ_RUNS="$inputs" NU_FUZZ_RSS_MB="$ceiling" NU_FUZZ_PARALLEL=1 \
    "${launcher[@]}" bash "$top/scripts/fuzz.sh" >"$work/out.txt" 2>&1 || rc=$?
  what=
  if [ "$rc" != "$expected" ]; then
    what="exit $rc, not $expected"
  elif [ "$reason" = - ] && grep -qE "$notice" "$work/out.txt"; then
    what="a notice of randomisation where there is none"
  elif [ "$reason" != - ] && ! grep -m 1 '^fuzz: ' "$work/out.txt" | grep -E "$notice" | grep -qF "$reason)"; then
    what="no first line saying randomisation stays on ($reason)"
  elif ! grep -qE "$line" "$work/out.txt"; then
    what="no line \"$line\""
  fi
  if [ -n "$what" ]; then
    echo "FAIL: row $how $target: $what; the stage printed:"
    head -n 20 "$work/out.txt"
    failed=1
  fi
done

# The repeatable test skips itself, with the reason.
rc=0
"$filter" bash "$top/tests/scripts/fuzz_repeatable_test.sh" "$2/tools/fuzz" \
  "$2/tools/stopped_clock/libstopped_clock.so" "$2/tools/beside_thread/libbeside_thread.so" >"$work/out.txt" 2>&1 || rc=$?
if [ "$rc" != 4 ] || ! head -n 1 "$work/out.txt" | grep -q '^skipped: .*(setarch: .*Operation not permitted)'; then
  echo "FAIL: the repeatable test under the filter: exit $rc, not 4 with the reason; it printed:"
  head -n 20 "$work/out.txt"
  failed=1
fi
[ $failed = 0 ] || exit 1
echo "fuzz container test: passed"
