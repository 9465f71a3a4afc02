#!/usr/bin/env bash
# Seeds of control_description_fuzz: described controls of each kind and a
# bad alignment. $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<panel id="Main" posx="-20" sizex="12abc" layoutplacement="left,top" caption="Bass"><c clientlayout="1" layoutborderx="4"/></panel>' >"$seeds/panel.xml"
printf '<c layoutplacement="top" caption="late"/>' >"$seeds/bad_alignment.xml"
printf '<button switchable="1" switched="1" switchedvalue="-3" unswitchedvalue="7" modalvalue="cancel" showbackground="0" threestate="1" default="2" check="300" text="Go"/>' >"$seeds/button.xml"
printf '<progressbar mmin="-1e2" mmax="x" value="12.5" text="Busy" plastic="1"/>' >"$seeds/progress.xml"
printf '<tracker caption="Level"><value type="double" min="-10" max="10" value="4" inc="0.5"/><maxvalue type="double" min="-10" max="10" value="-4"/></tracker>' >"$seeds/interval.xml"
printf '<tracker><maxvalue type="int" min="1" max="1000" value="5000"/><value type="rangemode" value="nonsense"/></tracker>' >"$seeds/values.xml"
