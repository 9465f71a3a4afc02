/*
 * Serialises the analyser's settings to text, loads one preset element through the page's manager,
 * and compares the text from before and after to see what the load touched. One object, made on
 * first use and kept, holds the page, its window and the analyser, so the curve an accepted preset
 * leaves is the start for the next one. A refused load must leave the whole text equal. An
 * accepted one may change only the curve, whose axes, points and effect on a flat spectrum are
 * then checked.
 */
#include "tools/fuzz/prefilter_fuzz_part.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/envelope/envelope.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "editor/analyser_prefilter_page.h"
#include "equalizer/analyser/analyser_settings.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/controls/container.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "prefilter fuzz: %s\n", what);
    std::abort();
}

std::string Stored(const NuSpectralAnalyzerSettings& settings) {
    NuSpectralAnalyzerSettings copy = settings;
    NuXMLItem item(NuString("Analyzer"));
    NuStoreAnalyzerSettings(copy, NuStoreContext(true, &item));
    NuMemoryStream out;
    item.Save(out, true, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

// Puts a default curve in the copy before storing it, so two results can differ only through
// settings other than the curve.
std::string BesideTheCurve(const NuSpectralAnalyzerSettings& settings) {
    NuSpectralAnalyzerSettings copy = settings;
    copy.prefilter = NuEnvelope();
    return Stored(copy);
}

// The page in its window, over an analyser of its own.
struct Kept {
    Kept() {
        NuWindow::Create(window, nullptr, NuString("prefilter"), 0, 0, 0, 600, 400);
        window.SetWindowFlag(NuControl::kAutoSaveState, false);
        auto* container = new NuContainer(&window, NuString("Prefilter"));
        (new NuLayoutVertical(&window))->AddControl(container);
        page = new NuAnalyzerPrefilterPage(analyser, *container, window);
        analyser.settings.depth = 0.5;
    }
    // Declared first, so it is constructed before the analyser and the window; all three exist
    // before the constructor body builds the page over them.
    NuFuzzHeadlessEnvironment environment{"prefilter"};
    NuSpectralAnalyzerAdvanced analyser;
    NuWindow window{nullptr, NuString("prefilter")};
    // Left alive with the window for the whole run.
    NuAnalyzerPrefilterPage* page = nullptr;
};
Kept* gKept = nullptr;

}  // namespace

namespace NuPrefilterFuzz {

void ApplyPreset(NuXMLItem& element) {
    if (gKept == nullptr)
        gKept = new Kept();
    NuSpectralAnalyzerAdvanced& analyser = gKept->analyser;
    // A reference into the live settings, so after the load it shows the new curve. The old axes
    // are therefore copied out by value below.
    const NuEnvelope& curve = analyser.settings.prefilter;
    const std::string before = Stored(analyser.settings);
    const std::string others = BesideTheCurve(analyser.settings);
    const double minX = curve.MinX, maxX = curve.MaxX, minY = curve.MinY, maxY = curve.MaxY;
    try {
        gKept->page->GetPresetManager().LoadPresetItem(element, nullptr);
    } catch (const NuException&) {
        // Compared before the pending events run, so only what the load itself did is judged.
        if (Stored(analyser.settings) != before)
            Fault("a refused preset changed the analyser");
        NuGetEventProcessor().ExecuteEvents();
        return;
    }
    NuGetEventProcessor().ExecuteEvents();
    if (BesideTheCurve(analyser.settings) != others)
        Fault("a preset changed more than the curve");
    if (curve.MinX != minX || curve.MaxX != maxX || curve.MinY != minY || curve.MaxY != maxY)
        Fault("a preset moved the curve's axes");
    // The condition is written as a negated conjunction so that a NaN coordinate, for which each
    // comparison is false, also faults.
    for (const NuEnvelopePoint* p : curve.Points)
        if (!(p->x >= minX && p->x <= maxX && p->y >= minY && p->y <= maxY))
            Fault("a point left the curve's axes");
    float spectrum[1024];
    for (float& v : spectrum)
        v = 1.0f;
    analyser.ApplyPrefilter(spectrum);
    // The input was 1 everywhere, so what is left in each slot is read as the gain. Zero is a
    // fault as well as infinity and NaN.
    for (float v : spectrum)
        if (!(std::isfinite(v) && v > 0.0f))
            Fault("a gain that is not finite and positive");
}

}  // namespace NuPrefilterFuzz
