#!/usr/bin/env bash
# Seeds of control_xml_fuzz: windows with every layout kind, controls inside
# them, value elements and the loader's errors. $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<w><top><static text="a" space="4"/><button text="b"/></top><grid columns="2"><tracker hspan="2"><value type="frequency"/></tracker><knob><value type="int" max="10"/><maxvalue type="int64"/></knob></grid><control clientlayout="1"/></w>' >"$seeds/layouts.xml"
printf '<w><corner><button target="Corner2"/><button target="middle"/></corner></w>' >"$seeds/corner.xml"
printf '<w><occupyborder x1="1" y1="2" x2="3" y2="4"><button/></occupyborder></w>' >"$seeds/occupy.xml"
printf '<w><left><panel><vertical><edit/><comboedit><items><item text="x"/></items></comboedit><multilineedit/></vertical></panel></left><right><menubar><item text="File"><item text="Open"/></item><item text="Help"/></menubar></right></w>' >"$seeds/edits.xml"
printf '<w><horizontal><switcher><value type="stdicon" value="ok"/></switcher><switcher><value type="country"/></switcher><tracker><value/></tracker></horizontal><overlay><grapheditor/><vector2deditor/></overlay></w>' >"$seeds/values.xml"
printf '<w><bottom><tabset/><listbox/><treecontrol/><progressbar/><scrollbar/><zoomer/><splitter/><directorytree/><filelistbox/><fileselector/><container/><repeaterbutton/><checkbox/><multilinestatic/><rotator/></bottom></w>' >"$seeds/controls.xml"
printf '<w><overlay><signalgeneratoreditor type="Saw"/><signalgeneratoreditor type="sine"/></overlay><signalgeneratoreditor type="Square"/></w>' >"$seeds/generator.xml"
