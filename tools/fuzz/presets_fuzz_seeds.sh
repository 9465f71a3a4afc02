#!/usr/bin/env bash
# Seeds of presets_fuzz: small collections, plain and compressed. $1 is the
# folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<c/>\n' "$decl" >"$seeds/empty.xml"
printf '%s\n<c><preset name="a" v="1"><k t="x"><e>t</e></k></preset><Directory Name="F"><preset name="b"/><Directory Name="G"><preset name="c"/></Directory></Directory></c>\n' "$decl" >"$seeds/folders.xml"
printf '%s\n<c><Directory Name="Randomizer"><preset name="r1" a="1"/><preset name="r2" b="2"><x/></preset></Directory><Directory Name="Randomizer Multi"><preset name="m1"/><preset name="m2"/><preset name="m3"/></Directory></c>\n' "$decl" >"$seeds/random.xml"
printf '%s\n<c><preset v="unnamed"/><preset name="n"/><Directory><preset name="p"/></Directory></c>\n' "$decl" >"$seeds/nameless.xml"
printf '%s\n<c><preset compressed="1" name="z">78DA030000000001</preset><preset Compressed="0" name="y">ZZ</preset></c>\n' "$decl" >"$seeds/compressed.xml"
printf '%s\n<c><preset name="g" Mode="Normal" value="4.5" Smoothness="0.2" EnvelopeDepth="0.5" CurrentPresetIndex="3"><Envelope><Point x="0" y="0"/><Point x="0.5" y="1"/><Point x="1" y="0"/></Envelope><Step StepItemCount="4" StepDepth="0.5" StepBaseLowest="0" Item0="1.000000" Item1="-0.500000" Types2="5"><Item3 value="0.25"/></Step><Operations Phase="0.25" Harmonic3="0.5" TransformEnable="1"><Transform><Point x="0" y="0"/><Point x="1" y="1"/></Transform></Operations></preset><preset name="h" Mode="Harmonics"><Harmonics Count="3" X0="1" X1="0.5" Seed="18446744073709551615" PostProcess.Noise="0.5"><Y2 value="0.25"/></Harmonics></preset></c>\n' "$decl" >"$seeds/generator.xml"
printf '%s\n<c><preset name="s" Count="4" Item0="0.500000" Item31="-1.000000" Types0="3" Types3="36"/><preset name="t" Count="40" Types39="2"><Item2 value="0.25"/></preset><preset name="u" Count="0"><Types1/></preset></c>\n' "$decl" >"$seeds/steps.xml"
printf '%s\n<c><preset Color0="FF0000FF" Color1="00ff00" Color2="" Color3="12G4" Color4="0A0B0C0D0E"/><preset name="p" Color2="FFFFFF80"/></c>\n' "$decl" >"$seeds/colormap.xml"
printf '%s\n<c><preset name="w" DrawingMode="1"><Point x="1.30103" y="-50"/><Point x="3" y="0" Type="Sines" c="0.5"/><Point x="4.30103" y="-9" SmoothX1="0.1"/></preset><preset name="o"><Point x="9" y="500"/><Point x="-3" y="nan"/></preset></c>\n' "$decl" >"$seeds/prefilter.xml"
printf '%s\n<c><preset name="a" FFTSizePow="40" OverlapPow="-3" ResolutiondB="-181" Slope="nan" AnalyzerChannelMode="Left and right" WindowType="Kaiser"><Processor2 Enabled="1" Color="12G"/><Sonogram Alpha="7"/></preset><preset name="e"/></c>\n' "$decl" >"$seeds/analysersettings.xml"
printf '%s\n<c><preset name="a" RowHeight="24" FromTop="1" Alpha="0.250000000000"><Item Name="Bass" Color="2060C080" Enabled="3" Row="0" Height="2"><Min value="1.602059991328"/><Max value="2.397940008672"/></Item><Item Name="Air" Color="c06020"/></preset><preset name="b" RowHeight="0" Alpha="nan"><Item Enabled="6" Row="99" Height="-5" Color="zz"><Min value="x"/><Max value="1e999"/></Item></preset></c>\n' "$decl" >"$seeds/areas.xml"
if command -v python3 >/dev/null; then
  python3 - "$seeds" <<'PY'
import sys, zlib, os
out = sys.argv[1]
body = b'<?xml version="1.0" encoding="utf-8"?>\n<preset name="q" v="2"><k t="1"/><preset name="inner"/></preset>'
hexed = zlib.compress(body, 9).hex().upper()
doc = '<?xml version="1.0" encoding="utf-8"?>\n<c><preset compressed="1" name="q">%s</preset><Directory Name="F"><preset compressed="1" name="q2">%s</preset></Directory></c>\n' % (hexed, hexed)
open(os.path.join(out, "bodies.xml"), "w").write(doc)
PY
fi
