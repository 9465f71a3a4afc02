#include "tests/ui/style/gallery_render.h"

#include <algorithm>
#include <cmath>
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
    root->GetFlags().adaptSize = false;
    root->GetFlags().autoSaveState = false;
    root->SetSize(entry->width, entry->height);
    root->Open();
    const bool rendered = system->RenderToBitmap(*root, image);
    if (rendered && after)
        after(*root);
    root->Hide();
    return rendered;
}

NuRect NuRectInWindow(NuControl& control) {
    const NuPoint at = control.GetPositionInRoot();
    return NuRect{at.x, at.y, at.x + control.GetEffectiveWidth() - 1, at.y + control.GetEffectiveHeight() - 1};
}

double NuRelativeLuminance(const NuColor& c) {
    const auto linear = [](uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

double NuContrastRatio(const NuColor& a, const NuColor& b) {
    const double la = NuRelativeLuminance(a), lb = NuRelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
