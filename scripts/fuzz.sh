#!/usr/bin/env bash
# Builds the XML fuzz target with clang (libFuzzer, address and undefined
# sanitizers) in build/fuzz and runs it for a bounded time. Exits non-zero
# when the fuzzer finds a crash, a leak, a timeout or runs out of memory;
# the input that caused it is left in build/fuzz/artifacts.
#
#   NU_FUZZ_SECONDS  total run time (default 60)
#   NU_FUZZ_MAX_LEN  largest input in bytes (default 65536)
#   NU_FUZZ_RSS_MB   memory ceiling (default 2048)
#   NU_FUZZ_TIMEOUT  seconds one input may take (default 10)
#   NU_FUZZ_JOBS     parallel fuzzing processes (default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build/fuzz
seconds=${NU_FUZZ_SECONDS:-60}
max_len=${NU_FUZZ_MAX_LEN:-65536}
rss_mb=${NU_FUZZ_RSS_MB:-2048}
timeout=${NU_FUZZ_TIMEOUT:-10}
jobs=${NU_FUZZ_JOBS:-1}

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNU_FUZZ=ON -DNU_BUILD_TESTS=OFF -DNU_BUILD_BENCH=OFF -DNU_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target xml_fuzz

# Seeds: a few small documents, plain and compressed, and compressed values.
seeds=$build/seeds
corpus=$build/corpus
mkdir -p "$seeds" "$corpus" "$build/artifacts"
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<settings/>\n' "$decl" >"$seeds/empty.xml"
printf '%s\n<a x="1" y=\x27q\x27>one <b/> two &amp; &#10;<![CDATA[ <x> ]]><!-- c -- c --></a>\n' "$decl" >"$seeds/mixed.xml"
printf '%s\n<solution><resources><resource id="logo" offset="0" size="8"/><resourceEq id="e" offset="4" size="4" compressed="1"/><xresource id="s" filename="s.nurf"/></resources></solution>\n' "$decl" >"$seeds/resources.xml"
printf '<?xml version="1.0" encoding="windows-1252"?>\n<t n="\xe9">\xe9\xe8</t>\n' >"$seeds/codepage.xml"
printf '78DA030000000001' >"$seeds/empty.value"
# Nesting just inside and just past the reader's depth limit.
{ printf '%s\n' "$decl"; for _ in $(seq 255); do printf '<d>'; done; for _ in $(seq 255); do printf '</d>'; done; } >"$seeds/deep.xml"
{ printf '%s\n' "$decl"; for _ in $(seq 300); do printf '<d x="1">'; done; } >"$seeds/deeper.xml"
printf '616263' >"$seeds/plain.value"
if command -v python3 >/dev/null; then
  python3 - "$seeds" <<'PY'
import sys, zlib, os
out = sys.argv[1]
doc = b'<?xml version="1.0" encoding="utf-8"?>\n<settings a="1"><p n="x">text</p>\n</settings>\n'
open(os.path.join(out, "compressed.xml"), "wb").write(zlib.compress(doc, 9))
open(os.path.join(out, "compressed.value"), "wb").write(zlib.compress(bytes(range(256)) * 4, 9).hex().upper().encode())
PY
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
args=(-max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb="$rss_mb" -malloc_limit_mb="$rss_mb"
  -timeout="$timeout" -dict="$top/tools/fuzz/xml.dict" -artifact_prefix="$build/artifacts/"
  -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then
  args+=(-jobs="$jobs" -workers="$jobs")
fi
echo "=== fuzz: xml_fuzz for ${seconds}s"
cd "$build"
"$build/tools/fuzz/xml_fuzz" "${args[@]}" "$corpus" "$seeds"
