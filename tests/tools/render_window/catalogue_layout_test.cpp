// Every window of the render tool's catalogue, drawn at 1.0, 1.5 and 2.0:
// each text lies whole inside the rectangle it was laid out in and inside
// what its control shows (a text too long for its field is elided), no two
// texts and no text and picture of one window cover each other, every
// control lies inside what its parent shows and beside its siblings, and no
// window a user opens is larger than a laptop screen times its scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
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
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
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

// Controls a layout puts on one another on purpose: an overlay lies over its
// parent's other children (a caption panel's band over the content).
bool Overlay(const NuControl& control) { return control.GetFlags().overlayControl; }

std::string Where(const NuControl& control) {
    const NuPoint at = control.GetPositionInRoot();
    return NuToStdString(control.GetIdentifier()) + " " + Show(Moved(control.GetOwnRect(), at));
}

bool Inside(const NuRect& inner, const NuRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A child no layout places in a scroller's scrolled area: its content,
// larger than the area on purpose and shown as far as the area reaches.
bool Scrolled(const NuControl& child) {
    const NuRect& area = child.GetParent()->GetUnplacedChildArea();
    return !child.IsLayoutPlaced() && !Empty(area);
}

// A shown control whose rectangle reaches past what its parent shows, and
// shown siblings whose rectangles overlap, anywhere below control. A
// control cut by its parent is named, not every child it cuts in turn.
void ControlFaults(const NuControl& control, std::string& faults) {
    // A folded control shows none of its children.
    if (control.IsCollapsed())
        return;
    const NuRect own = control.GetOwnRect();
    std::vector<std::pair<const NuControl*, NuRect>> shown;
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        const NuControl* child = control.GetChild(i);
        if (!child->IsVisible() || child->GetEffectiveWidth() <= 0 || child->GetEffectiveHeight() <= 0)
            continue;
        const NuRect rect = child->GetRectInParent();
        if (Overlay(*child)) {
        } else if (Scrolled(*child)) {
            const NuRect& scrolled = control.GetUnplacedChildArea();
            shown.emplace_back(child, NuIntersectRect(rect, scrolled));
            // Beyond the area only along an axis a bar scrolls.
            const auto* scroller = dynamic_cast<const NuScroller*>(&control);
            const auto scrolls = [](const NuScrollBar* bar) { return bar != nullptr && bar->IsVisible(); };
            const bool across = rect.left < scrolled.left || rect.right > scrolled.right;
            const bool down = rect.top < scrolled.top || rect.bottom > scrolled.bottom;
            if ((across && !(scroller != nullptr && scrolls(scroller->GetHorizontalBar()))) ||
                (down && !(scroller != nullptr && scrolls(scroller->GetVerticalBar()))))
                faults += "  control " + Where(*child) + " reaches past the scrolled area " +
                          Show(Moved(scrolled, control.GetPositionInRoot())) + " of " +
                          NuToStdString(control.GetIdentifier()) + " where no bar scrolls it\n";
        } else {
            shown.emplace_back(child, rect);
            if (!Inside(rect, own))
                faults += "  control " + Where(*child) + " reaches past what " +
                          NuToStdString(control.GetIdentifier()) + " shows " +
                          Show(Moved(own, control.GetPositionInRoot())) + "\n";
        }
        ControlFaults(*child, faults);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (!Empty(NuIntersectRect(shown[i].second, shown[j].second)))
                faults += "  controls " + Where(*shown[i].first) + " and " + Where(*shown[j].first) + " overlap\n";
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

// Empty when a window a user opens fits the screen at its scale.
std::string TooLarge(const NuWindowCatalogue::Entry& entry, const NuBitmap& image) {
    const std::string name = NuToStdString(entry.name);
    if (!entry.ownWindow || SizedByItsHost(name))
        return {};
    std::string faults;
    if (image.GetWidth() > kScreenWidth * entry.scale)
        faults += name + " is " + std::to_string(image.GetWidth()) + " pixels wide, too wide for the screen\n";
    if (image.GetHeight() > kScreenHeight * entry.scale)
        faults += name + " is " + std::to_string(image.GetHeight()) + " pixels high, too high for the screen\n";
    return faults;
}

// Draws the entry and gives every fault the checks find in it.
std::string CheckedFaults(const NuWindowCatalogue::Entry& entry, NuBitmap& image) {
    Recorder recorder;
    std::string controls;
    NuDrawingRecorder::Install(&recorder);
    NuWindowCatalogue::Render(entry, image, nullptr, [&controls](NuWindow& root) { ControlFaults(root, controls); });
    NuDrawingRecorder::Install(nullptr);
    if (image.IsEmpty())
        return "nothing rendered\n";
    return Faults(recorder.drawn) + controls + TooLarge(entry, image);
}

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

TEST_P(CatalogueLayout, TextsAndControlsFitTheirPlacesAndWindowsFitTheScreen) {
    const double scale = GetParam();
    int windows = 0;
    for (const NuWindowCatalogue::Entry& entry : NuGetWindowCatalogue().GetEntries()) {
        if (Bucket(entry.scale) != scale)
            continue;
        NuBitmap image;
        const std::string faults = CheckedFaults(entry, image);
        ++windows;
        EXPECT_TRUE(faults.empty()) << NuToStdString(entry.name) << ":\n" << faults;
    }
    EXPECT_GT(windows, 0) << "no window is drawn at this scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, CatalogueLayout, ::testing::Values(1.0, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("x1") : info.param == 1.5 ? "x1_5" : "x2";
                         });

// A control at a place that paints what the case gives it.
class Drawing : public NuControl {
public:
    using Painter = std::function<void(NuDrawer& drawer, NuControl& control)>;
    Drawing(NuControl* parent, const char* id, NuRect rect, Painter paint)
        : NuControl(parent, NuString(id)), paint_(std::move(paint)) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    }
    void Paint(NuDrawer& drawer) override { paint_(drawer, *this); }

private:
    Painter paint_;
};

void WriteLine(NuDrawer& drawer, const NuRect& rect, const char* text) {
    drawer.AlignedTextOut(drawer.GetStdFont(0), rect, NuString(text), kNuTextSingleLine | kNuTextVerticalCentre,
                          NuColor{255, 255, 255, 255}, kNuColorOpAlphablend);
}

std::string FaultsOf(std::function<void(NuControl& root)> build) {
    NuWindowCatalogue catalogue;
    const NuWindowCatalogue::Entry& entry =
        catalogue.Add("faulty", 240, 120, [build]() -> std::unique_ptr<NuWindow> {
            auto root = std::make_unique<NuStyledRoot>("faulty", 1.0);
            build(*root);
            return root;
        });
    NuBitmap image;
    return CheckedFaults(entry, image);
}

// What the checks must catch: a text run past the narrow rectangle it is
// laid out in, a second text over the first, a word broken where its
// rectangle ends, a line below a rectangle too low for it and a text over a
// picture.
TEST_F(Catalogue, TheChecksFindTextsRunPastTheirRectanglesAndOverOneAnother) {
    const std::string faults = FaultsOf([](NuControl& root) {
        new Drawing(&root, "overrunning", {10, 10, 209, 49}, [](NuDrawer& drawer, NuControl&) {
            NuFont* font = drawer.GetStdFont(0);
            const NuColor ink{255, 255, 255, 255};
            drawer.AlignedTextOut(font, NuRect{0, 0, 9, 15}, NuString("A text far wider than ten pixels"),
                                  kNuTextSingleLine, ink, kNuColorOpAlphablend);
            drawer.AlignedTextOut(font, NuRect{20, 0, 199, 15}, NuString("Over it"), kNuTextSingleLine, ink,
                                  kNuColorOpAlphablend);
            drawer.AlignedTextOut(font, NuRect{0, 20, 30, 39}, NuString("Broken words"), 0, ink,
                                  kNuColorOpAlphablend);
            drawer.AlignedTextOut(font, NuRect{60, 20, 100, 33}, NuString("Two lines"), 0, ink, kNuColorOpAlphablend);
            NuBitmap picture;
            picture.Create(NuSize{8, 8}, false);
            drawer.AlignedBitBlt(NuRect{140, 20, 199, 39}, &picture, NuRect{0, 0, 7, 7}, 0, 255,
                                 kNuColorOpAlphablend);
            drawer.AlignedTextOut(font, NuRect{140, 20, 199, 39}, NuString("Under"), kNuTextSingleLine, ink,
                                  kNuColorOpAlphablend);
        });
    });
    EXPECT_NE(faults.find("\"A text far wider than ten pixels\" of overrunning: its line is"), std::string::npos)
        << faults;
    EXPECT_NE(faults.find("\"Over it\" at"), std::string::npos) << faults;
    EXPECT_NE(faults.find("\"Broken words\" of overrunning: a word of it is broken"), std::string::npos) << faults;
    EXPECT_NE(faults.find("a picture at (176, 36)-(183, 43) and \"Under\""), std::string::npos) << faults;
    EXPECT_NE(faults.find("\"Two lines\" of overrunning: its last lines do not fit"), std::string::npos) << faults;
}

// A plain control of a size at a place, drawing nothing.
NuControl* Plain(NuControl* parent, const char* id, NuRect rect) {
    return new Drawing(parent, id, rect, [](NuDrawer&, NuControl&) {});
}

TEST_F(Catalogue, TheChecksFindLettersCutAtTheirControlsEdge) {
    // One line in a rectangle 6 pixels high along the control's bottom edge:
    // the letters stand out below the control.
    const std::string faults = FaultsOf([](NuControl& root) {
        new Drawing(&root, "lowline", {10, 10, 209, 29}, [](NuDrawer& drawer, NuControl& control) {
            const int32_t bottom = control.GetEffectiveHeight() - 1;
            WriteLine(drawer, NuRect{0, bottom - 5, 199, bottom}, "Tall letters");
        });
    });
    EXPECT_NE(faults.find("\"Tall letters\" of lowline: its letters"), std::string::npos) << faults;
    EXPECT_NE(faults.find("are cut where its control ends (10, 10)-(209, 29)"), std::string::npos) << faults;
}

// A control cut by its parent is a fault with text or without, named once
// (not every child it cuts in turn); sibling rectangles that overlap are a
// fault, an overlay over its siblings is not.
TEST_F(Catalogue, TheChecksFindControlsCutByTheirParentsAndSiblingsOverOneAnother) {
    // A parent grows to hold its children to the right and below, so a
    // child above or left of it is cut.
    std::string faults = FaultsOf([](NuControl& root) {
        NuControl* panel = Plain(&root, "panel", {10, 50, 109, 89});
        NuControl* high = Plain(panel, "high", {0, -10, 49, 19});
        Plain(high, "insidehigh", {0, 0, 19, 9});
        NuControl* other = Plain(&root, "other", {120, 10, 229, 49});
        new Drawing(other, "line", {-30, 10, 99, 29}, [](NuDrawer& drawer, NuControl& control) {
            WriteLine(drawer, control.GetOwnRect(), "A line cut by its parent");
        });
    });
    EXPECT_NE(faults.find("control high (10, 40)-(59, 69) reaches past what panel shows (10, 50)-(109, 89)"),
              std::string::npos)
        << faults;
    EXPECT_EQ(faults.find("insidehigh"), std::string::npos) << faults;
    // Its letters run no further past what the control shows than the
    // rectangle they were laid out in: the control's own fault.
    EXPECT_NE(faults.find("control line (90, 20)-(219, 39) reaches past what other shows"), std::string::npos)
        << faults;

    faults = FaultsOf([](NuControl& root) {
        Plain(&root, "first", {10, 10, 69, 29});
        Plain(&root, "second", {60, 20, 119, 39});
        Plain(&root, "apart", {130, 10, 159, 29});
    });
    EXPECT_NE(faults.find("controls first (10, 10)-(69, 29) and second (60, 20)-(119, 39) overlap"),
              std::string::npos)
        << faults;
    EXPECT_EQ(faults.find("apart"), std::string::npos) << faults;

    // Content larger than its scrolled area is cut only along an axis no
    // bar scrolls.
    faults = FaultsOf([](NuControl& root) {
        NuControl* area = Plain(&root, "area", {10, 10, 109, 59});
        area->SetUnplacedChildArea(NuRect{0, 0, 99, 49});
        Plain(area, "unscrolled", {0, 0, 139, 29});
        auto* scroller = new NuScroller(&root, NuString("scroller"), NuScroller::kHorizontalBar |
                                        NuScroller::kVerticalBar, 0);
        scroller->SetPosition(10, 70);
        scroller->SetSize(100, 40);
        Plain(scroller->GetContainer(), "large", {0, 0, 299, 199});
    });
    EXPECT_NE(faults.find("control unscrolled (10, 10)-(149, 39) reaches past the scrolled area (10, 10)-(109, 59) of "
                          "area where no bar scrolls it"),
              std::string::npos)
        << faults;
    EXPECT_EQ(faults.find("scroller"), std::string::npos) << faults;

    faults = FaultsOf([](NuControl& root) {
        Plain(&root, "content", {10, 10, 109, 59});
        Plain(&root, "overlay", {10, 10, 109, 29})->GetFlags().overlayControl = true;
        Plain(&root, "hidden", {10, 10, 109, 59})->SetVisible(false);
    });
    EXPECT_TRUE(faults.empty()) << faults;
}

// A window a user opens may be as large as a laptop screen times its scale;
// the product editor takes the size its host gives it.
TEST_F(Catalogue, TheScreenCheckFindsAWindowLargerThanTheScreen) {
    NuWindowCatalogue::Entry dialog;
    dialog.name = NuString("dialog");
    dialog.ownWindow = true;
    const struct {
        double scale;
        int32_t width, height;
        const char* fault;
    } cases[] = {{1.0, 1280, 800, nullptr},
                 {1.0, 1281, 600, "dialog is 1281 pixels wide, too wide"},
                 {1.0, 900, 801, "dialog is 801 pixels high, too high"},
                 {1.5, 1900, 1200, nullptr},
                 {2.0, 2600, 1000, "too wide"}};
    for (const auto& c : cases) {
        dialog.scale = c.scale;
        NuBitmap image;
        image.Create(NuSize{c.width, c.height}, false);
        const std::string faults = TooLarge(dialog, image);
        if (c.fault == nullptr)
            EXPECT_TRUE(faults.empty()) << c.width << " x " << c.height << ": " << faults;
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << c.width << " x " << c.height << ": " << faults;
    }
    dialog.name = NuString("effect.editor.Tonalign");
    dialog.scale = 1.0;
    NuBitmap large;
    large.Create(NuSize{1600, 1000}, false);
    EXPECT_TRUE(TooLarge(dialog, large).empty());
}

// Every window is drawn at 1.0, 1.5 and 2.0, or says why it is drawn at 1.0
// alone.
TEST_F(Catalogue, EveryWindowIsDrawnAtEachScaleOrSaysWhyNot) {
    struct Scales {
        bool at[3] = {false, false, false};
        const char* onlyAtOne = nullptr;
    };
    std::vector<std::pair<std::string, Scales>> windows;
    for (const NuWindowCatalogue::Entry& entry : NuGetWindowCatalogue().GetEntries()) {
        const std::string base = NuToStdString(entry.base);
        auto found = std::find_if(windows.begin(), windows.end(), [&base](const auto& w) { return w.first == base; });
        if (found == windows.end())
            found = windows.insert(windows.end(), {base, Scales{}});
        const double bucket = Bucket(entry.scale);
        found->second.at[bucket == 1.0 ? 0 : bucket == 1.5 ? 1 : 2] = true;
        if (entry.onlyAtOne != nullptr) {
            EXPECT_EQ(entry.scale, 1.0) << NuToStdString(entry.name) << " says it is drawn at 1.0 alone";
            found->second.onlyAtOne = entry.onlyAtOne;
        }
    }
    for (const auto& [base, scales] : windows) {
        EXPECT_TRUE(scales.at[0]) << base << " is not drawn at 1.0";
        if (scales.onlyAtOne != nullptr) {
            EXPECT_FALSE(scales.at[1] || scales.at[2]) << base << " says it is drawn at 1.0 alone, but is not";
            EXPECT_GT(std::string(scales.onlyAtOne).size(), 20u) << base;
        } else {
            EXPECT_TRUE(scales.at[1]) << base << " is not drawn at 1.5 and says not why";
            EXPECT_TRUE(scales.at[2]) << base << " is not drawn at 2.0 and says not why";
        }
    }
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
