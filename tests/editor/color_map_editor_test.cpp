// The sonogram's colour map: the gradient's columns against a plain model,
// the dotted background, the colour texts, the editor's buttons, sizes and
// change events, and its presets (preview pictures, menu rows, applying).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/color_hsv.h"
#include "core/content_data.h"
#include "core/event_processor.h"
#include "core/file.h"
#include "editor/color_map_editor.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/controls/color_button.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/menu.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/preset_bar.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using ColorMap = NuValueToColor<5>;
using Editor = NuValueToColor<5>::Editor;

NuString S(const char* text) { return NuString(text); }

// Splits a 0xAARRGGBB word into NuColor's member order, which is blue, green, red, alpha:
// 0x80FF0000 becomes blue 0, green 0, red 255, alpha 128. Word() packs a colour back the same way
// round.
NuColor Argb(uint32_t argb) {
    return NuColor{uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
}
uint32_t Word(const NuColor& c) { return c.ToPixel(); }

// Colours are compared as eight-digit text so that a failure prints the channels in a readable
// form. The buffer needs nine characters, eight digits and the terminator.
std::string Hex(uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", word);
    return text;
}

// The column colour as the gradient defines it, written out plainly.
NuColor ModelColumn(const NuColor* colours, const NuRect& span, int32_t x) {
    // The span is inclusive, hence the + 1 for its width. The position is scaled to 0..5 although
    // five colours have only four gaps, so the clamp to 4 below makes the last fifth flat. With a
    // span of 0..99, x = 30 gives t = 1.5, a mix of colours 1 and 2 with weight 127.
    float t = float(x - span.left) / float(span.right - span.left + 1) * 5.0f;
    if (t < 0.0f)
        t = 0.0f;
    if (t > 4.0f)
        t = 4.0f;
    // At t = 4 the plain index would be 4 and colours[i + 1] would read past the fifth colour.
    // Held at 3, the remaining fraction is 1 and w becomes 255, so the column shows colour 4
    // alone.
    int32_t i = int32_t(t);
    if (i > 3)
        i = 3;
    const int32_t w = int32_t((t - float(i)) * 255.0f);
    // The weights add up to 255 but the sum is divided by 256 and cut off, so a full channel never
    // comes through whole: 255 * 255 / 256 gives 254, and 16 * 255 / 256 gives 15. The expected
    // texts in the tests below depend on this.
    auto mix = [w](uint8_t lo, uint8_t hi) { return uint8_t((hi * w + lo * (255 - w)) / 256); };
    const NuColor& a = colours[i];
    const NuColor& b = colours[i + 1];
    return NuColor{mix(a.blue, b.blue), mix(a.green, b.green), mix(a.red, b.red), mix(a.alpha, b.alpha)};
}

// A bitmap drawer that also lists what it was asked to draw.
class RecordingDrawer : public NuDrawerToNuBitmap {
public:
    struct Fill {
        NuRect rect;
        uint32_t colour;
        int32_t op;
    };
    // The call is noted before it is passed on, so fills keeps the order of the calls, including
    // ones that lie outside the clip rectangle, while the bitmap is still painted as usual.
    void FillRectangle(const NuRect& rect, const NuColor& color, int32_t op) override {
        fills.push_back(Fill{rect, Word(color), op});
        NuDrawerToNuBitmap::FillRectangle(rect, color, op);
    }
    void SetPixel(NuPoint point, const NuColor& color) override {
        pixels.push_back(point);
        pixelColours.push_back(Word(color));
        NuDrawerToNuBitmap::SetPixel(point, color);
    }
    // The first fill of a DrawColorMap call with colours is the black background, so column k of
    // the drawn rectangle is found at fills[1 + k].
    std::vector<Fill> fills;
    // Entry n of pixels belongs to entry n of pixelColours; SetPixel appends to both together.
    std::vector<NuPoint> pixels;
    std::vector<uint32_t> pixelColours;
};

// Opaque, half-transparent and fully transparent colours side by side, so the alpha channel
// changes along the gradient as well as the hue. The fixture below starts its map from these too.
const NuColor kDistinct[5] = {Argb(0xFF102030), Argb(0x80FF0000), Argb(0xFF00FF00), Argb(0x000000FF),
                              Argb(0xFFFFFFFF)};

TEST(ColorMapDrawing, ColumnsFollowThePlainModelOverSpansAndClampedEdges) {
    struct Case {
        const char* what;
        NuRect span;
        NuRect draw;
    };
    // The span decides which colour a column gets, the draw rectangle which columns are painted.
    // With span 10..29, x = 0 gives t = -2.5, held at 0, and x = 39 gives 7.25, held at 4. For the
    // one-pixel span at 5, x = 5 still has colour 0 and x = 6 already has colour 4.
    const Case cases[] = {
        {"span equals draw", {0, 0, 199, 23}, {0, 0, 199, 23}},
        {"draw inset by 4, as in the editor", {0, 0, 120, 40}, {4, 4, 116, 36}},
        {"draw beyond both ends of the span", {10, 0, 29, 5}, {0, 0, 39, 5}},
        {"negative coordinates", {-50, -7, 49, 3}, {-50, -7, 49, 3}},
        {"a span of one pixel", {5, 0, 5, 3}, {3, 0, 7, 3}},
        {"bottom above top", {0, 0, 15, 9}, {0, 9, 15, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NuBitmap target(NuSize{300, 64}, false);
        RecordingDrawer drawer;
        drawer.SetTarget(&target);
        drawer.SetClipRect(NuRect{0, 0, 299, 63});
        ColorMap::DrawColorMap(drawer, kDistinct, c.span, c.draw);
        const int32_t columns = c.draw.right - c.draw.left + 1;
        // One background fill plus one fill per column. In the case with negative coordinates half
        // the columns lie left of the clip rectangle and still count, because the recorder sees
        // the calls and not the pixels.
        ASSERT_EQ(drawer.fills.size(), size_t(1 + columns));
        EXPECT_EQ(Hex(drawer.fills[0].colour), "FF000000");
        EXPECT_EQ(drawer.fills[0].rect.left, c.draw.left);
        // The background fill takes the draw rectangle as given, while the columns have top and
        // bottom put in order. In the last case this is a bottom of 2 here, but columns that run
        // from 2 to 9.
        EXPECT_EQ(drawer.fills[0].rect.bottom, c.draw.bottom);
        for (int32_t k = 0; k < columns; ++k) {
            const RecordingDrawer::Fill& f = drawer.fills[size_t(1 + k)];
            const int32_t x = c.draw.left + k;
            ASSERT_EQ(f.rect.left, x);
            ASSERT_EQ(f.rect.right, x);
            ASSERT_EQ(f.rect.top, std::min(c.draw.top, c.draw.bottom));
            ASSERT_EQ(f.rect.bottom, std::max(c.draw.top, c.draw.bottom));
            ASSERT_EQ(f.op, 1);
            // The model is evaluated with the span and the absolute x, so a column keeps its
            // colour however the draw rectangle is inset or extended.
            ASSERT_EQ(Hex(f.colour), Hex(Word(ModelColumn(kDistinct, c.span, x)))) << "column " << x;
        }
    }
}

TEST(ColorMapDrawing, TheFirstFifthStartsAtColourZeroAndTheLastShowsColourFour) {
    RecordingDrawer drawer;
    NuBitmap target(NuSize{100, 4}, false);
    drawer.SetTarget(&target);
    drawer.SetClipRect(NuRect{0, 0, 99, 3});
    ColorMap::DrawColorMap(drawer, kDistinct, NuRect{0, 0, 99, 3}, NuRect{0, 0, 99, 3});
    // Colour 0 at weight 0: each channel times 255/256.
    EXPECT_EQ(Hex(drawer.fills[1].colour), "FE0F1F2F");
    // From x = 80 on, 80 / 100 * 5 reaches 4, so each column is colour 4 at weight 255. White then
    // gives 254, or FE, in the four channels.
    for (int32_t x = 80; x < 100; ++x)
        EXPECT_EQ(Hex(drawer.fills[size_t(1 + x)].colour), "FEFEFEFE") << x;
}

TEST(ColorMapDrawing, FiveEqualWhiteColoursGive254InEveryChannel) {
    const NuColor white[5] = {Argb(0xFFFFFFFF), Argb(0xFFFFFFFF), Argb(0xFFFFFFFF), Argb(0xFFFFFFFF),
                              Argb(0xFFFFFFFF)};
    RecordingDrawer drawer;
    NuBitmap target(NuSize{64, 4}, false);
    drawer.SetTarget(&target);
    drawer.SetClipRect(NuRect{0, 0, 63, 3});
    ColorMap::DrawColorMap(drawer, white, NuRect{0, 0, 63, 3}, NuRect{0, 0, 63, 3});
    // 64 columns and the background. With equal neighbours the weight cancels out: 255 * w + 255 *
    // (255 - w) is 65025 for any w, and divided by 256 that is 254.
    ASSERT_EQ(drawer.fills.size(), size_t(65));
    for (size_t k = 1; k < drawer.fills.size(); ++k)
        EXPECT_EQ(Hex(drawer.fills[k].colour), "FEFEFEFE");
}

// Without colours the dotted black is all there is, and nothing outside
// the rectangle changes; fully transparent colours leave it showing (the
// blend keeps 255/256 of the dots).
TEST(ColorMapDrawing, TransparentColoursAndNoColoursLeaveTheDottedBlack) {
    const NuColor clear[5] = {Argb(0x00FF0000), Argb(0x0000FF00), Argb(0x000000FF), Argb(0x00FFFFFF),
                              Argb(0x00808080)};
    // The left edge is odd and the top edge even, so a dot pattern counted from the rectangle's
    // corner instead of from the bitmap's origin would fail below.
    const NuRect draw{3, 2, 40, 13};
    struct Case {
        const NuColor* colours;
        // The expected pixel where a dot lies. Under a column of alpha 0 the dot keeps 255 * 255
        // >> 8 = 254 of its white, which is FE per channel, and the background's alpha stays FF.
        uint32_t dot;
    };
    for (const Case& c : {Case{nullptr, 0xFFFFFFFFu}, Case{clear, 0xFFFEFEFEu}}) {
        SCOPED_TRACE(c.colours == nullptr ? "no colours" : "transparent colours");
        NuBitmap target(NuSize{48, 16}, false);
        // A value that the drawing cannot produce here, so each pixel written outside the draw
        // rectangle shows up as a difference.
        target.Fill(Argb(0x12345678));
        NuDrawerToNuBitmap drawer;
        drawer.SetTarget(&target);
        drawer.SetClipRect(NuRect{0, 0, 47, 15});
        ColorMap::DrawColorMap(drawer, c.colours, NuRect{0, 0, 47, 15}, draw);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 48; ++x) {
                const bool inside = x >= draw.left && x <= draw.right && y >= draw.top && y <= draw.bottom;
                // Dots sit where x and y are both odd, in bitmap coordinates. For this rectangle
                // the first one is at (3, 3), and row 2 has none.
                const uint32_t expected = !inside ? 0x12345678u : ((x & 1) != 0 && (y & 1) != 0 ? c.dot : 0xFF000000u);
                ASSERT_EQ(Hex(target.GetRow(y)[x]), Hex(expected)) << x << "," << y;
            }
    }
}

// A half-transparent middle colour lets the dots show through its part of
// the gradient; an opaque end covers them.
TEST(ColorMapDrawing, PixelsBlendTheColumnOverTheDots) {
    NuBitmap target(NuSize{50, 4}, false);
    NuDrawerToNuBitmap drawer;
    drawer.SetTarget(&target);
    drawer.SetClipRect(NuRect{0, 0, 49, 3});
    const NuRect whole{0, 0, 49, 3};
    ColorMap::DrawColorMap(drawer, kDistinct, whole, whole);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 50; ++x) {
            const NuColor c = ModelColumn(kDistinct, whole, x);
            // Turns the column's alpha into a blend weight of 0..255: alpha 254 gives 254, 128
            // gives 128 and 0 gives 0. At (0, 0) the column is FE0F1F2F over black, so red becomes
            // 15 * 254 >> 8 = 14 and the whole pixel FF0E1E2E.
            const int32_t a = ((c.alpha + 1) * 255) >> 8;
            // The background is black or white, so one value serves all three colour channels.
            const int32_t dot = (x & 1) != 0 && (y & 1) != 0 ? 255 : 0;
            auto blend = [&](int32_t v) { return uint32_t(((v * a + dot * (255 - a)) >> 8) & 255); };
            // Opaque fills are copied as they are; blended ones keep the
            // background's alpha.
            const uint32_t expected = c.alpha == 255 ? Word(c)
                                                     : (0xFF000000u | blend(c.red) << 16 | blend(c.green) << 8 |
                                                        blend(c.blue));
            ASSERT_EQ(Hex(target.GetRow(y)[x]), Hex(expected)) << x << "," << y;
        }
}

// --- The colour texts.

TEST(ColorMapStorage, ColourTextsReadByLength) {
    struct Case {
        const char* text;
        uint32_t argb;
    };
    // The length of the text chooses the layout, not the number of digits that could be read.
    // "12G45678" has eight characters but yields only the number 0x12; as RRGGBBAA that is alpha
    // 0x12 over black. "12G456" yields the same number, but with six characters it is read as
    // RRGGBB, so 0x12 lands in blue and the alpha is 255.
    const Case cases[] = {
        {"FF800040", 0x40FF8000},   // RRGGBBAA
        {"ff80007f", 0x7FFF8000},   // lower case
        {"00FF00", 0xFF00FF00},     // RRGGBB, opaque
        {"1234567", 0xFF234567},    // seven digits: RRGGBB of the number
        {"0A0B0C0D0E", 0xFF0C0D0E}, // ten digits: the low six as RRGGBB
        {"12G45678", 0x12000000},   // eight characters, digits up to the G
        {"12G456", 0xFF000012},     // read up to the first other character
        {"", 0xFF000000},           // opaque black
        {"zz", 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Five different small values mark the entries, so a write to the wrong index is noticed.
        NuColor colours[5] = {Argb(1), Argb(2), Argb(3), Argb(4), Argb(5)};
        NuXMLItem element(S("preset"));
        element.SetAttribute(S("Color2"), S(c.text));
        // With false the context reads: attributes go from the element into the colours. With
        // true, as in the next test, the colours are written out as attributes.
        ColorMap::StoreColors(colours, NuStoreContext(false, &element));
        EXPECT_EQ(Hex(Word(colours[2])), Hex(c.argb));
        // Colours without an attribute stay as they were.
        for (int32_t k : {0, 1, 3, 4})
            EXPECT_EQ(Word(colours[k]), uint32_t(k + 1));
    }
}

TEST(ColorMapStorage, StoringWritesFiveUpperCaseTextsThatReadBack) {
    // Each text has the alpha moved from the front of the word to the end: 0x01ABCDEF is stored as
    // ABCDEF01. The alphas 01, 00 and 7F check that leading zeros and small values survive.
    NuColor colours[5] = {Argb(0x01ABCDEF), Argb(0xFF000000), Argb(0x00FFFFFF), Argb(0x80a0b0c0),
                          Argb(0x7F0F1E2D)};
    NuXMLItem element(S("preset"));
    ColorMap::StoreColors(colours, NuStoreContext(true, &element));
    ASSERT_EQ(element.GetAttributeCount(), 5);
    EXPECT_EQ(NuToStdString(element.GetAttribute(S("Color0"), S(""))), "ABCDEF01");
    EXPECT_EQ(NuToStdString(element.GetAttribute(S("Color1"), S(""))), "000000FF");
    EXPECT_EQ(NuToStdString(element.GetAttribute(S("Color2"), S(""))), "FFFFFF00");
    EXPECT_EQ(NuToStdString(element.GetAttribute(S("Color3"), S(""))), "A0B0C080");
    EXPECT_EQ(NuToStdString(element.GetAttribute(S("Color4"), S(""))), "0F1E2D7F");
    // Starts out as zeros, so the colours compared below can only have come from the attributes.
    NuColor back[5] = {};
    ColorMap::StoreColors(back, NuStoreContext(false, &element));
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Hex(Word(back[k])), Hex(Word(colours[k])));
}

// --- The editor in a window.

class ColorMapEditorTest : public ::testing::Test {
protected:
    ColorMapEditorTest() : frame(NuNativeWindow::CreateFrame(S("host"), 640, 400, false)) {
        // The window system is installed before the root window is created, and the destructor
        // removes it only after the children and the frame are gone.
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, S("settings"), 0, 0, 0, 400, 160);
        root.SetWindowFlag(NuControl::kAutoSaveState, false);
        // The map is a copy made anew for each test, because the buttons and the presets write
        // into it.
        for (int32_t k = 0; k < 5; ++k)
            colours[k] = kDistinct[k];
    }
    ~ColorMapEditorTest() override {
        // The path is empty until Make has run. Removing the file matters to the next test:
        // presets left behind would change the counts in the round trip and the menu.
        if (!collection.IsEmpty() && NuFile::Exists(collection))
            NuFile::Delete(collection);
        root.Hide();
        root.DestroyChildren(0);
        NuNativeWindow::DestroyFrame(frame);
        system->Drain();
        NuSetWindows(nullptr);
        NuTakeEventsPending();
        // The event processor is shared by the whole process. Running it here keeps change events
        // left over from this test from being delivered during the next one.
        NuGetEventProcessor().ExecuteEvents();
    }
    // Call this before Open, Paint, Expected or WriteCollection, which use the editor or the
    // collection path set here. The map may be null. The editor is created with root as its
    // parent, and the destructor lets it go through root.DestroyChildren.
    Editor& Make(NuColor* map) {
        editor = new Editor(&root, S("Colors"), map);
        root.SetClientControl(editor);
        collection = editor->GetPresetManager().GetPresetFilePath();
        return *editor;
    }
    void Open() {
        root.SetParentHandle(frame, 0);
        root.Open();
    }
    // The editor's content painted into a bitmap of its size.
    std::unique_ptr<NuBitmap> Paint() {
        auto bitmap = std::make_unique<NuBitmap>(NuSize{editor->GetWidth(), editor->GetHeight()}, false);
        // Paint and Expected start from the same cleared bitmap, and Same compares all of it. A
        // pixel that PaintContent sets outside the gradient, for example in the button band,
        // therefore fails the comparison.
        bitmap->Fill(Argb(0));
        NuDrawerUsingStyle<NuDrawerToNuBitmap> drawer(editor);
        drawer.SetTarget(bitmap.get());
        drawer.SetClipRect(NuRect{0, 0, editor->GetWidth() - 1, editor->GetHeight() - 1});
        editor->PaintContent(drawer);
        return bitmap;
    }
    // What DrawColorMap paints for these colours over the editor's rectangles.
    std::unique_ptr<NuBitmap> Expected(const NuColor* map) {
        auto bitmap = std::make_unique<NuBitmap>(NuSize{editor->GetWidth(), editor->GetHeight()}, false);
        bitmap->Fill(Argb(0));
        NuDrawerToNuBitmap drawer;
        drawer.SetTarget(bitmap.get());
        drawer.SetClipRect(NuRect{0, 0, editor->GetWidth() - 1, editor->GetHeight() - 1});
        NuRect span;
        NuRect draw;
        // The rectangles come from the editor itself, so a comparison with Paint checks colours
        // and pixels but not the placement. The test of the room below the buttons checks the
        // rectangles on their own.
        editor->GetGradientRects(span, draw);
        ColorMap::DrawColorMap(drawer, map, span, draw);
        return bitmap;
    }
    void PaintWindow() { system->PaintWindow(root, NuRect{0, 0, root.GetWidth(), root.GetHeight()}); }
    // The window's screen shows the bitmap's gradient where the editor sits.
    void ExpectScreenShows(const NuBitmap& expected) {
        const NuBitmap* screen = system->GetScreenSnapshot(root);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_NE(screen, nullptr);
        NuRect span;
        NuRect draw;
        editor->GetGradientRects(span, draw);
        // Both rectangles are in the editor's coordinates; the offset moves them to the window's.
        // Only the drawn area is compared, since the buttons are on the screen too, and the alpha
        // byte is masked off.
        const NuPoint o = editor->GetWindowOffset();
        for (int32_t y = draw.top; y <= draw.bottom; ++y)
            for (int32_t x = draw.left; x <= draw.right; ++x)
                ASSERT_EQ(Hex(screen->GetRow(o.y + y)[o.x + x] & 0xFFFFFF), Hex(expected.GetRow(y)[x] & 0xFFFFFF))
                    << x << "," << y;
    }
    static bool Same(const NuBitmap& a, const NuBitmap& b) {
        // Different sizes count as different pictures, and checking them first keeps the loops
        // from reading past the smaller bitmap.
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
            return false;
        for (int32_t y = 0; y < a.GetHeight(); ++y)
            for (int32_t x = 0; x < a.GetWidth(); ++x)
                if (a.GetRow(y)[x] != b.GetRow(y)[x])
                    return false;
        return true;
    }
    // Replaces the editor's preset file with a hand-written one. The body holds only the presets
    // and directories; the root element is added here, and the text is parsed first so that a
    // typing error in it fails at once.
    void WriteCollection(const std::string& body) {
        const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><NuValueToColor5presets>" + body +
                                "</NuValueToColor5presets>";
        NuMemoryStream stream;
        stream.AttachData(xml.data(), static_cast<int32_t>(xml.size()));
        NuXMLItem document;
        ASSERT_TRUE(document.Load(stream));
        NuPresetManagerBase::WriteCollection(collection, document);
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    // Members are initialised in the order of their declaration, so system and style have to stand
    // above windows, which takes both pointers.
    NuWindows windows{nullptr, style, system};
    NuWindow root;
    Editor* editor = nullptr;
    // The map shared by all parts: the buttons are bound to its entries, presets are stored from
    // and loaded into it, and the editor paints from it.
    NuColor colours[5];
    NuString collection;
};

// The handler object of a change event must be an event target.
struct ChangeListener : NuEventTarget {
    // A delivery without params still counts and clears sender, so sender describes the latest
    // call and not an earlier one.
    void On(NuOnNotifyParams* params) {
        ++count;
        sender = params != nullptr ? params->sender : nullptr;
    }
    int32_t count = 0;
    void* sender = nullptr;
};

TEST_F(ColorMapEditorTest, FiveButtonsInOneTopBandBoundToTheMap) {
    Editor& e = Make(colours);
    EXPECT_EQ(e.GetLayoutRatioX(), 100);
    EXPECT_EQ(e.GetLayoutRatioY(), 100);
    ASSERT_EQ(e.GetLayoutCount(), 1);
    NuLayout* band = e.GetLayoutAt(0);
    ASSERT_NE(dynamic_cast<NuLayoutTop*>(band), nullptr);
    ASSERT_EQ(band->GetChildCount(), 5);
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        auto* button = dynamic_cast<NuColorSelectButton*>(band->GetChild(k));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, e.GetButton(k));
        EXPECT_EQ(NuToStdString(button->GetIdentifier()), std::to_string(k));
        EXPECT_TRUE(button->IsBound());
        EXPECT_EQ(Word(button->GetColor()), Word(kDistinct[k]));
        // The button writes straight into the map.
        button->SetColor(NuColorBinding::Value(Argb(0xFF111111u * uint32_t(k + 1))));
        // The product wraps at 32 bits, so the alpha goes down as the grey goes up: k = 1 gives
        // 0xFE222222 and k = 4 gives 0xFB555555. Each entry gets its own value, and a button bound
        // to the wrong one would be found.
        EXPECT_EQ(Word(colours[k]), 0xFF111111u * uint32_t(k + 1));
    }
    EXPECT_EQ(e.GetPresetManager().GetCategory(), S("NuValueToColor5"));
    EXPECT_EQ(e.GetPresetManager().GetOwner(), &e);
}

TEST_F(ColorMapEditorTest, MinimalSizeIs96By24StyleUnits) {
    Editor& e = Make(colours);
    // The scale changes after the editor is made, so the size has to be worked out from the style
    // at each call. At scale 2 it is 192 by 48.
    for (double scale : {1.0, 2.0}) {
        style->scaleX = scale;
        style->scaleY = scale;
        int32_t width = 0;
        int32_t height = 0;
        e.GetMinimalSize(width, height);
        EXPECT_EQ(width, int32_t(96 * scale)) << scale;
        EXPECT_EQ(height, int32_t(24 * scale)) << scale;
    }
}

TEST_F(ColorMapEditorTest, TheGradientFillsTheRoomBelowTheButtons) {
    Editor& e = Make(colours);
    Open();
    NuRect span;
    NuRect draw;
    e.GetGradientRects(span, draw);
    int32_t buttonsBottom = 0;
    for (int32_t k = 0; k < 5; ++k)
        buttonsBottom = std::max(buttonsBottom, e.GetButton(k)->GetY() + e.GetButton(k)->GetHeight());
    EXPECT_GE(span.top, buttonsBottom);
    EXPECT_EQ(span.bottom, e.GetHeight() - 1);
    EXPECT_EQ(span.left, 0);
    EXPECT_EQ(span.right, e.GetWidth() - 1);
    // The test style has no frames: the drawn area is the span shrunk by 4.
    EXPECT_EQ(draw.left, span.left + 4);
    EXPECT_EQ(draw.top, span.top + 4);
    EXPECT_EQ(draw.right, span.right - 4);
    EXPECT_EQ(draw.bottom, span.bottom - 4);
    // An empty or inverted area would make the picture comparison below pass without showing a
    // gradient.
    ASSERT_LT(draw.top, draw.bottom);
    EXPECT_TRUE(Same(*Paint(), *Expected(colours)));
}

TEST_F(ColorMapEditorTest, AButtonChangeRepaintsAtOnceAndFiresTheEditorsChange) {
    Editor& e = Make(colours);
    Open();
    ChangeListener listener;
    e.notify.AddMethodHandler(&listener, &ChangeListener::On);
    PaintWindow();
    NuColorSelectButton* button = e.GetButton(2);
    button->SetColor(NuColorBinding::Value(Argb(0xFF804020)));
    PaintWindow();
    // Read after SetColor and a repaint, so that the growth checked below comes from the change
    // notification alone.
    const int32_t invalidated = e.GetInvalidateCount();
    // This only queues the record; the listener hears of it when ExecuteEvents runs.
    // NotifyChangeNow further down needs no such step.
    button->NotifyChange();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(listener.sender, button) << "the button's record goes on as it came";
    EXPECT_GT(e.GetInvalidateCount(), invalidated);
    EXPECT_EQ(Word(colours[2]), 0xFF804020u);
    PaintWindow();
    ExpectScreenShows(*Expected(colours));
    // Delivered at once, the record goes on at once.
    button->NotifyChangeNow();
    EXPECT_EQ(listener.count, 2);
    // The listener is a local object and the fixture's destructor runs events once more, so it has
    // to be disconnected before it goes out of scope.
    e.notify.DisconnectTarget(&listener);
}

TEST_F(ColorMapEditorTest, WithoutAMapTheButtonsHoldTheirOwnColoursAndOnlyTheDotsShow) {
    Editor& e = Make(nullptr);
    Open();
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_FALSE(e.GetButton(k)->IsBound());
    EXPECT_TRUE(Same(*Paint(), *Expected(nullptr)));
    NuXMLItem element(S("preset"));
    // Saving reports failure and leaves the element without attributes, so no preset of made-up
    // colours can arise from an editor that has no map.
    EXPECT_FALSE(NuPresetOperations<Editor>::Save(e, element, 0, nullptr, false));
    EXPECT_EQ(element.GetAttributeCount(), 0);
    // No map: nothing applied, nothing announced, also for a packed preset.
    ChangeListener listener;
    e.notify.AddMethodHandler(&listener, &ChangeListener::On);
    NuXMLItem packed(S("c"));
    NuXMLItem* preset = packed.AddSubItem(S("preset"));
    preset->SetAttribute(S("name"), S("x"));
    preset->SetAttribute(S("Color0"), S("FF0000FF"));
    // Exactly one preset was packed. Without this check the load below could go through the plain
    // attributes and leave the packed form untried.
    ASSERT_EQ(NuPresetManagerBase::CompressPresetItems(packed), 1);
    EXPECT_FALSE(e.GetPresetManager().LoadPresetItem(*preset, nullptr));
    element.SetAttribute(S("Color0"), S("FF0000FF"));
    EXPECT_FALSE(e.GetPresetManager().LoadPresetItem(element, nullptr));
    // Runs whatever was queued, so that a change posted by either refused load would be counted.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(listener.count, 0);
    e.notify.DisconnectTarget(&listener);
}

// --- Presets.

TEST_F(ColorMapEditorTest, DefaultColoursAreOpaqueHuesFromVioletToRed) {
    NuColor defaults[5];
    ColorMap::GetDefaultColors(defaults);
    for (int32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        NuColor hsv{0, 0, 0, 255};
        // The hues fall in steps of a fifth: 0.8, 0.6, 0.4, 0.2 and 0 for k = 0 to 4. The
        // conversion fills in the colour channels, and the alpha of 255 set above stays.
        NuHSVToRGBF(hsv, float(4 - k) / 5.0f, 1.0f, 0.5f);
        EXPECT_EQ(Hex(Word(defaults[k])), Hex(Word(hsv)));
        EXPECT_EQ(defaults[k].alpha, 255);
    }
    // Hue 0: red only; hue 0.4: green the strongest.
    EXPECT_GT(defaults[4].red, 100);
    EXPECT_EQ(defaults[4].green, 0);
    EXPECT_EQ(defaults[4].blue, 0);
    EXPECT_GT(defaults[2].green, defaults[2].red);
    EXPECT_GT(defaults[2].green, defaults[2].blue);
}

// The content carries its image as an integer. It has to be turned back into a NuBaseBitmap
// pointer first, and the dynamic cast then finds the bitmap or gives null for another class. An
// image kind other than 0 gives null as well.
NuBitmap* PictureOf(const NuContentData& content) {
    if (content.GetImageKind() != 0)
        return nullptr;
    return dynamic_cast<NuBitmap*>(reinterpret_cast<NuBaseBitmap*>(static_cast<uintptr_t>(content.GetImage())));
}

TEST_F(ColorMapEditorTest, APresetWithoutColoursPreviewsTheDefaultsAndChangesNothingWhenApplied) {
    Editor& e = Make(colours);
    Open();
    NuXMLItem element(S("preset"));
    NuContentDataRef content = NuContentDataRef::Create();
    ASSERT_TRUE(NuPresetOperations<Editor>::GetContent(e, element, content.MakeUnique(), &root));
    NuBitmap* picture = PictureOf(*content);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(content->GetBorderX(), 1);
    EXPECT_EQ(content->GetBorderY(), 1);
    ASSERT_EQ(picture->GetWidth(), 200);
    ASSERT_EQ(picture->GetHeight(), 24);
    NuColor defaults[5];
    ColorMap::GetDefaultColors(defaults);
    NuBitmap expected(NuSize{200, 24}, false);
    NuDrawerToNuBitmap drawer;
    drawer.SetTarget(&expected);
    drawer.SetClipRect(NuRect{0, 0, 199, 23});
    ColorMap::DrawColorMap(drawer, defaults, NuRect{0, 0, 199, 23}, NuRect{0, 0, 199, 23});
    EXPECT_TRUE(Same(*picture, expected));

    // One attribute overrides its default only.
    NuXMLItem partial(S("preset"));
    // RRGGBBAA, so this is white with alpha 0x80; the other four colours still come from the
    // defaults.
    partial.SetAttribute(S("Color3"), S("FFFFFF80"));
    NuContentDataRef second = NuContentDataRef::Create();
    ASSERT_TRUE(e.PaintPresetItem(partial, second.MakeUnique(), &root));
    defaults[3] = Argb(0x80FFFFFF);
    // The bitmap is used again without clearing, because the opaque dotted background covers the
    // first picture completely.
    ColorMap::DrawColorMap(drawer, defaults, NuRect{0, 0, 199, 23}, NuRect{0, 0, 199, 23});
    EXPECT_TRUE(Same(*PictureOf(*second), expected));

    ChangeListener listener;
    e.notify.AddMethodHandler(&listener, &ChangeListener::On);
    // Loading succeeds although the element names no colour. The defaults serve the preview only,
    // so the map keeps its values, yet the change is still announced, this time with the editor as
    // the sender.
    EXPECT_TRUE(e.GetPresetManager().LoadPresetItem(element, nullptr));
    NuGetEventProcessor().ExecuteEvents();
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Word(colours[k]), Word(kDistinct[k])) << k;
    EXPECT_EQ(listener.count, 1) << "an applied preset is a change";
    EXPECT_EQ(listener.sender, &e);
    e.notify.DisconnectTarget(&listener);
}

TEST_F(ColorMapEditorTest, TheMenuShowsEachPresetAsAFramedGradientAtTheEditorsScale) {
    Editor& e = Make(colours);
    Open();
    // Four presets, one of them inside a directory. The empty one is previewed with the default
    // colours, and the nested one must not appear among the rows.
    WriteCollection("<preset Color0=\"000000FF\" Color1=\"FF0000FF\" Color2=\"00FF00FF\" Color3=\"0000FFFF\" "
                    "Color4=\"FFFFFFFF\"/><preset/><Directory Name=\"inner\"><preset Color0=\"FFFFFFFF\"/></Directory>"
                    "<preset Color2=\"12345678\"/>");
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        style->scaleX = scale;
        style->scaleY = scale;
        // This root is the XML collection and hides the fixture's window of the same name inside
        // the loop.
        NuXMLItem root(e.GetPresetManager().GetCollectionRootName());
        NuPresetManagerBase::ReadCollection(collection, root);
        NuMenu menu(nullptr, NuString());
        NuPresetManagerBase::PresetList table;
        e.GetPresetManager().FillPresetMenu(menu, root, table, &e, NuPresetBar::EditorHelp(),
                                           NuPresetBar::CloseHelp());
        // The top-level presets, then "Add", "Edit" and "Close".
        ASSERT_EQ(table.size(), size_t(3));
        ASSERT_EQ(menu.GetCount(), 6);
        for (int32_t i = 0; i < 3; ++i) {
            const NuContentDataRef& content = menu.GetItem(i)->content;
            NuBitmap* picture = PictureOf(*content);
            ASSERT_NE(picture, nullptr) << i;
            EXPECT_EQ(picture->GetWidth(), int32_t(200 * scale));
            EXPECT_EQ(picture->GetHeight(), int32_t(24 * scale));
            EXPECT_EQ(content->GetBorderX(), 1);
            EXPECT_EQ(content->GetBorderY(), 1);
            EXPECT_TRUE(content->GetText().IsEmpty()) << "colour maps carry no name";
        }
        // The first row runs from black (left) to white (right).
        NuBitmap* first = PictureOf(*menu.GetItem(0)->content);
        // Opaque black over the black of row 0, which has no dots as 0 is even. At the other end
        // white arrives as 254 with a weight of 254, and 254 * 254 >> 8 is 252, the FC expected
        // there.
        EXPECT_EQ(Hex(first->GetRow(0)[0]), "FF000000");
        // White at 254/256, over the black of an even row.
        EXPECT_EQ(Hex(first->GetRow(0)[first->GetWidth() - 1]), "FFFCFCFC");
    }
}

TEST_F(ColorMapEditorTest, PresetsRoundTripThroughTheCollection) {
    Editor& e = Make(colours);
    Open();
    Editor::PresetManager& presets = e.GetPresetManager();
    presets.SaveAsNewPreset();
    const NuColor saved[5] = {colours[0], colours[1], colours[2], colours[3], colours[4]};
    // Overwrites the map through the loop's reference, so the second preset differs from the first
    // and the copy in saved is the only record of the old colours.
    for (NuColor& c : colours)
        c = Argb(0xFF777777);
    presets.SaveAsNewPreset();
    ASSERT_EQ(presets.CountPresets(), 2);

    ChangeListener listener;
    e.notify.AddMethodHandler(&listener, &ChangeListener::On);
    // Index 0 is the preset saved first, so the map must return from grey to the colours in saved.
    ASSERT_TRUE(presets.LoadPresetAt(nullptr, 0));
    NuGetEventProcessor().ExecuteEvents();
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Hex(Word(colours[k])), Hex(Word(saved[k]))) << k;
    EXPECT_EQ(Word(e.GetButton(3)->GetColor()), Word(saved[3])) << "the buttons show the map";
    EXPECT_EQ(listener.count, 1);
    // A step of 1 goes on from the preset just loaded, index 0, to the grey one at index 1. The
    // listener's count runs on, hence 2 below.
    ASSERT_TRUE(presets.LoadAdjacentPreset(nullptr, 1));
    NuGetEventProcessor().ExecuteEvents();
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Word(colours[k]), 0xFF777777u) << k;
    EXPECT_EQ(listener.count, 2);
    EXPECT_TRUE(Same(*Paint(), *Expected(colours)));

    // A packed preset (as a named one is stored) applies the same.
    NuXMLItem packed(S("c"));
    NuXMLItem* preset = packed.AddSubItem(S("preset"));
    ASSERT_TRUE(NuPresetOperations<Editor>::Save(e, *preset, 0, nullptr, false));
    // Replaces one colour before packing, so the result differs from the current map. 01020304 is
    // red 1, green 2, blue 3, alpha 4, which as a word is 0x04010203.
    preset->SetAttribute(S("Color1"), S("01020304"));
    preset->SetAttribute(S("name"), S("packed"));
    ASSERT_EQ(NuPresetManagerBase::CompressPresetItems(packed), 1);
    ASSERT_TRUE(preset->HasAttribute(S("compressed")));
    // Cleared so that the grey checked below must come out of the packed preset and not from the
    // map's earlier state.
    for (NuColor& c : colours)
        c = Argb(0);
    EXPECT_TRUE(presets.LoadPresetItem(*preset, nullptr));
    EXPECT_EQ(Word(colours[0]), 0xFF777777u);
    EXPECT_EQ(Word(colours[1]), 0x04010203u);
    e.notify.DisconnectTarget(&listener);
}

}  // namespace
