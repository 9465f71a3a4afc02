/*
 * Builds a window around one scrolled viewer: the window is created first because the viewer needs
 * it as parent, then the viewer becomes its client control, and the button is added last.
 */
#include "ui/files/viewer_window.h"

#include "core/erw_lock.h"
#include "core/exception.h"
#include "ui/controls/scroller.h"

namespace {
constexpr int32_t kNoBackground = 1;
}  // namespace

NuViewerWindow::NuViewerWindow(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                               const NuString& title, bool taskbar)
    : NuWindow(nullptr, identifier) {
    const NuString caption = title.IsEmpty() ? NuTranslate(NuString("Information")) : title;
    NuWindow::Create(*this, parent != nullptr ? parent->GetWindow() : nullptr, caption, 0, 0, 0, 1, 1);
    SetTaskbarButton(taskbar);
    viewer_ = new NuViewer(this, NuString("viewer"), content, true);
    viewer_->SetControlType(kNoBackground);
    viewer_->Repaint();
    {
        // The client control is exchanged under the write lock, which ends before the button is
        // added.
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(viewer_);
    }
    AddOKCancelButtons(buttons_, false);
}
