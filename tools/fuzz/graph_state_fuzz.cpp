// Window-state documents through LoadStateFile on a window whose client is
// a graph editor showing an envelope graph (whose stored form includes its
// ranges), bar graphs (an array and steps), a line graph, an areas graph
// and an audio image graph; the editor is then laid out, painted and asked
// to write its state again. The view must stay a finite part of 0..1, the
// envelope's points finite, inside its finite ranges and in order, and
// nothing may throw out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "tools/fuzz/step_sequencer_fuzz_part.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/areas_graph.h"
#include "ui/graphs/audio_image_graph.h"
#include "ui/graphs/bar_graph.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/line_graph.h"
#include "ui/values/unit_values.h"
#include "ui/window/window.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("graph-state") {
        audio.Create(2, 44100.0, 300, true);
        for (int32_t i = 0; i < 300; ++i)
            audio.GetChannel(0)[i] = audio.GetChannel(1)[i] = float(std::sin(i * 0.1));
    }
    NuAudioData audio;
};

// Finite ranges, and every point finite, inside them and after the one before.
bool Sane(const NuEnvelope& e) {
    if (!std::isfinite(e.MinX) || !std::isfinite(e.MaxX) || !std::isfinite(e.MinY) || !std::isfinite(e.MaxY))
        return false;
    const double lowX = std::fmin(e.MinX, e.MaxX), highX = std::fmax(e.MinX, e.MaxX);
    const double lowY = std::fmin(e.MinY, e.MaxY), highY = std::fmax(e.MinY, e.MaxY);
    for (int32_t i = 0; i < e.Points.GetCount(); ++i) {
        const NuEnvelopePoint& p = *e.Points[i];
        if (!(p.x >= lowX && p.x <= highX && p.y >= lowY && p.y <= highY) || !std::isfinite(p.c) ||
            !std::isfinite(p.cx) || !std::isfinite(p.SmoothX1) || !std::isfinite(p.SmoothX2))
            return false;
        if (i > 0 && p.x < e.Points[i - 1]->x)
            return false;
    }
    return true;
}

bool InUnit(double start, double end) {
    return std::isfinite(start) && std::isfinite(end) && start >= 0.0 && end <= 1.0 + 1e-12 && start <= end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    // The graphs outlive the window whose editor shows them.
    std::vector<float> harmonics(256, 0.25f);
    int32_t harmonicCount = 16;
    float steps[32] = {};
    int32_t stepCount = 8;
    double frequency = 3.0;
    NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>> bars;
    bars.values = harmonics.data();
    bars.count = &harmonicCount;
    NuBarGraph<NuStepSequencerGraphBase> stepBars;
    stepBars.values = steps;
    stepBars.count = &stepCount;
    stepBars.Min = -1.0;
    NuLineGraphVerticalLogFrequency line;
    line.SetValue(&frequency);
    NuAreasGraphT<NuValueFrequencyLog> areas;
    auto* band = new NuAreasGraphT<NuValueFrequencyLog>::Item();
    band->maximum.SetValue(3.5);
    areas.GetItems().Add(band);
    NuAudioImageGraph image;
    image.SetAudioData(&environment.audio);
    NuEnvelopeGraph envelope;
    envelope.GetEnvelope().StoreRanges = 1;
    NuEnvelopeGraphBase::AddEndPoints(envelope.GetEnvelope(), 0.25, 0.75);
    {
        NuWindow window(nullptr, NuString("FuzzGraph"));
        NuWindow::Create(window, nullptr, NuString("FuzzGraph"), 0, 10, 10, 400, 240);
        auto* editor = new NuGraphEditor(&window, NuString("Graph"));
        window.SetClientControl(editor);
        for (NuGraph* graph : {static_cast<NuGraph*>(&envelope), static_cast<NuGraph*>(&bars), static_cast<NuGraph*>(&stepBars),
                               static_cast<NuGraph*>(&line), static_cast<NuGraph*>(&areas),
                               static_cast<NuGraph*>(&image)})
            editor->AddGraph(graph, false);
        editor->SetSize(400, 240);
        {
            NuStdFileStream file;
            file.Open(window.GetStateFilePath(), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
            file.Write(data, static_cast<int32_t>(size));
            file.Close();
        }
        window.LoadStateFile();
        editor->Layout();
        if (!InUnit(editor->GetViewStartX(), editor->GetViewEndX()) ||
            !InUnit(editor->GetViewStartY(), editor->GetViewEndY()))
            std::abort();
        NuBitmap target(NuSize{400, 240}, false);
        NuDrawerToNuBitmap drawer(&target);
        editor->PaintContent(drawer);
        NuXMLItem state(NuString("ControlState"));
        editor->SaveState(state);
        if (!Sane(envelope.GetEnvelope()))
            std::abort();
    }
    for (int32_t i = 0; i < 32; ++i)
        if (!std::isfinite(steps[i]))
            std::abort();
    // The same bytes as a step sequencer preset, into a headless step sequencer window.
    {
        NuMemoryStream stream;
        stream.AttachData(data, static_cast<int32_t>(size));
        NuXMLItem preset;
        bool parsed = false;
        try {
            parsed = preset.Load(stream);
        } catch (const NuException&) {
        }
        if (parsed)
            NuStepSequencerFuzz::LoadIntoWindow(preset);
    }
    return 0;
}
