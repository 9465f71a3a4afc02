/*
 * Checks how controls turn repaint requests into window-system rectangles and paints. The
 * PaintedWindow fixture nests inner in child in root inside a host frame; OpenAndPaint runs the
 * first paint and then empties the rectangle log. From there a test invalidates something,
 * compares the logged bounds, and lets ProcessMessages do the paint that clears the pending state.
 * PaintStyle answers with values built from its arguments, so a test can see which index and
 * visual state a control passed on. The help mark test uses plain controls without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/color.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// The headless window system with a log of the rectangles it was asked to
// invalidate at once.
class LoggingSystem : public NuWindowSystemHeadless {
public:
    void Invalidate(NuControl& control, const NuRect& rect, bool now) override {
        // Deferred requests are forwarded but not logged, so the counts in the tests cover
        // immediate requests alone.
        if (now)
            asked.push_back(rect);
        NuWindowSystemHeadless::Invalidate(control, rect, now);
    }
    std::vector<NuRect> asked;
};

class PaintStyle : public NuTestStyle {
public:
    NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState) override {
        (void)control;
        (void)visualState;
        lastFont = font;
        return nullptr;
    }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) override {
        (void)control;
        // Packs the colour index into the first channel and the visual state into the second, so a
        // caller can read both back. The index is cut to 8 bits: 7 stays 7, 256 would become 0.
        color = NuColor{uint8_t(index), visualState, 0, 255};
        return color;
    }
    uint8_t GetTextShadowAlpha(NuControl* control) override {
        (void)control;
        // Must differ from the 0 that a drawer reports for a control without the shadow flag.
        return 77;
    }
    // Starts at a value no test uses as a font, so a lookup that did not happen cannot pass for
    // font 3 or -1.
    int32_t lastFont = -100;
};

class Content : public NuControl {
public:
    using NuControl::NuControl;
    void PaintContent(NuDrawer& drawer) override {
        (void)drawer;
        ++contentPaints;
    }
    // Keeps the sender and not just a count, so a test can check which control the event names.
    void OnAfterPaint(NuOnNotifyParams* params) { afterPaints.push_back(static_cast<NuControl*>(params->sender)); }
    int contentPaints = 0;
    std::vector<NuControl*> afterPaints;
};

bool Same(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PaintedWindow : public ::testing::Test {
protected:
    // The windows object has to be set before the window is created, and the sizes are in place
    // before root is attached to the frame. In window coordinates child starts at (5, 5) and inner
    // at (7, 7), which the expected rectangles below build on.
    PaintedWindow() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("painted"), 0, 0, 0, 100, 60);
        root.SetMinClientSize(100, 60);
        child = new Content(&root, NuString("child"));
        child->SetPosition(5, 5);
        child->SetSize(10, 10);
        inner = new Content(child, NuString("inner"));
        inner->SetPosition(2, 2);
        inner->SetSize(4, 4);
        root.SetParentHandle(frame, 0);
    }
    // The members are destroyed after this body, so hiding root and destroying the frame still
    // happen with the windows object set, while root's own destructor runs after it was unset.
    ~PaintedWindow() override {
        root.Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }
    // Clearing the log last makes asked[0] the first request a test causes itself, not one left
    // from opening.
    void OpenAndPaint() {
        root.Open();
        system->ProcessMessages();
        system->asked.clear();
    }

    void* frame;
    LoggingSystem* system = new LoggingSystem();
    PaintStyle* style = new PaintStyle();
    // Takes style and system, so both must be declared above it; root comes below it and is
    // therefore destroyed first.
    NuWindows windows{nullptr, style, system};
    NuWindow root{nullptr, NuString("root")};
    Content* child = nullptr;
    Content* inner = nullptr;
};

}  // namespace

TEST_F(PaintedWindow, ARectangleReachesTheWindowSystemOnceAndExclusive) {
    // Not laid out yet: nothing is asked and nothing is recorded.
    child->Invalidate();
    child->InvalidateRect(NuRect{0, 0, 3, 3});
    EXPECT_TRUE(system->asked.empty());
    EXPECT_FALSE(child->HasPendingRepaint());

    OpenAndPaint();
    // Control rectangles include their right and bottom edge: a 10 x 10 control spans 0 to 9.
    EXPECT_TRUE(Same(child->GetVisibleRect(), NuRect{0, 0, 9, 9}));
    child->Invalidate();
    child->Invalidate();
    ASSERT_EQ(system->asked.size(), 1u);
    // Child's 0 to 9 moves by its position to 5 to 14, and the exclusive end adds one, giving 15.
    // The second Invalidate added no entry because the same area was already pending.
    EXPECT_TRUE(Same(system->asked[0], NuRect{5, 5, 15, 15}));
    // A part of what is pending adds nothing; a part of the inner control
    // is its own, new rectangle.
    child->InvalidateRect(NuRect{1, 1, 4, 4});
    EXPECT_EQ(system->asked.size(), 1u);
    inner->InvalidateRect(NuRect{0, 0, 1, 1});
    ASSERT_EQ(system->asked.size(), 2u);
    // Inner's origin is 5 + 2 = 7, so its pixels 0 to 1 become 7 to 8, with the exclusive end at
    // 9.
    EXPECT_TRUE(Same(system->asked[1], NuRect{7, 7, 9, 9}));

    // After the paint the same rectangle is new again.
    system->ProcessMessages();
    EXPECT_FALSE(child->HasPendingRepaint());
    child->Invalidate();
    EXPECT_EQ(system->asked.size(), 3u);
}

TEST_F(PaintedWindow, RectanglesAreClippedToTheVisiblePart) {
    OpenAndPaint();
    child->InvalidateRect(NuRect{-20, 8, 40, 30});
    ASSERT_EQ(system->asked.size(), 1u);
    // The clip to 0 to 9 leaves {0, 8, 9, 9}; shifted by 5 that is {5, 13, 14, 14}, and the
    // exclusive ends become 15.
    EXPECT_TRUE(Same(system->asked[0], NuRect{5, 13, 15, 15}));
    // Wholly outside: empty after the clip, nothing asked.
    child->InvalidateRect(NuRect{12, 12, 20, 20});
    EXPECT_EQ(system->asked.size(), 1u);
}

TEST_F(PaintedWindow, HiddenSuspendedAndEmptyControlsAskForNothing) {
    OpenAndPaint();
    child->SetVisible(false);
    // Hiding may itself cause requests, so they are processed and dropped before the calls under
    // test.
    system->ProcessMessages();
    system->asked.clear();
    child->Invalidate();
    inner->Invalidate();
    inner->InvalidateRect(NuRect{0, 0, 1, 1});
    EXPECT_TRUE(system->asked.empty()) << "a control inside a hidden one";
    child->SetVisible(true);
    system->ProcessMessages();
    system->asked.clear();

    // Set on root but tested through child: the flag holds for the controls inside the window too.
    root.GetFlags().paintingSuspended = true;
    child->Invalidate();
    EXPECT_FALSE(child->IsRectPaintable(NuRect{0, 0, 1, 1}));
    EXPECT_TRUE(system->asked.empty());
    root.GetFlags().paintingSuspended = false;
    EXPECT_FALSE(child->IsRectPaintable(NuRect{3, 3, 2, 2})) << "an empty rectangle";
    // The call is more than a query: a true answer also records the rectangle as pending, which is
    // why the identical call after it returns false.
    EXPECT_TRUE(child->IsRectPaintable(NuRect{0, 0, 1, 1}));
    EXPECT_FALSE(child->IsRectPaintable(NuRect{0, 0, 1, 1})) << "recorded by the first test";
}

TEST_F(PaintedWindow, PaintsRunTheContentPassAndTheAfterPaintHandlers) {
    // Attached before opening, so that the first paint already reaches the handler.
    child->afterPaint.AddMethodHandler(child, &Content::OnAfterPaint);
    OpenAndPaint();
    EXPECT_GE(child->contentPaints, 1);
    ASSERT_FALSE(child->afterPaints.empty());
    EXPECT_EQ(child->afterPaints.back(), child);

    // Only the invalidated inner control paints.
    const int childPaints = child->contentPaints;
    const int innerPaints = inner->contentPaints;
    inner->Invalidate();
    system->ProcessMessages();
    EXPECT_EQ(inner->contentPaints, innerPaints + 1);
    EXPECT_EQ(child->contentPaints, childPaints + 1) << "its parent repaints the part below it";

    // The content pass can be switched off.
    inner->GetFlags().noPaintContent = true;
    inner->Invalidate();
    system->ProcessMessages();
    EXPECT_EQ(inner->contentPaints, innerPaints + 1);

    // A full-repaint window repaints every control at each paint.
    root.GetFlags().fullRepaint = true;
    const int before = child->contentPaints;
    // This corner lies far from child's 5 to 14, so only the fullRepaint flag can account for
    // child painting again.
    root.InvalidateRect(NuRect{90, 50, 99, 59});
    system->ProcessMessages();
    EXPECT_EQ(child->contentPaints, before + 1);
}

TEST_F(PaintedWindow, VisualStateColoursFontsAndShadowFollowTheControl) {
    OpenAndPaint();
    // Focus goes to inner first so that child starts without the focus bit. The state is a sum of
    // bits: 1 enabled, 2 focused, 4 hovered with hot tracking, 8 pressed while the pressed look is
    // shown.
    NuWindow::SetFocus(*inner);
    EXPECT_EQ(child->GetVisualState(), 1);
    child->GetFlags().mouseOver = true;
    EXPECT_EQ(child->GetVisualState(), 1) << "hover only for hot-tracking controls";
    child->GetFlags().hotTracking = true;
    child->GetFlags().leftButtonDown = true;
    EXPECT_EQ(child->GetVisualState(), 1 | 4 | 8);
    child->GetFlags().showsPressedLook = false;
    NuWindow::SetFocus(*child);
    // The button is still flagged as down, but without the pressed look bit 8 drops out; the new
    // focus adds bit 2, giving 7.
    EXPECT_EQ(child->GetVisualState(), 1 | 2 | 4);
    child->SetEnabled(false);
    EXPECT_EQ(child->GetVisualState() & 1, 0);

    NuColor colour{};
    // PaintStyle returns the index as blue and the state as green, so the checks show what the
    // control handed to the style.
    child->GetStdColor(colour, 7);
    EXPECT_EQ(colour.blue, 7);
    EXPECT_EQ(colour.green, child->GetVisualState());

    child->SetFont(3);
    child->GetStyleFont();
    EXPECT_EQ(style->lastFont, 3);
    NuStyleBitmapDrawer drawer(child);
    drawer.GetStdFont(-1);
    EXPECT_EQ(style->lastFont, 3) << "-1 is the control's own font";
    EXPECT_EQ(drawer.GetTextShadow(), 0);
    child->GetFlags().textShadow = true;
    NuStyleBitmapDrawer shadowed(child);
    EXPECT_EQ(shadowed.GetTextShadow(), 77);
}

TEST_F(PaintedWindow, AWindowBackgroundBitmapIsCopiedWhole) {
    NuBitmap background;
    background.Create(NuSize{100, 60}, false);
    background.Fill(NuColor{10, 20, 30, 255});
    // Set before opening so that the first paint already uses it. The pixel read below, column 90
    // of row 50, lies outside child, and 30, 20, 10 in hex are 1E, 14, 0A.
    root.SetBackgroundBitmap(&background);
    OpenAndPaint();
    const NuBitmap* screen = system->GetScreenSnapshot(root);
    ASSERT_NE(screen, nullptr);
    // Blue in the low byte.
    EXPECT_EQ(screen->GetRow(50)[90] & 0xFFFFFFu, 0x1E140Au);
    // The bitmap is local while root belongs to the fixture and outlives it, so the pointer must
    // be taken back here.
    root.SetBackgroundBitmap(nullptr);
}

TEST(HelpMark, StaysOnlyWhereThereIsHelp) {
    struct Case {
        bool ownHelp;
        bool selfContained;
        bool namedButton;
        bool childHelp;
        bool childVisible;
        bool kept;
    };
    // Own help, a named caption button or a visible child with help is enough to keep the mark; a
    // hidden child does not count. In the last row selfContainedHelp overrides both the button and
    // the child.
    const Case cases[] = {
        {false, false, false, false, true, false}, {true, false, false, false, true, true},
        {false, false, true, false, true, true},   {false, false, false, true, true, true},
        {false, false, false, true, false, false}, {false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        NuControl control;
        if (c.ownHelp)
            control.SetHelp(NuString("help"));
        control.GetFlags().selfContainedHelp = c.selfContained;
        if (c.namedButton)
            control.AddStateObject(new NuCaptionButton(NuString("pin"), true));
        auto* child = new NuControl(&control);
        if (c.childHelp)
            child->SetHelp(NuString("child help"));
        child->SetVisible(c.childVisible);
        // Runs once the case is fully set up, since the mark read below reflects the state at this
        // call.
        control.UpdateHelpMark();
        EXPECT_EQ((control.GetShowHelp() & NuControl::kShowHelp) != 0, c.kept)
            << c.ownHelp << c.selfContained << c.namedButton << c.childHelp << c.childVisible;
    }
}
