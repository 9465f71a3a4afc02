/*
 * Checks single pixels of a painted pad against blends computed through the same drawer, and
 * drives the running pad with posted mouse messages. A posted message takes effect after the step
 * that sent it has returned, so a step checks the result of the one before and then posts the next
 * message; reordering the steps breaks the checks. The steps share local variables of the test and
 * the host's automation log, which is cleared right before a message whose effect on the
 * parameters is to be seen.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effect/abcd_editor.h"
#include "tests/effect/morph_product.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/button.h"
#include "ui/controls/static.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/files/message_dialog.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/window/message_loops.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window_system.h"

// The A/B/C/D pad as a window: its picture in the default style, and its
// modal run with the mouse, OK, Cancel and the question going through the
// window system and the installed dialogs.

namespace {

using Pad = NuKorvellAudioEffectPlugin::ABCDEditor;
using SlotSettings = NuMorphSlotSettings;

// Clears the top byte, so two pixels that differ in alpha alone compare as equal.
uint32_t Rgb(uint32_t pixel) { return pixel & 0x00FFFFFFu; }

// The rasterizer's blend of a colour over one pixel: the oracle of every
// translucent key pixel.
uint32_t BlendOver(uint32_t under, const NuColor& colour) {
    NuBitmap one(NuSize{1, 1}, false);
    // Callers pass a pixel stripped of its alpha, so it is made opaque again before the blend. The
    // right and bottom of a rectangle are inclusive, which is why 0, 0, 0, 0 below fills the one
    // pixel.
    one.GetRow(0)[0] = under | 0xFF000000u;
    NuDrawerToNuBitmap drawer(&one);
    drawer.FillRectangle(NuRect{0, 0, 0, 0}, colour, kNuColorOpAlphablend);
    return Rgb(one.GetRow(0)[0]);
}

// Scales the colour's own alpha by alpha / 256. The added one lets 255 count as a full 256: an
// opaque colour with 80 gives (256 * 80) >> 8 = 80, and one of alpha 127 gives 40. The factor has
// to stay below 256, where an opaque colour would wrap to 0 in the cast.
NuColor WithAlpha(NuColor colour, uint32_t alpha) {
    colour.alpha = static_cast<uint8_t>(((static_cast<uint32_t>(colour.alpha) + 1) * alpha) >> 8);
    return colour;
}

// Blends into the back buffer round once more than the oracle's opaque
// pixel: a channel may differ by one either way.
::testing::AssertionResult Blended(uint32_t actual, uint32_t expected) {
    for (int32_t shift = 0; shift < 24; shift += 8) {
        // Both channels are widened to signed values so that their difference can go below zero.
        // The loop stops before the alpha byte.
        const int32_t a = static_cast<int32_t>((actual >> shift) & 0xFF);
        const int32_t e = static_cast<int32_t>((expected >> shift) & 0xFF);
        if (a - e > 1 || e - a > 1)
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

// Packs x into the low and y into the high 16 bits: (10, 20) becomes 0x0014000A. The masks keep
// the sign bits of a negative coordinate out of the other half, so x = -4 is carried as 0xFFFC.
intptr_t PointParameter(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF));
}

// Mouse input as the system sends it, posted to the window's queue.
void PostMouse(NuWindow& window, uint32_t message, int32_t x, int32_t y, uintptr_t buttons) {
    // Posting needs an installed window system that is also a message queue. The assertion ends
    // just this helper, so the calling step would run on without its message.
    NuMessageQueue* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
    ASSERT_NE(queue, nullptr);
    queue->Post(window.GetNativeHandle(), message, buttons, PointParameter(x, y));
}
// Windows' own numbers for WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, and for the MK_LBUTTON
// flag that goes with a held button.
constexpr uint32_t kMouseMoveMessage = 0x200;
constexpr uint32_t kLeftDownMessage = 0x201;
constexpr uint32_t kLeftUpMessage = 0x202;
constexpr uintptr_t kLeftButtonHeld = 1;

// A script step's own code, as a function the modal script can call.
using PadStep = std::function<void(Pad& pad)>;
// The script takes a plain function and a pointer, so the step travels as the context. The PadStep
// has to outlive the modal run, because the pointer is followed when the loop reaches the step.
void RunPadStep(NuWindow& window, void* context) {
    Pad* pad = dynamic_cast<Pad*>(&window);
    ASSERT_NE(pad, nullptr);
    (*static_cast<PadStep*>(context))(*pad);
}

// The message box's text, read inside its loop.
void ReadQuestion(NuWindow& window, void* context) {
    NuControl* info = NuModalScript::FindControl(window, NuString("Info"));
    ASSERT_NE(info, nullptr);
    NuContentDataRef content;
    static_cast<NuControlContent*>(info)->GetContent(content);
    *static_cast<NuString*>(context) = content->GetText();
}

// A click on the message box's button: 0 "Yes", 1 "No".
void ClickAnswer(NuWindow& window, void* context) {
    // The index is read through the pointer at the moment of the click, so the caller's variable
    // has to live until the script is done.
    auto* box = dynamic_cast<NuMessageDialogWindow*>(&window);
    ASSERT_NE(box, nullptr);
    NuModalScript::PostClick(window, *box->GetButton(*static_cast<int32_t*>(context)));
}

class PadWindowTest : public NuEffectWindowTest {
protected:
    // A skip in the base SetUp returns from that function alone, so it is asked for here before an
    // instance is made.
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        if (!IsSkipped())
            MakeInstance(DescribeMorphProduct);
    }

    void SetAll(const SlotSettings& values) { NuSetMorphParameters(*plugin_, values); }
    SlotSettings Current() { return NuMorphParameters(*plugin_); }
    // Gives slots 0 to 3 the corner values A to D and leaves slot "open" selected. SetAll writes
    // to the slot selected at the time, so SelectSlot has to come first.
    void FillPadSlots(int32_t open) {
        for (int32_t s = 0; s < 4; ++s) {
            plugin_->SelectSlot(s);
            SetAll(kSlots[s]);
        }
        // Passing through slot 7 makes sure slot 3 is left after its values were set, whichever
        // slot is opened next.
        plugin_->SelectSlot(7);
        plugin_->SelectSlot(open);
    }
    // The window painted on the window system.
    std::unique_ptr<NuBitmap> Capture(Pad& pad) {
        // A failed render is reported and the bitmap still handed over, because the fatal ASSERT
        // form needs a function that returns void.
        auto image = std::make_unique<NuBitmap>();
        EXPECT_TRUE(windows_.GetSystem().RenderToBitmap(pad, *image));
        return image;
    }

    // The first value is 0 at A and C and 1 at B and D, so morphed it equals the horizontal
    // position. The second differs in the four corners and depends on both directions; the last
    // two are equal everywhere and stay constant.
    const std::array<SlotSettings, 4> kSlots{{{0.0, 0.2, 0.3, 0.5},
                                              {1.0, 0.4, 0.3, 0.5},
                                              {0.0, 0.6, 0.3, 0.5},
                                              {1.0, 1.0, 0.3, 0.5}}};

};

TEST_F(PadWindowTest, ThePictureShowsTheGridTheCornerLettersAndTheCursor) {
    // The window around a pad of 300 x 300 pixels, measured on one at its
    // own size.
    int32_t width = 0;
    int32_t height = 0;
    {
        Pad measured(nullptr, *plugin_);
        measured.GetFlags().autoSaveState = false;
        measured.Open();
        windows_.Pump();
        const NuRect laid = measured.GetClientRect();
        // What the window adds around the pad is its width less the client width, and 300 goes on
        // top. A window 520 wide with a client of 480 gives 520 + 300 - 480 = 340. The client
        // edges are inclusive, hence the + 1.
        width = measured.GetWidth() + 300 - (laid.right - laid.left + 1);
        height = measured.GetHeight() + 300 - (laid.bottom - laid.top + 1);
        measured.Hide();
    }
    Pad pad(nullptr, *plugin_);
    pad.GetFlags().autoSaveState = false;
    pad.GetFlags().adaptSize = false;
    pad.SetWindowSizeSet(true);
    // The size is set before Open, with adaptSize off. The offsets used further down count in a
    // pad of 300 pixels, so the two assertions on the client area stop the test if the size did
    // not hold.
    pad.SetSize(width, height);
    pad.Open();
    windows_.Pump();
    const NuRect r = pad.GetClientRect();
    ASSERT_EQ(r.right - r.left + 1, 300);
    ASSERT_EQ(r.bottom - r.top + 1, 300);
    // The OK and Cancel buttons are below the pad.
    ASSERT_NE(pad.GetButtons().ok, nullptr);
    ASSERT_NE(pad.GetButtons().cancel, nullptr);
    EXPECT_GT(pad.GetButtons().ok->GetPositionInRoot().y, r.bottom);
    EXPECT_GT(pad.GetButtons().cancel->GetPositionInRoot().y, r.bottom);

    NuStyleBitmapDrawer palette(&pad);
    const NuColor grid = WithAlpha(palette.GetStdColor(7), 80);
    const NuColor cursor = palette.GetStdColor(1);
    const NuColor fill = WithAlpha(cursor, 60);

    // What lies under the pad's drawing.
    pad.GetFlags().noPaintContent = true;
    const auto underImage = Capture(pad);
    const NuBitmap& under = *underImage;
    // The flag goes back at once, since a later capture with it set would show the background
    // again instead of the pad.
    pad.GetFlags().noPaintContent = false;
    auto at = [](const NuBitmap& image, int32_t x, int32_t y) { return Rgb(image.GetRow(y)[x]); };

    struct Position {
        double x, y;
        const char* name;
    };
    const Position positions[] = {{0, 0, "A"}, {1, 0, "B"}, {0, 1, "C"}, {1, 1, "D"}, {0.5, 0.5, "centre"}};
    // With the cursor far from a point, the point shows the grid alone.
    pad.SetPosition(0.5, 0.5);
    const auto centredImage = Capture(pad);
    const NuBitmap& centred = *centredImage;
    pad.SetPosition(0.0, 0.0);
    const auto corneredImage = Capture(pad);
    const NuBitmap& cornered = *corneredImage;

    for (const Position& position : positions) {
        SCOPED_TRACE(position.name);
        pad.SetPosition(position.x, position.y);
        const auto captured = Capture(pad);
        const NuBitmap& image = *captured;
        ASSERT_FALSE(image.IsEmpty());
        const int32_t midX = (r.left + r.right) / 2;
        const int32_t midY = (r.top + r.bottom) / 2;
        // Diagonals and centre lines, away from the cursor and the corners.
        const NuPoint lines[] = {{r.left + 60, r.top + 60},   {r.right - 60, r.top + 60}, {r.left + 230, r.top + 230},
                                 {r.left + 60, r.bottom - 60}, {midX, r.top + 40},         {midX, r.bottom - 40},
                                 {r.left + 40, midY},          {r.right - 40, midY}};
        // Each point lies on one grid line, well away from the centre where they cross, so a
        // single blend of the grid colour is expected.
        for (const NuPoint& p : lines)
            EXPECT_TRUE(Blended(at(image, p.x, p.y), BlendOver(at(under, p.x, p.y), grid))) << p.x << ", " << p.y;
        // Beside the lines the pad shows what is under it.
        EXPECT_EQ(at(image, r.left + 40, r.top + 100), at(under, r.left + 40, r.top + 100));
        // At row 100 the diagonals pass columns 100 and 199 and the centre line column 149, so
        // columns 40 and 269 are untouched and have to match exactly.
        EXPECT_EQ(at(image, r.right - 30, r.top + 100), at(under, r.right - 30, r.top + 100));

        // The corner squares, 16 x 16, each with its letter in black.
        const NuRect squares[] = {{r.left, r.top, r.left + 15, r.top + 15},
                                  {r.right - 15, r.top, r.right, r.top + 15},
                                  {r.left, r.bottom - 15, r.left + 15, r.bottom},
                                  {r.right - 15, r.bottom - 15, r.right, r.bottom}};
        const bool cursorInCorner = position.x != 0.5;
        for (int32_t k = 0; k < 4; ++k) {
            const NuRect& s = squares[k];
            // The index counts A, B, C, D as x + 2 * y: D at (1, 1) gives 3. The centre would give
            // 1.5 and be cut to 1, naming B by mistake, so cursorInCorner is tested first.
            const bool covered = cursorInCorner && k == static_cast<int32_t>(position.x + 2 * position.y);
            // The cursor tints the corner it stands on, so that square is read from the picture
            // with the cursor in the centre.
            const NuBitmap& plain = covered ? centred : image;
            // Its outer corner pixel off the diagonal, inside the square.
            const int32_t ex = k % 2 == 0 ? s.left + 14 : s.right - 14;
            const int32_t ey = k < 2 ? s.top + 1 : s.bottom - 1;
            EXPECT_TRUE(Blended(at(plain, ex, ey), BlendOver(at(under, ex, ey), grid))) << "square " << k;
            // Just outside it nothing is drawn.
            const int32_t ox = k % 2 == 0 ? s.right + 1 : s.left - 1;
            // Column 16 from the pad's edge, next to a square that ends at column 15, so this pins
            // the square's width.
            EXPECT_EQ(at(plain, ox, ey), at(under, ox, ey)) << "beside square " << k;
            // Starts at the channel sum of white, 765, and keeps the minimum over the inner 12 x
            // 12 pixels. Smoothed glyph edges do not matter, as one nearly black pixel is enough.
            int32_t darkest = 3 * 255;
            for (int32_t y = s.top + 2; y <= s.bottom - 2; ++y)
                for (int32_t x = s.left + 2; x <= s.right - 2; ++x) {
                    const uint32_t v = at(plain, x, y);
                    const int32_t sum = static_cast<int32_t>((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF));
                    darkest = sum < darkest ? sum : darkest;
                }
            // Fully covered glyph pixels are black.
            EXPECT_LT(darkest, 40) << "the letter of square " << k;
        }

        // The cursor: translucent disc, outline and dot over what is there.
        const NuPoint c = pad.GetCursorCentre();
        // The reference needs the same grid without the cursor on this spot: a corner is compared
        // with the centred picture, the centre with the cornered one.
        const NuBitmap& without = cursorInCorner ? centred : cornered;
        const NuPoint inside[] = {{c.x + 3, c.y + 4}, {c.x - 4, c.y - 3}, {c.x + 5, c.y - 1}};
        for (const NuPoint& p : inside) {
            // With the cursor near an edge a sample can fall outside the pad, where no disc pixel
            // is expected.
            if (p.x < r.left || p.y < r.top || p.x > r.right || p.y > r.bottom)
                continue;
            EXPECT_TRUE(Blended(at(image, p.x, p.y), BlendOver(at(without, p.x, p.y), fill))) << p.x << ", " << p.y;
        }
        // The dot goes over the disc, so the blends are nested in painting order.
        EXPECT_TRUE(Blended(at(image, c.x, c.y), BlendOver(BlendOver(at(without, c.x, c.y), fill), cursor)));
        if (c.x + 8 <= r.right) {
            EXPECT_NE(at(image, c.x + 8, c.y), at(without, c.x + 8, c.y)) << "the outline";
        }
        // The pixel 8 to the right has changed and the one 10 to the right has not, which bounds
        // the cursor's radius.
        if (c.x + 10 <= r.right) {
            EXPECT_EQ(at(image, c.x + 10, c.y), at(without, c.x + 10, c.y)) << "beyond the cursor";
        }
    }
    // The expected colours rest on this: with alpha 255 the disc is blended at exactly 60 and the
    // dot covers fully.
    EXPECT_EQ(palette.GetStdColor(1).alpha, 255);
    pad.Hide();
}

TEST_F(PadWindowTest, TheMouseMorphsAndDragsAndCancelRestoresTheStateBytes) {
    FillPadSlots(5);
    const SlotSettings before{0.9, 0.8, 0.7, 0.6};
    SetAll(before);
    // Taken after the open slot got values that differ from the four corners, so a morph that is
    // not undone shows in the bytes.
    const std::string state = SaveState(*plugin_);
    NuPoint pressed;
    NuPoint moved;
    double width = 0.0;
    double height = 0.0;
    // A click beside the cursor at (0.25, 0.5) of the pad.
    PadStep press = [&](Pad& pad) {
        const NuRect inner = pad.GetInnerRect();
        width = inner.right - inner.left + 1;
        height = inner.bottom - inner.top + 1;
        // A quarter and a half of the pad have to be whole pixels for the exact comparisons in the
        // next step. A width of 302 would put the click at 75 / 302 = 0.248 instead of 0.25.
        ASSERT_EQ(static_cast<int32_t>(width) % 4, 0);
        ASSERT_EQ(static_cast<int32_t>(height) % 2, 0);
        pressed = NuPoint{inner.left + static_cast<int32_t>(width) / 4, inner.top + static_cast<int32_t>(height) / 2};
        host_.automation.clear();
        PostMouse(pad, kLeftDownMessage, pressed.x, pressed.y, kLeftButtonHeld);
    };
    PadStep releaseClick = [&](Pad& pad) {
        EXPECT_EQ(pad.GetPositionX(), 0.25);
        EXPECT_EQ(pad.GetPositionY(), 0.5);
        EXPECT_TRUE(pad.IsDragging());
        EXPECT_NEAR(plugin_->GetParameter(0), 0.25, 1e-12);
        // Along the top 0.2 + 0.25 * (0.4 - 0.2) = 0.25, along the bottom 0.6 + 0.25 * (1.0 - 0.6)
        // = 0.7, and halfway between them 0.475.
        EXPECT_NEAR(plugin_->GetParameter(1), 0.475, 1e-12);
        EXPECT_FALSE(host_.automation.empty());
        PostMouse(pad, kLeftUpMessage, pressed.x, pressed.y, 0);
    };
    // Grabbed off its centre, the cursor follows the mouse by that offset.
    NuPoint grabbed;
    PadStep grab = [&](Pad& pad) {
        EXPECT_FALSE(pad.IsDragging());
        const NuPoint c = pad.GetCursorCentre();
        // Five right and three up is still within the cursor, so this press grabs it and does not
        // make it jump.
        grabbed = NuPoint{c.x + 5, c.y - 3};
        host_.automation.clear();
        PostMouse(pad, kLeftDownMessage, grabbed.x, grabbed.y, kLeftButtonHeld);
    };
    PadStep drag = [&](Pad& pad) {
        EXPECT_TRUE(pad.IsDragging());
        EXPECT_EQ(pad.GetGrabOffset().x, 5);
        EXPECT_EQ(pad.GetGrabOffset().y, -3);
        EXPECT_EQ(pad.GetPositionX(), 0.25);
        // Grabbing alone moves nothing and sends no automation; the log was cleared just before
        // the press.
        EXPECT_TRUE(host_.automation.empty());
        moved = NuPoint{grabbed.x + 57, grabbed.y - 71};
        PostMouse(pad, kMouseMoveMessage, moved.x, moved.y, kLeftButtonHeld);
    };
    PadStep release = [&](Pad& pad) {
        const NuPoint c = pad.GetCursorCentre();
        EXPECT_EQ(c.x + pad.GetGrabOffset().x, moved.x);
        EXPECT_EQ(c.y + pad.GetGrabOffset().y, moved.y);
        // The press offset cancels out, leaving the bare mouse travel. For a pad 400 wide that is
        // (100 + 57) / 400 = 0.3925.
        EXPECT_NEAR(pad.GetPositionX(), (width / 4 + 57) / width, 1e-12);
        EXPECT_NEAR(pad.GetPositionY(), (height / 2 - 71) / height, 1e-12);
        EXPECT_FALSE(host_.automation.empty());
        PostMouse(pad, kLeftUpMessage, moved.x, moved.y, 0);
    };
    PadStep released = [&](Pad& pad) { EXPECT_FALSE(pad.IsDragging()); };
    {
        NuModalScript script;
        const NuString id("ABCDEditor");
        script.Call(id, RunPadStep, &press)
            .Call(id, RunPadStep, &releaseClick)
            .Call(id, RunPadStep, &grab)
            .Call(id, RunPadStep, &drag)
            .Call(id, RunPadStep, &release)
            .Call(id, RunPadStep, &released)
            .Click(id, NuString("cancelbutton"));
        // The modal loop runs inside this call, so the script has to be set up before it and must
        // end with a click that closes the pad.
        plugin_->OnPresetMorph();
        EXPECT_TRUE(script.IsDone());
        EXPECT_EQ(script.GetLoopWindows(), std::vector<NuString>{NuString("ABCD morphing")});
    }
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(SaveState(*plugin_), state);
}

TEST_F(PadWindowTest, OkOnSlotCAsksAndYesMakesSlotECurrentWithoutALoad) {
    FillPadSlots(4);
    SetAll(SlotSettings{0.05, 0.05, 0.05, 0.05});
    plugin_->SelectSlot(2);
    // Slot E holds 0.05 throughout, unlike any corner, so loading it after the answer would show
    // in the parameters.
    const std::string storedE = DocumentBytes(plugin_->GetSlot(4));
    SlotSettings morphed{};
    PadStep press = [&](Pad& pad) {
        const NuRect inner = pad.GetInnerRect();
        // The click lies outside the pad, right of and above it, and is held to the nearest corner
        // (1, 0), which is B.
        PostMouse(pad, kLeftDownMessage, inner.right + 5, inner.top - 5, kLeftButtonHeld);
        PostMouse(pad, kLeftUpMessage, inner.right + 5, inner.top - 5, 0);
    };
    PadStep look = [&](Pad&) { morphed = Current(); };
    NuString question;
    int32_t yes = 0;
    {
        NuModalScript script;
        const NuString id("ABCDEditor");
        script.Call(id, RunPadStep, &press)
            .Call(id, RunPadStep, &look)
            .Click(id, NuString("okbutton"))
            .Call(NuString("Question"), ReadQuestion, &question)
            .Call(NuString("Question"), ClickAnswer, &yes);
        plugin_->OnPresetMorph();
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(morphed, kSlots[1]);
    EXPECT_EQ(question.SubString(0, 30), NuString("Preset C is currently selected"));
    EXPECT_EQ(plugin_->GetCurrentSlot(), 4);
    EXPECT_EQ(plugin_->GetRequestedSlot(), 4);
    EXPECT_EQ(Current(), morphed);
    // E is current with the morphed values while its stored document is still the old one.
    EXPECT_EQ(DocumentBytes(plugin_->GetSlot(4)), storedE);
}

TEST_F(PadWindowTest, OpeningAndConfirmingWithoutAClickChangesNothing) {
    FillPadSlots(1);
    const std::string state = SaveState(*plugin_);
    {
        NuModalScript script;
        int32_t no = 1;
        script.Click(NuString("ABCDEditor"), NuString("okbutton")).Call(NuString("Question"), ClickAnswer, &no);
        plugin_->OnPresetMorph();
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(plugin_->GetCurrentSlot(), 1);
    // Slot B is open here and its question is answered with No. Merely showing the pad must not
    // write a morphed value, or the bytes would differ.
    EXPECT_EQ(SaveState(*plugin_), state);
}

TEST_F(PadWindowTest, TheCursorShapeComesThroughTheWindow) {
    Pad pad(nullptr, *plugin_);
    pad.GetFlags().autoSaveState = false;
    pad.Open();
    windows_.Pump();
    const NuPoint c = pad.GetCursorCentre();
    NuControl& control = pad;
    EXPECT_EQ(control.GetCursor(c.x, c.y), Pad::kCursorOverPadCursor);
    // Twenty pixels off in both directions is beyond the cursor's disc but not a drag, so neither
    // of the pad's two own shapes may come back.
    EXPECT_NE(control.GetCursor(c.x + 20, c.y + 20), Pad::kCursorOverPadCursor);
    EXPECT_NE(control.GetCursor(c.x + 20, c.y + 20), Pad::kCursorDragging);
    pad.Hide();
}

}  // namespace
