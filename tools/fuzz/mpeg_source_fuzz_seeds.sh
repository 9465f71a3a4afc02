#!/usr/bin/env bash
# Seeds of mpeg_source_fuzz: the same files as mpeg_reader_fuzz.
set -euo pipefail
exec "$(dirname "$0")/mpeg_reader_fuzz_seeds.sh" "$1"
