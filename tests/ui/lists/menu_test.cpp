// Pop-up menus as top-level windows on the headless window system: where
// they open, columns, sub-menus by keys and pointer, choosing and
// cancelling, focus loss, modeless menus and XML definitions. Modal menus
// run their own loop; a script of queued steps drives them from inside it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/controls/scroll_bar.h"
#include "ui/lists/menu.h"
#include "ui/style/stml.h"
#include "ui/values/enum_names.h"

using namespace nu_lists_test;

namespace {

// Key codes in the form KeyTo passes on; Enter and Down are written in place as 13 and 40.
constexpr uintptr_t kEscape = 27;
constexpr uintptr_t kLeft = 37;
constexpr uintptr_t kRight = 39;

// Steps run one by one as queued events, so they run inside a modal loop;
// each step wakes the loop for the next.
class Script : public NuEventTarget {
public:
    // The script is the handler of its own event, so one tick runs one step and the step's end
    // queues the next tick.
    explicit Script(NuWindowSystemHeadless& system) : system_(system) { tick.AddMethodHandler(this, &Script::OnTick); }
    void Start() { Queue(); }
    // Wakes a script whose first step waits (connected to the window's
    // after-paint event).
    void Resume(NuOnNotifyParams*) {
        // Paints can come many times. Without the flag, a paint during a running script would
        // queue a second tick beside the pending one, and steps would run before the one ahead of
        // them had taken effect.
        if (waiting_) {
            waiting_ = false;
            Queue();
        }
    }
    // Run in order, one per tick. The lambdas capture the test's locals by reference, so those
    // locals must live until the modal loop has returned.
    std::vector<std::function<void()>> steps;
    // The first step waits for it (under Wine the events may run while
    // the window is still being made).
    std::function<bool()> ready;
    NuEvent<NuOnNotifyParams> tick;

private:
    // Queuing alone does not wake a loop that waits for messages, so the window system is also
    // told to execute the queued events.
    void Queue() {
        NuOnNotifyParams params;
        params.sender = this;
        tick.Queue(NuGetEventProcessor(), params);
        system_.SendForceExecuteEvents();
    }
    void OnTick(NuOnNotifyParams*) {
        if (next_ >= steps.size())
            return;
        // The index stays at 0 while waiting, so after Resume the same first step is tried again
        // and none is skipped. Later steps are not held back by the condition.
        if (next_ == 0 && ready && !ready()) {
            waiting_ = true;
            return;
        }
        // The next tick is queued after the step has returned. A step may therefore pump the queue
        // itself, as KeyTo does, without starting the step behind it. The index moves on before
        // the call.
        steps[next_++]();
        Queue();
    }
    NuWindowSystemHeadless& system_;
    size_t next_ = 0;
    bool waiting_ = false;
};

// Listens to a menu's close event and to an item's notification. The result is read inside the
// close handler, so it shows what a caller would see at that moment.
class CloseRecorder : public NuEventTarget {
public:
    void OnClose(NuOnNotifyParams*) {
        ++closes;
        // Without a menu set, the close is still counted and the result keeps its earlier value.
        if (menu != nullptr)
            result = menu->GetResult();
    }
    void OnChosen(NuOnNotifyParams* params) { chosen.push_back(params->sender); }
    NuMenu* menu = nullptr;
    int closes = 0;
    int64_t result = 0;
    std::vector<const void*> chosen;
};

// Fixture with an open root window and a work area of fixed size. Menus from Make belong to the
// fixture; those from Sub belong to an item of their parent menu.
class Menus : public ListWindow {
protected:
    Menus() {
        // Edges are inclusive, so this is an area of 800 by 600 pixels.
        system->SetWorkArea(NuRect{0, 0, 799, 599});
        Open();
        Pump();
    }
    ~Menus() override {
        // Menus still open after a failed assertion are closed here, and their pending messages
        // drained, while the menu objects still exist; the vector is destroyed after this body.
        for (auto& menu : menus_)
            menu->Hide();
        Pump();
    }
    // Values count up from firstValue and separators take none, though they do take an index:
    // {"File", "Edit", "-", "Off"} gives "Off" index 3 and value 3.
    NuMenu& Make(const std::vector<std::string>& texts, int64_t firstValue = 1) {
        menus_.push_back(std::make_unique<NuMenu>(&root, NuString("menu")));
        NuMenu& menu = *menus_.back();
        int64_t value = firstValue;
        for (const std::string& text : texts) {
            if (text == "-") {
                menu.AddSeparator();
                continue;
            }
            menu.AddItem(NuMenuItem::NuMenuItemWithIcon(NuString::FromNarrow(text.c_str()), -1, value++));
        }
        return menu;
    }
    // A sub-menu owned by the menu's item.
    NuMenu& Sub(NuMenu& menu, int32_t index, const std::vector<std::string>& texts, int64_t firstValue) {
        // Not held in menus_: the true passed to SetSubMenu hands the object to the item, so a
        // second owner would delete it twice. A "-" is an ordinary text here, unlike in Make.
        auto* sub = new NuMenu(nullptr, NuString("sub"));
        int64_t value = firstValue;
        for (const std::string& text : texts)
            sub->AddItem(NuMenuItem::NuMenuItemWithIcon(NuString::FromNarrow(text.c_str()), -1, value++));
        menu.GetItem(index)->SetSubMenu(sub, true);
        return *sub;
    }
    NuRect ScreenRect(NuWindow& window) {
        NuRect r;
        system->GetWindowRect(r, window);
        return r;
    }
    // Drains first: the headless system activates again on every focus
    // message it posted, so one left from an earlier activation would
    // take the focus back.
    void KeyTo(NuWindow& window, uintptr_t key) {
        Pump();
        system->Deliver(window, nu_buttons_test::kKeyDown, key, 0);
        Pump();
        // The key press may have closed the menu and taken its native window away, so the release
        // is sent just to a window that still has one.
        if (window.HasNativeWindow())
            system->Deliver(window, nu_buttons_test::kKeyUp, key, 0);
        Pump();
    }
    // A move over an item (window client coordinates of the menu).
    void HoverItem(NuMenu& menu, int32_t index) {
        Pump();
        const NuPoint p = ItemPoint(menu, index);
        system->Deliver(menu, nu_buttons_test::kMouseMove, 0, Point(p.x, p.y));
        Pump();
    }
    void PointerAt(int32_t x, int32_t y) { system->SetMouse(NuPoint{x, y}, 0); }

    // Held by pointer so that the references Make returns stay valid when the vector grows.
    std::vector<std::unique_ptr<NuMenu>> menus_;
};

}  // namespace

TEST_F(Menus, AMenuOpensAtThePointerAndStaysOnTheWorkArea) {
    NuMenu& menu = Make({"One", "Two", "Three"});
    const struct {
        NuPoint pointer;
        bool atPointer;
    } rows[] = {{{100, 120}, true}, {{795, 590}, false}, {{-50, -40}, false}};
    // One menu is shown three times, so each Show must take the pointer's position afresh and keep
    // nothing from the last place.
    for (const auto& row : rows) {
        PointerAt(row.pointer.x, row.pointer.y);
        menu.Show(&root);
        Pump();
        ASSERT_TRUE(menu.HasNativeWindow());
        const NuRect r = ScreenRect(menu);
        const int32_t w = menu.GetEffectiveWidth(), h = menu.GetEffectiveHeight();
        EXPECT_GT(w, 10);
        if (row.atPointer) {
            EXPECT_EQ(r.left, row.pointer.x);
            EXPECT_EQ(r.top, row.pointer.y);
        } else if (row.pointer.x > 0) {
            // With inclusive edges the last pixel is left + width - 1. A menu 60 wide opened at
            // 795 would end at 854, 55 too far, so it moves to 740 and ends at 799.
            EXPECT_EQ(r.left + w - 1, 799) << "moved left by the overshoot";
            EXPECT_EQ(r.top + h - 1, 599);
        } else {
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
        }
        menu.Hide();
        Pump();
    }
    // Wider and taller than the area: its left and top edges.
    NuWindow big;
    // At 900 by 700 the window cannot fit the 400 by 300 area set next. Moving it by the overshoot
    // alone would give negative coordinates, so the left and top edges must win.
    NuWindow::Create(big, nullptr, NuString(), 0, 0, 0, 900, 700);
    system->SetWorkArea(NuRect{0, 0, 399, 299});
    NuMenu::ShowAt(big, NuPoint{200, 100});
    EXPECT_EQ(big.GetX(), 0);
    EXPECT_EQ(big.GetY(), 0);
}

TEST_F(Menus, ATallMenuIsLaidOutInColumns) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back("Entry " + std::to_string(i));
    NuMenu& menu = Make(texts);
    // 200 pixels high, far too low for 40 rows in one column.
    system->SetWorkArea(NuRect{0, 0, 799, 199});
    PointerAt(10, 10);
    menu.Show(&root);
    Pump();
    const int32_t rowHeight = menu.GetItemHeight();
    // Whole rows that fit into the height, rounded down; the column count is then rounded up. With
    // rows of 20 pixels that is 10 per column and (40 + 9) / 10 = 4 columns.
    const int32_t perColumn = 200 / rowHeight;
    EXPECT_EQ(menu.GetColumnCount(), (40 + perColumn - 1) / perColumn);
    EXPECT_LE(menu.GetEffectiveHeight(), 200);
    EXPECT_FALSE(menu.GetScrollBar()->IsShown()) << "never a scroll bar";
    // Every item has a cell.
    for (int32_t i : {0, 39}) {
        // The first and the last item stand for the rest: one opens the first column, the other
        // ends the last.
        const NuRect cell = menu.GetItemRect(i);
        EXPECT_LE(cell.left, cell.right) << i;
    }
}

TEST_F(Menus, RightAndEnterOpenASubMenuAndLeftClosesIt) {
    NuMenu& menu = Make({"File", "Edit", "-", "Off"});
    NuMenu& sub = Sub(menu, 0, {"New", "Open"}, 10);
    // The separator counts as index 2, so this disables "Off".
    menu.GetItem(3)->flags &= ~NuListItemFlags::kEnabled;
    PointerAt(50, 50);
    menu.Show(&root);
    Pump();
    EXPECT_EQ(menu.GetCurrentIndex(), 0) << "the first enabled item";
    EXPECT_TRUE(menu.HasSubMenus());
    // Right acts on the current item, which is "File" after opening, and so opens the sub-menu set
    // on index 0.
    KeyTo(menu, kRight);
    ASSERT_EQ(menu.GetOpenChild(), &sub);
    EXPECT_TRUE(sub.HasNativeWindow());
    EXPECT_EQ(sub.GetParentMenu(), &menu);
    // Left plus width is the first pixel past the parent's right edge, so the two menus touch
    // without overlapping.
    EXPECT_EQ(ScreenRect(sub).left, ScreenRect(menu).left + menu.GetEffectiveWidth()) << "to the right";
    // The key goes to the sub-menu's window, and it closes that level alone: the parent must keep
    // its native window.
    KeyTo(sub, kLeft);
    EXPECT_EQ(menu.GetOpenChild(), nullptr);
    EXPECT_FALSE(sub.HasNativeWindow());
    EXPECT_TRUE(menu.HasNativeWindow());
    KeyTo(menu, 13);
    EXPECT_EQ(menu.GetOpenChild(), &sub) << "Enter opens instead of choosing";
    EXPECT_FALSE(menu.IsModalEnded());
    // Enter on the separator and on the disabled item does nothing.
    KeyTo(sub, kLeft);
    for (int32_t index : {2, 3}) {
        // The row is made current directly, so the test does not depend on whether the arrow keys
        // stop at a separator or a disabled item.
        menu.SetCurrentIndex(index, false);
        KeyTo(menu, 13);
        EXPECT_TRUE(menu.HasNativeWindow()) << index;
        EXPECT_EQ(menu.GetChosenItem(), nullptr) << index;
    }
    // The pointer opens the sub-menu of the item it moves over, and
    // closes it over another.
    HoverItem(menu, 0);
    EXPECT_EQ(menu.GetOpenChild(), &sub);
    HoverItem(menu, 1);
    EXPECT_EQ(menu.GetOpenChild(), nullptr);
    EXPECT_FALSE(sub.HasNativeWindow());
}

TEST_F(Menus, ChoosingThreeLevelsDeepEndsTheRootWithTheValue) {
    // Keys only, each sub-menu on the first row: under Wine the real
    // pointer, where a menu opens, may hover the first rows.
    NuMenu& menu = Make({"A", "B"});
    NuMenu& second = Sub(menu, 0, {"C", "D"}, 10);
    NuMenu& third = Sub(second, 0, {"E", "F"}, 20);
    CloseRecorder recorder;
    third.GetItem(1)->OnNotify.AddMethodHandler(&recorder, &CloseRecorder::OnChosen);
    // Right opens {"C", "D"}, Right again opens {"E", "F"}, Down moves from "E" to "F" and Enter
    // chooses it. "F" is the second item from 20, hence the result 21.
    Script script(*system);
    script.steps = {
        [&] { KeyTo(menu, kRight); },
        [&] { KeyTo(second, kRight); },
        [&] { KeyTo(third, 40); },
        [&] { KeyTo(third, 13); },
        [&] {
            // A way out: if the choice did not end the loop, ShowModal would never return. Ending
            // it with 99 turns a hang into a failed comparison. The other modal tests end their
            // scripts the same way.
            if (!menu.IsModalEnded())
                menu.EndModal(99);
        },
    };
    PointerAt(30, 30);
    // Must come before ShowModal, which does not return until the menu has ended; the queued tick
    // is then picked up by its loop.
    script.Start();
    EXPECT_EQ(menu.ShowModal(&root), 1);
    // The answer is read from the root although the item sits two levels below it, so callers need
    // not know which sub-menu was used.
    EXPECT_EQ(menu.GetResult(), 21);
    EXPECT_EQ(menu.GetChosenItem(), third.GetItem(1));
    EXPECT_FALSE(second.HasNativeWindow());
    EXPECT_FALSE(third.HasNativeWindow());
    // The item's notification may still be queued when the modal loop has ended.
    Pump();
    EXPECT_EQ(recorder.chosen, (std::vector<const void*>{third.GetItem(1)}));
}

TEST_F(Menus, EscapeInASubMenuCancelsTheTree) {
    NuMenu& menu = Make({"A", "B"});
    NuMenu& second = Sub(menu, 0, {"C", "D"}, 10);
    Script script(*system);
    script.steps = {
        [&] { KeyTo(menu, kRight); },
        [&] { KeyTo(second, kEscape); },
        [&] {
            if (!menu.IsModalEnded())
                menu.EndModal(99);
        },
    };
    script.Start();
    // Escape was pressed in the sub-menu, yet the root's loop ends: it cancels the whole tree,
    // where Left would close one level.
    EXPECT_EQ(menu.ShowModal(&root), 2);
    // Two separate answers: the modal result says how the loop ended (2 for a cancel), and
    // GetResult gives the item's value, or -1 without a choice.
    EXPECT_EQ(menu.GetResult(), -1);
    EXPECT_EQ(menu.GetModalResult(), 2);
    EXPECT_FALSE(second.HasNativeWindow());
}

TEST_F(Menus, AnItemOfValueMinusOneIsChosenButAnswersAsACancel) {
    NuMenu& menu = Make({"Close"}, -1);
    CloseRecorder recorder;
    menu.GetItem(0)->OnNotify.AddMethodHandler(&recorder, &CloseRecorder::OnChosen);
    Script script(*system);
    script.steps = {[&] { KeyTo(menu, 13); },
                    [&] {
                        if (!menu.IsModalEnded())
                            menu.EndModal(99);
                    }};
    script.Start();
    // The value -1 is also the answer for no choice, so the modal result reads as a cancel. The
    // item's own notification is what tells the two apart, and it still comes once.
    EXPECT_EQ(menu.ShowModal(&root), 2);
    Pump();
    EXPECT_EQ(recorder.chosen.size(), 1u);
}

TEST_F(Menus, AClickIntoAForeignWindowCancelsAndOneIntoTheSubMenuDoesNot) {
    NuMenu& menu = Make({"A", "B"});
    NuMenu& second = Sub(menu, 0, {"C", "D"}, 10);
    CloseRecorder recorder;
    recorder.menu = &menu;
    menu.notify2.AddMethodHandler(&recorder, &CloseRecorder::OnClose);
    menu.Show(&root);
    Pump();
    KeyTo(menu, kRight);
    ASSERT_TRUE(second.HasNativeWindow());
    const NuPoint p = ItemPoint(second, 1);
    // The press is sent without a release, since a whole click would choose "D" and close the menu
    // for another reason than the one tested.
    system->Deliver(second, nu_buttons_test::kLeftDown, 1, Point(p.x, p.y));
    Pump();
    EXPECT_TRUE(menu.HasNativeWindow()) << "the sub-menu is part of the tree";
    EXPECT_EQ(recorder.closes, 0);
    system->Deliver(root, nu_buttons_test::kLeftDown, 1, Point(150, 150));
    Pump();
    system->Deliver(root, nu_buttons_test::kLeftUp, 0, Point(150, 150));
    Pump();
    EXPECT_FALSE(menu.HasNativeWindow());
    EXPECT_FALSE(second.HasNativeWindow());
    // The tree closes as one: the root menu reports a single close although two windows went away.
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_EQ(recorder.result, -1);
}

TEST_F(Menus, AModelessMenuReportsEscapeThroughItsCloseEvent) {
    NuMenu& menu = Make({"A", "B"});
    CloseRecorder recorder;
    recorder.menu = &menu;
    // Starts at a value the menu cannot answer with here, so the -1 below must have been stored by
    // the close handler.
    recorder.result = 5;
    menu.notify2.AddMethodHandler(&recorder, &CloseRecorder::OnClose);
    menu.Show(&root);
    Pump();
    KeyTo(menu, kEscape);
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_EQ(recorder.result, -1);
    // Shown again, a click chooses the item under the pointer.
    menu.Show(&root);
    Pump();
    const NuPoint p = ItemPoint(menu, 1);
    system->Deliver(menu, nu_buttons_test::kMouseMove, 0, Point(p.x, p.y));
    system->Deliver(menu, nu_buttons_test::kLeftDown, 1, Point(p.x, p.y));
    // The release completes the click. Index 1 holds value 2, as Make counts from 1, and the
    // handler connected before the first Show is still called on the second.
    system->Deliver(menu, nu_buttons_test::kLeftUp, 0, Point(p.x, p.y));
    Pump();
    EXPECT_EQ(recorder.closes, 2);
    EXPECT_EQ(recorder.result, 2);
}

TEST_F(Menus, AnXmlItemHoldingItemsGetsThemAsItsSubMenu) {
    NuXMLItem element;
    // Three of the elements directly below the menu are items; the unknown "other" is skipped. The
    // escaped text of the last item arrives as "<b", an unfinished tag.
    ASSERT_TRUE(LoadText(element, "<menu><item text=\"A\" id=\"5\"><item text=\"B\" id=\"7\"/></item>"
                                  "<item text=\"Plain\" icon=\"nonsense\" id=\"x\"/><other/>"
                                  "<item text=\"&lt;b\" id=\"3\"/></menu>"));
    menus_.push_back(std::make_unique<NuMenu>(&root, NuString("xml")));
    NuMenu& menu = *menus_.back();
    menu.LoadFromXml(element);
    ASSERT_EQ(menu.GetCount(), 3) << "a text that breaks the markup is kept as it stands";
    EXPECT_EQ(Std(menu.GetItem(2)->GetText()), "<b");
    NuMenu* sub = menu.GetItem(0)->GetSubMenu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->GetCount(), 1);
    // The id "x" is not a number and gives 0, and the unknown icon name does not stop the item
    // from being added.
    EXPECT_EQ(menu.GetItem(1)->value, 0);
    Script script(*system);
    // Enter on "A" opens its sub-menu in spite of its id 5. The second Enter chooses "B", so the
    // answer is 7.
    script.steps = {[&] { KeyTo(menu, 13); },
                    [&] { KeyTo(*sub, 13); },
                    [&] {
                        if (!menu.IsModalEnded())
                            menu.EndModal(99);
                    }};
    script.Start();
    EXPECT_EQ(menu.ShowModal(&root), 1);
    EXPECT_EQ(menu.GetResult(), 7);
}

TEST_F(Menus, AWindowMenuCancelsOnFocusLoss) {
    NuWindowMenu window(NuString("windowmenu"));
    auto* inside = new NuControl(&window, NuString("inside"));
    inside->SetSize(80, 40);
    // A top-level window of its own takes the focus (the test's root sits
    // in a host frame).
    NuWindow other(nullptr, NuString("other"));
    NuWindow::Create(other, nullptr, NuString("other"), 0, 400, 300, 100, 80);
    // Keeps this helper window from saving its state.
    other.GetFlags().autoSaveState = false;
    Script script(*system);
    script.steps = {[&] {
                        Pump();
                        other.Open();

                        system->Activate(other);
                        Pump();
                    },
                    [&] {
                        if (!window.IsModalEnded())
                            window.EndModal(99);
                    }};
    // Taking the focus before the menu has a native window would prove nothing. If the first tick
    // comes too early, the script waits, and the menu's after-paint event resumes it.
    script.ready = [&] { return window.HasNativeWindow(); };
    window.afterPaint.AddMethodHandler(&script, &Script::Resume);
    script.Start();
    // Nothing but the other window's activation ends the loop with 2; the script's fallback would
    // give 99.
    EXPECT_EQ(window.ShowModal(&root), 2);
    EXPECT_EQ(window.GetControlType(), kControlTypeMenu);
    other.Hide();
}

TEST_F(Menus, RichItemsAreOneRowTables) {
    // Icon index -1 stands for no icon. Title and description become marked-up content with an
    // icon and without one.
    NuMenuItem plain(NuString("Title"), NuString("What it does."), -1, 4);
    NuMenuItem iconed(NuString("Title"), NuString("What it does."), 3, 4);
    ASSERT_NE(plain.content->GetSTML(), nullptr);
    EXPECT_EQ(plain.flags, NuListItemFlags::kDefault);
    EXPECT_EQ(plain.value, 4);
    ASSERT_NE(iconed.content->GetSTML(), nullptr);
    NuMenuItem* item = NuMenuItem::NuMenuItemWithIcon(NuString("Copy"), 5, 9);
    EXPECT_EQ(item->value, 9);
    EXPECT_NE(item->content->GetSTML(), nullptr);
    // The factory returns an item from the heap. It was never added to a menu that would own it,
    // so the test deletes it.
    delete item;
}
