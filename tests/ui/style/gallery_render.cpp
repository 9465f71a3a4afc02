/*
 * Looks up a catalogue window, creates and opens it at its catalogue size, paints it into the
 * bitmap and hides it again.
 */
#include "tests/ui/style/gallery_render.h"

#include <memory>

#include "tools/render_window/window_catalogue.h"
#include "ui/window/window_system.h"

bool NuRenderGalleryWindow(const char* name, NuBitmap& image, const std::function<void(NuWindow&)>& before,
                           const std::function<void(NuWindow&)>& after) {
    const NuWindowCatalogue::Entry* entry = NuGetWindowCatalogue().Find(NuString(name));
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (entry == nullptr || system == nullptr)
        return false;
    std::unique_ptr<NuWindow> root = entry->make();
    if (before)
        before(*root);
    NuWindow::Create(*root, nullptr, entry->name, 0, 0, 0, entry->width, entry->height);
    root->SetWindowSizeSet(true);
    // Switched off before SetSize and Open, as the picture is meant to have the catalogue's size.
    root->GetFlags().adaptSize = false;
    root->GetFlags().autoSaveState = false;
    root->SetSize(entry->width, entry->height);
    root->Open();
    const bool rendered = system->RenderToBitmap(*root, image);
    if (rendered && after)
        after(*root);
    // Reached after a failed render too, so the opened window is hidden either way.
    root->Hide();
    return rendered;
}

NuRect NuRectInWindow(NuControl& control) {
    const NuPoint at = control.GetPositionInRoot();
    // Right and bottom are inclusive: x 10 and width 5 give 10 to 14.
    return NuRect{at.x, at.y, at.x + control.GetEffectiveWidth() - 1, at.y + control.GetEffectiveHeight() - 1};
}
