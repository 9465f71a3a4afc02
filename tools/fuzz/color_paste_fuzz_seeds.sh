#!/usr/bin/env bash
# Seeds of color_paste_fuzz: colour documents of both lengths, a document
# of another kind and a bare text. $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<NuColor>FF800080</NuColor>' "$decl" >"$seeds/eight.xml"
printf '%s\n<NuColor>00FF00</NuColor>' "$decl" >"$seeds/six.xml"
printf '%s\n<NuColor/>' "$decl" >"$seeds/empty.xml"
printf '%s\n<Other>FF0000</Other>' "$decl" >"$seeds/other.xml"
printf 'FF0000' >"$seeds/bare.txt"
