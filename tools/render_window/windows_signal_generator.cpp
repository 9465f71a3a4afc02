// The signal generator editor on its shape page (a mixed shape in the
// viewer) and on its harmonics page, and its signal-type menu as it opens,
// in the built-in default style at the three style scales.
#include <memory>
#include <string>

#include "audio/signal_generator.h"
#include "core/erw_lock.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/lists/menu.h"
#include "ui/style/textured_style.h"

namespace {

class SignalGeneratorWindow : public NuStyledRoot {
public:
    SignalGeneratorWindow(double factor, uint32_t mode) : NuStyledRoot("signalgeneratoreditor", factor) {
        generator.ShapePosition = 6.4;
        generator.Mode = mode;
        // A few falling harmonics with turning phases for the bar graphs.
        generator.Harmonics.Count = 24;
        for (int32_t i = 0; i < generator.Harmonics.Count; ++i) {
            generator.Harmonics.Magnitudes[i] = 1.0f / float(1 + i);
            generator.Harmonics.Phases[i] = float((i * 7) % 10) / 10.0f;
        }
        generator.ComputeWaveTable();
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const NuSignalGeneratorReference reference(&generator);
        editor = new NuSignalGeneratorEditor(this, NuString("Editor"), reference);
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

}  // namespace

void NuRegisterSignalGeneratorWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        const int32_t w = int32_t(520 * factor), h = int32_t(310 * factor);
        c.Add(("signal generator editor" + suffix).c_str(), w, h,
              [factor] { return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeNormal); });
        c.Add(("signal generator editor harmonics" + suffix).c_str(), w, h, [factor] {
            return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeHarmonics);
        });
        c.AddDialog(("signal type menu" + suffix).c_str(),
                    [factor] { return std::make_unique<SignalTypeMenuWindow>(factor); });
    }
}
