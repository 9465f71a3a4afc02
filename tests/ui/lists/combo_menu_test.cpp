// The combo edit's drop-down: the pop-up menu over the edit's values, with
// their rows, what each row paints, choosing by keys and pointer, and a
// state that keeps no selection and no checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/xml_item.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/controls/scroll_bar.h"
#include "ui/lists/combo_menu.h"

using namespace nu_lists_test;

namespace {

// Key codes for KeyTo, which takes them as the key of a key press. kDown also goes to
// ComboDropDowns::Open, whose parameter is an int32_t; 40 fits, so the conversion keeps the value.
constexpr uintptr_t kEnter = 13;
constexpr uintptr_t kEscape = 27;
constexpr uintptr_t kSpace = 32;
constexpr uintptr_t kLeft = 37;
constexpr uintptr_t kRight = 39;
constexpr uintptr_t kDown = 40;

// Records the content and rectangle of every row it paints.
class RecordingComboMenu : public NuComboMenu {
public:
    using NuComboMenu::NuComboMenu;
    // content is the bare pointer behind the reference, so a Row owns nothing. It serves for
    // comparing addresses while the menu still holds its items.
    struct Row {
        int32_t index;
        const NuContentData* content;
        NuRect rect;
    };
    // Records first and then calls the base with the same arguments, so the painted image stays
    // that of a plain NuComboMenu.
    void PaintItemContent(NuDrawer& drawer, const NuContentDataRef& content, const NuRect& rect,
                          uint8_t visualState, int32_t index) override {
        rows.push_back(Row{index, content.Get(), rect});
        NuComboMenu::PaintItemContent(drawer, content, rect, visualState, index);
    }
    // Grows with each painted row and is not emptied by the class. A test that counts one painting
    // clears it just before.
    std::vector<Row> rows;
};

// Counts the entries deleted through the menu item's destructor.
int gDeleted = 0;
// An entry that AddItem takes like any other MenuItem. The count is global and lasts from test to
// test, so a test sets gDeleted to 0 before it adds entries.
class CountedItem : public NuComboEdit::MenuItem {
public:
    using MenuItem::MenuItem;
    // With override this compiles only while the base destructor is virtual, which is what lets
    // the menu delete a CountedItem through a pointer to its base.
    ~CountedItem() override { ++gDeleted; }
};

// Receives a menu's closing and an item's choice. menu has to be set before the first close, since
// OnClose reads the result through it.
class Closes : public NuEventTarget {
public:
    // Takes the result at the moment the handler runs, so results keeps the closings in order,
    // even when the menu is shown again later and its result starts over.
    void OnClose(NuOnNotifyParams*) { results.push_back(menu->GetResult()); }
    void OnChosen(NuOnNotifyParams*) { ++chosen; }
    NuComboMenu* menu = nullptr;
    std::vector<int64_t> results;
    int chosen = 0;
};

// An open window with a combo edit, plus menus built without a parent. menus_ owns those menus;
// the combo is a child of root and is not deleted here.
class ComboMenus : public ListWindow {
protected:
    ComboMenus() {
        // Edges are inclusive: the area is 800 by 600 pixels and its last pixel is 799, 599. It is
        // set before a menu is shown, because placing a menu depends on it.
        system->SetWorkArea(NuRect{0, 0, 799, 599});
        combo = new NuComboEdit(&root, NuString("combo"), NuString("44100"));
        Place(*combo, 10, 10, 40, 20);
        Open();
        Pump();
    }
    // Members are destroyed after this body, so the menus are hidden and the queued events run
    // while the menu objects still exist.
    ~ComboMenus() override {
        for (auto& menu : menus_)
            menu->Hide();
        Pump();
    }
    // Returns a reference to an object on the heap that menus_ owns. A later Make may move the
    // pointers in the vector but not the menu, so a test can hold two menus at once.
    template <typename M = NuComboMenu>
    M& Make(const std::vector<std::string>& texts) {
        menus_.push_back(std::make_unique<M>(nullptr, NuString()));
        // The cast needs no check: the last element was created as an M on the line before.
        auto& menu = static_cast<M&>(*menus_.back());
        for (const std::string& text : texts)
            menu.AddItem(new NuComboEdit::MenuItem(NuString::FromNarrow(text.c_str())));
        return menu;
    }
    // The pointer is set before Show, since the menu takes its place from it. Pump then runs the
    // queued events, so the caller can look at a finished window.
    void ShowAt(NuComboMenu& menu, int32_t x, int32_t y) {
        system->SetMouse(NuPoint{x, y}, 0);
        menu.Show(combo);
        Pump();
    }

    NuComboEdit* combo = nullptr;
    std::vector<std::unique_ptr<NuComboMenu>> menus_;
};

}  // namespace

// The value of 0 matters to the other tests: whichever entry is chosen, the menu's result is 0, so
// they tell the entries apart by GetChosenItem and not by the result.
TEST(ComboMenuItem, AnEntryIsATextRowOfValueZero) {
    NuComboEdit::MenuItem item(NuString("48000"));
    EXPECT_EQ(Std(item.text), "48000");
    EXPECT_EQ(Std(item.GetText()), "48000");
    EXPECT_EQ(item.value, 0);
    EXPECT_EQ(item.flags, NuListItemFlags::kDefault) << "enabled, as every menu item starts";
    EXPECT_EQ(item.GetSubMenu(), nullptr);
    ASSERT_FALSE(item.content.IsNull());
    EXPECT_EQ(item.content->GetSTML(), nullptr) << "a plain text, never markup";
    EXPECT_EQ(Std(item.content->GetShownText(item.content)), "48000");
    // The row shows the item's own record.
    EXPECT_EQ(item.GetItemContent().Get(), item.content.Get());
    // A text that would be markup elsewhere stays a text.
    NuComboEdit::MenuItem angled(NuString("<b>x"));
    // The shown text still has its angle brackets, so a value from a definition cannot turn into
    // formatting.
    EXPECT_EQ(Std(angled.content->GetShownText(angled.content)), "<b>x");
}

TEST(ComboMenuItem, TheMenuDeletesItsEntriesThroughTheirDestructor) {
    gDeleted = 0;
    {
        // The inner block ends the menu's life before the last check. Clear deletes a and b, which
        // gives 2; c is still in the menu when the block ends and brings the count to 3.
        NuComboMenu menu(nullptr, NuString());
        menu.AddItem(new CountedItem(NuString("a")));
        menu.AddItem(new CountedItem(NuString("b")));
        menu.Clear();
        EXPECT_EQ(gDeleted, 2) << "replacing the values";
        EXPECT_EQ(menu.GetCount(), 0);
        menu.AddItem(new CountedItem(NuString("c")));
    }
    EXPECT_EQ(gDeleted, 3) << "with the menu";
}

// Built without an owner, the drop-down is sized before it is placed.
TEST_F(ComboMenus, TheDropDownOpensAtThePointerAndStaysOnTheWorkArea) {
    NuComboMenu& narrow = Make({"44100", "48000"});
    NuComboMenu& wide = Make({"44100", "48000", "96000"});
    // 100, 120 leaves ample room on the 800 by 600 area, so the window's corner is the pointer's
    // position itself, without any shift.
    ShowAt(narrow, 100, 120);
    ASSERT_TRUE(narrow.HasNativeWindow());
    EXPECT_EQ(ScreenRect(narrow).left, 100);
    EXPECT_EQ(ScreenRect(narrow).top, 120);
    EXPECT_EQ(narrow.GetOwnerWindow(), &root) << "the edit's window owns it";
    // From 795 there are 5 pixels to the right edge and from 590 there are 10 to the bottom. The
    // menu needs more, so it is moved left and up until its last pixel is at 799, 599.
    ShowAt(wide, 795, 590);
    ASSERT_TRUE(wide.HasNativeWindow());
    EXPECT_EQ(ScreenRect(wide).left + wide.GetEffectiveWidth() - 1, 799) << "kept on the work area";
    EXPECT_EQ(ScreenRect(wide).top + wide.GetEffectiveHeight() - 1, 599);
    EXPECT_FALSE(wide.HasSubMenus());
    // All three rows fit, so neither a scroll bar nor a second column takes room from them.
    EXPECT_FALSE(wide.GetScrollBar()->IsShown());
    EXPECT_EQ(wide.GetColumnCount(), 1);
    // One row per value, one below the other.
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_EQ(wide.GetItemRect(i).top, wide.GetItemRect(i - 1).bottom + 1) << i;
}

// Compares what the menu hands to PaintItemContent with the item's own content and with the row's
// rectangle. Top, bottom and right are checked; the left edge is not, because the check-box column
// lies there.
TEST_F(ComboMenus, EachRowPaintsItsEntrysContentOverTheWholeRow) {
    auto& menu = Make<RecordingComboMenu>({"44100", "48000", "96000"});
    ShowAt(menu, 50, 50);
    // Drops whatever was recorded while the menu was being shown, so that the three rows counted
    // below come from the one RenderToBitmap call.
    menu.rows.clear();
    NuBitmap image;
    ASSERT_TRUE(system->RenderToBitmap(menu, image));
    ASSERT_EQ(menu.rows.size(), 3u);
    for (const auto& row : menu.rows) {
        EXPECT_EQ(row.content, menu.GetItem(row.index)->content.Get()) << row.index;
        // No arrow column: the content reaches the row's right edge, less
        // the check-box column that every list row leaves.
        const NuRect cell = menu.GetItemRect(row.index);
        EXPECT_EQ(row.rect.right, cell.right) << row.index;
        EXPECT_EQ(row.rect.top, cell.top) << row.index;
        EXPECT_EQ(row.rect.bottom, cell.bottom) << row.index;
    }
}

// One menu is shown three times: chosen by Enter, chosen by Space, then left by Escape. Using the
// same object again proves that a showing does not inherit the choice of the one before.
TEST_F(ComboMenus, KeysMoveTheCurrentValueAndEnterOrSpaceChoosesIt) {
    NuComboMenu& menu = Make({"44100", "48000", "96000"});
    Closes closes;
    closes.menu = &menu;
    // Two separate notifications are watched: notify2 of the menu for the closing, and OnNotify of
    // item 1 for the choice. Item 1 is the one that both passes choose.
    menu.notify2.AddMethodHandler(&closes, &Closes::OnClose);
    menu.GetItem(1)->OnNotify.AddMethodHandler(&closes, &Closes::OnChosen);
    const struct {
        uintptr_t chooser;
        int32_t chosen;
    } rows[] = {{kEnter, 1}, {kSpace, 1}};
    for (const auto& row : rows) {
        ShowAt(menu, 60, 60);
        // The second pass reuses the menu, so the current row is put back to 0. Down then leads to
        // row 1 in both passes.
        menu.SetCurrentIndex(0, false);
        KeyTo(menu, kDown);
        EXPECT_EQ(menu.GetCurrentIndex(), 1);
        // No sub-menus and no owner control: Left and Right do nothing.
        KeyTo(menu, kRight);
        KeyTo(menu, kLeft);
        // Left and Right must neither close the menu nor open a child, or the choosing key that
        // follows would act on something else.
        EXPECT_TRUE(menu.HasNativeWindow());
        EXPECT_EQ(menu.GetOpenChild(), nullptr);
        KeyTo(menu, row.chooser);
        EXPECT_FALSE(menu.HasNativeWindow()) << row.chooser;
        EXPECT_EQ(menu.GetResult(), 0) << "every value's result";
        // The chosen item can still be read after the window is gone; the combo's tests rely on
        // the choice reaching the edit in the same way.
        ASSERT_EQ(menu.GetChosenItem(), menu.GetItem(row.chosen));
        EXPECT_EQ(Std(menu.GetChosenItem()->text), "48000");
    }
    // One entry for each of the two passes: each closing was reported once, with the value 0 of
    // the chosen item.
    EXPECT_EQ(closes.results, (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(closes.chosen, 2) << "the chosen item's notification, queued";
    // Escape: nothing chosen, and the next showing starts afresh.
    ShowAt(menu, 60, 60);
    // Before a key is pressed, the showing has already dropped item 1 from the last pass and set
    // the result to -1. Since 0 is the result of a real choice, -1 is what marks none.
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
    EXPECT_EQ(menu.GetResult(), -1);
    KeyTo(menu, kEscape);
    EXPECT_FALSE(menu.HasNativeWindow());
    EXPECT_EQ(closes.results.back(), -1);
    EXPECT_EQ(menu.GetChosenItem(), nullptr);
}

// The same choice made with the pointer: the move makes row 2 current, and pressing and releasing
// over it closes the menu with that row chosen.
TEST_F(ComboMenus, AReleaseOverARowChoosesIt) {
    NuComboMenu& menu = Make({"44100", "48000", "96000"});
    ShowAt(menu, 60, 60);
    const NuPoint p = ItemPoint(menu, 2);
    // The move is pumped on its own so that the current row can be checked before a button is
    // involved.
    system->Deliver(menu, nu_buttons_test::kMouseMove, 0, Point(p.x, p.y));
    Pump();
    EXPECT_EQ(menu.GetCurrentIndex(), 2) << "the pointer makes it current";
    // Press and release go to the same point with no Pump between them, so the events they queue
    // run together afterwards.
    system->Deliver(menu, nu_buttons_test::kLeftDown, 1, Point(p.x, p.y));
    system->Deliver(menu, nu_buttons_test::kLeftUp, 0, Point(p.x, p.y));
    Pump();
    EXPECT_FALSE(menu.HasNativeWindow());
    ASSERT_EQ(menu.GetChosenItem(), menu.GetItem(2));
    EXPECT_EQ(Std(menu.GetChosenItem()->text), "96000");
}

TEST(ComboMenuState, TheStateHoldsNoValueAndLoadingClearsChecksAndSelection) {
    NuComboMenu menu(nullptr, NuString());
    // Both options are on, and an item is checked, another selected and a third current, so there
    // is something of each kind that a state could have held. SaveState still writes no selected
    // attribute and no item.
    menu.GetOptions().itemchecks = true;
    menu.GetOptions().multiselect = true;
    for (const char* text : {"a", "b", "c"})
        menu.AddItem(new NuComboEdit::MenuItem(NuString(text)));
    menu.GetItem(0)->StoreCheck(2);
    menu.GetItem(1)->flags |= NuListItemFlags::kSelected;
    menu.SetCurrentIndex(2, false);
    NuXMLItem saved(NuString("menu"));
    menu.SaveState(saved);
    EXPECT_FALSE(saved.HasAttribute(NuString("selected")));
    EXPECT_EQ(CountChildren(saved, "item"), 0);
    NuXMLItem state;
    // The state asks for b to be checked and selected and for a to be current. Loading follows
    // none of it and also clears what was set before: item 0 loses its check of 2 and item 1 its
    // selection, while the items stay enabled.
    ASSERT_TRUE(LoadText(state, "<menu selected=\"a\"><item id=\"b\" check=\"1\" selected=\"1\"/></menu>"));
    menu.LoadState(state);
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
        EXPECT_EQ(menu.GetItem(i)->GetCheck(), 0) << i;
        EXPECT_EQ(menu.GetItem(i)->flags & NuListItemFlags::kSelected, 0) << i;
        EXPECT_NE(menu.GetItem(i)->flags & NuListItemFlags::kEnabled, 0) << i;
    }
    // The help of every list box.
    NuXMLItem help(NuString("help"));
    menu.GetHelpText(help);
    EXPECT_EQ(Std(help.GetAttribute(NuString("controlname"), NuString())), "Multi-selection listbox");
    EXPECT_EQ(CountChildren(help, "controlitem"), 7);
}

namespace {

// Counts the combo's notifications. The count is never reset, so the tests compare running totals.
class Changes : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

// Fills in the kind and the key and leaves the rest of the event at its defaults, so no modifier
// is set here.
NuSystemEvent KeyEvent(int32_t kind, int32_t key) {
    NuSystemEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

// The combo edit with its values loaded from a definition and its drop-down.
class ComboDropDowns : public ComboMenus {
protected:
    // NuInstallComboMenu runs before the first drop-down is opened, because Open expects to find a
    // NuComboMenu. The children mix Item in capitals with one named other, so four children give
    // three values.
    ComboDropDowns() {
        NuInstallComboMenu();
        NuXMLItem element(NuString("comboedit"));
        NuXMLItem* items = element.AddSubItem(NuString("items"));
        for (const char* text : {"44100", "ABC", "96000"})
            items->AddSubItem(NuString("Item"))->SetAttribute(NuString("text"), NuString(text));
        items->AddSubItem(NuString("other"));
        combo->LoadFromXml(element);
        // Connected after loading, so the count starts at 0 whatever loading sends.
        combo->notify.AddMethodHandler(&changes, &Changes::OnNotify);
    }
    // Hides the drop-down and runs the queued events while changes still exists; the base
    // destructor then deals with menus_. The pointer is null after SetDropDown(nullptr), hence the
    // test.
    ~ComboDropDowns() override {
        if (NuWindow* menu = combo->GetDropDown())
            menu->Hide();
        Pump();
    }
    // Hides the Open() without arguments that the base constructor uses, so the window is already
    // open here. The key goes down and up through ProcessEvent, and Pump runs before GetDropDown
    // is read, since the menu appears through queued events.
    NuComboMenu& Open(int32_t key, int32_t x, int32_t y) {
        system->SetMouse(NuPoint{x, y}, 0);
        EXPECT_TRUE(combo->ProcessEvent(KeyEvent(NuSystemEvent::KeyDown, key)));
        EXPECT_TRUE(combo->ProcessEvent(KeyEvent(NuSystemEvent::KeyUp, key)));
        Pump();
        auto* menu = dynamic_cast<NuComboMenu*>(combo->GetDropDown());
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Opens the drop-down and chooses the value at index.
    void Choose(int32_t index) {
        NuComboMenu& menu = Open(kDown, 60, 60);
        // Sets the row directly instead of pressing Down several times, so the choice does not
        // depend on which row was current at opening.
        menu.SetCurrentIndex(index, false);
        KeyTo(menu, kEnter);
        Pump();
    }
    Changes changes;
};

}  // namespace

TEST_F(ComboDropDowns, TheValuesComeFromItemsAndUpOrDownOpensTheDropDownAtThePointer) {
    ASSERT_EQ(combo->GetItemCount(), 3) << "only item children, in any case";
    EXPECT_EQ(Std(combo->GetItemText(1)), "ABC");
    // 38 is Up and 40 is Down. The key also shifts the pointer, to x 158 and then 160, so a second
    // opening at the first one's place would be noticed.
    for (int32_t key : {38, 40}) {
        NuComboMenu& menu = Open(key, 120 + key, 140);
        ASSERT_TRUE(menu.HasNativeWindow()) << key;
        EXPECT_EQ(ScreenRect(menu).left, 120 + key);
        EXPECT_EQ(ScreenRect(menu).top, 140);
        ASSERT_EQ(menu.GetCount(), 3);
        EXPECT_EQ(Std(menu.GetItem(2)->GetText()), "96000");
        KeyTo(menu, kEscape);
        EXPECT_FALSE(menu.HasNativeWindow());
    }
    EXPECT_EQ(Std(combo->GetText()), "44100") << "Escape keeps the text";
    EXPECT_EQ(changes.count, 0);
    // Space is the edit's: it opens nothing.
    combo->SetDropDown(nullptr);
    // The drop-down was taken away just before, so a null pointer afterwards shows that Space did
    // not create a new one.
    combo->ProcessEvent(KeyEvent(NuSystemEvent::KeyDown, 32));
    combo->ProcessEvent(KeyEvent(NuSystemEvent::KeyUp, 32));
    Pump();
    EXPECT_EQ(combo->GetDropDown(), nullptr);
}

// The count is a running total: 1 after 96000 replaces 44100, still 1 after 96000 is chosen again,
// and 2 after ABC replaces abc. SetText in between adds nothing.
TEST_F(ComboDropDowns, AChoiceReplacesTheTextEvenReadOnlyAndNotifiesOnlyWhenItDiffers) {
    // Read-only does not stop a choice from the drop-down from replacing the text.
    combo->SetReadOnly(true);
    Choose(2);
    EXPECT_EQ(Std(combo->GetText()), "96000");
    EXPECT_EQ(changes.count, 1);
    Choose(2);
    EXPECT_EQ(changes.count, 1) << "an equal choice sends nothing";
    // A text that differs only in letter case is replaced too.
    combo->SetText(NuString("abc"));
    Choose(1);
    EXPECT_EQ(Std(combo->GetText()), "ABC");
    EXPECT_EQ(changes.count, 2);
}

TEST_F(ComboDropDowns, AClickElsewhereKeepsTheTextAndAValueWithoutTextThrows) {
    NuComboMenu& menu = Open(kDown, 300, 300);
    ASSERT_TRUE(menu.HasNativeWindow());
    // The point is outside the menu, which opened at 300, 300, and outside the combo, which starts
    // at 10, 10. The click closes the menu without choosing.
    Click(NuPoint{5, 5});
    EXPECT_FALSE(menu.HasNativeWindow());
    EXPECT_EQ(Std(combo->GetText()), "44100");
    EXPECT_EQ(changes.count, 0);

    NuXMLItem element(NuString("comboedit"));
    NuXMLItem* items = element.AddSubItem(NuString("items"));
    items->AddSubItem(NuString("item"))->SetAttribute(NuString("text"), NuString("x"));
    // The second item has no text, so loading fails after x has been read. The count below is
    // still 3, not 1, which shows that the values are replaced only once the whole definition has
    // been read.
    items->AddSubItem(NuString("item"));
    try {
        combo->LoadFromXml(element);
        FAIL() << "an item needs its text";
    } catch (const NuException& e) {
        EXPECT_EQ(Std(e.GetMessageText()), "Could not find required attribute (text).");
    }
    EXPECT_EQ(combo->GetItemCount(), 3) << "the earlier values stay";
}
