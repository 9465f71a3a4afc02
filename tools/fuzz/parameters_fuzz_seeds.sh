#!/usr/bin/env bash
# Seeds of parameters_fuzz: parameter and band elements, plain and hostile.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<settings/>\n' "$decl" >"$seeds/empty.xml"
printf '%s\n<settings parameterband="0" parametergain1="-3.25" parameteramount="0.123456789012" parameteroffset="4" parametermodeEnum="Linear-phase" parameterSoftSaturation="1" parameterlabel="x"/>\n' "$decl" >"$seeds/plain.xml"
printf '%s\n<settings parametergain="nan" parameteramount="1e999" parameteroffset="-99999999999" parametermode="-3" parameterSoftSaturation="258"/>\n' "$decl" >"$seeds/hostile.xml"
printf '%s\n<Band x="3" y="-4.5" enabled="0" q="0.707107" type="LowPass6" Order="3" Harmonics.Depth="0.5" Harmonics.MaxCount="4" Harmonics.Semitones="7" Harmonics.Linear="1" L="0" R="0"><Harmonics Item4="0"><Item3 value="0"/></Harmonics></Band>\n' "$decl" >"$seeds/band.xml"
printf '%s\n<Band x="nan" y="inf" q="-1e300" type="LOWPASS6 " Order="1000" Harmonics.MaxCount="99" Harmonics.Semitones="-inf" Harmonics.Depth="7"/>\n' "$decl" >"$seeds/band_hostile.xml"
