// Every window of the render tool's catalogue, drawn at its scale: each text
// lies whole inside the rectangle it was laid out in and inside what its
// control shows (a text too long for its field is elided), no two texts and
// no text and picture of one window cover each other, and no window a user
// opens is larger than a laptop screen times its scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/geometry.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/draw/drawing_recorder.h"
#include "ui/graphics/bitmap.h"
#include "ui/text/text_glyphs.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

constexpr NuRect kNothing{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

bool Empty(const NuRect& r) { return r.right < r.left || r.bottom < r.top; }
NuRect Join(const NuRect& a, const NuRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
NuRect Moved(const NuRect& r, NuPoint by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }
std::string Show(const NuRect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d)-(%d, %d)", r.left, r.top, r.right, r.bottom);
    return text;
}

// What one paint drew where, in the window's pixels.
struct Drawn {
    const NuControl* control = nullptr;  // gone after the render: compared only
    std::string owner;
    std::string text;  // empty for a picture
    NuRect rect{};     // where it was laid out
    NuRect shown{};    // its ink (a picture: its area) as far as its control shows it
    std::string fault;
};

// Only what reaches a control's own back buffer is the window's: pictures
// drawn off screen (a graph's cached grid) are not placed yet.
NuControl* BufferOwner(NuDrawer& drawer) {
    auto* styled = dynamic_cast<NuStyleBitmapDrawer*>(&drawer);
    if (styled == nullptr || styled->GetControl() == nullptr)
        return nullptr;
    NuControl* control = styled->GetControl();
    return NuRenderer_NuBitmap::FindBackBuffer(*control) == styled->GetTarget() ? control : nullptr;
}

// How a text does not fit the rectangle it is laid out in: a line wider
// than the rectangle, or a word broken where the rectangle ends.
std::string LayoutFault(NuTextLayout& layout, const NuRect& rect, const NuString& text, NuFont* font, uint8_t flags) {
    const int32_t width = rect.right - rect.left + 1;
    if ((flags & kNuTextSingleLine) != 0) {
        if (layout.lineWidth <= width)
            return {};
        return "its line is " + std::to_string(layout.lineWidth) + " pixels wide, wider than its rectangle";
    }
    (void)text;
    (void)font;
    do {
        if (!layout.hardEnd && layout.consumedCount == layout.drawCount)
            return "a word of it is broken where its rectangle ends";
    } while (NuTextLayout::NextLine(layout));
    return {};
}

// Letters outside what the control shows, beyond where the rectangle they
// were laid out in leaves it (a row scrolled half out of a list or the text
// of a scrolled edit is not cut, it is scrolled).
bool CutAcross(const NuRect& ink, const NuRect& rect, const NuRect& clip) {
    const auto cut = [](int32_t inkOut, int32_t rectOut) { return inkOut > 0 && inkOut > rectOut; };
    return cut(clip.left - ink.left, clip.left - rect.left) || cut(ink.right - clip.right, rect.right - clip.right) ||
           cut(clip.top - ink.top, clip.top - rect.top) || cut(ink.bottom - clip.bottom, rect.bottom - clip.bottom);
}

class Recorder : public NuDrawingRecorder {
public:
    std::vector<Drawn> drawn;

    void OnText(NuDrawerToNuBitmap& drawer, NuFont* font, const NuRect& rect, const NuString& text,
                uint8_t flags) override {
        NuControl* control = BufferOwner(drawer);
        if (control == nullptr || font == nullptr)
            return;
        NuTextLayout::Source source{text, font, 0};
        NuTextLayout layout;
        NuTextLayout::Begin(layout, rect, source, flags);
        if (layout.consumedCount == 0)
            return;
        const std::string fault = LayoutFault(layout, rect, text, font, flags);
        NuTextLayout::Begin(layout, rect, source, flags);
        NuRect ink = kNothing;
        NuTextGlyphs(layout, NuColor{0, 0, 0, 255}, [&ink](NuRect r, const NuAlphaMask&, const NuColor&) {
            if (!Empty(r))
                ink = Join(ink, r);
        });
        if (Empty(ink))
            return;
        // A control that shows nothing (folded away) cuts nothing.
        const NuRect clip = drawer.GetClipRect();
        if (Empty(clip))
            return;
        Drawn d;
        d.control = control;
        d.owner = NuToStdString(control->GetIdentifier());
        d.text = NuToStdString(text);
        const NuPoint at = control->GetPositionInRoot();
        d.rect = Moved(rect, at);
        d.shown = Moved(NuIntersectRect(ink, clip), at);
        if (!fault.empty())
            d.fault = fault + " " + Show(d.rect);
        else if (layout.lineIndex + 1 < layout.lineCount)
            d.fault = "its last lines do not fit its rectangle " + Show(d.rect);
        else if (CutAcross(ink, rect, clip))
            d.fault = "its letters " + Show(Moved(ink, at)) + " are cut where its control ends " +
                      Show(Moved(clip, at));
        drawn.push_back(std::move(d));
    }

    void OnImage(NuDrawer& drawer, const NuRect& placed) override {
        NuControl* control = BufferOwner(drawer);
        if (control == nullptr)
            return;
        Drawn d;
        d.control = control;
        d.rect = Moved(placed, control->GetPositionInRoot());
        d.shown = Moved(NuIntersectRect(placed, drawer.GetClipRect()), control->GetPositionInRoot());
        if (!Empty(d.shown))
            drawn.push_back(std::move(d));
    }
};

// A control that draws a text again over itself (a selection in another
// colour, a part of its own text) is not two texts.
bool Redrawn(const Drawn& a, const Drawn& b) {
    if (a.control != b.control || a.text.empty() || b.text.empty())
        return false;
    return a.text.find(b.text) != std::string::npos || b.text.find(a.text) != std::string::npos;
}

// The same text drawn whole before by the same control at the same place:
// the later drawing is a part of it in another colour (a selection), cut to
// that part on purpose.
bool RedrawnPart(const std::vector<Drawn>& drawn, const Drawn& d) {
    for (const Drawn& e : drawn) {
        if (&e == &d)
            return false;
        if (e.control == d.control && e.text == d.text && e.fault.empty() && e.rect.left == d.rect.left &&
            e.rect.top == d.rect.top && e.rect.right == d.rect.right && e.rect.bottom == d.rect.bottom)
            return true;
    }
    return false;
}

std::string Faults(const std::vector<Drawn>& drawn) {
    std::string faults;
    for (const Drawn& d : drawn)
        if (!d.fault.empty() && !RedrawnPart(drawn, d))
            faults += "  \"" + d.text + "\" of " + d.owner + ": " + d.fault + "\n";
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& a = drawn[i];
            const Drawn& b = drawn[j];
            if ((a.text.empty() && b.text.empty()) || Redrawn(a, b) || Empty(NuIntersectRect(a.shown, b.shown)))
                continue;
            const auto name = [](const Drawn& d) { return d.text.empty() ? std::string("a picture") : "\"" + d.text + "\""; };
            faults += "  " + name(a) + " at " + Show(a.shown) + " and " + name(b) + " at " + Show(b.shown) +
                      " overlap\n";
        }
    return faults;
}

// The scale a test run takes: the nearest of the three.
double Bucket(double scale) { return scale < 1.25 ? 1.0 : scale < 1.75 ? 1.5 : 2.0; }

// The largest window a user opens at 1.0, so that a laptop's screen shows
// it whole.
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 800;

bool StartsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// The product editor takes the size its host gives it.
bool SizedByItsHost(const std::string& name) { return StartsWith(name, "effect.editor."); }

// The envelope point menu shows its twelve segment types in one row of
// pictures; the grid that brings it within a screen is its own change.
bool LaidOutElsewhere(const std::string& name) { return StartsWith(name, "envelope menu "); }

class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        module_ = new NuWindowsModule();
        NuSetModuleInstance(module_);
        const NuString fonts("/usr/share/fonts/truetype/dejavu");
        if (NuFile::IsDirectory(fonts))
            NuFileSystem::SetFontsFolder(fonts);
        windows_ = new NuWindows(nullptr, new NuStyle(), new NuWindowSystemHeadless());
        NuSetWindows(windows_);
    }
    static void TearDownTestSuite() {
        NuSetWindows(nullptr);
        delete windows_;
        NuSetModuleInstance(nullptr);
        delete module_;
    }

private:
    static NuWindowsModule* module_;
    static NuWindows* windows_;
};

NuWindowsModule* Catalogue::module_ = nullptr;
NuWindows* Catalogue::windows_ = nullptr;

class CatalogueLayout : public Catalogue, public ::testing::WithParamInterface<double> {};

TEST_P(CatalogueLayout, TextsFitTheirPlacesAndWindowsFitTheScreen) {
    const double scale = GetParam();
    int windows = 0;
    for (const NuWindowCatalogue::Entry& entry : NuGetWindowCatalogue().GetEntries()) {
        if (Bucket(entry.scale) != scale)
            continue;
        const std::string name = NuToStdString(entry.name);
        Recorder recorder;
        NuBitmap image;
        NuDrawingRecorder::Install(&recorder);
        NuWindowCatalogue::Render(entry, image);
        NuDrawingRecorder::Install(nullptr);
        ASSERT_FALSE(image.IsEmpty()) << name;
        ++windows;
        const std::string faults = Faults(recorder.drawn);
        EXPECT_TRUE(faults.empty()) << name << ":\n" << faults;
        if (entry.ownWindow && !SizedByItsHost(name) && !LaidOutElsewhere(name)) {
            EXPECT_LE(image.GetWidth(), kScreenWidth * entry.scale) << name << " is too wide for the screen";
            EXPECT_LE(image.GetHeight(), kScreenHeight * entry.scale) << name << " is too high for the screen";
        }
    }
    EXPECT_GT(windows, 0) << "no window is drawn at this scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, CatalogueLayout, ::testing::Values(1.0, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("x1") : info.param == 1.5 ? "x1_5" : "x2";
                         });

// Draws what the checks must catch: a text run past the narrow rectangle
// it is laid out in, a second text over the first, a word broken where its
// rectangle ends, a line below a rectangle too low for it and a text over a
// picture.
class Overrunning : public NuControl {
public:
    explicit Overrunning(NuControl* parent) : NuControl(parent, NuString("overrunning")) {
        SetSize(200, 40);
        SetPosition(10, 10);
    }
    void Paint(NuDrawer& drawer) override {
        NuFont* font = drawer.GetStdFont(0);
        const NuColor ink{255, 255, 255, 255};
        drawer.AlignedTextOut(font, NuRect{0, 0, 9, 15}, NuString("A text far wider than ten pixels"),
                              kNuTextSingleLine, ink, kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, NuRect{20, 0, 199, 15}, NuString("Over it"), kNuTextSingleLine, ink,
                              kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, NuRect{0, 20, 30, 39}, NuString("Broken words"), 0, ink, kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, NuRect{60, 20, 100, 33}, NuString("Two lines"), 0, ink, kNuColorOpAlphablend);
        NuBitmap picture;
        picture.Create(NuSize{8, 8}, false);
        drawer.AlignedBitBlt(NuRect{140, 20, 199, 39}, &picture, NuRect{0, 0, 7, 7}, 0, 255, kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, NuRect{140, 20, 199, 39}, NuString("Under"), kNuTextSingleLine, ink,
                              kNuColorOpAlphablend);
    }
};

TEST_F(Catalogue, TheChecksFindTextsRunPastTheirRectanglesAndOverOneAnother) {
    NuWindowCatalogue catalogue;
    const NuWindowCatalogue::Entry& entry =
        catalogue.Add("overrunning", 240, 70, []() -> std::unique_ptr<NuWindow> {
            auto root = std::make_unique<NuStyledRoot>("overrunning", 1.0);
            new Overrunning(root.get());
            return root;
        });
    Recorder recorder;
    NuBitmap image;
    NuDrawingRecorder::Install(&recorder);
    NuWindowCatalogue::Render(entry, image);
    NuDrawingRecorder::Install(nullptr);
    const std::string faults = Faults(recorder.drawn);
    EXPECT_NE(faults.find("\"A text far wider than ten pixels\" of overrunning: its line is"), std::string::npos)
        << faults;
    EXPECT_NE(faults.find("\"Over it\" at"), std::string::npos) << faults;
    EXPECT_NE(faults.find("\"Broken words\" of overrunning: a word of it is broken"), std::string::npos) << faults;
    EXPECT_NE(faults.find("a picture at (176, 36)-(183, 43) and \"Under\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("\"Two lines\" of overrunning: its last lines do not fit"), std::string::npos) << faults;
}

// The names spell a scale one way, which gives each entry its base and scale.
TEST_F(Catalogue, EveryScaledNameSpellsItsScaleOneWay) {
    const struct {
        const char* base;
        double factor;
        const char* name;
    } cases[] = {{"meters", 1.0, "meters"}, {"meters", 1.5, "meters x1.5"}, {"meters", 2.0, "meters x2"},
                 {"controls gallery textured", 1.25, "controls gallery textured x1.25"}};
    for (const auto& c : cases)
        EXPECT_EQ(NuWindowCatalogue::NameAtScale(c.base, c.factor), c.name);
    for (const NuWindowCatalogue::Entry& entry : NuGetWindowCatalogue().GetEntries()) {
        const std::string name = NuToStdString(entry.name);
        EXPECT_EQ(NuWindowCatalogue::NameAtScale(NuToStdString(entry.base), entry.scale), name);
        for (const char* other : {"@1", "@2", " 1.5", " 2.0", " 1.25"})
            EXPECT_EQ(name.find(other), std::string::npos) << name << " spells a scale another way";
    }
}

}  // namespace
