// The graph editor: a logarithmic frequency view with a draggable line and
// named bands, and the picture of a generated sample in an audio image
// graph, in the built-in default style at the three style scales.
#include <cmath>
#include <memory>
#include <string>

#include "audio/audio_data.h"
#include "core/erw_lock.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/areas_graph.h"
#include "ui/graphs/audio_image_graph.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/line_graph.h"
#include "ui/values/graph_value_texts.h"
#include "ui/values/unit_values.h"

namespace {

constexpr double kPi = 3.14159265358979323846;  // M_PI is not standard (mingw lacks it)


// Owns the graphs; the editor, a child, goes first.
class GraphEditorWindow : public NuStyledRoot {
public:
    // The write lock is released when this constructor returns, so the constructors of the derived
    // windows run after it has been given up.
    explicit GraphEditorWindow(double factor) : NuStyledRoot("grapheditor", factor) {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        editor = new NuGraphEditor(this, NuString("Graph"));
        SetClientControl(editor);
    }
    ~GraphEditorWindow() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    // Set by the base constructor, so derived constructors can configure it at once. The window
    // has it as a child.
    NuGraphEditor* editor;
};

class FrequencyWindow : public GraphEditorWindow {
public:
    explicit FrequencyWindow(double factor)
        : GraphEditorWindow(factor),
          axis(NuLineGraphVerticalLogFrequency::kLogMinimum, NuLineGraphVerticalLogFrequency::kLogMaximum) {
        // The same two limits were given to the axis renderer above; keep them equal, or the axis
        // would describe a different range from the one the editor shows.
        editor->SetRangeX(NuLineGraphVerticalLogFrequency::kLogMinimum, NuLineGraphVerticalLogFrequency::kLogMaximum);
        editor->SetRangeY(-24.0, 24.0);
        editor->SetXValueToText(&NuFormatLogFrequency);
        editor->SetYValueToText(&NuFormatSignedDecibels);
        editor->xRenderer = &axis;
        // The labels cover the same -24 to 24 as the Y range, so a change to one needs the other
        // changed too.
        decibels.BuildLabels(-24.0, 24.0, 6, false);
        editor->yRenderer = &decibels;
        editor->GetOptions().showMouseValues = true;
        // The line is given the address of the member, not a number; its initializer has already
        // run by the time this body starts.
        line.SetValue(&frequency);
        line.SetGraphFlag(decltype(line)::kWideLine, true);
        struct Band {
            const char* name;
            double from, to;
            int32_t row;
            NuColor color;
        };
        // Bass, Mids and Highs meet end to end at 250 and 4000 Hz and share row 0. Presence, 2000
        // to 6000 Hz, overlaps both Mids and Highs, so it has row 1 to itself.
        for (const Band& band : {Band{"Bass", 20, 250, 0, {0x30, 0x80, 0xE0, 200}},
                                 Band{"Mids", 250, 4000, 0, {0x40, 0xC0, 0x40, 200}},
                                 Band{"Highs", 4000, 20000, 0, {0xE0, 0x60, 0x30, 200}},
                                 Band{"Presence", 2000, 6000, 1, {0xC0, 0x40, 0xC0, 200}}}) {
            auto* item = new NuAreasGraphT<NuValueFrequencyLog>::Item();
            item->name = NuString(band.name);
            // Areas use the logarithmic scale of the X axis: 20 Hz becomes about 1.301 and 20000
            // Hz about 4.301.
            item->minimum.SetValue(std::log10(band.from));
            item->maximum.SetValue(std::log10(band.to));
            item->row = band.row;
            item->color = band.color;
            areas.GetItems().Add(item);
        }
        editor->AddGraph(&line, false);
        editor->AddGraph(&areas, false);
    }

    NuAxisRendererFrequencyLog axis;
    NuAxisRendererVolumedBValues decibels;
    NuLineGraphVerticalLogFrequency line;
    NuAreasGraphT<NuValueFrequencyLog> areas;
    // A base-10 logarithm, like the axis: 3.0 places the line at 1000 Hz.
    double frequency = 3.0;
};

// A decaying two-channel tone.
class AudioImageWindow : public GraphEditorWindow {
public:
    explicit AudioImageWindow(double factor) : GraphEditorWindow(factor) {
        // 22050 samples at 44100 Hz make half a second; the loop below uses the same count and has
        // to change with it.
        data.Create(2, 44100.0, 22050, true);
        for (int32_t i = 0; i < 22050; ++i) {
            // The level falls to about 37 percent after 6000 samples and to about 2.5 percent at
            // the last one, so the tone fades out almost fully within the picture.
            const double decay = std::exp(-i / 6000.0);
            // The channels differ in peak and pitch, 0.9 at 220 Hz against 0.6 at 331 Hz, so they
            // can be told apart in the picture.
            data.GetChannel(0)[i] = float(0.9 * decay * std::sin(i * 2 * kPi * 220 / 44100.0));
            data.GetChannel(1)[i] = float(0.6 * decay * std::sin(i * 2 * kPi * 331 / 44100.0));
        }
        image.SetAudioData(&data);
        // Both peaks stay inside this range, so the waveform is not cut off at the top or bottom.
        editor->SetRangeY(-1.0, 1.0);
        editor->AddGraph(&image, false);
    }

    NuAudioData data;
    NuAudioImageGraph image;
};

}  // namespace

void NuRegisterGraphEditorWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        // Each of the factors gives whole pixels, so the casts lose nothing: at 1.5 this is 1500 x
        // 600, and the audio image below is 900 x 360.
        const int32_t w = int32_t(1000 * factor), h = int32_t(400 * factor);
        c.Add(("graph editor" + suffix).c_str(), w, h, [factor] { return std::make_unique<FrequencyWindow>(factor); });
        c.Add(("audio image graph" + suffix).c_str(), int32_t(600 * factor), int32_t(240 * factor),
              [factor] { return std::make_unique<AudioImageWindow>(factor); });
    }
}
