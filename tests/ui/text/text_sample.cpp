/*
 * Builds a window that paints a fixed set of text boxes, each with its own alignment flags, at a
 * chosen size factor. The constructor opens the same font file at two sizes, and Paint scales the
 * boxes of NuTextSampleBoxes and draws each text with one of the two fonts. NuMakeTextSample makes
 * such a window and sizes it to hold all the boxes.
 */
#include "tests/ui/text/text_sample.h"

#include "core/exception.h"
#include "core/file.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/text/text_layout.h"

namespace {

// Gives the first path that exists, or an empty string if neither does. The second reaches the
// same file where drive Z: is the Unix root, as under Wine by default.
NuString DejaVuSans() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        if (NuFile::Exists(NuString(path)))
            return NuString(path);
    }
    return NuString();
}

}  // namespace

const std::vector<NuTextSampleBox>& NuTextSampleBoxes() {
    static const std::vector<NuTextSampleBox> boxes = {
        {{10, 10, 200, 62}, "Left aligned text that wraps onto the next line", kNuTextLeft, false},
        {{220, 10, 410, 62}, "Centred text that wraps onto the next line", kNuTextCentre, false},
        {{10, 72, 200, 124}, "Right aligned text that wraps onto the next line", kNuTextRight, false},
        {{220, 72, 410, 124}, "Evenly spread text: every wrapped line fills the box from edge to edge", kNuTextJustify,
         false},
        {{10, 134, 410, 160}, "One single line, centred both ways", kNuTextSingleLine | kNuTextCentre | kNuTextVerticalCentre,
         false},
        {{10, 170, 410, 249}, "Shadow under large text", kNuTextCentre | kNuTextVerticalCentre, true},
    };
    // The list is built on the first call and lives until the program ends, so the reference may
    // be kept. Its coordinates are those of factor 1.
    return boxes;
}

namespace {

// Fractions are cut off: 13 at factor 1.5 gives 19, not 20.
int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

}  // namespace

NuTextSampleWindow::NuTextSampleWindow(double factor) : NuWindow(nullptr, NuString("text.sample")), factor_(factor) {
    const NuString path = DejaVuSans();
    try {
        normal_.LoadFromFile(path);
        normal_.SetSize(-Scaled(13, factor), 0);
        large_.LoadFromFile(path);
        large_.SetSize(-Scaled(30, factor), 0);
        large_.SetStyle(true, false);
    } catch (const NuException&) {
        // Both fonts are closed even if just one failed, so HasFonts is not left true by half a
        // load and the window can still be made.
        normal_.Close();
        large_.Close();
    }
}

NuTextSampleWindow::~NuTextSampleWindow() = default;

void NuTextSampleWindow::Paint(NuDrawer& drawer) {
    drawer.FillRectangle(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, kNuTextSampleBackground,
                         kNuColorOpCopy);
    // The shadow setting belongs to the caller's drawer, so it is kept here and put back after the
    // last box.
    const uint8_t shadow = drawer.GetTextShadow();
    for (const NuTextSampleBox& box : NuTextSampleBoxes()) {
        // Set for each box, or the shadow of a large text would carry over to the next small one.
        drawer.SetTextShadow(box.large ? 180 : 0);
        const NuRect rect{Scaled(box.rect.left, factor_), Scaled(box.rect.top, factor_),
                          Scaled(box.rect.right, factor_), Scaled(box.rect.bottom, factor_)};
        drawer.AlignedTextOut(box.large ? &large_ : &normal_, rect, NuString(box.text), box.flags,
                              NuColor{0xFF, 0xFF, 0xFF, 255}, kNuColorOpAlphablend);
    }
    drawer.SetTextShadow(shadow);
}

std::unique_ptr<NuWindow> NuMakeTextSample(double factor) {
    auto window = std::make_unique<NuTextSampleWindow>(factor);
    const int32_t width = Scaled(kNuTextSampleWidth, factor), height = Scaled(kNuTextSampleHeight, factor);
    window->SetSize(width, height);
    // The boxes do not follow the window's size, so a smaller window would cut them off.
    window->SetMinimalSize(width, height);
    return window;
}
