// The element in which a window keeps its state: position, size or the
// maximised state, collapsed parts, caption buttons and sub-controls.
#include <gtest/gtest.h>

#include "io/xml_item.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// The default text separates a missing attribute from one that is present but empty.
NuString Attribute(const NuXMLItem& element, const char* name) {
    return element.GetAttribute(NuString(name), NuString("(none)"));
}

class WindowState : public ::testing::Test {
protected:
    // The y of -5 lies above the work area on purpose: saving must write it unchanged, and only
    // loading corrects it. The request to centre is cleared so that nothing else moves the window.
    WindowState() {
        NuSetWindows(&windows);
        NuWindow::Create(window, nullptr, NuString("state"), 0, 30, -5, 200, 100);
        window.SetWindowFlag(NuControl::kMoveToScreenCenter, false);
        window.SetMinClientSize(200, 100);
        system->SetWorkArea(NuRect{0, 0, 1023, 767});
        system->CreateNativeWindow(window, NuString("state"), false, NuPoint{30, -5}, NuSize{200, 100});
    }
    // The native window goes first, while the window system is still installed.
    ~WindowState() override {
        system->DestroyNativeWindow(window);
        NuSetWindows(nullptr);
    }

    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, nullptr, system};
    NuWindow window;
    NuXMLItem element{NuString("Window")};
};

}  // namespace

TEST_F(WindowState, PositionAndSizeRoundTripAndAMaximisedWindowKeepsItsLastSize) {
    EXPECT_TRUE(window.SaveState(element));
    EXPECT_EQ(Attribute(element, "windowposx"), NuString("30"));
    EXPECT_EQ(Attribute(element, "windowposy"), NuString("-5"));
    EXPECT_EQ(Attribute(element, "windowsizex"), NuString("200"));
    EXPECT_EQ(Attribute(element, "windowsizey"), NuString("100"));
    EXPECT_EQ(Attribute(element, "maximized"), NuString("(none)"));
    EXPECT_EQ(element.GetSubItemCount(), 0) << "no sub-control saved anything";

    // The same element is used again. The window is now 1024 wide, yet 200 stays, because saving a
    // maximised window leaves the size attributes of the earlier save in place.
    system->Maximize(window);
    ASSERT_EQ(window.GetWidth(), 1024);
    EXPECT_TRUE(window.SaveState(element));
    EXPECT_EQ(Attribute(element, "maximized"), NuString("1"));
    EXPECT_EQ(Attribute(element, "windowsizex"), NuString("200"));
    EXPECT_EQ(Attribute(element, "windowsizey"), NuString("100"));

    // Saving in the normal state takes the maximised mark out again and overwrites the old size.
    system->Restore(window);
    window.Resize(260, 120);
    window.SaveState(element);
    EXPECT_EQ(Attribute(element, "maximized"), NuString("(none)"));
    EXPECT_EQ(Attribute(element, "windowsizex"), NuString("260"));

    // Reading it back restores position and size.
    NuWindow other;
    // Created as 1 x 1 at 0, 0, so that the size below can come only from the element.
    NuWindow::Create(other, nullptr, NuString("other"), 0, 0, 0, 1, 1);
    other.LoadState(element);
    EXPECT_EQ(other.GetX(), 30);
    EXPECT_EQ(other.GetY(), 0) << "moved into the work area";
    EXPECT_EQ(other.GetWidth(), 260);
    EXPECT_EQ(other.GetHeight(), 120);
    EXPECT_TRUE(other.IsWindowSizeSet());
}

TEST_F(WindowState, TheWindowSettingsChooseWhatIsWritten) {
    // The result follows the position alone: with only the size enabled, windowsizex is written
    // and SaveState still returns false. It therefore does not tell whether the element was
    // changed.
    const struct {
        bool position;
        bool size;
        bool result;
        const char* posx;
        const char* sizex;
    } rows[] = {
        {true, true, true, "30", "200"},
        {false, true, false, "(none)", "200"},
        {true, false, true, "30", "(none)"},
        {false, false, false, "(none)", "(none)"},
    };
    for (const auto& row : rows) {
        // Attributes from an earlier save can remain in an element, so each row starts with an
        // empty one.
        NuXMLItem fresh(NuString("Window"));
        window.GetFlags().saveWindowPos = row.position;
        window.GetFlags().saveWindowSize = row.size;
        EXPECT_EQ(window.SaveState(fresh), row.result) << row.position << row.size;
        EXPECT_EQ(Attribute(fresh, "windowposx"), NuString(row.posx));
        EXPECT_EQ(Attribute(fresh, "windowsizex"), NuString(row.sizex));
    }
}

TEST_F(WindowState, CollapsedPartsAndSubControlsNestAndEmptyOnesLeaveNoElement) {
    // With position and size off, a true result can come only from the sub-controls.
    window.GetFlags().saveWindowPos = false;
    window.GetFlags().saveWindowSize = false;
    auto* panel = new NuControl(&window, NuString("panel"));
    auto* folding = new NuControl(panel, NuString("folding"));
    folding->GetFlags().collapsable = true;
    auto* quiet = new NuControl(&window, NuString("quiet"));
    new NuControl(quiet, NuString("quieter"));
    auto* excluded = new NuControl(&window, NuString("excluded"));
    excluded->GetFlags().collapsable = true;
    excluded->GetFlags().enableSaveState = false;
    // A stale element of a sub-control that now saves nothing goes.
    element.AddSubItem(NuString("quiet"));

    EXPECT_TRUE(window.SaveState(element));
    ASSERT_NE(element.FindSubItem(NuString("panel")), nullptr);
    // The panel is not collapsable and has nothing of its own to save; its element exists only to
    // hold the one of the nested control.
    const NuXMLItem* panelState = element.FindSubItem(NuString("panel"));
    ASSERT_NE(panelState->FindSubItem(NuString("folding")), nullptr);
    EXPECT_EQ(Attribute(*panelState->FindSubItem(NuString("folding")), "collapsed"), NuString("0"));
    EXPECT_EQ(element.FindSubItem(NuString("quiet")), nullptr);
    EXPECT_EQ(element.FindSubItem(NuString("excluded")), nullptr);

    folding->SetCollapsed(true);
    window.SaveState(element);
    EXPECT_EQ(Attribute(*element.FindSubItem(NuString("panel"))->FindSubItem(NuString("folding")), "collapsed"),
              NuString("1"));
    // Expanded again after the save, so that the load has something to change: the stored "1" must
    // collapse it.
    folding->SetCollapsed(false);
    window.LoadState(element);
    EXPECT_TRUE(folding->IsCollapsed());

    // Without sub-control saving only the window's own attributes count.
    window.GetFlags().saveSubControlState = false;
    NuXMLItem own(NuString("Window"));
    EXPECT_FALSE(window.SaveState(own));
    EXPECT_EQ(own.GetSubItemCount(), 0);
}

TEST_F(WindowState, CaptionButtonsSaveTheirValueAndReadItBack) {
    // The second button is bound to this variable and reads and writes its value here; the other
    // two are given no variable and start with a value of 1.
    uint8_t outside = 0;
    auto* pin = new NuCaptionButton(NuString("pin"), true, nullptr, 1);
    auto* bound = new NuCaptionButton(NuString("grid"), true, &outside);
    auto* unsaved = new NuCaptionButton(NuString("temp"), false, nullptr, 1);
    window.AddStateObject(pin);
    window.AddStateObject(bound);
    window.AddStateObject(unsaved);
    window.SaveState(element);
    EXPECT_EQ(Attribute(element, "pin"), NuString("1"));
    EXPECT_EQ(Attribute(element, "grid"), NuString("0"));
    EXPECT_EQ(Attribute(element, "temp"), NuString("(none)"));

    // The number is cut to eight bits: -1 becomes 255, and 257 becomes 257 - 256 = 1. Reading
    // stops at the first non-digit, so "12abc" gives 12, while text without digits gives 0. Only a
    // missing attribute keeps the old value, here 7.
    const struct {
        const char* text;  // null: the attribute is missing
        uint8_t before;
        uint8_t after;
    } rows[] = {
        {"1", 0, 1}, {"0", 1, 0}, {"-1", 0, 255}, {"12abc", 0, 12}, {"abc", 1, 0},
        {"-", 1, 0}, {"257", 0, 1}, {nullptr, 7, 7},
    };
    for (const auto& row : rows) {
        NuXMLItem stored(NuString("Window"));
        if (row.text != nullptr)
            stored.SetAttribute(NuString("grid"), NuString(row.text));
        outside = row.before;
        // Cleared before each load, because the button must report a change every time, even in
        // the last row, where nothing is stored and the value stays 7.
        bound->ClearChanged();
        bound->LoadState(stored);
        EXPECT_EQ(outside, row.after) << (row.text != nullptr ? row.text : "missing");
        EXPECT_TRUE(bound->IsChanged());
    }
    // A button that is not saved reads nothing.
    NuXMLItem stored(NuString("Window"));
    // The stored 0 differs from the button's 1, so a load that ignored the save setting would
    // show.
    stored.SetAttribute(NuString("temp"), NuString("0"));
    unsaved->LoadState(stored);
    EXPECT_EQ(unsaved->GetValue(), 1);
    EXPECT_FALSE(unsaved->IsChanged());
}

TEST_F(WindowState, TwoCaptionButtonsWithOneIdWriteOneAttributeTheLaterWins) {
    window.AddStateObject(new NuCaptionButton(NuString("mode"), true, nullptr, 1));
    window.AddStateObject(new NuCaptionButton(NuString("mode"), true, nullptr, 0));
    // State objects are saved in the order they were added, so the 1 is written first and the 0
    // replaces it.
    window.SaveState(element);
    EXPECT_EQ(Attribute(element, "mode"), NuString("0"));
    // Looking an attribute up by name cannot reveal a duplicate, so the list itself is counted.
    int32_t count = 0;
    for (int32_t i = 0; i < element.GetAttributeCount(); ++i)
        count += element.GetAttributes()[i]->name == NuString("mode") ? 1 : 0;
    EXPECT_EQ(count, 1);
}
