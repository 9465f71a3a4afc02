#!/usr/bin/env bash
# Seeds of settings_clipboard_fuzz: a settings document with the product's
# parameters and the standard settings, an empty one, documents of other
# roots and a bare text. $1 is the folder to fill.
set -euo pipefail
seeds=$1
decl='<?xml version="1.0" encoding="utf-8"?>'
printf '%s\n<NuAudioPluginSettings parameterlevel1="42" parameterlevel2="7.5" parametermode="1"><Controllers/><NoteControllers/><MultiParameters/><CurrentPresetIndex Index="2"/></NuAudioPluginSettings>' "$decl" >"$seeds/settings.xml"
printf '%s\n<NuAudioPluginSettings/>' "$decl" >"$seeds/empty.xml"
printf '%s\n<settings parameterlevel1="1" upsampling="3"/>' "$decl" >"$seeds/host_root.xml"
printf '%s\n<KorvellMultiParameter Name="x"/>' "$decl" >"$seeds/other.xml"
printf 'parameterlevel1=42' >"$seeds/bare.txt"
