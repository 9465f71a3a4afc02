#!/usr/bin/env bash
# Seeds of multiparameter_windows_fuzz: MIDI settings window presets with
# both lists, with hostile attributes, with only one list, an empty one, a
# damaged compressed body and another root. $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<preset name="Live"><Controllers><Controller0 Enabled="1" ParameterName="Level 1" MaxValue="1" Channel="2" Controller="74" FullRange="4"/><Controller7 Enabled="1" ParameterName="Level 2" Value="0.25" Range="0.5" FullRange="0" Invert="1"/></Controllers><NoteControllers><NoteController3 Enabled="1" ParameterName="Level 3" Mode="Switch" Note="60"/></NoteControllers></preset>' "$decl" >"$seeds/both.xml"
printf '%s\n<preset><Controllers><Controller3 Enabled="1" Channel="x9" Controller="999" FullRange="77" Value="nan" MaxValue="-1e308"/><Controller40 Enabled="1"/></Controllers><NoteControllers><NoteController0 Enabled="1" Mode="nonsense" Logarithmic="7" Note="500" Value="1e999"/></NoteControllers></preset>' "$decl" >"$seeds/hostile.xml"
printf '%s\n<preset><NoteControllers><NoteController31 Enabled="1" ParameterName="MultiParameter 2"/></NoteControllers></preset>' "$decl" >"$seeds/notes.xml"
printf '%s\n<preset/>' "$decl" >"$seeds/empty.xml"
printf '%s\n<preset compressed="1">789C0300000001</preset>' "$decl" >"$seeds/compressed.xml"
printf '%s\n<KorvellMultiParameter Name="x"/>' "$decl" >"$seeds/other.xml"
