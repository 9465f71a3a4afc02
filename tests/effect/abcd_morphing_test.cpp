/*
 * Runs OnPresetMorph against a recording host and scripted dialogs. FillPadSlots stores known
 * settings in slots "A" to "D", then RunMorph installs a script that ShowModal calls with the open
 * pad; the script sends mouse events, checks pad and plugin, and returns the window's result. A
 * result of 1 confirms, which on slots "A" to "D" leads to the question about slot "E", while 0
 * and 2 cancel and bring the earlier settings back. Checks inside a script see the state while the
 * pad is open, those after RunMorph what remains.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "effect/abcd_editor.h"
#include "effect/effect_dialogs.h"
#include "tests/effect/morph_product.h"
#include "tests/effect/state_fixture.h"
#include "ui/window/window.h"

// A/B/C/D morphing: the pad over the first four settings slots, its value
// table and backup, the mix, the mouse handling and the flow of
// OnPresetMorph with its question.

namespace {

using Pad = NuKorvellAudioEffectPlugin::ABCDEditor;
constexpr int32_t kParameters = kMorphParameters;
using SlotSettings = NuMorphSlotSettings;

// Makes the pending interpolation reset accessible, so that a test can clear it and see a morph
// step set it again.
class MorphPlugin : public NuTestKorvellPlugin {
public:
    using NuTestKorvellPlugin::NuTestKorvellPlugin;
    using NuAudioPlugin::interpolationResetPending_;
};

// The modal window and the question box: the script drives the pad and
// gives the window's result.
class ScriptedDialogs : public NuEffectDialogs {
public:
    // Errors and questions are only recorded, so a test can check what would have been shown. The
    // progress calls and Sleep do nothing, so no test waits.
    void ShowError(const NuString& message, NuControl*) override { errors.push_back(message); }
    bool AskQuestion(const NuString& message, NuControl*, bool) override {
        questions.push_back(message);
        return answer;
    }
    // Runs the script while OnPresetMorph is waiting for the window, which is why scripts may
    // capture a test's locals by reference. The interface passes a plain control, so the pad is
    // recovered with a dynamic cast. Without a pad or a script the result is 0, a cancelled
    // window.
    int32_t ShowModal(NuControl& window, NuControl*) override {
        ++modalCount;
        Pad* pad = dynamic_cast<Pad*>(&window);
        EXPECT_NE(pad, nullptr);
        return pad != nullptr && script ? script(*pad) : 0;
    }
    void OpenProgress(const NuString&, double, NuControl*) override {}
    void AdvanceProgress(double) override {}
    void CloseProgress() override {}
    void Sleep(uint32_t) override {}

    std::function<int32_t(Pad&)> script;
    bool answer = false;
    int32_t modalCount = 0;
    std::vector<NuString> questions;
    std::vector<NuString> errors;
};

NuSystemEvent Mouse(int32_t kind, int32_t x, int32_t y) {
    NuSystemEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

// The three helpers return what ProcessEvent returns: true if the pad took the event, false if it
// left it to the window.
bool Down(Pad& pad, int32_t x, int32_t y) { return pad.ProcessEvent(Mouse(Pad::kLeftButtonDown, x, y)); }
bool Move(Pad& pad, int32_t x, int32_t y) { return pad.ProcessEvent(Mouse(Pad::kMouseMove, x, y)); }
bool Up(Pad& pad, int32_t x, int32_t y) { return pad.ProcessEvent(Mouse(Pad::kLeftButtonUp, x, y)); }

// The pixel of a pad position on the 300 x 300 pad (inner width 284).
int32_t PixelOf(double position) { return 8 + static_cast<int32_t>(position * 284.0); }

// Tests compare the question as a whole, so every character counts, markup included. Only the slot
// letter varies.
NuString QuestionNaming(const char* letter) {
    NuString text("Preset ");
    text += letter;
    text += " is currently selected, which means that the changes you have made using ABCD morphing will replace "
            "it. ABCD morphing uses presets A,B,C and D, so next time you use it you would be morphing different "
            "presets, because you are going to change one of them.<p><p><b>Would you like to select preset E, so "
            "that the ABCD settings will be preseved?";
    return text;
}

class AbcdMorphingTest : public NuEffectEditionTest {
protected:
    void SetUp() override {
        NuEffectEditionTest::SetUp();
        // Configure has to be set before the plugin is initialised, because InitializeWith creates
        // the product that it describes.
        NuEffectTestProduct::Configure = DescribeMorphProduct;
        plugin_ = std::make_unique<MorphPlugin>(Edition());
        plugin_->InitializeWith(GetParam() ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        // The layer adds its preset triggers after the four.
        ASSERT_EQ(plugin_->GetTotalParameterCount(), kParameters + 2);
        PrepareStereo(*plugin_);
        plugin_->SetHostAdapter(&host_);
        previousDialogs_ = NuSetEffectDialogs(&dialogs_);
    }
    void TearDown() override {
        // The dialogs are a member of this fixture, so the global pointer to them is put back
        // before they go away.
        NuSetEffectDialogs(previousDialogs_);
        // plugin_ is declared before host_, so without this reset the host adapter would be
        // destroyed first while the plugin still refers to it.
        plugin_.reset();
        NuEffectEditionTest::TearDown();
    }

    void SetAll(const SlotSettings& values) { NuSetMorphParameters(*plugin_, values); }
    SlotSettings Current() { return NuMorphParameters(*plugin_); }
    // Stores the settings of slots "A" to "D" and selects `open`.
    void FillPadSlots(const std::array<SlotSettings, 4>& slots, int32_t open) {
        // Setting parameters changes only the current settings. They reach a slot when the plugin
        // switches away from it, so each turn of the loop stores the slot before.
        for (int32_t s = 0; s < 4; ++s) {
            plugin_->SelectSlot(s);
            SetAll(slots[s]);
        }
        // The detour stores slot "D". It also makes the next selection a real switch when `open`
        // is 3, which would otherwise be selected already.
        plugin_->SelectSlot(7);
        plugin_->SelectSlot(open);
        ASSERT_EQ(plugin_->GetCurrentSlot(), open);
    }
    // Runs OnPresetMorph with a script; what the host received before the
    // pad was shown is dropped.
    void RunMorph(std::function<int32_t(Pad&)> script) {
        // The clearing sits inside the script because building the pad comes before it. What the
        // host has recorded afterwards therefore stems from the pad's own steps.
        dialogs_.script = [this, script](Pad& pad) {
            host_.automation.clear();
            return script(pad);
        };
        plugin_->OnPresetMorph();
    }
    // Indices in the order of sending, so a comparison checks order and repeats as well as which
    // parameters were sent.
    std::vector<int32_t> SentIndices() const {
        std::vector<int32_t> indices;
        for (const auto& sent : host_.automation)
            indices.push_back(sent.first);
        return indices;
    }

    // Each row is a slot, each column a parameter. P0 is 0 on the left and 1 on the right, so its
    // mix equals the pad's x. P1 differs in all four corners, P2 in none. P3 differs by 4e-6
    // between left and right, too little for the pad to set or send it.
    const std::array<SlotSettings, 4> kDistinct{{{0.0, 0.2, 0.3, 0.5},
                                                 {1.0, 0.4, 0.3, 0.500004},
                                                 {0.0, 0.6, 0.3, 0.5},
                                                 {1.0, 1.0, 0.3, 0.500004}}};

    std::unique_ptr<MorphPlugin> plugin_;
    NuRecordingHostAdapter host_;
    ScriptedDialogs dialogs_;
    NuEffectDialogs* previousDialogs_ = nullptr;
};

TEST_P(AbcdMorphingTest, ThePadIsAWindowOfItsOwnWithTheValueTableOfTheFourSlots) {
    FillPadSlots(kDistinct, 0);
    RunMorph([&](Pad& pad) {
        EXPECT_EQ(pad.GetIdentifier(), NuString("ABCDEditor"));
        EXPECT_EQ(pad.GetParent(), nullptr);
        // Checked with EXPECT and an if, since a fatal assertion cannot return from a script that
        // has to deliver a result.
        NuWindow* window = pad.GetOwnWindow();
        EXPECT_NE(window, nullptr);
        if (window != nullptr) {
            EXPECT_EQ(window->GetCaption(), NuString("ABCD morphing"));
        }
        EXPECT_EQ(pad.GetMinClientWidth(), 300);
        EXPECT_EQ(pad.GetMinClientHeight(), 300);
        EXPECT_FALSE(pad.IsDragging());

        const NuArray<Pad::SlotValues>& table = pad.GetValueTable();
        EXPECT_EQ(table.GetCount(), plugin_->GetTotalParameterCount());
        // The second bound keeps the loop inside a table that came out too short, as the failed
        // count check above does not stop the script. The layer's two triggers are in the count
        // but not compared.
        for (int32_t p = 0; p < kParameters && p < table.GetCount(); ++p) {
            EXPECT_NEAR(table[p].a, kDistinct[0][p], 1e-12) << p;
            EXPECT_NEAR(table[p].b, kDistinct[1][p], 1e-12) << p;
            EXPECT_NEAR(table[p].c, kDistinct[2][p], 1e-12) << p;
            EXPECT_NEAR(table[p].d, kDistinct[3][p], 1e-12) << p;
        }
        // Building the table went through the four slots and back.
        for (int32_t p = 0; p < kParameters; ++p)
            EXPECT_NEAR(plugin_->GetParameter(p), kDistinct[0][p], 1e-12) << p;
        return 0;
    });
    EXPECT_EQ(dialogs_.modalCount, 1);
}

TEST_P(AbcdMorphingTest, BuildingThePadIsFiveFullSettingsLoads) {
    FillPadSlots(kDistinct, 6);
    // Read after FillPadSlots, whose slot switches load settings too and would otherwise be
    // counted.
    const int32_t before = plugin_->TestProduct()->initCount;
    int32_t during = -1;
    RunMorph([&](Pad&) {
        during = plugin_->TestProduct()->initCount;
        return 1;
    });
    // Slots "A" to "D", then the backup: each runs the processing set-up.
    EXPECT_EQ(during - before, 5);
    // Confirming without a click loads nothing more.
    EXPECT_EQ(plugin_->TestProduct()->initCount, during);
}

TEST_P(AbcdMorphingTest, TheCursorStartsAtTheCornerOfTheCurrentSlot) {
    // x grows to the right and y downwards: "A" is top left, "B" top right, "C" bottom left, "D"
    // bottom right. The slots from "E" on have no corner and start in the centre.
    const double expected[NuKorvellAudioEffectPlugin::kSlotCount][2] = {
        {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}};
    for (int32_t slot = 0; slot < NuKorvellAudioEffectPlugin::kSlotCount; ++slot) {
        plugin_->SelectSlot(slot);
        ASSERT_EQ(plugin_->GetCurrentSlot(), slot);
        RunMorph([&](Pad& pad) {
            EXPECT_EQ(pad.GetPositionX(), expected[slot][0]) << "slot " << slot;
            EXPECT_EQ(pad.GetPositionY(), expected[slot][1]) << "slot " << slot;
            return 0;
        });
    }
    // "B" at the top right: the cursor centre at the inner rectangle's edge.
    plugin_->SelectSlot(1);
    RunMorph([&](Pad& pad) {
        // The inner area is 300 - 2 * 8 = 284 pixels wide, so x = 1 lies at 8 + 284 = 292 and y =
        // 0 at 8.
        EXPECT_EQ(pad.GetCursorCentre().x, 292);
        EXPECT_EQ(pad.GetCursorCentre().y, 8);
        return 0;
    });
}

// a and b are the top corners, c and d the bottom ones. For {0.2, 0.4, 0.6, 1.0} in the centre,
// the top edge gives 0.3 and the bottom edge 0.8, so the mix is 0.55.
TEST_P(AbcdMorphingTest, TheMixIsBilinearOverTheFourCorners) {
    struct Case {
        Pad::SlotValues v;
        double x, y, expected;
    };
    const Case cases[] = {
        {{0.0, 1.0, 0.0, 1.0}, 0.25, 0.5, 0.25},
        {{0.0, 0.0, 1.0, 1.0}, 0.5, 0.5, 0.5},
        {{0.2, 0.4, 0.6, 1.0}, 0.5, 0.5, 0.55},
        {{0.1, 0.7, 0.3, 0.9}, 0.0, 0.0, 0.1},
        {{0.1, 0.7, 0.3, 0.9}, 1.0, 0.0, 0.7},
        {{0.1, 0.7, 0.3, 0.9}, 0.0, 1.0, 0.3},
        {{0.1, 0.7, 0.3, 0.9}, 1.0, 1.0, 0.9},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Pad::Mix(c.v, c.x, c.y), c.expected, 1e-15) << c.x << ", " << c.y;
    // Corners reproduce the slot exactly.
    const Pad::SlotValues odd{0.123456789, 0.987654321, 0.314159265, 0.271828182};
    // Compared without tolerance. A form such as a + x * (b - a) may round at x = 1 and miss b by
    // the last digit, so changing how Mix computes can fail here while the cases above still pass.
    EXPECT_EQ(Pad::Mix(odd, 0.0, 0.0), odd.a);
    EXPECT_EQ(Pad::Mix(odd, 1.0, 0.0), odd.b);
    EXPECT_EQ(Pad::Mix(odd, 0.0, 1.0), odd.c);
    EXPECT_EQ(Pad::Mix(odd, 1.0, 1.0), odd.d);
}

TEST_P(AbcdMorphingTest, AClickBesideTheCursorMorphsThereAndSendsExactlyTheMovedParameters) {
    FillPadSlots(kDistinct, 0);
    RunMorph([&](Pad& pad) {
        // Taken inside the script, so that resets made while building the pad do not count as part
        // of the click.
        const int32_t resets = plugin_->TestProduct()->resetCount;
        plugin_->interpolationResetPending_ = false;
        // The pixels are 8 + 71 = 79 and 8 + 142 = 150. Back on the pad, 71 / 284 is exactly 0.25,
        // which allows the exact comparison below. The cursor sits at (8, 8), far enough away for
        // the press to morph.
        EXPECT_TRUE(Down(pad, PixelOf(0.25), PixelOf(0.5)));
        EXPECT_EQ(pad.GetPositionX(), 0.25);
        EXPECT_EQ(pad.GetPositionY(), 0.5);
        EXPECT_EQ(plugin_->TestProduct()->resetCount, resets + 1);
        EXPECT_TRUE(plugin_->interpolationResetPending_);
        EXPECT_NEAR(plugin_->GetParameter(0), 0.25, 1e-12);
        // At y = 0.5 the step mixes 0.25 from the top edge (0.2 to 0.4) and 0.7 from the bottom
        // edge (0.6 to 1.0) to 0.475.
        EXPECT_NEAR(plugin_->GetParameter(1), 0.475, 1e-12);
        // P2 is equal everywhere; P3 moves by 1e-6 only.
        EXPECT_NEAR(plugin_->GetParameter(2), 0.3, 1e-12);
        // The mix for P3 is 0.500001, and the tolerance of 1e-12 would notice it. A change below
        // the threshold is thus not even written to the parameter, let alone sent.
        EXPECT_NEAR(plugin_->GetParameter(3), 0.5, 1e-12);
        EXPECT_EQ(SentIndices(), (std::vector<int32_t>{0, 1}));
        // The host must receive exactly the value the plugin holds after the step, so this
        // comparison has no tolerance.
        for (const auto& sent : host_.automation)
            EXPECT_EQ(sent.second, plugin_->GetParameter(sent.first));
        EXPECT_TRUE(Up(pad, PixelOf(0.25), PixelOf(0.5)));

        host_.automation.clear();
        EXPECT_TRUE(Down(pad, PixelOf(0.5), PixelOf(0.5)));
        EXPECT_NEAR(plugin_->GetParameter(0), 0.5, 1e-12);
        EXPECT_NEAR(plugin_->GetParameter(1), 0.55, 1e-12);
        // P3 now moves by 2e-6 from its slot value, still below the threshold.
        EXPECT_EQ(SentIndices(), (std::vector<int32_t>{0, 1}));
        EXPECT_TRUE(Up(pad, PixelOf(0.5), PixelOf(0.5)));

        // To the far corner "D": P3 has moved 4e-6 in all, yet each step
        // compares with the value it finds, so it is never sent.
        host_.automation.clear();
        // A press in the margin counts as well: (299, 299) lies on the control but outside the
        // inner area, and the position is clamped to (1, 1).
        EXPECT_TRUE(Down(pad, 299, 299));
        EXPECT_EQ(SentIndices(), (std::vector<int32_t>{0, 1}));
        EXPECT_NEAR(plugin_->GetParameter(3), 0.5, 1e-12);
        EXPECT_TRUE(Up(pad, 299, 299));
        return 0;
    });
}

// Mixing four equal values can leave rounding errors in the last digits. They stay below the
// threshold, so neither the press nor the drag reaches the host.
TEST_P(AbcdMorphingTest, FourEqualSlotsSendNothing) {
    const SlotSettings same{0.1, 0.2, 0.3, 0.4};
    FillPadSlots({same, same, same, same}, 0);
    RunMorph([&](Pad& pad) {
        EXPECT_TRUE(Down(pad, 150, 150));
        EXPECT_TRUE(Move(pad, 200, 40));
        EXPECT_TRUE(Move(pad, 20, 280));
        EXPECT_TRUE(Up(pad, 20, 280));
        EXPECT_TRUE(host_.automation.empty());
        for (int32_t p = 0; p < kParameters; ++p)
            EXPECT_NEAR(plugin_->GetParameter(p), same[p], 1e-12);
        // Confirming on slot "A" raises the question; the scripted answer is false by default, so
        // the slot stays.
        return 1;
    });
}

TEST_P(AbcdMorphingTest, OpeningAndConfirmingWithoutAClickChangesNothing) {
    FillPadSlots(kDistinct, 5);
    const SlotSettings before = Current();
    const std::string state = SaveState(*plugin_);
    int32_t resets = 0;
    RunMorph([&](Pad&) {
        // Resets caused by opening the pad are left out by reading the counter here. Only what
        // follows the confirmation is compared.
        resets = plugin_->TestProduct()->resetCount;
        return 1;
    });
    EXPECT_EQ(plugin_->TestProduct()->resetCount, resets);
    EXPECT_TRUE(host_.automation.empty());
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(SaveState(*plugin_), state);
}

TEST_P(AbcdMorphingTest, ClicksWithinEightPixelsOfTheCursorGrabItWithoutMorphing) {
    FillPadSlots(kDistinct, 0);
    // The limit of eight pixels holds for each axis by itself, so the corner (8, 8) still grabs
    // the cursor although it is more than eight pixels away in a straight line.
    const NuPoint offsets[] = {{0, 0}, {8, 8}, {-8, -8}, {8, -8}, {-8, 8}, {3, -5}};
    RunMorph([&](Pad& pad) {
        const NuPoint centre = pad.GetCursorCentre();
        EXPECT_EQ(centre.x, 8);
        EXPECT_EQ(centre.y, 8);
        const int32_t resets = plugin_->TestProduct()->resetCount;
        for (const NuPoint& offset : offsets) {
            EXPECT_TRUE(Down(pad, centre.x + offset.x, centre.y + offset.y));
            EXPECT_TRUE(pad.IsDragging());
            // The grab offset is the mouse position minus the cursor centre. A grab only records
            // it; position, parameters and host stay as they are.
            EXPECT_EQ(pad.GetGrabOffset().x, offset.x);
            EXPECT_EQ(pad.GetGrabOffset().y, offset.y);
            EXPECT_TRUE(Up(pad, centre.x + offset.x, centre.y + offset.y));
            EXPECT_FALSE(pad.IsDragging());
        }
        EXPECT_EQ(pad.GetPositionX(), 0.0);
        EXPECT_EQ(pad.GetPositionY(), 0.0);
        EXPECT_EQ(plugin_->TestProduct()->resetCount, resets);
        EXPECT_TRUE(host_.automation.empty());

        // One pixel further is beside it.
        EXPECT_TRUE(Down(pad, centre.x + 9, centre.y));
        // The press is at pixel 17, so x is (17 - 8) / 284. P0 follows x to about 0.03, well above
        // the threshold, and is sent.
        EXPECT_EQ(pad.GetPositionX(), 9.0 / 284.0);
        EXPECT_FALSE(host_.automation.empty());
        EXPECT_TRUE(Up(pad, centre.x + 9, centre.y));
        return 0;
    });
}

TEST_P(AbcdMorphingTest, DraggingKeepsTheGrabPointUnderTheMouseAndClampsToThePad) {
    FillPadSlots(kDistinct, 0);
    RunMorph([&](Pad& pad) {
        EXPECT_TRUE(Down(pad, 14, 5));  // on the cursor at (8, 8)
        EXPECT_EQ(pad.GetGrabOffset().x, 6);
        EXPECT_EQ(pad.GetGrabOffset().y, -3);

        // The grab offset (6, -3) is subtracted from the mouse, so the centre lands on pixel (79,
        // 150), position (0.25, 0.5).
        EXPECT_TRUE(Move(pad, PixelOf(0.25) + 6, PixelOf(0.5) - 3));
        EXPECT_EQ(pad.GetPositionX(), 0.25);
        EXPECT_EQ(pad.GetPositionY(), 0.5);
        EXPECT_NEAR(plugin_->GetParameter(0), 0.25, 1e-12);

        struct Clamp {
            int32_t x, y;
            double px, py;
        };
        // The offset is taken off before clamping. A mouse at (2, 2) puts the centre at (-4, 5),
        // before the inner area on both axes, so it ends at (0, 0). A mouse at (299, 299) gives
        // (293, 302), past 292 on both axes, so it ends at (1, 1).
        const Clamp clamps[] = {{-100, 1000, 0.0, 1.0}, {1000, -1000, 1.0, 0.0}, {2, 2, 0.0, 0.0},
                                {299, 299, 1.0, 1.0}};
        for (const Clamp& c : clamps) {
            EXPECT_TRUE(Move(pad, c.x, c.y));
            EXPECT_EQ(pad.GetPositionX(), c.px) << c.x << ", " << c.y;
            EXPECT_EQ(pad.GetPositionY(), c.py) << c.x << ", " << c.y;
        }
        EXPECT_NEAR(plugin_->GetParameter(1), 1.0, 1e-12);
        EXPECT_TRUE(Up(pad, 299, 299));

        // Not dragging: moves and presses outside are the window's own.
        const int32_t resets = plugin_->TestProduct()->resetCount;
        // After the release the pad lets a move pass. The control covers pixels 0 to 299, so -1
        // and 300 are the first positions outside it.
        EXPECT_FALSE(Move(pad, 100, 100));
        EXPECT_FALSE(Down(pad, -1, 100));
        EXPECT_FALSE(Down(pad, 300, 100));
        EXPECT_FALSE(Down(pad, 100, 300));
        EXPECT_FALSE(pad.ProcessEvent(Mouse(NuSystemEvent::kKeyDown, 100, 100)));
        EXPECT_FALSE(pad.IsDragging());
        EXPECT_EQ(pad.GetPositionX(), 1.0);
        EXPECT_EQ(plugin_->TestProduct()->resetCount, resets);
        return 0;
    });
}

TEST_P(AbcdMorphingTest, TheCursorKindFollowsTheDrag) {
    RunMorph([&](Pad& pad) {
        const NuPoint centre = pad.GetCursorCentre();
        EXPECT_EQ(pad.GetCursor(centre), Pad::kCursorOverPadCursor);
        // The cursor kind uses the same eight-pixel limit as the press, so the pointer shows
        // beforehand whether a press would grab or morph.
        EXPECT_EQ(pad.GetCursor(NuPoint{centre.x + 8, centre.y - 8}), Pad::kCursorOverPadCursor);
        EXPECT_EQ(pad.GetCursor(NuPoint{centre.x + 9, centre.y}), Pad::kWindowCursor);
        EXPECT_TRUE(Down(pad, centre.x, centre.y));
        // While dragging, the kind no longer depends on the position; (250, 250) is far from the
        // cursor.
        EXPECT_EQ(pad.GetCursor(NuPoint{250, 250}), Pad::kCursorDragging);
        EXPECT_TRUE(Up(pad, centre.x, centre.y));
        EXPECT_EQ(pad.GetCursor(NuPoint{250, 250}), Pad::kWindowCursor);
        return 0;
    });
    // The checks above compare names only. These two fix the numbers behind them.
    EXPECT_EQ(Pad::kCursorOverPadCursor, 9);
    EXPECT_EQ(Pad::kCursorDragging, 13);
}

TEST_P(AbcdMorphingTest, GeometryFollowsTheControlsSize) {
    RunMorph([&](Pad& pad) {
        // Leaves an inner area of 300 x 200, so a mix-up of width and height would show in the
        // checks below.
        pad.SetSize(316, 216);
        const NuRect inner = pad.GetInnerRect();
        EXPECT_EQ(inner.left, 8);
        EXPECT_EQ(inner.top, 8);
        // The right and bottom edges are inclusive: 8 + 300 - 1 = 307 and 8 + 200 - 1 = 207.
        EXPECT_EQ(inner.right, 307);
        EXPECT_EQ(inner.bottom, 207);
        pad.SetPosition(0.5, 0.5);
        EXPECT_EQ(pad.GetCursorCentre().x, 158);
        EXPECT_EQ(pad.GetCursorCentre().y, 108);
        pad.SetPosition(0.999, 0.001);
        EXPECT_EQ(pad.GetCursorCentre().x, 307);  // trunc(299.7) + 8
        // 0.001 * 200 is 0.2 and is cut to 0, so the centre stays on the edge at 8.
        EXPECT_EQ(pad.GetCursorCentre().y, 8);
        // Neither start value is a valid position, so an output that is not written shows up.
        double x = -1.0;
        double y = -1.0;
        // The reverse of GetCursorCentre: (158 - 8) / 300 = 0.5 and (58 - 8) / 200 = 0.25. Points
        // outside the inner area, as in the next call, are clamped to 0 or 1.
        pad.GetPadPosition(NuPoint{158, 58}, x, y);
        EXPECT_EQ(x, 0.5);
        EXPECT_EQ(y, 0.25);
        pad.GetPadPosition(NuPoint{-5, 500}, x, y);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 1.0);
        return 0;
    });
}

TEST_P(AbcdMorphingTest, CancelAfterDraggingRestoresEveryParameterAndTheState) {
    for (const int32_t result : {0, 2}) {
        // Filled anew in each round, because the first one leaves slot "B" holding other settings.
        FillPadSlots(kDistinct, 1);
        // Changed since the switch: the pad opens on these, not on slot B.
        const SlotSettings before{0.9, 0.8, 0.7, 0.6};
        SetAll(before);
        const std::string state = SaveState(*plugin_);
        RunMorph([&](Pad& pad) {
            EXPECT_TRUE(Down(pad, 20, 250));
            EXPECT_TRUE(Move(pad, 120, 30));
            EXPECT_TRUE(Up(pad, 120, 30));
            // Makes sure the drag really changed something; otherwise the restore below would
            // prove nothing.
            EXPECT_FALSE(host_.automation.empty());
            return result;
        });
        for (int32_t p = 0; p < kParameters; ++p)
            EXPECT_NEAR(plugin_->GetParameter(p), before[p], 1e-12) << "result " << result << ", P" << p;
        EXPECT_EQ(SaveState(*plugin_), state) << "result " << result;
        // The question belongs to confirming, so a cancelled window asks nothing even though "B"
        // is one of the pad's slots.
        EXPECT_TRUE(dialogs_.questions.empty());
        EXPECT_EQ(plugin_->GetCurrentSlot(), 1);
        // The current slot took the settings of the moment the pad opened.
        plugin_->SelectSlot(6);
        plugin_->SelectSlot(1);
        // Switching to slot 6 and back reloads slot "B" from what it has stored, so this reads the
        // slot and not the live settings.
        EXPECT_EQ(Current(), before);
    }
}

TEST_P(AbcdMorphingTest, OkOnSlotCAsksAndYesSelectsEWithoutLoading) {
    FillPadSlots(kDistinct, 4);
    const SlotSettings slotE{0.05, 0.05, 0.05, 0.05};
    SetAll(slotE);
    plugin_->SelectSlot(2);
    // Taken after the switch to "C", because leaving "E" is what stored its settings.
    const std::string storedE = DocumentBytes(plugin_->GetSlot(4));
    dialogs_.answer = true;
    RunMorph([&](Pad& pad) {
        EXPECT_TRUE(Down(pad, 299, 0));  // clamps to "B"
        EXPECT_TRUE(Up(pad, 299, 0));
        return 1;
    });
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(dialogs_.questions[0], QuestionNaming("C"));
    // Both the current and the requested slot are checked: a request still pending would load slot
    // "E" later and overwrite the morphed settings.
    EXPECT_EQ(plugin_->GetCurrentSlot(), 4);
    EXPECT_EQ(plugin_->GetRequestedSlot(), 4);
    // The morphed settings stay (P3 moved too little to be set); slot E's
    // stored ones were not loaded.
    const SlotSettings morphed{kDistinct[1][0], kDistinct[1][1], kDistinct[1][2], kDistinct[2][3]};
    for (int32_t p = 0; p < kParameters; ++p)
        EXPECT_NEAR(plugin_->GetParameter(p), morphed[p], 1e-12) << p;
    EXPECT_EQ(DocumentBytes(plugin_->GetSlot(4)), storedE);
    // Slot C keeps what it held.
    plugin_->SelectSlot(2);
    for (int32_t p = 0; p < kParameters; ++p)
        EXPECT_NEAR(plugin_->GetParameter(p), kDistinct[2][p], 1e-12) << p;
}

TEST_P(AbcdMorphingTest, NoKeepsTheSlotAndOnlyTheSlotsAToDAreAskedAbout) {
    struct Case {
        int32_t slot;
        size_t questions;
    };
    // Slots 0 and 3 are the ends of the range that is asked about; 5 and 7 lie beyond it.
    const Case cases[] = {{0, 1}, {3, 1}, {5, 0}, {7, 0}};
    for (const Case& c : cases) {
        // Filled again for each case, since a declined question leaves the morphed settings in the
        // slot of the case before.
        FillPadSlots(kDistinct, c.slot);
        dialogs_.questions.clear();
        dialogs_.answer = false;
        SlotSettings morphed{};
        RunMorph([&](Pad& pad) {
            // The press at (79, 150) is at least 71 pixels from the starting cursor in every case,
            // whether that is a corner or the centre, so it always morphs.
            EXPECT_TRUE(Down(pad, PixelOf(0.25), PixelOf(0.5)));
            EXPECT_TRUE(Up(pad, PixelOf(0.25), PixelOf(0.5)));
            morphed = Current();
            return 1;
        });
        EXPECT_EQ(dialogs_.questions.size(), c.questions) << "slot " << c.slot;
        if (c.questions == 1) {
            const char letter[2] = {static_cast<char>('A' + c.slot), 0};
            EXPECT_EQ(dialogs_.questions[0], QuestionNaming(letter));
        }
        EXPECT_EQ(plugin_->GetCurrentSlot(), c.slot);
        EXPECT_EQ(plugin_->GetRequestedSlot(), c.slot);
        EXPECT_EQ(Current(), morphed) << "slot " << c.slot;
        // Shows that the morph took place; comparing two unchanged sets would pass the check above
        // as well.
        EXPECT_NEAR(morphed[1], 0.475, 1e-12);
    }
}

TEST_P(AbcdMorphingTest, EachStepHoldsTheStateLockForItsSweep) {
    FillPadSlots(kDistinct, 0);
    // Sent from inside the sweep: another thread must find lock B taken.
    class ProbingHost : public NuRecordingHostAdapter {
    public:
        explicit ProbingHost(NuAudioPlugin& plugin) : plugin_(plugin) {}
        // Called by the plugin in the middle of the sweep. The probe asks for the lock without
        // keeping it: Lock returning 0 means it was obtained, so it is given back at once. Joining
        // before the value is passed on ends the probe inside the call and completes the count.
        void SendAutomation(int32_t index, double value) override {
            std::thread probe([this]() {
                if (plugin_.GetStateLock().Lock(0) == 0) {
                    plugin_.GetStateLock().Unlock();
                    freeDuringSweep.fetch_add(1);
                } else {
                    heldDuringSweep.fetch_add(1);
                }
            });
            probe.join();
            NuRecordingHostAdapter::SendAutomation(index, value);
        }
        std::atomic<int32_t> heldDuringSweep{0};
        std::atomic<int32_t> freeDuringSweep{0};

    private:
        NuAudioPlugin& plugin_;
    };
    ProbingHost probing(*plugin_);
    // The order check and its counter are static, shared by all locks. The old setting is put back
    // below, and violations are compared with the count from before the step, not with zero.
    const bool wasChecked = NuPluginLock::IsOrderChecked();
    NuPluginLock::SetOrderChecked(true);
    const int32_t violations = NuPluginLock::GetOrderViolations();
    RunMorph([&](Pad& pad) {
        // The probing host is installed only for the step, so sends made while the pad is being
        // built are not counted. host_ is back before the script returns.
        plugin_->SetHostAdapter(&probing);
        EXPECT_TRUE(Down(pad, 200, 200));
        EXPECT_TRUE(Up(pad, 200, 200));
        plugin_->SetHostAdapter(&host_);
        return 1;
    });
    // One probe for each parameter sent: P0 and P1 move, P2 and P3 do not.
    EXPECT_EQ(probing.heldDuringSweep.load(), 2);
    EXPECT_EQ(probing.freeDuringSweep.load(), 0);
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), violations);
    NuPluginLock::SetOrderChecked(wasChecked);
    // Released when the step ends.
    ASSERT_EQ(plugin_->GetStateLock().Lock(0), 0);
    plugin_->GetStateLock().Unlock();
}

TEST_P(AbcdMorphingTest, WithoutDialogsOrWhenTheWindowFailsNothingChanges) {
    FillPadSlots(kDistinct, 2);
    const SlotSettings before = Current();
    const std::string state = SaveState(*plugin_);

    // The headless default ends the window as cancelled.
    NuSetEffectDialogs(nullptr);
    // Called directly, since there are no scripted dialogs for RunMorph to reach.
    plugin_->OnPresetMorph();
    NuSetEffectDialogs(&dialogs_);
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(SaveState(*plugin_), state);

    // One exception of the framework's own type and one from the standard library. OnPresetMorph
    // has to catch both, or they would end the test, and it treats them like a cancelled window:
    // settings and slot stay and nothing is asked.
    const std::function<int32_t(Pad&)> failures[] = {
        [](Pad&) -> int32_t { throw NuException(NuString("stop")); },
        [](Pad&) -> int32_t { throw std::runtime_error("stop"); },
    };
    for (const auto& fail : failures) {
        RunMorph(fail);
        EXPECT_EQ(Current(), before);
        EXPECT_EQ(plugin_->GetCurrentSlot(), 2);
        EXPECT_TRUE(dialogs_.questions.empty());
    }
}

TEST_P(AbcdMorphingTest, AnInstanceWithoutAProductOpensNoPad) {
    // Set before the second plugin is initialised, so only that one lacks a product; the fixture's
    // plugin already has its own. OnPresetMorph must then return before it shows a window.
    NuEffectTestProduct::refuseCreation = true;
    MorphPlugin empty(Edition());
    empty.InitializeWith();
    ASSERT_EQ(empty.GetProduct(), nullptr);
    empty.OnPresetMorph();
    EXPECT_EQ(dialogs_.modalCount, 0);
}

// Runs each test twice. In SetUp, true picks the product name TonalignLinearPhase and false the
// Mini one.
INSTANTIATE_TEST_SUITE_P(Editions, AbcdMorphingTest, ::testing::Bool(), NuEditionTestName);

}  // namespace
