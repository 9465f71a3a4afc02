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
# Multiparameter clipboard documents for the editor's paste.
printf '%s\n<MultiParameter Name="Pad" Group="Live" Mode="Banks" BankCount="3" Value="0.25"><Parameter ParameterName="Level 1" Enabled="1" Bank0="0.1" Bank1="0.9"/><Parameter ParameterName="Level 2" FullRange="Interval" MaxValue="0.8"/></MultiParameter>' "$decl" >"$seeds/multi.xml"
printf '%s\n<MultiParameter Mode="Switch" BankCount="999" SwitchTime="-5" Value="nan"><Parameter ParameterName="nowhere" Bank40="7"/></MultiParameter>' "$decl" >"$seeds/multi_hostile.xml"
printf '%s\n<Other Mode="Banks"/>' "$decl" >"$seeds/multi_other.xml"
