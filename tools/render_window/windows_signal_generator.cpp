// The signal generator editor on its shape page (a mixed shape in the
// viewer) and on its harmonics page, in the built-in default style at the
// three style scales.
#include <memory>
#include <string>

#include "audio/signal_generator.h"
#include "core/erw_lock.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/signal_generator_editor.h"

namespace {

class SignalGeneratorWindow : public NuStyledRoot {
public:
    SignalGeneratorWindow(double factor, uint32_t mode) : NuStyledRoot("signalgeneratoreditor", factor) {
        generator.ShapePosition = 6.4;
        generator.Mode = mode;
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

}  // namespace

void NuRegisterSignalGeneratorWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = factor == 1.0 ? "" : factor == 1.5 ? " x1.5" : " x2";
        const int32_t w = int32_t(520 * factor), h = int32_t(300 * factor);
        c.Add(("signal generator editor" + suffix).c_str(), w, h,
              [factor] { return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeNormal); });
        c.Add(("signal generator editor harmonics" + suffix).c_str(), w, h, [factor] {
            return std::make_unique<SignalGeneratorWindow>(factor, NuSignalGenerator::kModeHarmonics);
        });
    }
}
