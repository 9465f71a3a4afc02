#pragma once

#include "core/content_data.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuViewer;

// A content (usually markup text) in a scrolled view with one OK button;
// the caller owns it and shows it with or without a modal loop.
class NuViewerWindow : public NuWindow {
public:
    // An empty title gives "Information".
    NuViewerWindow(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                   const NuString& title, bool taskbar);

    NuViewer* GetViewer() const noexcept { return viewer_; }
    const NuOKCancelButtons& GetButtons() const noexcept { return buttons_; }

private:
    NuViewer* viewer_ = nullptr;
    NuOKCancelButtons buttons_;
};
