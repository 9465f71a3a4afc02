#!/usr/bin/env bash
# Seeds of preset_window_fuzz: an even first byte makes the rest a
# collection for the window, an odd one a folder to import (3 into the
# folder "Bass", 1 into the root). $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '0%s\n<c><preset name="a" value="1"/><Directory Name="Bass"><preset name="b"/><Directory Name="Warm"><preset name="c"/></Directory></Directory><Directory name="x"/></c>\n' "$decl" >"$seeds/collection.xml"
printf '0%s\n<c LastOnlineExchange="yesterday"><preset compressed="1" name="z">78DA030000000001</preset><preset v="unnamed"/><Directory><preset name="p"/></Directory><DIRECTORY Name="BASS"/></c>\n' "$decl" >"$seeds/damaged.xml"
printf '0<c><Directory Name="A"><Directory Name="B"><Directory Name="C"><Directory Name="D"/></Directory></Directory></Directory>' >"$seeds/truncated.xml"
printf '3%s\n<any><preset name="New" value="7"/><Directory Name="Deep"><preset name="d"/></Directory></any>\n' "$decl" >"$seeds/import.xml"
printf '1%s\n<any><Directory Name="Ok"><Directory><preset name="lost"/></Directory></Directory></any>\n' "$decl" >"$seeds/import_nameless.xml"
printf '3<any><preset compressed="1" name="q">78DA00</preset>' >"$seeds/import_truncated.xml"
