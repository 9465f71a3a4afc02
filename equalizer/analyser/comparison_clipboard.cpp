// One analysed spectrum through the system clipboard, shown as the
// comparison curve of this or another instance.

#include <cmath>
#include <cstring>
#include <exception>

#include "core/clipboard.h"
#include "core/exception.h"
#include "core/lock.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/spectrum_storage.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"

namespace {

constexpr int32_t kPoints = NuSpectralAnalyzerSettings::kPoints;
// Four bytes for each float: 1024 points make 4096 bytes.
constexpr int32_t kBytes = kPoints * 4;

uint32_t ResultsFormat() { return NuClipboard::RegisterFormat(NuString(NuClipboard::kAnalyzerResultsFormat)); }

[[noreturn]] void ThrowUnusable() {
    throw NuException(NuTranslate(NuString("No usable spectrum in clipboard.")));
}

}  // namespace

void NuSpectralAnalyzerAdvanced::CopySpectrumToClipboard(const float* spectrum) {
    NuXMLItem item{NuString(NuClipboard::kAnalyzerSpectrumFormat)};
    float copy[kPoints];
    // NuStoreSpectrum serves both saving and loading and so works on a writable array; the copy
    // keeps the caller's const spectrum out of its reach.
    std::memcpy(copy, spectrum, sizeof(copy));
    NuStoreSpectrum(copy, NuStoreContext(true, &item));
    item.CopyToClipboard(ResultsFormat());
}

void NuSpectralAnalyzerAdvanced::PasteSpectrumFromClipboard(float* destination) {
    NuXMLItem item;
    NuClipboard::ReadXML(ResultsFormat(), item);
    NuMemoryStream stream;
    item.GetCompressedValue(stream, false);
    // A value of another size would become an all-zero curve: refused.
    if (stream.GetLength() != kBytes)
        ThrowUnusable();
    // The values are loaded and checked in a local array, so a refused clipboard leaves the
    // destination and the comparison switch unchanged.
    float spectrum[kPoints];
    NuStoreSpectrum(spectrum, NuStoreContext(false, &item));
    for (float v : spectrum)
        if (!(std::isfinite(v) && v >= 0.0f))
            ThrowUnusable();
    std::memcpy(destination, spectrum, sizeof(spectrum));
    settings.comparisonEnable = true;
    Reconfigure(GetInputSampleRate(), false);
}

void NuSpectralAnalyzerAdvanced::OnCompareCopy(int32_t processorIndex) {
    NuGuardBoundary("OnCompareCopy", [&] {
        NuLocker locker(lock, kNuWaitForever);
        int32_t index = processorIndex;
        // A negative index selects the first enabled processor: if 0 and 1 are off and 2 is on, -1
        // becomes 2. If none is enabled, the index stays at kProcessors.
        if (index < 0) {
            index = kProcessors;
            for (int32_t k = 0; k < kProcessors; ++k) {
                if (settings.processors[k].enabled) {
                    index = k;
                    break;
                }
            }
        }
        // The range test must come first, because kProcessors is one past the last element. In
        // that case nothing is copied and the clipboard keeps its content.
        if (index >= kProcessors || !settings.processors[index].enabled)
            return;
        float spectrum[kPoints] = {};
        ReadSpectrum(channels[0], spectrum, index, settings.deharmonize);
        CopySpectrumToClipboard(spectrum);
    });
}

void NuSpectralAnalyzerAdvanced::OnComparePaste() {
    NuGuardBoundary("OnComparePaste", [&] { PasteSpectrumFromClipboard(settings.comparison); });
}
