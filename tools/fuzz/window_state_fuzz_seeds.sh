#!/usr/bin/env bash
# Seeds of window_state_fuzz: a full state, a maximised one, a foreign root.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<?xml version="1.0" encoding="utf-8"?>\n<ControlState windowposx="-20" windowposy="40" windowsizex="300" windowsizey="200"><panel collapsed="1"><inner collapsed="0"/></panel></ControlState>\n' >"$seeds/full.xml"
printf '<ControlState maximized="1"/>' >"$seeds/maximized.xml"
printf '<Other windowposx="99999999999" windowposy="-5"><PANEL/></Other>' >"$seeds/foreign.xml"
printf '<ControlState><toggle switched="1"/><two check="5"/><panel><radio switched="1"/><inner><three check="-9"/></inner></panel></ControlState>' >"$seeds/buttons.xml"
printf '<ControlState><panel><level value="7.5"/><inner><count value="99999"/></inner></panel><mode value="RangeInterval"/><range value="9"><MaxValue value="1"/></range><parameter value="9"/></ControlState>' >"$seeds/values.xml"
printf '<ControlState><panel><zoomer mmin="5" mmax="1e308" pos="nan" pagesize="-3"/></panel><scroller/></ControlState>' >"$seeds/zoomer.xml"
