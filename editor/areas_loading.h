#pragma once
// The visual areas of the spectrum viewer read from their stored form (the
// product's "Areas" element): every area replaced, missing attributes at
// their defaults.

#include "ui/graphs/areas_graph.h"

class NuXMLItem;

using NuFrequencyAreasGraph = NuAreasGraphT<NuValueFrequencyLog>;

// Under the graph's item lock; throws "Could not acquire mutex." before
// anything changes.
void NuLoadAreas(NuFrequencyAreasGraph& graph, const NuXMLItem& element);
