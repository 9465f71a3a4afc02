/*
 * Drives the vector editor through each way it gets a value, namely text, description, mouse,
 * binding and saved state, and then checks the pixels it paints. The editors have no parent, so
 * each test talks to the control directly through events, SetValue, LoadState or PaintContent.
 * Values that arrive by description, click, SetValue or state end up with length 1 or 0, whereas a
 * value given to the constructor keeps its length until it is replaced. Several tests pin down
 * that difference, so a change to where normalising happens shows up here first.
 */
#include "ui/controls/vector_editor.h"

#include <limits>

#include "core/color.h"
#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixtures.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/system_event.h"

namespace {

using VectorEditor = ControlsTest;

// Colour 1 is opaque red.
class ShapeDrawer : public NuDrawerToNuBitmap {
public:
    using NuDrawerToNuBitmap::NuDrawerToNuBitmap;
    // The components run blue, green, red, alpha. Other indices are fully transparent, so a part
    // painted in another colour would leave no red in the target.
    NuColor GetStdColor(int32_t index) override {
        return index == 1 ? NuColor{0, 0, 255, 255} : NuColor{0, 0, 0, 0};
    }
};

// Comma and semicolon both separate the components, and a component that is missing or unreadable
// becomes 0. Reading stops at the first character that does not belong to the number, so
// "-1.5e1,2x" gives -15 and 2.
TEST_F(VectorEditor, TextFormsGiveTheirComponents) {
    const struct {
        const char* text;
        double x, y;
    } cases[] = {
        {"3,4", 3, 4}, {"3;4", 3, 4}, {"5", 5, 0}, {"", 0, 0}, {"-1.5e1,2x", -15, 2}, {"a,b", 0, 0},
        {"0.25;", 0.25, 0},
    };
    for (const auto& c : cases) {
        const NuVector2D value = NuVector2DFromText(NuString(c.text));
        EXPECT_DOUBLE_EQ(value.x, c.x) << c.text;
        EXPECT_DOUBLE_EQ(value.y, c.y) << c.text;
    }
}

// "3,4" has length 5 and becomes (0.6, 0.8). "0,0" has no direction and stays zero, yet it still
// counts as a value afterwards.
TEST_F(VectorEditor, DescriptionValueIsNormalised) {
    const struct {
        const char* text;
        double x, y;
    } cases[] = {{"3,4", 0.6, 0.8}, {"3;4", 0.6, 0.8}, {"5", 1, 0}, {"0,0", 0, 0}};
    for (const auto& c : cases) {
        NuVector2DEditor editor(nullptr, NuString());
        NuXMLItem item(NuString("vector2deditor"));
        item.SetAttribute(NuString("value"), NuString(c.text));
        editor.LoadFromXml(item);
        EXPECT_DOUBLE_EQ(editor.GetValue().x, c.x) << c.text;
        EXPECT_DOUBLE_EQ(editor.GetValue().y, c.y) << c.text;
        EXPECT_TRUE(editor.HasValue());
    }
}

TEST_F(VectorEditor, ClicksPointTheNeedleFromTheCentre) {
    NuVector2DEditor editor(nullptr, NuString());
    editor.SetSize(65, 65);  // centre (32, 32)
    EXPECT_FALSE(editor.HasValue());
    EXPECT_EQ(editor.GetControlType(), 4);
    EXPECT_EQ(editor.GetLayoutRatioX(), 0);

    const struct {
        int32_t x, y;
        double vx, vy;
    } cases[] = {{60, 32, 1, 0}, {32, 50, 0, 1}, {32, 32, 0, 0}, {2, 32, -1, 0}, {35, 36, 0.6, 0.8}};
    int32_t notified = 0;
    // The offset from the centre gives the direction, with y growing downwards: (35, 36) is (3, 4)
    // from (32, 32), length 5, hence (0.6, 0.8). A click exactly on the centre must give (0, 0)
    // instead of dividing by a zero length.
    for (const auto& c : cases) {
        editor.GetFlags().leftButtonDown = true;
        EXPECT_TRUE(editor.ProcessEvent(MouseEvent(NuSystemEvent::LeftDown, c.x, c.y)));
        ++notified;
        EXPECT_DOUBLE_EQ(editor.GetValue().x, c.vx) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(editor.GetValue().y, c.vy) << c.x << "," << c.y;
    }
    EXPECT_TRUE(editor.HasValue());
    // Moving without the button held changes nothing but is still taken.
    editor.GetFlags().leftButtonDown = false;
    EXPECT_TRUE(editor.ProcessEvent(MouseEvent(NuSystemEvent::MouseMove, 60, 32)));
    // 0.6 is left over from the last click at (35, 36); had the move been followed, x would now be
    // 1.
    EXPECT_DOUBLE_EQ(editor.GetValue().x, 0.6);
    EXPECT_FALSE(editor.ProcessEvent(MouseEvent(NuSystemEvent::KeyDown, 0, 0)));
}

TEST_F(VectorEditor, BindingAndTinyChanges) {
    NuVector2D variable{0.0, -2.0};
    NuVector2DEditor editor(nullptr, NuString(), NuVector2DRef::Bound(variable));
    EXPECT_TRUE(editor.HasValue());
    EXPECT_DOUBLE_EQ(editor.GetValue().y, -2.0) << "binding alone does not normalise";

    // In double precision -2.0 + 1e-60 is exactly -2.0, so nothing changes. Storing it anew would
    // show, because normalising turns -2 into -1.
    editor.SetValue(NuVector2DRef::Of(0.0, -2.0 + 1e-60));
    EXPECT_DOUBLE_EQ(variable.y, -2.0) << "a change below 1e-50 is none";
    editor.SetValue(NuVector2DRef::Of(0.0, 4.0));
    EXPECT_DOUBLE_EQ(variable.y, 1.0) << "written to the bound variable, normalised";

    // An empty reference releases the bound variable, which keeps its 1.0 through the rest of the
    // test.
    editor.SetValue(NuVector2DRef());
    EXPECT_DOUBLE_EQ(editor.GetValue().y, 0.0) << "back to the own value";
    editor.SetValue(NuVector2DRef::Of(std::numeric_limits<double>::infinity(), 1.0));
    EXPECT_DOUBLE_EQ(editor.GetValue().x, 0.0) << "no finite direction: ignored";
    EXPECT_DOUBLE_EQ(variable.y, 1.0);
}

TEST_F(VectorEditor, StateRoundTripsAndIgnoresAZeroVector) {
    NuVector2DEditor editor(nullptr, NuString("vec"), NuVector2DRef::Of(3, 4));
    EXPECT_DOUBLE_EQ(editor.GetValue().x, 3.0) << "the constructor copies without normalising";
    // (-3, 4) has length 5, so the state holds -0.6 and 0.8.
    editor.SetValue(NuVector2DRef::Of(-3, 4));
    NuXMLItem element(NuString("vec"));
    EXPECT_TRUE(editor.SaveState(element));
    EXPECT_EQ(element.GetAttribute(NuString("x"), NuString()), NuString("-0.6"));
    EXPECT_EQ(element.GetAttribute(NuString("y"), NuString()), NuString("0.8"));

    NuVector2DEditor other(nullptr, NuString("vec"));
    other.LoadState(element);
    EXPECT_DOUBLE_EQ(other.GetValue().x, -0.6);
    EXPECT_DOUBLE_EQ(other.GetValue().y, 0.8);

    element.SetAttribute(NuString("x"), NuString("0"));
    element.SetAttribute(NuString("y"), NuString("junk"));
    // "junk" reads as 0, which together with x = 0 makes the zero vector.
    other.LoadState(element);
    EXPECT_DOUBLE_EQ(other.GetValue().x, -0.6) << "a vector of length 0 is ignored";

    NuXMLItem empty(NuString("vec"));
    other.LoadState(empty);
    EXPECT_NEAR(other.GetValue().x, -0.6, 1e-6) << "missing attributes keep the value";
    EXPECT_NEAR(other.GetValue().y, 0.8, 1e-6);
}

TEST_F(VectorEditor, PaintsCircleAndNeedleInTheShapeColour) {
    NuVector2DEditor editor(nullptr, NuString(), NuVector2DRef::Of(1, 0));
    // With 41 by 41 pixels the centre is (20, 20) and the radius 20, which fixes every position
    // probed below.
    editor.SetSize(41, 41);
    NuBitmap target({41, 41}, false);
    ShapeDrawer drawer(&target);
    editor.PaintContent(drawer);
    const uint32_t* pixels = target.GetPixels();
    // Red channel of a pixel (the blend keeps the target's alpha).
    auto red = [pixels](int32_t x, int32_t y) { return (pixels[y * 41 + x] >> 16) & 0xFF; };
    EXPECT_GE(red(35, 20), 250u) << "the needle runs right from the centre in colour 1";
    // (20, 22) lies two pixels below the centre, clear of the horizontal needle, so just the dot
    // can colour it.
    EXPECT_GT(red(20, 22), 90u) << "the centre dot";
    EXPECT_LT(red(20, 22), 140u) << "in the colour at reduced alpha";
    EXPECT_EQ(red(20, 0), red(20, 22)) << "the outline of radius 20 likewise";
    EXPECT_EQ(red(20, 30), 0u) << "nothing below the centre inside the circle";
    // A value the constructor kept at length 5 points the same way and
    // ends on the circle.
    NuVector2DEditor longer(nullptr, NuString(), NuVector2DRef::Of(0, 5));
    longer.SetSize(41, 41);
    NuBitmap below({41, 41}, false);
    ShapeDrawer belowDrawer(&below);
    longer.PaintContent(belowDrawer);
    EXPECT_GE((below.GetPixels()[35 * 41 + 20] >> 16) & 0xFF, 250u) << "the needle runs down";
    EXPECT_EQ((below.GetPixels()[20 * 41 + 35] >> 16) & 0xFF, 0u);
    int32_t w = 0;
    int32_t h = 0;
    style->scaleX = 1.5;
    // The width follows the horizontal scale, 64 * 1.5 = 96, while the height stays at 64.
    editor.GetMinimalSize(w, h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);

    NuXMLItem help(NuString("help"));
    editor.GetHelpText(help);
    EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Vector editor"));
    EXPECT_EQ(help.GetSubItemCount(), 1);
}

}  // namespace
