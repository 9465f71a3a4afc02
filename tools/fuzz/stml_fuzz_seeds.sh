#!/usr/bin/env bash
# Seeds of stml_fuzz: help-like texts with formats, tables, lists, tag sets
# and objects. $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<b>Bold</b> and <i>italic</i> text <cred>red</cred>, <justify><s/></justify>more' >"$seeds/formats.txt"
printf '<tr cellspaces=4><td width=30%%>a<td autosize=1 padding=2><img icon=bullet1></td><td>c</tr>' >"$seeds/table.txt"
printf '<li>one</li><li size=1>two<li size=3>three</li></li>' >"$seeds/list.txt"
printf '<tagset name=w><b><cred></tagset><w>warn</w> <hline><indicator value=0.3 middle=0.5>' >"$seeds/tagset.txt"
# A share far past 100% next to a cell without one: the second cell's width lies far below zero.
printf '<li>cellspaces=4><td width=330%%>a<td autowidd>red</cred>, <jtl>c</t2>' >"$seeds/wide-share.txt"
