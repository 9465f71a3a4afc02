#include <algorithm>

#include "core/content_data.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/style_drawer.h"

namespace {

// The drawers blend colour and leave the target's alpha alone, so the icon
// is painted over black and over white and its coverage read back from the
// difference.
void PaintOver(NuControl& control, const NuContentDataRef& content, NuBitmap& target, NuColor background) {
    target.Fill(background);
    NuDrawerUsingStyle<NuDrawerToNuBitmap> drawer(&control);
    drawer.SetTarget(&target);
    const NuRect rect{0, 0, target.GetWidth() - 1, target.GetHeight() - 1};
    drawer.SetClipRect(rect);
    content->Paint(content, drawer, rect);
}

uint8_t Channel(uint32_t pixel, int shift) { return static_cast<uint8_t>((pixel >> shift) & 0xFF); }

}  // namespace

NuString NuControl::SaveDocumentationIcon(const NuString& identifier, const NuBitmap& windowImage,
                                          const NuString& folder) {
    // No style here names a control that stands for an icon, so the icon is
    // always painted rather than cut from the window image.
    (void)windowImage;
    const NuContentDataRef content =
        NuContentData::CreateShared(NuString(), static_cast<uint32_t>(NuStdIconNames.Parse(identifier)), 0);
    int32_t width = 0;
    int32_t height = 0;
    {
        NuDrawerUsingStyle<NuDrawerToNuBitmap> drawer(this);
        drawer.MeasureContent(*content, content, width, height);
    }
    NuBitmap black(NuSize{width, height}, true);
    NuBitmap white(NuSize{width, height}, true);
    PaintOver(*this, content, black, NuColor{0, 0, 0, 0});
    PaintOver(*this, content, white, NuColor{255, 255, 255, 0});
    // Transparent where the icon does not paint.
    NuBitmap picture(NuSize{width, height}, true);
    uint32_t* out = picture.GetPixels();
    const uint32_t* over = black.GetPixels();
    const uint32_t* under = white.GetPixels();
    for (int32_t i = 0; out != nullptr && i < width * height; ++i) {
        uint32_t pixel = 0;
        const int alpha = 255 - (Channel(under[i], 8) - Channel(over[i], 8));
        if (alpha > 0) {
            pixel = static_cast<uint32_t>(alpha > 255 ? 255 : alpha) << 24;
            for (int shift : {0, 8, 16})
                pixel |= static_cast<uint32_t>(std::min(255, Channel(over[i], shift) * 255 / alpha)) << shift;
        }
        out[i] = pixel;
    }
    const NuString name = GetFreeDocumentationName(folder, NuString::ConcatText("_", identifier));
    SaveDocumentationPicture(picture, folder, name);
    return name;
}
