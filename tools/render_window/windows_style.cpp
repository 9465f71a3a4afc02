// The built-in default style's resources in the catalogue: every state
// image set in its states, then the icons, message images and cursors.
#include <algorithm>
#include <memory>

#include "core/exception.h"
#include "core/module.h"
#include "io/xml_item.h"
#include "tests/ui/style/every_state_image_set.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/style/textured_style.h"
#include "ui/input/cursor.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

namespace {

// Visual states in the order the picture shows them: normal, focused,
// highlighted, focused and highlighted, clicked, clicked and highlighted,
// disabled.
constexpr uint8_t kStates[] = {1, 3, 5, 7, 9, 13, 0};
// Must equal the number of entries in kStates, since Paint uses it as the bound when indexing
// them.
constexpr int32_t kStateCount = 7;
constexpr int32_t kColumns = 2;
constexpr int32_t kMargin = 8;

// Pixel measures shared by the control's constructor, its Paint and the registration, so that the
// window's size and the drawing agree.
struct Geometry {
    int32_t cellWidth, cellHeight, rows, width, height, resourcesTop;
};

// Fractions are cut off, not rounded. kMargin never passes through here, so margins stay 8 pixels
// at every scale.
int32_t Scaled(int32_t value, double factor) { return static_cast<int32_t>(value * factor); }

Geometry GeometryFor(double factor, int32_t setCount) {
    Geometry g;
    g.cellWidth = Scaled(92, factor);
    // Low enough that the 1.0 sheet stays on a 1080-pixel screen, where the
    // real-window test compares it.
    g.cellHeight = Scaled(32, factor);
    // Rounded up, so five sets in two columns take three rows. No sets give zero rows, which is
    // harmless only because Paint divides by rows inside its loop over the sets.
    g.rows = (setCount + kColumns - 1) / kColumns;
    // At factor 1.0 this is 16 + 2 * 7 * 92 + 8 = 1312.
    g.width = 2 * kMargin + kColumns * kStateCount * g.cellWidth + (kColumns - 1) * kMargin;
    g.resourcesTop = kMargin + g.rows * g.cellHeight + kMargin;
    // Icons (two rows), message images, cursors.
    g.height = g.resourcesTop + 2 * Scaled(24, factor) + Scaled(56, factor) + Scaled(40, factor) + kMargin;
    return g;
}

// The built-in style at one size factor. Each window owns its own, so no
// font outlives the module that gives FreeType.
std::unique_ptr<NuTexturedStyle> MakeStyle(double factor) {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        throw NuException(NuString("The style resources need the framework module."));
    // Loaded only while the module has no resources, because this function runs again for every
    // window and every registration.
    if (module->GetResources().GetResourceCount() == 0)
        NuLoadGlobalResources();
    auto style = std::make_unique<NuTexturedStyle>();
    NuXMLItem configuration(NuString("StyleConfiguration"));
    configuration.SetAttribute(NuString("ResizeX"), NuString::FromDouble(factor, 2));
    configuration.SetAttribute(NuString("ResizeY"), NuString::FromDouble(factor, 2));
    // The size factors are handed over before Initialize, so the style is set up with them.
    style->LoadConfiguration(configuration);
    style->Initialize(nullptr);
    return style;
}

class StyleResources : public NuControl {
public:
    StyleResources(NuControl* parent, double factor)
        : NuControl(parent, NuString("styleresources")), factor_(factor), owned_(MakeStyle(factor)), style_(*owned_) {
        // The set count comes from this control's own style, and Paint counts again from the same
        // style, so both get the same geometry.
        const Geometry g = GeometryFor(factor, int32_t(NuEveryStateImageSet(style_).size()));
        SetSize(g.width, g.height);
        SetMinimalSize(g.width, g.height);
    }

    void Paint(NuDrawer& drawer) override {
        const std::vector<NuNamedStateImageSet> sets = NuEveryStateImageSet(style_);
        const Geometry g = GeometryFor(factor_, int32_t(sets.size()));
        drawer.FillRectangle({0, 0, g.width - 1, g.height - 1}, NuWindowCatalogue::kBackground, kNuColorOpCopy);
        for (size_t i = 0; i < sets.size(); ++i) {
            // Sets fill a column from top to bottom before the next begins: with five sets and
            // three rows, set 4 lands in column 1, row 1, at 660, 40 for factor 1.0.
            const int32_t column = int32_t(i) / g.rows, row = int32_t(i) % g.rows;
            const int32_t left = kMargin + column * (kStateCount * g.cellWidth + kMargin);
            const int32_t top = kMargin + row * g.cellHeight;
            const NuBaseStyle::ControlSize size = style_.DefaultSize(sets[i].type);
            // Keeps at least 8 pixels and leaves a gap of 4 to the next cell: at factor 1.0 a
            // control 200 wide is drawn 88 wide.
            const int32_t w = std::clamp(size.width, 8, g.cellWidth - 4);
            const int32_t h = std::clamp(size.height, 8, g.cellHeight - 4);
            for (int32_t s = 0; s < kStateCount; ++s) {
                const int32_t x = left + s * g.cellWidth;
                // The try sits inside the state loop, so one failing state does not stop the set's
                // other states.
                try {
                    NuTexturedStyle::DrawStateImageSet(*sets[i].set, drawer, {x, top, x + w - 1, top + h - 1},
                                                       kStates[s]);
                } catch (const NuException&) {
                    // A look that cannot be drawn leaves its cell empty.
                }
            }
        }
        int32_t y = g.resourcesTop;
        const int32_t iconPitch = Scaled(24, factor_);
        // Half the icons, rounded up, so two rows always hold them: seven icons would split into
        // four and three.
        const int32_t perRow = (NuBaseStyle::kIconCount + 1) / 2;
        for (int32_t i = 0; i < NuBaseStyle::kIconCount; ++i)
            Blit(drawer, style_.GetStdIcon(i, nullptr, 1), kMargin + (i % perRow) * iconPitch,
                 y + (i / perRow) * iconPitch);
        // This step and the next must match the strip heights that GeometryFor adds up, or the
        // last strip runs past the window.
        y += 2 * iconPitch;
        for (int32_t i = 0; i < NuBaseStyle::kMessageBitmapCount; ++i)
            Blit(drawer, style_.GetStdBitmap(i, nullptr, 1), kMargin + i * Scaled(56, factor_), y);
        y += Scaled(56, factor_);
        for (int32_t i = 0; i < NuBaseStyle::kCursorCount; ++i) {
            NuCursor* cursor = style_.GetStdCursor(i, nullptr, 1);
            Blit(drawer, cursor != nullptr ? cursor->GetImage() : nullptr, kMargin + i * Scaled(40, factor_), y);
        }
    }

private:
    static void Blit(NuDrawer& drawer, NuBitmap* image, int32_t x, int32_t y) {
        // A missing or empty image leaves a gap; the others keep their places, since each position
        // comes from the index.
        if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0)
            return;
        // Rectangles include their last pixel, hence the -1: an image 16 wide at x = 8 covers 8 to
        // 23.
        drawer.BitBlt({x, y, x + image->GetWidth() - 1, y + image->GetHeight() - 1}, image, {0, 0}, 255,
                      kNuColorOpAlphablend);
    }

    double factor_;
    std::unique_ptr<NuTexturedStyle> owned_;
    // Refers to *owned_, so it must stay declared after it: members are initialised in declaration
    // order.
    NuTexturedStyle& style_;
};

std::function<std::unique_ptr<NuWindow>()> Resources(double factor) {
    // The control, and with it its style, is made when the factory runs, not at registration.
    return NuWindowCatalogue::Rooted([factor](NuWindow& root) { new StyleResources(&root, factor); });
}

}  // namespace

void NuRegisterStyleWindows(NuWindowCatalogue& c) {
    for (double factor : {1.0, 1.5, 2.0}) {
        // A temporary style is built just to count its image sets and is gone after this
        // statement. Registration therefore already needs the framework module and throws without
        // it.
        const Geometry g = GeometryFor(factor, int32_t(NuEveryStateImageSet(*MakeStyle(factor)).size()));
        c.Add(NuWindowCatalogue::NameAtScale("style resources", factor).c_str(), g.width, g.height, Resources(factor),
              {{1, 1, NuWindowCatalogue::kBackground}});
    }
}

// The caller owns the style and must keep it alive as long as any window uses it.
std::unique_ptr<NuTexturedStyle> NuMakeBuiltInStyle(double factor) { return MakeStyle(factor); }
