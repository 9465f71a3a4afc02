// The meters panel: the gain-reduction meter, the input and output peak
// meters and their dB axes, at fixed levels and three size factors.
#include "tools/render_window/meters_window.h"

#include "core/erw_lock.h"
#include "core/file_system.h"
#include "core/module.h"
#include "ui/window/style.h"
#include "tests/ui/composite/meters_test_panel.h"

// Shows the meters panel at fixed test levels, either as catalogue pictures or in a window that
// runs on a headless window system. The window owns the state its meters share: the panel is built
// on that state, attached under the write lock, then the levels are fed and the meters updated
// from them.
NuMetersWindow::NuMetersWindow(double factor)
    : NuStyledRoot("meters", factor), state_(std::make_unique<NuPeakMeter::SharedState>()) {
    panel_ = NuMetersTestPanel::Build(this, *state_);
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(panel_.panel);
    }
    NuFeedMetersTestLevels(*state_);
    NuMetersTestPanel::Update(*state_);
}

NuMetersWindow::~NuMetersWindow() {
    // The meters go before the state they are entered in.
    while (GetChildCount() > 0)
        delete GetChild(GetChildCount() - 1);
}

void NuRegisterMeterWindows(NuWindowCatalogue& c) {
    struct Size {
        const char* name;
        double factor;
        // The panel's minimal size under the built-in style.
        int32_t width, height;
    };
    // The sizes are listed because the width does not grow with the factor: 546 times 1.5 would be
    // 819, not 642. The heights do, from 220 to 330 and 440.
    for (const Size& size : {Size{"meters", 1.0, 546, 220}, Size{"meters x1.5", 1.5, 642, 330},
                             Size{"meters x2", 2.0, 774, 440}}) {
        const double factor = size.factor;
        c.Add(size.name, size.width, size.height, [factor] { return std::make_unique<NuMetersWindow>(factor); });
    }
}

NuHeadlessMetersWindow::NuHeadlessMetersWindow() : windows_(nullptr, new NuStyle(), new NuWindowSystemHeadless()) {
    NuSetModuleInstance(&module_);
    NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
    // The window system is installed before the window is made and opened.
    NuSetWindows(&windows_);
    window_ = std::make_unique<NuMetersWindow>(1.0);
    NuWindow::Create(*window_, nullptr, NuString("meters"), 0, 0, 0, 330, 220);
    window_->GetFlags().autoSaveState = false;
    window_->Open();
    GetSystem().Drain();
}

NuHeadlessMetersWindow::~NuHeadlessMetersWindow() {
    window_->Hide();
    GetSystem().Drain();
    // Destroyed by hand while the windows object and the module are still installed; the two are
    // unset afterwards.
    window_.reset();
    NuSetWindows(nullptr);
    NuSetModuleInstance(nullptr);
}

NuWindowSystemHeadless& NuHeadlessMetersWindow::GetSystem() noexcept {
    // The cast holds because the constructor passes in a headless system.
    return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem());
}

void NuHeadlessMetersWindow::Repaint() {
    NuMetersTestPanel::Update(window_->GetState());
    GetSystem().Update(*window_);
    GetSystem().Drain();
}
