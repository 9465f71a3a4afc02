#!/usr/bin/env bash
# Seeds of dirsettings_fuzz: folder settings files as users write them.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<settings font="bold"/>' >"$seeds/bold.xml"
printf '<?xml version="1.0" encoding="utf-8"?>\n<dir font="Large2" other="1"><font>italic</font></dir>\n' >"$seeds/declared.xml"
printf '<settings font="heavy"/>' >"$seeds/unknown.xml"
printf '<a><b font="bold"/></a>' >"$seeds/child.xml"
printf '<settings font="bold"' >"$seeds/damaged.xml"
