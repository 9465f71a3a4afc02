#pragma once

#include "equalizer/band_point.h"
#include "io/xml_item.h"

// One band record to or from one XML element, by the context's direction.
// Saving leaves out attributes equal to their default (and removes stale
// ones); loading clamps every field to its range, except the frequency and
// gain, and leaves a field alone when its text reads as NaN or infinity.
void NuStoreBand(BandPoint& band, NuStoreContext& context, double qMax);
