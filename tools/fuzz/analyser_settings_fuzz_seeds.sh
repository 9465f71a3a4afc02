#!/usr/bin/env bash
# Seeds of analyser_settings_fuzz: analyser settings elements, plain and
# hostile. $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<Analyzer/>\n' "$decl" >"$seeds/empty.xml"
printf '%s\n<Analyzer Enabled="1" UseSideChain="0" Pre="0" AnalyzerChannelMode="Mix" EnableWhenHidden="1" WindowType="Hann"><Prefiltering><Point x="1.30103" y="0"/><Point x="4.30103" y="0"/></Prefiltering><Processor0 Enabled="1" Fill="1" Peaks="1" ShowColorValues="1" ShowColorValuesFill="0" OverrideColor="0" Color="0000ACFF"/><Processor1 Enabled="0" Fill="0" Peaks="0" ShowColorValues="0" ShowColorValuesFill="0" OverrideColor="1" Color="00AC00FF"/><Sonogram Enabled="0" Alpha="1"/><Colors Color0="00000000" Color1="00000080" Color2="0000FFFF" Color3="00FF00FF" Color4="FF0000FF"/></Analyzer>\n' "$decl" >"$seeds/fresh.xml"
printf '%s\n<Analyzer Enabled="1" SuperResolution="1" AnalyzerChannelMode="left and right" FFTSizePow="30" OverlapPow="12" AverageLength="1" TimeResolution="0.5" PeakDetection="1" Deharmonize="0.5" WindowType="Blackman"><Processor2 Enabled="1"/><Processor3 Enabled="1"/><Sonogram Enabled="1"/></Analyzer>\n' "$decl" >"$seeds/super.xml"
printf '%s\n<Analyzer FFTSize="1048576" Overlap="64" Slope="nan" Gain="1e999" ResolutiondB="0" ComparisonEnable="1"><Comparison Fill="1">0000803F</Comparison><Prefiltering Depth="-inf"><Point x="nan" y="1e300"/><Point x="3" y="-1e300"/></Prefiltering></Analyzer>\n' "$decl" >"$seeds/hostile.xml"
