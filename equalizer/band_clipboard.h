#pragma once

#include "equalizer/band_point.h"
#include "equalizer/clipboard_manager.h"

// The band window's clipboard for one band record.
using NuBandClipboard = NuClipboardManagerT<BandPoint>;

// Binds the clipboard to the band: format and root element "EqBand", the
// band storage with the edition's QMAX, relayout after a paste.
void NuSetUpBandClipboard(NuBandClipboard& clipboard, BandPoint& band, double qMax);
