#!/usr/bin/env bash
# Seeds of edit_input_fuzz: a configuration byte (filter in bits 0-2,
# multi-line 0x08, wrapping 0x10), the maximal length (modulo 17), then
# three-byte steps: 0 key, 1 character, 2 clipboard text, 3 context
# command, 4 selection, 5 caret.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
# Characters "ab1", Home, Shift+End, Cut, Paste, Backspace.
printf '\x00\x08\x01a\x00\x01b\x00\x011\x00\x00\x24\x00\x00\x23\x40\x03\x02\x00\x03\x01\x00\x00\x08\x00' >"$seeds/single.bin"
# Multi-line, integer filter, a pasted text with a line break and letters.
printf '\x0a\x0c\x02\x04\x00\x31\x00\x0a\x00\x61\x00\x32\x00\x00\x0d\x00\x01\x0d\x00\x04\x01\x03\x03\x03\x00' >"$seeds/multi.bin"
# Length 2, hexadecimal filter, more typed than fits.
printf '\x06\x02\x01f\x00\x01g\x00\x01A\x00\x019\x00\x00\x25\x10\x00\x27\x50' >"$seeds/short.bin"
