#!/usr/bin/env bash
# Seeds of control_description_fuzz: a described panel with a client child,
# a bad alignment, and a progress bar with its range and a text. $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<panel id="Main" posx="-20" sizex="12abc" layoutplacement="left,top" caption="Bass"><c clientlayout="1" layoutborderx="4"/></panel>' >"$seeds/panel.xml"
printf '<c layoutplacement="top" caption="late"/>' >"$seeds/bad_alignment.xml"
printf '<progressbar mmin="-1e2" mmax="x" value="12.5" text="Busy" plastic="1"/>' >"$seeds/progress.xml"
