/*
 * Loads an XML element as a preset through the settings window's preset manager and aborts when
 * the outcome breaks a rule. A refused element must leave the analyser's stored form unchanged; an
 * accepted one must leave the settings checked here within their limits. The analyser and its
 * window are built at the first call and kept, so a later input starts from the state the previous
 * one left.
 */
#include "tools/fuzz/analyser_settings_fuzz_part.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/event_processor.h"
#include "core/exception.h"
#include "editor/analyser_settings_window.h"
#include "equalizer/analyser/analyser_settings.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "analyser settings fuzz: %s\n", what);
    std::abort();
}

// Gives the stored settings as one string of XML, so two states can be compared with a plain !=.
std::string Stored(NuSpectralAnalyzerAdvanced& analyser) {
    NuXMLItem item(NuString("Analyzer"));
    analyser.StoreSettings(NuStoreContext(true, &item));
    NuMemoryStream out;
    item.Save(out, true, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

// Both ends are allowed; NaN and infinities are not.
bool Within(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// Members are built in the order declared, so the environment exists before the analyser, and the
// window, made in the constructor body, comes after both.
struct Kept {
    Kept() { window = new NuAnalyzerSettingsWindow(NuString("AnalyzerSettings"), analyser); }
    NuFuzzHeadlessEnvironment environment{"analyser-settings"};
    NuSpectralAnalyzerAdvanced analyser;
    // Left alive for the whole run.
    NuAnalyzerSettingsWindow* window = nullptr;
};
Kept* gKept = nullptr;

}  // namespace

namespace NuAnalyserSettingsFuzz {

void ApplyPreset(NuXMLItem& element) {
    if (gKept == nullptr)
        gKept = new Kept();
    NuSpectralAnalyzerAdvanced& analyser = gKept->analyser;
    const std::string before = Stored(analyser);
    try {
        gKept->window->GetPresetManager().LoadPresetItem(element, nullptr);
    } catch (const NuException&) {
        if (Stored(analyser) != before)
            Fault("a refused preset changed the analyser");
        // Events are run on the refusal path too, so that those queued by this input do not wait
        // for the next.
        NuGetEventProcessor().ExecuteEvents();
        return;
    }
    NuGetEventProcessor().ExecuteEvents();
    using L = NuAnalyzerSettingLimits;
    const NuSpectralAnalyzerSettings& s = analyser.settings;
    if (s.fftSizePow < L::kFFTSizePowMin || s.fftSizePow > L::kFFTSizePowMax || s.overlapPow < L::kOverlapPowMin ||
        s.overlapPow > L::kOverlapPowMax || s.resolutiondB < L::kResolutiondBMin ||
        s.resolutiondB > L::kResolutiondBMax || s.viewType < L::kViewTypeMin || s.viewType > L::kViewTypeMax ||
        s.channelMode < 0 || s.channelMode > 3 || s.windowType < 0 || s.windowType > 8)
        Fault("an integer setting outside its range");
    if (!Within(s.slope, L::kSlopeMin, L::kSlopeMax) || !Within(s.gain, L::kGainMin, L::kGainMax) ||
        !Within(s.alpha, 0.0, 1.0) || !Within(s.sonogramAlpha, 0.0, 1.0) || !Within(s.decay, 0.0, 1.0) ||
        !Within(s.deharmonize, 0.0, 1.0) || !Within(s.timeResolution, 0.0, 1.0) ||
        !Within(analyser.peakDetection, 0.0, 1.0) ||
        !Within(analyser.peakDetectionThreshold, L::kThresholdMin, L::kThresholdMax))
        Fault("a number setting outside its range");
    // The configured size is checked apart from the setting; a power of 10, for instance, stands
    // for 1 << 10 = 1024.
    if (analyser.GetFFTSize() > (1 << L::kFFTSizePowMax))
        Fault("configured beyond the largest FFT size");
}

}  // namespace NuAnalyserSettingsFuzz
