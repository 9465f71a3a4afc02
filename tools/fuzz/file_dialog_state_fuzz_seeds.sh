#!/usr/bin/env bash
# Seeds of file_dialog_state_fuzz: the first byte's lowest bit chooses save
# mode; the rest is the stored state over the fixture folder (Rock/Live,
# Rock/Studio, Jazz, jazz2/deep/er and a few wav and aif files).
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '0<state filterindex="1" Path="Rock/Live" FileName="x.aif"><Selector><splitter><DirectoryTree open="1"><item id="Rock" open="1"><item id="Live" selected="1"/></item></DirectoryTree><FileList selected="x.aif"/></splitter></Selector><Custom/></state>' >"$seeds/load.xml"
printf '1<state filterindex="0" Path="jazz2/deep/er" FileName="take1.WAV"><Selector><DirectoryTree><item id="JAZZ2" open="1"><item id="deep" open="1"/></item></DirectoryTree></Selector></state>' >"$seeds/save.xml"
printf '0<state filterindex="-99999999999999999999" Path="../../etc" FileName="../a.wav"/>' >"$seeds/outside.xml"
printf '1<state filterindex="2" Path="C:/Music/missing" FileName=""><Selector/><Custom><x/></Custom></state>' >"$seeds/missing.xml"
