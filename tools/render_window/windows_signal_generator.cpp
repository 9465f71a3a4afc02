// The signal generator editor on its shape page (a mixed shape in the
// viewer, the rows' edit buttons; with trackers and with value buttons) and
// on its harmonics page, its
// signal-type menu as it opens, and the custom shape and step sequencer
// windows as its edit buttons open them, in the built-in default style at
// the three style scales.
#include <memory>
#include <string>
#include <vector>

#include "audio/signal_generator.h"
#include "core/erw_lock.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/lists/menu.h"
#include "ui/style/textured_style.h"

namespace {

class SignalGeneratorWindow : public NuStyledRoot {
public:
    SignalGeneratorWindow(double factor, uint32_t mode, uint32_t styleCode = 0)
        : NuStyledRoot("signalgeneratoreditor", factor) {
        generator.ShapePosition = 6.4;
        generator.Mode = mode;
        // A few falling harmonics with turning phases for the bar graphs.
        generator.Harmonics.Count = 24;
        for (int32_t i = 0; i < generator.Harmonics.Count; ++i) {
            generator.Harmonics.Magnitudes[i] = 1.0f / float(1 + i);
            generator.Harmonics.Phases[i] = float((i * 7) % 10) / 10.0f;
        }
        // A custom shape and a few steps for the edit windows.
        generator.Envelope.Points.DeleteAll();
        generator.Envelope.Points.AddPoint(0.0, 0.2);
        generator.Envelope.Points.AddPoint(0.35, 0.9);
        generator.Envelope.Points.AddPoint(1.0, 0.1);
        generator.EnvelopeDepth = 0.3;
        generator.StepDepth = 0.25;
        generator.StepCount = 8;
        for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
            generator.StepValues[i] = float((i * 3) % 8 - 4) / 4.0f;
            generator.StepTypes[i] = uint8_t((i * 7) % 37);
        }
        generator.ComputeWaveTable();
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const NuSignalGeneratorReference reference(&generator);
        editor = new NuSignalGeneratorEditor(this, NuString("Editor"), reference, styleCode);
        SetClientControl(editor);
    }
    ~SignalGeneratorWindow() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    NuSignalGenerator generator;
    NuSignalGeneratorEditor* editor;
};

// What the menu borrows: the style and the editor whose previews it shows,
// made before the menu and destroyed after it.
struct MenuParts {
    explicit MenuParts(double factor) : style(NuMakeBuiltInStyle(factor)) {}
    std::unique_ptr<NuTexturedStyle> style;
    NuSignalGeneratorReference own;
    NuSignalGeneratorEditor editor{nullptr, NuString("Editor"), own};
};

class SignalTypeMenuWindow : private MenuParts, public NuMenu {
public:
    explicit SignalTypeMenuWindow(double factor) : MenuParts(factor), NuMenu(nullptr, NuString("SignalTypeMenu")) {
        SetStyle(MenuParts::style.get());
        editor.FillSignalTypeMenu(*this);
        SizeToItems();
    }
    ~SignalTypeMenuWindow() override { SetStyle(nullptr); }
};

// The editors whose edit windows are shown: a window borrows its editor's
// generator and style, so the editor outlives it (to the program's end).
std::vector<std::unique_ptr<SignalGeneratorWindow>>& OpeningEditors() {
    static std::vector<std::unique_ptr<SignalGeneratorWindow>> editors;
    return editors;
}

NuSignalGeneratorEditor& OpeningEditor(double factor) {
    OpeningEditors().push_back(std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeNormal));
    SignalGeneratorWindow& root = *OpeningEditors().back();
    // A window of its own, whose style the edit windows take.
    NuWindow::Create(root, nullptr, NuString("Owner"), 0, 0, 0, 1, 1);
    return *root.editor;
}

}  // namespace

void NuRegisterSignalGeneratorWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        // As wide as the editor lays out at every scale (its fields hold their
        // widest values).
        const int32_t w = int32_t(575 * factor), h = int32_t(310 * factor);
        c.Add(("signal generator editor" + suffix).c_str(), w, h,
              [factor] { return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeNormal); });
        // Style code 2: value buttons in the four rows.
        c.Add(("signal generator editor value buttons" + suffix).c_str(), w, h,
              [factor] { return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeNormal, 2); });
        c.Add(("signal generator editor harmonics" + suffix).c_str(), w, h, [factor] {
            return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeHarmonics);
        });
        c.AddDialog(("signal type menu" + suffix).c_str(),
                    [factor] { return std::make_unique<SignalTypeMenuWindow>(factor); });
        c.AddDialog(("signal generator custom shape" + suffix).c_str(), [factor]() -> std::unique_ptr<NuWindow> {
            return OpeningEditor(factor).MakeShapeWindow();
        });
        c.AddDialog(("signal generator step sequencer" + suffix).c_str(), [factor]() -> std::unique_ptr<NuWindow> {
            return OpeningEditor(factor).MakeStepSequencerWindow();
        });
    }
}
