#!/usr/bin/env bash
# Seeds of product_clipboard_fuzz: a leading '0' makes the rest curve
# clipboard content, a leading '1' comparison clipboard content, a leading
# '2' the content of one band ("EqBand").
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
half=$(for _ in $(seq 1024); do printf '0000003F'; done)
printf '0%s<NuEqualizerSettings><point x="3" y="-6" q="0.7" type="Peak" enabled="1"/><point x="2" y="4" q="1" type="LowShelf" Order="3" Harmonics.Depth="0.5" Harmonics.Semitones="7"><Harmonics h1="0"/></point><point x="9" y="99"/></NuEqualizerSettings>' "$decl" >"$seeds/curve"
printf '0%s<NuEqualizerSettings><point x="nan" y="inf" q="-1" type="Bogus" Order="-4"/></NuEqualizerSettings>' "$decl" >"$seeds/curve-damaged"
printf '1%s<NuAnalyzerSpectrum>%s</NuAnalyzerSpectrum>' "$decl" "$half" >"$seeds/comparison"
printf '1%s<NuAnalyzerSpectrum>%s00</NuAnalyzerSpectrum>' "$decl" "$half" >"$seeds/comparison-long"
printf '1%s<NuAnalyzerSpectrum>0000C07F</NuAnalyzerSpectrum>' "$decl" >"$seeds/comparison-short"
printf '2%s<EqBand x="3" y="-6" q="0.707107" type="Peak"><Harmonics/></EqBand>' "$decl" >"$seeds/band"
printf '2%s<EqBand x="2.5" y="1e308" q="15" type="notch" Order="1000000" Harmonics.MaxCount="99" Harmonics.Semitones="nan" L="0"><Harmonics Item3="0"><Item4 value="0"/></Harmonics></EqBand>' "$decl" >"$seeds/band-hostile"
