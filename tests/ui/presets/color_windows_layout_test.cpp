// Sizes and layout rectangles of the colour selection window and the two
// style configuration windows in the default style.
#include <gtest/gtest.h>

#include "tests/support/modal_script.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/controls/edit.h"
#include "ui/controls/tracker.h"
#include "ui/presets/color_editor.h"
#include "ui/presets/style_configuration.h"
#include "ui/style/textured_style.h"

namespace presets_test {
namespace {

// Edges are inclusive: right and bottom name the last pixel covered, so a width is right - left +
// 1.
struct Box {
    int32_t left, top, right, bottom;
};

// Joins the control's offset in the window with its effective size; offset 10 and width 312 give
// right 321. A null control fails the expectation without ending the test and yields a box of
// width and height 0.
Box BoxOf(NuControl* control) {
    EXPECT_NE(control, nullptr);
    if (control == nullptr)
        return Box{0, 0, -1, -1};
    const NuPoint at = control->GetWindowOffset();
    return Box{at.x, at.y, at.x + control->GetEffectiveWidth() - 1, at.y + control->GetEffectiveHeight() - 1};
}

Box Find(NuWindow& window, const char* id) { return BoxOf(NuModalScript::FindControl(window, S(id))); }

// The far edges compare with a plain less-than because they are inclusive: in a window 500 wide,
// right 499 fits and 500 does not.
bool Inside(const Box& inner, NuWindow& window) {
    return inner.left >= 0 && inner.top >= 0 && inner.right < window.GetEffectiveWidth() &&
           inner.bottom < window.GetEffectiveHeight();
}

using ColorWindowsLayout = PresetWindowTest;

TEST_F(ColorWindowsLayout, SelectionWindowStacksSwatchesFieldSlidersAndTheDialogBar) {
    NuColorEditor* editor = nullptr;
    std::unique_ptr<NuWindow> window =
        NuColorSelectButton::MakeSelectionWindow(nullptr, S("pickEditor"), NuColor{0, 0, 255, 255}, editor);
    // MakeSelectionWindow hands the editor back through its last argument, and everything below
    // dereferences it, so a null ends the test here.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Std(window->GetIdentifier()), "pickEditor");
    EXPECT_EQ(Std(window->GetCaption()), "Select a color");
    EXPECT_GE(window->GetEffectiveWidth(), 500);

    const Box field = BoxOf(editor->GetField());
    EXPECT_EQ(field.right - field.left + 1, 312);
    EXPECT_GE(field.bottom - field.top + 1, 256);
    for (int32_t i = 0; i < 16; ++i) {
        const Box swatch = BoxOf(editor->GetSwatch(i));
        // The swatches form two rows of eight, each compared with the first of its own row: swatch
        // 11 with swatch 8, swatch 5 with swatch 0.
        const Box first = BoxOf(editor->GetSwatch(i < 8 ? 0 : 8));
        EXPECT_EQ(swatch.top, first.top) << i;
        EXPECT_LT(swatch.bottom, field.top) << i;
        // Swatches 0 and 8 start a row and have no left neighbour; without this test, 8 would be
        // compared with 7, which sits in the other row.
        if (i % 8 != 0) {
            EXPECT_GT(swatch.left, BoxOf(editor->GetSwatch(i - 1)).right) << i;
        }
    }
    EXPECT_GT(BoxOf(editor->GetSwatch(8)).top, BoxOf(editor->GetSwatch(0)).bottom);
    // The sliders right of the field, top to bottom, the hex edit last.
    int32_t previous = -1;
    for (int32_t i = 0; i < 7; ++i) {
        const Box slider = BoxOf(editor->GetSlider(i));
        EXPECT_GT(slider.left, field.right) << i;
        // Starting from -1 lets the first slider sit at top 0; after that each top must lie below
        // the last pixel of the slider before it.
        EXPECT_GT(slider.top, previous) << i;
        previous = slider.bottom;
    }
    const Box hex = BoxOf(editor->GetHexEdit());
    EXPECT_GT(hex.top, previous);
    const Box ok = Find(*window, "buttonok");
    const Box cancel = Find(*window, "buttoncancel");
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_GT(ok.top, field.bottom);
    EXPECT_GT(cancel.left, ok.right);
    for (const Box& box : {field, hex, ok, cancel})
        EXPECT_TRUE(Inside(box, *window));
}

TEST_F(ColorWindowsLayout, BaseWindowHasItsColourButtonsAboveTheButtonRow) {
    auto* style = dynamic_cast<NuTexturedStyle*>(windows.GetWindows().GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    NuBaseStyleConfiguration window(nullptr, *style, false);
    // The window is never shown in this test, so the layout is run by hand before any position is
    // read.
    window.LayoutWindow();
    EXPECT_EQ(Std(window.GetCaption()), "Style configuration");
    const Box c0 = Find(window, "maincoloreditor0"), c1 = Find(window, "maincoloreditor1");
    const Box c2 = Find(window, "maincoloreditor2"), c3 = Find(window, "maincoloreditor3");
    EXPECT_EQ(c0.top, c1.top);
    EXPECT_EQ(c2.top, c3.top);
    // The four buttons form a grid of two by two, with 0 and 1 in the upper row and 2 and 3 in the
    // lower.
    EXPECT_GT(c2.top, c0.bottom);
    EXPECT_GT(c1.left, c0.right);
    EXPECT_GE(c0.bottom - c0.top + 1, 32);
    EXPECT_LT(Find(window, "maincoloreditor0Label").right, c0.left);
    int32_t previous = -1;
    for (const char* id : {"loaddef", "savedef", "ok", "cancel"}) {
        const Box button = Find(window, id);
        EXPECT_GT(button.top, c3.bottom) << id;
        EXPECT_EQ(button.top, Find(window, "loaddef").top) << id;
        // The order of the identifiers is the expected order from left to right, and a strict
        // comparison with the previous right edge also rules out overlap.
        EXPECT_GT(button.left, previous) << id;
        EXPECT_TRUE(Inside(button, window)) << id;
        previous = button.right;
    }
}

TEST_F(ColorWindowsLayout, TexturedWindowStacksWarningListSizeAndColours) {
    auto* style = dynamic_cast<NuTexturedStyle*>(windows.GetWindows().GetDefaultStyle());
    ASSERT_NE(style, nullptr);
    NuTexturedStyleConfiguration window(nullptr, *style);
    window.LayoutWindow();
    int32_t previous = -1;
    for (const char* id : {"warning", "styles", "size", "colors"}) {
        const Box part = Find(window, id);
        // Each part has to begin below the previous part's last pixel, so the identifiers are
        // listed from top to bottom.
        EXPECT_GT(part.top, previous) << id;
        EXPECT_TRUE(Inside(part, window)) << id;
        previous = part.bottom;
    }
    EXPECT_GE(Find(window, "styles").right - Find(window, "styles").left + 1, 300);
    // The warning wraps instead of widening the window.
    EXPECT_LT(window.GetEffectiveWidth(), 800);
    const Box x = Find(window, "resizex"), y = Find(window, "resizey");
    EXPECT_GT(y.top, x.bottom);
    const Box size = Find(window, "size");
    // As resizex lies above resizey, the top of the one and the bottom of the other bound the pair
    // within the size group.
    EXPECT_TRUE(x.top > size.top && y.bottom <= size.bottom);
    const Box colors = Find(window, "colors");
    const Box c3 = Find(window, "maincoloreditor3");
    EXPECT_TRUE(c3.top > colors.top && c3.bottom <= colors.bottom);
    const Box ok = Find(window, "ok"), cancel = Find(window, "cancel");
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_GT(ok.top, colors.bottom);
}

}  // namespace
}  // namespace presets_test
