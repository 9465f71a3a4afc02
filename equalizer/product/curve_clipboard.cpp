// The whole equalizer curve through the system clipboard, between this and
// other instances.

#include "core/clipboard.h"
#include "core/lock.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"

namespace {

uint32_t SettingsFormat() { return NuClipboard::RegisterFormat(NuString(NuClipboard::kEqualizerSettingsFormat)); }

}  // namespace

void TonalignAudioEffectPlugin::CopyEqualizerCurve(NuProductEqualizer& bands) {
    const uint32_t format = SettingsFormat();
    NuXMLItem item{NuString(NuClipboard::kEqualizerSettingsFormat)};
    StoreBandPoints(NuStoreContext(true, &item), bands.GetBands(), NuString("point"));
    item.CopyToClipboard(format);
}

void TonalignAudioEffectPlugin::PasteEqualizerCurve(NuProductEqualizer& bands) {
    const uint32_t format = SettingsFormat();
    NuXMLItem document;
    NuClipboard::ReadXML(format, document);

    // Loaded and clamped aside, so a failure half-way leaves every band as it was.
    NuPullPointList<BandPoint>& list = bands.GetBands();
    NuPullPointList<BandPoint> pasted;
    pasted.SetRanges(list.GetXMin(), list.GetXMax(), list.GetYMin(), list.GetYMax());
    for (int32_t i = 0; i < list.GetCount(); ++i)
        pasted.Add() = list[i];
    StoreBandPoints(NuStoreContext(false, &document), pasted, NuString("point"));
    pasted.ClampToRange();
    {
        // The audio thread reads the bands under this lock when a host ramp
        // redesigns the filters; the redesign below takes it itself.
        NuLocker locker(&GetProductMutex(), kNuWaitForever);
        for (int32_t i = 0; i < list.GetCount(); ++i)
            list[i] = pasted[i];
    }
    bands.GetBandHost().RecomputeFilters();
    bands.GetBandHost().RefreshBandControls();
    for (int32_t i = 0; i < bands.GetBandCount(); ++i)
        bands.OnBandChanged(i);
}
