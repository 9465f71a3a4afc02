// The meters panel: the gain-reduction meter, the input and output peak
// meters and their dB axes, at fixed levels and three size factors.
#include "tools/render_window/meters_window.h"

#include "core/erw_lock.h"
#include "tests/ui/composite/meters_test_panel.h"

NuMetersWindow::NuMetersWindow(double factor)
    : NuStyledRoot("meters", factor), state_(std::make_unique<NuPeakMeter::SharedState>()) {
    panel_ = NuMetersTestPanel::Build(this, *state_);
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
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
    for (const Size& size : {Size{"meters", 1.0, 546, 220}, Size{"meters 1.5", 1.5, 642, 330},
                             Size{"meters 2.0", 2.0, 774, 440}}) {
        const double factor = size.factor;
        c.Add(size.name, size.width, size.height, [factor] { return std::make_unique<NuMetersWindow>(factor); });
    }
}
