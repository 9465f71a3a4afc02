// libFuzzer target: arbitrary bytes as an XML document loaded through the
// advanced analyser's settings, then a reconfiguration at 48 kHz with a
// rebuild and fed blocks, after which every spectrum graph is updated and
// painted and the sonogram painted twice. Refusals are NuExceptions; a crash,
// a sanitizer report, a leak, a hang or a setting outside its range is a
// fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/exception.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "analyser_settings_fuzz: %s\n", what);
    std::abort();
}

void Within(double v, double low, double high, const char* what) {
    if (!(v >= low && v <= high))
        Fault(what);
}

void CheckRanges(const NuSpectralAnalyzerAdvanced& a) {
    const NuSpectralAnalyzerSettings& s = a.settings;
    Within(s.slope, -9, 9, "Slope");
    Within(s.gain, -48, 48, "Gain");
    Within(s.deharmonize, 0, 1, "Deharmonize");
    Within(s.decay, 0, 1, "Decay");
    Within(s.channelMode, 0, 3, "AnalyzerChannelMode");
    Within(s.viewType, 0, 2, "ViewType");
    Within(s.alpha, 0, 1, "Alpha");
    Within(s.averageLength, 0, 1, "AverageLength");
    Within(s.smoothness, 0, 0.2, "Smoothness");
    Within(s.timeResolution, 0, 1, "TimeResolution");
    Within(s.peakDetection, 0, 1, "PeakDetection");
    Within(s.peakDetectionThreshold, -100, 0, "PeakDetectionThreshold");
    Within(a.peakDetection, 0, 1, "core PeakDetection");
    Within(a.peakDetectionThreshold, -100, 0, "core PeakDetectionThreshold");
    Within(s.resolutiondB, -180, -30, "ResolutiondB");
    Within(s.fftSizePow, 10, 18, "FFTSizePow");
    Within(s.overlapPow, 0, 12, "OverlapPow");
    Within(s.windowType, 0, 8, "WindowType");
    Within(s.depth, 0, 1, "Depth");
    Within(s.sonogramAlpha, 0, 1, "Sonogram Alpha");
    Within(a.smoothingKernel.GetRadius(), 1, 205, "smoothing radius");
    const NuEnvelope& curve = s.prefilter;
    for (int32_t i = 0; i < curve.Points.GetCount(); ++i) {
        Within(curve.Points[i]->x, curve.MinX, curve.MaxX, "prefilter x");
        Within(curve.Points[i]->y, curve.MinY, curve.MaxY, "prefilter y");
    }
}

bool Parse(const uint8_t* data, size_t size, NuXMLItem& root) {
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return root.Load(stream);
    } catch (const NuException&) {
        return false;
    }
}

// Paints into a bitmap and faults on a coordinate that is not a number or
// lies outside the plotting area (one row below it for the base line).
class CheckingDrawer : public NuDrawerToNuBitmap {
public:
    CheckingDrawer(NuBitmap* target, const NuRect& area) : NuDrawerToNuBitmap(target), area_(area) {}
    void MoveToF(NuPointF p) override {
        Check(p.x, p.y);
        NuDrawerToNuBitmap::MoveToF(p);
    }
    void LineToF(NuPointF p, const NuColor& color, int32_t op) override {
        Check(p.x, p.y);
        NuDrawerToNuBitmap::LineToF(p, color, op);
    }
    void FillRectangle(const NuRect& r, const NuColor& color, int32_t op) override {
        Check(r.left, r.top);
        Check(r.right - 1, r.bottom - 1);
        NuDrawerToNuBitmap::FillRectangle(r, color, op);
    }

private:
    void Check(double x, double y) const {
        // Thick lines reach one column either side and one row lower.
        if (!(x >= area_.left - 2 && x <= area_.right + 1 && y >= area_.top - 1 && y <= area_.bottom + 1))
            Fault("a spectrum graph drew outside its area");
    }
    NuRect area_;
};

// spectrum graphs: every graph updated and painted, plain and thick.
void PaintSpectrumGraphs(NuSpectralAnalyzerAdvanced& analyzer) {
    NuAnalyzerSpectrumGraphs graphs(analyzer);
    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(500, 260);
    editor.Layout();
    for (int32_t round = 0; round < 2; ++round) {
        graphs.Update();
        NuBitmap target(NuSize{500, 260}, false);
        // Labels may stand beside their point; only the curves are held
        // to the area.
        CheckingDrawer drawer(&target, editor.GetGraphRect());
        for (auto& pair : graphs.processors)
            for (NuSpectrumGraph& graph : pair) {
                graph.peaks = false;
                graph.thick = round == 1;
                graph.Paint(editor, drawer);
                for (float v : graph.display)
                    if (std::isnan(v))
                        Fault("NaN in a display curve");
            }
        graphs.comparison.peaks = false;
        graphs.comparison.Paint(editor, drawer);
        // With labels, into an unchecked drawer.
        NuDrawerToNuBitmap plain(&target);
        for (auto& pair : graphs.processors)
            for (NuSpectrumGraph& graph : pair) {
                graph.peaks = true;
                graph.Paint(editor, plain);
            }
    }
}

// Keeps the clip and checks that the sonogram draws one row of a strip.
class PlainDrawer : public NuDrawer {
public:
    NuRect GetClipRect() override { return clip_; }
    void SetClipRect(const NuRect& rect) override { clip_ = rect; }
    void BitBlt(const NuRect& destination, NuBitmap* source, NuPoint, uint8_t, int32_t) override {
        if (source == nullptr || destination.top != destination.bottom ||
            destination.right - destination.left + 1 > source->GetWidth())
            Fault("sonogram strip drawn outside its bitmap");
    }

private:
    NuRect clip_{0, 0, 4000, 4000};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20))
        return 0;
    NuXMLItem root;
    if (!Parse(data, size, root))
        return 0;

    static NuFuzzHeadlessEnvironment environment("analyser-settings");
    NuSpectralAnalyzerAdvanced analyzer;
    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(320, 120);
    editor.Layout();
    PlainDrawer drawer;
    try {
        analyzer.StoreSettings(NuStoreContext(false, &root));
    } catch (const NuException&) {
        // A refused document leaves the analyser as it was built.
    }
    CheckRanges(analyzer);

    // What was loaded stores and loads back to itself.
    NuXMLItem saved(NuString("Analyzer"));
    analyzer.StoreSettings(NuStoreContext(true, &saved));
    NuSpectralAnalyzerAdvanced copy;
    copy.StoreSettings(NuStoreContext(false, &saved));
    CheckRanges(copy);
    if (copy.settings.fftSizePow != analyzer.settings.fftSizePow ||
        copy.settings.overlapPow != analyzer.settings.overlapPow ||
        copy.settings.windowType != analyzer.settings.windowType ||
        copy.settings.channelMode != analyzer.settings.channelMode)
        Fault("settings do not round-trip");

    try {
        analyzer.Reconfigure(48000.0, true);
    } catch (const NuException&) {
        return 0;
    }
    std::vector<float> block(4096);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    analyzer.FeedBlock(analyzer.channels[0], block.data(), static_cast<int32_t>(block.size()));
    analyzer.FeedBlock(analyzer.channels[1], block.data(), static_cast<int32_t>(block.size()));
    float out[1024];
    for (int32_t slot = 0; slot < 4; ++slot) {
        analyzer.ReadSpectrum(analyzer.channels[0], out, slot, analyzer.settings.deharmonize);
        analyzer.ApplyPrefilter(out);
        for (float v : out)
            if (std::isnan(v))
                Fault("NaN in the readout");
    }
    CheckRanges(analyzer);
    // The sonogram: the first paint builds the ring, the next one takes the
    // fed rows over and draws them.
    analyzer.sonogram.Paint(editor, drawer);
    analyzer.FeedBlock(analyzer.channels[0], block.data(), static_cast<int32_t>(block.size()));
    analyzer.sonogram.Paint(editor, drawer);
    const NuRect& area = editor.GetGraphRect();
    if (analyzer.sonogram.GetRingSize() != area.bottom - area.top + 1)
        Fault("sonogram ring does not fit the area");
    for (int32_t i = 0; i < analyzer.sonogram.GetRingSize(); ++i)
        if (analyzer.sonogram.GetStripInOrder(i)->GetWidth() != area.right - area.left + 1)
            Fault("sonogram strip does not fit the area");
    // The comparison curve as loaded, however odd.
    analyzer.settings.comparisonEnable = true;
    PaintSpectrumGraphs(analyzer);
    return 0;
}
