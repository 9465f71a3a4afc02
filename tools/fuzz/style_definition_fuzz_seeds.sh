#!/usr/bin/env bash
# Seeds of style_definition_fuzz: one input per road, the first a plain
# container header. $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00' >"$seeds/container.bin"
printf '\x01\x05\x02\x03abc\x07\x0e\x02FF\x09\xff\x00' >"$seeds/attributes.bin"
printf '\x02\x00\x04Dark\x01\x03nan\x02\x031e9\x03\x08FF000080' >"$seeds/configuration.bin"
