// The default style at every size factor it is used at: marks and arrows
// grow with the factor, and selections stay readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "core/color_contrast.h"
#include "core/module.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tests/ui/controls/textured_fixture.h"
#include "tests/ui/style/gallery_render.h"
#include "ui/controls/edit.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/text/font.h"
#include "ui/window/style_drawer.h"
#include "ui/style/textured_style.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// The suffix is appended to a gallery's name to pick the catalogue entry for that factor, as in
// "controls edits textured x1.5"; the two values of a row must therefore agree.
const struct Scale {
    const char* suffix;
    double factor;
} kScales[] = {{"", 1.0}, {" x1.5", 1.5}, {" x2", 2.0}};
// With a scale between the drawn ones, whose marks come from a larger drawing.
const Scale kMarkScales[] = {{"", 1.0}, {" x1.25", 1.25}, {" x1.5", 1.5}, {" x2", 2.0}};

// Pixels are 0xAARRGGBB.
NuColor Colour(uint32_t v) {
    NuColor c;
    c.red = uint8_t(v >> 16);
    c.green = uint8_t(v >> 8);
    c.blue = uint8_t(v);
    // The pixel's own alpha is dropped, so colours are compared as if opaque.
    c.alpha = 255;
    return c;
}

NuColor PixelAt(const NuBitmap& image, int32_t x, int32_t y) { return Colour(image.GetRow(y)[x]); }

// Undoes Colour apart from alpha: 0xFF102030 becomes red 16, green 32 and blue 48, and then the
// key 0x102030.
uint32_t Key(const NuColor& c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

// Gives each test a headless window manager of its own. As a member it exists before SetUp
// installs it and is destroyed only after TearDown has taken it out of use.
class TexturedScales : public ::testing::Test {
protected:
    void SetUp() override { NuSetWindows(&windows_); }
    void TearDown() override {
        NuSetWindows(nullptr);
        // The windows loaded the built-in package; the lookup tests expect none.
        NuGetModuleInstance()->GetResources().Clear();
    }

private:
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
};

// The bounding box of the pixels inside `area` that `key` picks.
template <typename Key>
NuRect KeyBox(const NuBitmap& image, const NuRect& area, Key key) {
    // Starts inside out, so that the first matching pixel sets all four edges. Without a match,
    // left stays greater than right; callers must check that before they compute a width, since
    // the difference would overflow.
    NuRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // The area's edges are inclusive and are cut to the image, so an area that reaches beyond it
    // never reads outside a row.
    for (int32_t y = std::max(0, area.top); y <= std::min(area.bottom, image.GetHeight() - 1); ++y)
        for (int32_t x = std::max(0, area.left); x <= std::min(area.right, image.GetWidth() - 1); ++x)
            if (key(PixelAt(image, x, y)))
                box = NuRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

// Strong red, little blue and more red than green: (200, 120, 40) passes, while (200, 120, 100)
// has too much blue.
bool Amber(const NuColor& c) { return c.red > 160 && c.blue < 90 && c.red > c.green; }
bool Neutral(const NuColor& c, int32_t from, int32_t to) {
    // Nearly equal channels make a grey, and red alone stands for its brightness. With the range
    // 95 to 135, (120, 124, 130) passes, as its channels differ by 4 and 6 and its red is 120.
    return std::abs(c.red - c.green) < 8 && std::abs(c.green - c.blue) < 10 && c.red >= from && c.red <= to;
}

// A mark: where it is found in its gallery, and what picks its pixels.
struct Mark {
    const char* gallery;
    const char* owner;    // the control holding it
    const char* control;  // a child of the owner, or null for the owner itself
    // A plain function pointer, so the lambdas in the table may not capture anything.
    bool (*key)(const NuColor&);
    bool firstEnd = false;  // a bar: only the arrow at its start
};

TEST_F(TexturedScales, MarksAndArrowsGrowWithTheScale) {
    // The grey ranges are chosen per control, to pick out the mark against what surrounds it in
    // that gallery.
    const Mark marks[] = {
        {"controls gallery textured", "on", nullptr, Amber},
        {"controls gallery textured", "Left", nullptr, Amber},
        {"controls gallery textured", "off", nullptr, [](const NuColor& c) { return Neutral(c, 95, 135); }},
        {"controls edits textured", "multi", "VScrollBar", [](const NuColor& c) { return Neutral(c, 125, 200); }, true},
        {"controls edits textured", "hbar", nullptr, [](const NuColor& c) { return Neutral(c, 125, 200); }, true},
        {"controls edits textured", "combo", "Menu", [](const NuColor& c) { return Neutral(c, 180, 255); }},
        // The knob's range ring: its accent arc.
        {"controls II gallery textured", "knob0", nullptr, Amber},
    };
    for (const Mark& mark : marks) {
        // Filled by the first pass of the loop below, so kMarkScales has to begin with the factor
        // 1.0.
        int32_t size[2] = {0, 0};  // at scale 1.0
        for (const Scale& scale : kMarkScales) {
            const std::string where = std::string(mark.gallery) + scale.suffix + " " + mark.owner +
                                      (mark.control != nullptr ? std::string(" ") + mark.control : "");
            SCOPED_TRACE(where);
            NuBitmap image;
            NuRect area{0, 0, -1, -1};
            const auto after = [&mark, &area](NuWindow& root) {
                NuControl* owner = NuFindGalleryControl(root, mark.owner);
                // A missing owner gives null here, as does a missing child. The area then stays
                // empty and the check after the rendering fails.
                NuControl* found = owner != nullptr && mark.control != nullptr
                                       ? NuFindGalleryControl(*owner, mark.control) : owner;
                if (found != nullptr)
                    area = NuRectInWindow(*found);
            };
            ASSERT_TRUE(NuRenderGalleryWindow((std::string(mark.gallery) + scale.suffix).c_str(), image, {}, after));
            ASSERT_LT(area.left, area.right);
            // Cuts the area down to the bar's start, so that the box does not stretch to the arrow
            // at the other end. The longer side tells the direction: a vertical bar 17 pixels wide
            // is searched only down to 34 pixels below its top.
            if (mark.firstEnd) {
                const int32_t w = area.right - area.left + 1, h = area.bottom - area.top + 1;
                if (w > h)
                    area.right = area.left + 2 * h;
                else
                    area.bottom = area.top + 2 * w;
            }
            const NuRect box = KeyBox(image, area, mark.key);
            // Has to come before the width is computed, because an empty box holds the extreme
            // integers.
            ASSERT_LE(box.left, box.right) << "no mark found in " << area.left << "," << area.top << " " << area.right << "," << area.bottom;
            const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
            // The 1.0 pass only records the size. A mark of 9 by 7 pixels must then be at least 12
            // by 9 at factor 1.5: 13.5 and 10.5 are cut to 13 and 10, and one pixel is allowed
            // for.
            if (scale.factor == 1.0) {
                size[0] = w;
                size[1] = h;
                continue;
            }
            // Drawn for the scale: at least the 1.0 mark grown by the factor,
            // give or take the rounding of an edge pixel.
            EXPECT_GE(w, static_cast<int32_t>(size[0] * scale.factor) - 1) << "width";
            EXPECT_GE(h, static_cast<int32_t>(size[1] * scale.factor) - 1) << "height";
        }
    }
}

TEST_F(TexturedScales, AKnobsTitleAndValueStayBesideItsDisc) {
    for (const Scale& scale : kScales)
        for (const char* gallery : {"controls II gallery textured", "controls knobs textured"}) {
            SCOPED_TRACE(std::string(gallery) + scale.suffix);
            NuBitmap image;
            // Counts the knobs that were really examined, since a callback that found none would
            // otherwise pass in silence.
            int32_t checked = 0;
            const auto after = [&checked](NuWindow& root) {
                for (const char* id : {"knob0", "knob1"}) {
                    NuControl* knob = NuFindGalleryControl(root, id);
                    // A gallery need not hold both knobs; the count after the rendering asks for
                    // at least one.
                    if (knob == nullptr)
                        continue;
                    ++checked;
                    NuRect outer, inner;
                    knob->GetStyle()->GetContentRects(knob, outer, inner);
                    const NuRect disc = NuTexturedStyle::KnobSquare(knob);
                    // Strictly greater, because both edges are inclusive: with the disc ending at
                    // column 40, the texts may start at 41 at the earliest.
                    EXPECT_GT(inner.left, disc.right) << id << ": the texts meet the disc";
                    EXPECT_EQ(disc.right - disc.left, disc.bottom - disc.top) << id << ": the disc is round";
                    // The opposite limit: in a knob 120 pixels wide the texts must start at column
                    // 60 or before, so a disc that grew too large fails here.
                    EXPECT_LE(inner.left, knob->GetEffectiveWidth() / 2) << id << ": room is left for the texts";
                }
            };
            ASSERT_TRUE(NuRenderGalleryWindow((std::string(gallery) + scale.suffix).c_str(), image, {}, after));
            // The callback has run by the time the rendering returns, so the count is final here.
            EXPECT_GT(checked, 0);
        }
}

TEST_F(TexturedScales, ARotatorsValueTextStaysUnderItsDisc) {
    for (const Scale& scale : kScales) {
        SCOPED_TRACE(std::string("controls knobs textured") + scale.suffix);
        NuBitmap image;
        int32_t checked = 0;
        const auto after = [&checked](NuWindow& root) {
            for (const char* id : {"rotator0", "rotator1", "rotator2"}) {
                NuControl* rotator = NuFindGalleryControl(root, id);
                auto* style = rotator != nullptr ? dynamic_cast<NuTexturedStyle*>(rotator->GetStyle()) : nullptr;
                // A rotator that is missing or drawn by another style is passed over here, and the
                // count of three at the end then fails.
                if (style == nullptr)
                    continue;
                ++checked;
                NuRect outer, inner;
                style->GetContentRects(rotator, outer, inner);
                const NuRect disc = style->RotatorImageRect(rotator);
                EXPECT_GT(inner.top, disc.bottom) << id << ": the text meets the disc";
                // Inclusive coordinates again: in a rotator 80 pixels high the last row is 79.
                EXPECT_LE(inner.bottom, rotator->GetEffectiveHeight() - 1) << id;
                // A line of the control's text fits the strip.
                NuFont* font = style->GetStdFont(0, rotator, 1);
                // Inside the lambda a failed assertion leaves only the lambda, so the test goes on
                // to its check of the count.
                ASSERT_NE(font, nullptr);
                // Both edges count towards the height: a strip from 60 to 73 holds 14 rows.
                EXPECT_GE(inner.bottom - inner.top + 1, font->GetLineHeight()) << id << " " << inner.top << ".." << inner.bottom << " disc " << disc.top << ".." << disc.bottom << " h " << rotator->GetEffectiveHeight();
                // One pixel of difference is allowed between the disc's width and height.
                EXPECT_LE(std::abs(disc.right - disc.left - (disc.bottom - disc.top)), 1) << id << ": the disc is round";
            }
        };
        ASSERT_TRUE(NuRenderGalleryWindow((std::string("controls knobs textured") + scale.suffix).c_str(), image, {},
                                          after));
        EXPECT_EQ(checked, 3);
    }
}

TEST_F(TexturedScales, AnEditsSelectedTextIsReadableInEveryState) {
    for (const Scale& scale : kScales)
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(scale.suffix) + (enabled ? " enabled" : " disabled"));
            NuBitmap image;
            NuRect band{0, 0, -1, -1};
            // The state is changed before the painting, so the picture shows the edit enabled or
            // disabled from the start.
            const auto before = [enabled](NuWindow& root) {
                if (NuControl* single = NuFindGalleryControl(root, "single"))
                    single->SetEnabled(enabled);
            };
            const auto after = [&band](NuWindow& root) {
                // If the edit is missing, the band stays empty and the check below the rendering
                // stops the test.
                auto* single = dynamic_cast<NuEdit*>(NuFindGalleryControl(root, "single"));
                if (single == nullptr)
                    return;
                // "Single" is selected: the first sixth of the text rectangle
                // lies inside it.
                const NuRect text = single->GetTextRect();
                // The text rectangle is relative to the control, so its place in the root window
                // is added to reach image coordinates.
                const NuPoint at = single->GetPositionInRoot();
                // Only the middle third of the height is sampled, which keeps the rectangle's
                // edges out: a text from 0 to 30 is read in rows 10 to 20.
                const int32_t third = (text.bottom - text.top) / 3;
                band = NuRect{at.x + text.left, at.y + text.top + third, at.x + text.left + (text.right - text.left) / 6,
                              at.y + text.bottom - third};
            };
            ASSERT_TRUE(NuRenderGalleryWindow((std::string("controls edits textured") + scale.suffix).c_str(), image,
                                              before, after));
            ASSERT_LT(band.left, band.right);
            // Counts how often each colour occurs in the band; the fill and the letters are both
            // found from these counts.
            std::map<uint32_t, int32_t> counts;
            for (int32_t y = band.top; y <= band.bottom; ++y)
                for (int32_t x = band.left; x <= band.right; ++x)
                    ++counts[Key(PixelAt(image, x, y))];
            // The band is the style's selection colour; the letters are the
            // colour that differs from it most.
            const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                // Counts are weighted by luminance, so a dark colour cannot win by its number of
                // pixels alone: 300 pixels at 0.02 score 6, while 100 pixels at 0.3 score 30.
                return NuRelativeLuminance(Colour(a.first)) * a.second < NuRelativeLuminance(Colour(b.first)) * b.second;
            });
            const NuColor fill = Colour(most->first);
            // Equal colours have a contrast ratio of 1.0, the lowest there is, so a band of a
            // single colour fails the check below.
            double best = 1.0;
            for (const auto& entry : counts)
                best = std::max(best, NuContrastRatio(fill, Colour(entry.first)));
            EXPECT_GE(best, 4.5) << "the letters on the selection";
            // Needed besides the contrast, because light letters on an unselected dark field would
            // be readable as well.
            EXPECT_GT(NuRelativeLuminance(fill), 0.2) << "the band shows, not the dark field";
        }
}

}  // namespace

// The columns of a row band with any lit pixel, left to right, as runs.
std::vector<std::pair<int32_t, int32_t>> LitRuns(const NuBitmap& image) {
    // Each pair holds the first and last column of a run, both inclusive.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
        bool lit = false;
        // Stops at the first lit pixel, since one is enough for the column.
        for (int32_t y = 0; y < image.GetHeight() && !lit; ++y) {
            const NuColor c = PixelAt(image, x, y);
            // The brightest channel decides, so a strongly coloured pixel counts as lit even when
            // its other channels are dark.
            lit = std::max({c.red, c.green, c.blue}) > 80;
        }
        if (!lit)
            continue;
        // A lit column right after the last run extends it, and any other starts a new one:
        // columns 3, 4, 5 and 9 give (3, 5) and (9, 9).
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    return runs;
}

TEST_F(TexturedScales, MarkupBulletsKeepClearOfTheirItemsFirstLetter) {
    textured_test::SystemFonts fonts;
    for (const Scale& scale : kScales)
        for (const char* item : {"<li size=1>Hello</li>", "<li>Hello</li>", "<li size=3>Hello</li>"}) {
            SCOPED_TRACE(std::string(item) + scale.suffix);
            // Declared before the window that uses it, so the style is destroyed after the window.
            std::unique_ptr<NuTexturedStyle> style(textured_test::MakeDefaultStyle(scale.factor));
            NuWindow root{nullptr, NuString("markup")};
            NuWindow::Create(root, nullptr, NuString("markup"), 0, 0, 0, 1, 1);
            root.SetStyle(style.get());
            NuBitmap image(NuSize{style->ScaleX(200), style->ScaleY(40)}, false);
            // Black gives LitRuns unlit columns to start from, so the runs it finds come from what
            // the markup paints.
            image.Fill(NuColor{0, 0, 0, 255});
            NuStyleBitmapDrawer drawer(&root);
            drawer.SetTarget(&image);
            NuSTML document;
            document.SetText(NuString(item));
            NuSTMLDrawContext context;
            context.owner = &document;
            context.drawer = &drawer;
            // White letters lie well above the brightness at which LitRuns counts a pixel.
            context.defaultColor = NuColor{255, 255, 255, 255};
            const NuSize size{image.GetWidth(), image.GetHeight()};
            // Layout has to come before Paint, which draws the items where it placed them; both
            // are given the same size.
            document.Layout(context, size);
            document.Paint(context, NuRect{0, 0, size.width - 1, size.height - 1}, false);
            // The bullet image's own clear margin on its right, from its pixels.
            NuBitmap* bullet = drawer.GetStdIcon(std::string(item).find("size=1") != std::string::npos ? 44
                                                 : std::string(item).find("size=3") != std::string::npos ? 46 : 45);
            ASSERT_NE(bullet, nullptr);
            // The last column with a pixel whose alpha is above 80; a fully clear image leaves it
            // at -1 and fails the check.
            int32_t inkRight = -1;
            for (int32_t y = 0; y < bullet->GetHeight(); ++y)
                for (int32_t x = 0; x < bullet->GetWidth(); ++x)
                    if ((bullet->GetRow(y)[x] >> 24) > 80)
                        inkRight = std::max(inkRight, x);
            ASSERT_GE(inkRight, 0);
            // An image 16 pixels wide whose last inked column is 12 has a margin of 3.
            const int32_t margin = bullet->GetWidth() - 1 - inkRight;
            const auto runs = LitRuns(image);
            // The first run is the bullet and the second the first letter, so fewer than two means
            // that one is missing or that they touch. With a margin of 3, a bullet ending at
            // column 9 needs the letter at column 17 or later, which leaves 7 dark columns between
            // them.
            ASSERT_GE(runs.size(), size_t(2));
            // Between the bullet and the "H": the image's margin and both
            // cells' padding, two pixels each.
            EXPECT_GE(runs[1].first - runs[0].second - 1, margin + 4);
            root.Hide();
        }
}
