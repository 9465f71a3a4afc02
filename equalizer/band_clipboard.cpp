/*
 * Points a clipboard at a caller-owned band, which must outlive its use, and captures qMax by
 * value for storing.
 */
#include "equalizer/band_clipboard.h"

#include "equalizer/band_storage.h"

void NuSetUpBandClipboard(NuBandClipboard& clipboard, BandPoint& band, double qMax) {
    clipboard.object = &band;
    clipboard.name = NuString(NuClipboard::kEqualizerBandFormat);
    clipboard.relayoutAfterPaste = 1;
    clipboard.store = [qMax](BandPoint& object, NuStoreContext& context) { NuStoreBand(object, context, qMax); };
}
