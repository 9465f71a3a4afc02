#!/usr/bin/env bash
# Seeds of graph_state_fuzz: a zoomed view, damaged zoomers, graph children.
# $1 is the folder to fill.
set -euo pipefail
seeds=$1
printf '<?xml version="1.0" encoding="utf-8"?>\n<ControlState><Graph><ZoomerX pos="0.25" pagesize="0.5"/><ZoomerY pos="0.1" pagesize="0.2"/><graph0/><GRAPH1/></Graph></ControlState>\n' >"$seeds/zoomed.xml"
# A Y window at the end of the range, where 1 - position - page rounds below zero.
printf '<ControlState><Graph><ZoomerY pos="5.1" pagesize="0.2"/></Graph></ControlState>' >"$seeds/bottom.xml"
printf '<ControlState><Graph><ZoomerX mmin="5" mmax="1e308" pos="nan" pagesize="-3"/><ZoomerY pos="1e400" pagesize="0"/></Graph></ControlState>' >"$seeds/damaged.xml"
printf '<ControlState><Graph><graph4 x="1"/><graph2/></Graph></ControlState>' >"$seeds/graphs.xml"
# The envelope graph's child: points, ranges and damaged numbers.
printf '<ControlState><Graph><graph0 DrawingMode="1" OverrideUnitsX="5" MinX="-1" MaxX="2" MinY="nan" MaxY="1e400"><Point x="0.5" y="0.5" c="0.3" Type="Stairs" Flags="77"/><Point x="inf" y="-1e300" SmoothX1="9"/><Point/></graph0></Graph></ControlState>' >"$seeds/envelope.xml"
