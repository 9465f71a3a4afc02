#!/usr/bin/env bash
# Seeds of product_fuzz. A leading '0' (even) makes the rest a product
# state element, a leading '1' (odd) the bytes of a source-analysis file.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
# 1024 floats of 0.5 (0000003F little-endian) as hexadecimal digits.
half=$(for _ in $(seq 1024); do printf '0000003F'; done)
printf '0%s<Tonalign/>' "$decl" >"$seeds/state-empty"
printf '0%s<Tonalign TargetAnalysisDefined="1" SourceAnalysisDefined="1" MaxAdaptionBars="6" NeverAmplify="1" DisablePassNotch="0" AdaptionAlgorithm="optimized"><Analyzer Enabled="1" AnalyzerChannelMode="Mix"/><TargetAnalysis>%s</TargetAnalysis><SourceAnalysis>%s</SourceAnalysis><AdaptionFrequencyMin value="100"/><AdaptionFrequencyMax value="16000"/><SpaceInMixLimit value="-20"/><TonaqEnvelope><Point x="0" y="0"/><Point x="1" y="1"/></TonaqEnvelope><graph><point x="3" y="-6" q="0.7" type="Peak"/><point x="2" y="4" q="1" type="LowShelf" enabled="0"/></graph><SourceAnalysisEnvelope><Point x="1.30103" y="-20"/><Point x="4.30103" y="-40"/></SourceAnalysisEnvelope></Tonalign>' "$decl" "$half" "$half" >"$seeds/state-full"
printf '0%s<Tonalign TargetAnalysisDefined="1" SourceAnalysisDefined="1" MaxAdaptionBars="1000"><TargetAnalysis>%s00</TargetAnalysis><SourceAnalysis>0000C0FF</SourceAnalysis><graph><point x="nan" y="1e308" q="-5" type="Notch"/></graph></Tonalign>' "$decl" "$half" >"$seeds/state-damaged"
printf '0%s<Tonalign><Areas RowHeight="0" FromTop="1" Alpha="0.250000000000"><Item Name="Bass" Color="2060C080" Enabled="6" Row="-5" Height="99"><Min value="1.602059991328"/><Max value="inf"/></Item><Item Color="00ff00"/></Areas></Tonalign>' "$decl" >"$seeds/state-areas"
printf '1%s<TonalignSourceAnalysis>%s</TonalignSourceAnalysis>' "$decl" "$half" >"$seeds/file-plain"
printf '1%s<TonalignSourceAnalysis>0000803F</TonalignSourceAnalysis>' "$decl" >"$seeds/file-short"
if command -v python3 >/dev/null; then
  python3 - "$seeds" "$decl" "$half" <<'PY'
import sys, zlib
out, decl, half = sys.argv[1], sys.argv[2], sys.argv[3]
doc = (decl + '<TonalignSourceAnalysis>' + half + '</TonalignSourceAnalysis>').encode()
open(out + '/file-compressed', 'wb').write(b'1' + zlib.compress(doc, 9))
other = (decl + '<NuAnalyzerSpectrum>' + half + '</NuAnalyzerSpectrum>').encode()
open(out + '/file-other-root', 'wb').write(b'1' + zlib.compress(other, 9))
PY
fi
