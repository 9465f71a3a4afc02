#!/usr/bin/env bash
# Seeds of areas_fuzz: "Areas" elements, plain and hostile. $1 is the folder
# to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<Areas MaximizeRows="1"/>\n' "$decl" >"$seeds/new.xml"
printf '%s\n<Areas RowHeight="24" FromTop="1" InvertRows="1" Alpha="0.250000000000"><Item Name="Bass" Color="2060C080" Enabled="3" Row="0" Height="2"><Min value="1.602059991328"/><Max value="2.397940008672"/></Item><Item Name="Presence" Color="c06020" Row="1"><Min value="3.301029995664"/><Max value="3.778151250384"/></Item></Areas>\n' "$decl" >"$seeds/two.xml"
printf '%s\n<Areas RowHeight="-5" MaximizeRows="1" Alpha="nan"><Item Enabled="-7" Row="2147483647" Height="-2147483648" Color="zz"><Min value="1e308"/><Max value="-inf"/></Item><Item Row="-3" Height="0"><Min value="x"/></Item></Areas>\n' "$decl" >"$seeds/hostile.xml"
