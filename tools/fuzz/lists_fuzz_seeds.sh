#!/usr/bin/env bash
# Seeds of lists_fuzz: the first byte chooses a list box (0), a menu (1) or
# a tree (2); the rest is the definition with its "state" element.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '0<listbox multiselect="1" itemchecks="1" itemmovable="1" columncount="3" selected="2"><item text="A" check="-1"/><item text="B" enabled="256"/><item stml="&lt;b&gt;C&lt;/b&gt;" selected="1"/><state selected="B"><item id="A" check="2" selected="1"/></state></listbox>' >"$seeds/list.xml"
printf '0<listbox itemheight="0" computecolumncount="1" columnwidth="0"><item text="x"/><item text="y"/></listbox>' >"$seeds/variable.xml"
printf '1<menu itemchecks="1"><item text="A" id="5" icon="left"><item text="B" id="7"><item text="C" id="9"/></item></item><item text="D" id="-1"/></menu>' >"$seeds/menu.xml"
printf '2<treecontrol itemchecks="1" showroot="0" itemheight="-3"><item text="R"><item text="A" check="6"><item text="A1" selected="1"/></item><item text="B" open="0"><item text="B1"/></item></item><state open="1"><selected><item id="A"/><item id="A1"/></selected><firstvisible><item id="B"/></firstvisible><item id="a" check="1" open="1"/></state></treecontrol>' >"$seeds/tree.xml"
