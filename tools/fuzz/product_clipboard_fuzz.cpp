// libFuzzer target: the product's three clipboard pastes. The first byte
// modulo 3 chooses the paste: 0, the rest is the clipboard content under
// "NuEqualizerSettings" for the curve paste; 1, under "NuAnalyzerResults"
// for the comparison paste; 2, under "EqBand" for the band window's paste
// of one band. A refused paste must leave the bands (or the comparison and
// its switch) exactly as they were; an accepted one must leave every band
// inside its ranges and every comparison value finite and not below 0.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clipboard.h"
#include "core/exception.h"
#include "core/memory_block.h"
#include "editor/band_clipboard_window.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tools/fuzz/product_fuzz_common.h"

namespace {

// Length of the copy kept in FuzzComparison. It must not exceed the analyser's comparison array,
// because memcpy and memcmp run over the whole copy.
constexpr int32_t kPoints = TonalignAudioEffectPlugin::kPoints;

[[noreturn]] void Fault(const char* what) { nu_product_fuzz::Fault("product_clipboard_fuzz", what); }

using nu_product_fuzz::Product;

// Wraps the bytes in a memory block and offers it under the named format. The narrowing to 32 bits
// loses nothing, since the entry point caps the input at 1 MiB.
void Put(const char* format, const uint8_t* data, size_t size) {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(data, static_cast<uint32_t>(size));
    NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(format)), block.Get());
}

// A snapshot of all bands as one run of bytes, for exact comparison. Each band adds the same
// number of bytes, so an added or removed band shows up as well as an altered one. Comparing bits
// also means that an unchanged NaN counts as equal and that 0.0 and -0.0 differ. A field missing
// from the list below could change without being noticed.
struct BandBytes {
    std::vector<uint8_t> bytes;
    explicit BandBytes(NuPullPointList<BandPoint>& list) {
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            const BandPoint& b = list[i];
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
            // Field by field, so padding never counts.
            auto add = [&](const void* field, size_t n) {
                const uint8_t* f = static_cast<const uint8_t*>(field);
                bytes.insert(bytes.end(), f, f + n);
            };
            (void)p;
            // Each literal is the width of its field in bytes and must follow the field's type:
            // too large reads into the neighbouring memory, too small leaves part of the value
            // out.
            add(&b.frequency, 8);
            add(&b.gain, 8);
            add(&b.enabled, 1);
            add(&b.q, 8);
            add(&b.type, 4);
            add(&b.order, 4);
            add(&b.left, 1);
            add(&b.right, 1);
            add(&b.harmonicsDepth, 8);
            add(&b.harmonicsMaxCount, 4);
            add(&b.harmonicsSemitones, 8);
            add(b.harmonicEnabled, sizeof(b.harmonicEnabled));
            add(&b.harmonicsLinear, 1);
        }
    }
};

// Checks the whole list, including bands the paste did not touch. Frequency and gain are held to
// the list's own axes, the other fields to fixed limits.
void CheckBands(NuPullPointList<BandPoint>& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const BandPoint& b = list[i];
        // The floating-point tests are negated so that NaN fails them: both comparisons are false,
        // and the negation makes that a fault.
        if (!(b.frequency >= list.GetXMin() && b.frequency <= list.GetXMax()))
            Fault("a pasted frequency lies outside its range");
        if (!(b.gain >= list.GetYMin() && b.gain <= list.GetYMax()))
            Fault("a pasted gain lies outside its range");
        if (!(b.q >= 0.0 && b.q <= 1.0))
            Fault("a pasted Q lies outside 0 to 1");
        // Both ends are allowed: type 8 and order 9 pass, type 9 or order 10 aborts.
        if (b.type < 0 || b.type > 8 || b.order < 0 || b.order > 9)
            Fault("a pasted type or order lies outside its range");
        if (b.harmonicsMaxCount < 0 || b.harmonicsMaxCount > 16)
            Fault("a pasted harmonics count lies outside 0 to 16");
        if (!(b.harmonicsSemitones >= 1.0 && b.harmonicsSemitones <= 48.0))
            Fault("pasted semitones lie outside 1 to 48");
        if (!(b.harmonicsDepth >= -1.0 && b.harmonicsDepth <= 1.0))
            Fault("a pasted harmonics depth lies outside -1 to 1");
    }
}

void FuzzCurve(const uint8_t* data, size_t size) {
    TonalignAudioEffectPlugin& product = Product();
    NuPullPointList<BandPoint>& list = product.GetEqualizer().GetBands();
    const BandBytes before(list);
    Put(NuClipboard::kEqualizerSettingsFormat, data, size);
    try {
        product.PasteEqualizerCurve(product.GetEqualizer());
    } catch (const NuException&) {
        // Takes a second snapshot of the live list and compares it with the first, so even bands
        // that merely changed places are a fault.
        if (BandBytes(list).bytes != before.bytes)
            Fault("a refused curve paste changed the bands");
        return;
    }
    CheckBands(list);
}

void FuzzBand(const uint8_t* data, size_t size) {
    TonalignAudioEffectPlugin& product = Product();
    NuPullPointList<BandPoint>& list = product.GetEqualizer().GetBands();
    static NuBandClipboard manager;
    // Repeated for each input although the clipboard object is static, so it is set up with the
    // band now in the middle: with 7 bands that is index 3. The list must not be empty, because
    // index 0 would then name no band.
    NuSetUpBandClipboard(manager, list[list.GetCount() / 2], product.GetEqualizer().GetQMax());
    // Taken after the set-up, so only changes made by the paste are held against it.
    const BandBytes before(list);
    Put(NuClipboard::kEqualizerBandFormat, data, size);
    try {
        NuPasteBand(manager, product);
    } catch (const NuException&) {
        if (BandBytes(list).bytes != before.bytes)
            Fault("a refused band paste changed the bands");
        return;
    }
    CheckBands(list);
}

void FuzzComparison(const uint8_t* data, size_t size) {
    NuSpectralAnalyzerAdvanced& analyser = Product().analyser;
    float before[kPoints];
    // The paste below is given the live array as its target, so the old values have to be copied
    // out first.
    std::memcpy(before, analyser.settings.comparison, sizeof(before));
    const bool enabled = analyser.settings.comparisonEnable;
    Put(NuClipboard::kAnalyzerResultsFormat, data, size);
    bool refused = false;
    try {
        analyser.PasteSpectrumFromClipboard(analyser.settings.comparison);
    } catch (const NuException&) {
        refused = true;
    }
    if (refused) {
        // Compares bits and not float values, so a NaN already present would not look like a
        // change. The switch is checked too, since a refusal must not turn the comparison on or
        // off.
        if (std::memcmp(before, analyser.settings.comparison, sizeof(before)) != 0 ||
            analyser.settings.comparisonEnable != enabled)
            Fault("a refused comparison paste changed the comparison");
        return;
    }
    // NaN and both infinities are caught by the first test; the second rejects negative values but
    // lets -0.0 through.
    for (float v : analyser.settings.comparison)
        if (!std::isfinite(v) || v < 0.0f)
            Fault("a pasted comparison holds a value that is not finite or below 0");
    if (!analyser.settings.comparisonEnable)
        Fault("an accepted comparison paste left the comparison off");
    // The next input starts from the comparison off again.
    analyser.settings.comparisonEnable = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // At least one byte is needed to choose the paste. A single byte is enough, and the chosen
    // paste then gets an empty block.
    if (size < 1 || size > (size_t(1) << 20))
        return 0;
    // The choice uses the remainder, so a first byte of 7 gives 7 % 3 = 1, the comparison paste.
    // The chooser byte itself is not part of the clipboard content.
    switch (data[0] % 3) {
    case 0: FuzzCurve(data + 1, size - 1); break;
    case 1: FuzzComparison(data + 1, size - 1); break;
    default: FuzzBand(data + 1, size - 1); break;
    }
    return 0;
}
