// The pop-ups of the value controls and the tab set through their real
// loops: the typed entry of a value and of a range's upper end, the plain
// and the grouped state menu, and the tab menu.
#include "tests/ui/files/dialog_fixture.h"

#include <string>
#include <vector>

#include "tests/ui/files/file_browser_support.h"
#include "ui/composite/tab_menu.h"
#include "ui/composite/value_state_menu.h"
#include "ui/controls/container.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/tracker.h"
#include "ui/controls/static.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/files/value_entry.h"
#include "ui/lists/menu.h"
#include "ui/input/system_event.h"
#include "ui/values/value_list.h"
#include "ui/values/value_number.h"

using namespace file_browser_test;

namespace {

NuString S(const char* text) { return NuString::FromNarrow(text); }
std::string Std(const NuString& text) { return NuToStdString(text); }

// Filled by the scripted callbacks while a pop-up is open and checked once it has closed. The
// counts start at -1, so a callback that never ran can't pass for a menu with no rows.
struct Seen {
    NuString initial;
    NuString heading;
    int32_t items = -1;
    int32_t columns = -1;
};

// Reads the text before clearing it. The assertion returns from this helper only, so on a window
// of another type the test goes on with empty strings and fails at its comparisons.
void LookAtEntry(NuWindow& window, void* context) {
    auto* seen = static_cast<Seen*>(context);
    auto* dialog = dynamic_cast<NuEditTextDialog*>(&window);
    ASSERT_NE(dialog, nullptr);
    seen->initial = dialog->GetEditor()->GetText();
    // The typed text replaces it.
    dialog->GetEditor()->SetText(NuString());
    if (NuStatic* info = dialog->GetInfo()) {
        NuContentDataRef content;
        info->GetContent(content);
        seen->heading = content->GetText();
    }
}

// The reference cast throws std::bad_cast when the window is no menu, so no null check follows.
void CountItems(NuWindow& window, void* context) {
    auto& menu = dynamic_cast<NuMenu&>(window);
    static_cast<Seen*>(context)->items = menu.GetCount();
}

// Looks at direct children only; a container nested inside a column isn't counted.
void CountColumns(NuWindow& window, void* context) {
    int32_t columns = 0;
    for (int32_t i = 0; i < window.GetChildCount(); ++i)
        if (dynamic_cast<NuContainer*>(window.GetChild(i)) != nullptr)
            ++columns;
    static_cast<Seen*>(context)->columns = columns;
}

struct Choice {
    int32_t index;
};

// Chooses a row with a key press alone.
void Choose(NuWindow& window, void* context) {
    auto& menu = dynamic_cast<NuMenu&>(window);
    // The row has to be current before the key arrives, because Enter carries no index of its own.
    menu.SetCurrentIndex(static_cast<Choice*>(context)->index, false);
    NuSystemEvent enter{};
    enter.kind = NuSystemEvent::KeyDown;
    enter.key = NuModalScript::kEnter;
    menu.ProcessEvent(enter);
}

class ValuePopUps : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        NuInstallValueEntry(true);
        NuInstallValueStateMenu(true);
        NuInstallTabMenu(true);
        NuWindow::Create(window, nullptr, S("Editor"), 0, 0, 0, 300, 120);
        window.GetFlags().autoSaveState = false;
    }
    // Takes the hooks down in the reverse of the order in SetUp. The controls that the tests
    // create with new are destroyed here through their parent window, before the base fixture
    // goes.
    void TearDown() override {
        NuInstallTabMenu(false);
        NuInstallValueStateMenu(false);
        NuInstallValueEntry(false);
        window.Hide();
        window.DestroyChildren(0);
        windows.Pump();
        DialogTest::TearDown();
    }
    // Binds to the caller's variable, so a confirmed entry can be read straight from that double.
    // The range is 0 to 100 and the format shows one decimal: 50 reads as "50.0".
    NuValueDouble* Double(double& variable) {
        auto* value = new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(variable), 0, 100);
        value->SetFormat(S("{0.1}"));
        return value;
    }
    NuWindow window{nullptr, S("editor")};
};

}  // namespace

TEST_F(ValuePopUps, TypedEntrySetsTheValueOrItsUpperEndClamped) {
    double value = 50.0, low = 10.0, high = 60.0;
    auto* rotator = new NuRotator(&window, S("r"), Double(value), true);
    auto* range = new NuTracker(&window, S("t"), Double(low), true, Double(high), true);
    {
        Seen seen;
        NuModalScript script;
        // The steps are queued first because ShowValueEntry returns only after the dialog has
        // closed. LookAtEntry runs before the typing, so the field holds 75 and not a mix with the
        // old text.
        script.Call(S("EditDialog"), LookAtEntry, &seen)
            .Type(S("EditDialog"), S("75"))
            .Key(S("EditDialog"), NuModalScript::kEnter);
        rotator->ShowValueEntry(false);
        EXPECT_EQ(Std(seen.initial), "50.0") << "the display text";
        EXPECT_EQ(Std(seen.heading), "Enter new value");
    }
    EXPECT_DOUBLE_EQ(value, 75.0);
    {
        Seen seen;
        NuModalScript script;
        script.Call(S("EditDialog"), LookAtEntry, &seen)
            .Type(S("EditDialog"), S("250"))
            .Key(S("EditDialog"), NuModalScript::kEnter);
        // True asks for the upper end: 250 is cut to the range's top of 100 and the lower end
        // keeps its 10.
        range->ShowValueEntry(true);
        EXPECT_EQ(Std(seen.heading), "Enter new maximum value");
        EXPECT_EQ(Std(seen.initial), "60.0");
    }
    EXPECT_DOUBLE_EQ(high, 100.0) << "clamped";
    EXPECT_DOUBLE_EQ(low, 10.0);
    {
        NuModalScript script;
        script.Key(S("EditDialog"), NuModalScript::kEscape);
        rotator->ShowValueEntry(false);
    }
    EXPECT_DOUBLE_EQ(value, 75.0) << "cancelled";
}

TEST_F(ValuePopUps, ThirtyStatesInThreeRunsOpenThreeColumnsAndNineteenAPlainMenu) {
    // The lists get raw pointers into these strings and the controls live until TearDown, after
    // the test's locals are gone, so both vectors are static. Clearing them allows a repeated run
    // in one process.
    static std::vector<std::string> names;
    static std::vector<const char*> pointers;
    names.clear();
    pointers.clear();
    for (const char* word : {"Low", "Mid", "High"})
        for (int i = 1; i <= 10; ++i)
            names.push_back(std::string(word) + " " + std::to_string(i));
    // A second loop, because names may reallocate while it grows, which would leave earlier
    // c_str() pointers dangling.
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    int grouped = 0, plain = 0;
    auto* many = new NuSwitcher(&window, S("many"),
                                new NuValueList<const char*, const char* const*, int>(
                                    NuValue::ValueRef<int>::Bind(grouped), pointers.data(), 30),
                                true);
    auto* few = new NuSwitcher(&window, S("few"),
                               new NuValueList<const char*, const char* const*, int>(
                                   NuValue::ValueRef<int>::Bind(plain), pointers.data(), 19),
                               true);
    {
        Seen seen;
        NuModalScript script;
        // Rows are addressed by state index: 0 to 9 are Low, 10 is Mid 1, so 15 is Mid 6.
        script.Call(S("manyMenu"), CountColumns, &seen).Click(S("manyMenu"), S("15"));
        many->ShowStateMenu();
        EXPECT_EQ(seen.columns, 3);
    }
    EXPECT_EQ(grouped, 15);
    NuContentDataRef caption;
    many->GetContent(caption);
    EXPECT_EQ(Std(caption->GetText()), "Mid 6") << "shown at once";
    {
        Seen seen;
        Choice choice{3};
        NuModalScript script;
        script.Call(S(""), CountItems, &seen).Call(S(""), Choose, &choice);
        few->ShowStateMenu();
        EXPECT_EQ(seen.items, 19);
    }
    EXPECT_EQ(plain, 3);
}

TEST_F(ValuePopUps, TheTabMenusFifthEntrySelectsTabFourAndNotifies) {
    auto* tabs = new NuTabSet(&window, S("tabs"), false);
    for (int i = 0; i < 8; ++i)
        tabs->AddItem(NuContentData::CreateFromString(S(("Tab " + std::to_string(i)).c_str()), 24), nullptr, 80);
    int notified = 0;
    struct Counter : NuEventTarget {
        int* count;
        void OnNotify(NuOnNotifyParams*) { ++*count; }
    } counter;
    counter.count = &notified;
    // Attached after the eight tabs were added, so adding them can't raise the count.
    tabs->notify.AddMethodHandler(&counter, &Counter::OnNotify);
    Seen seen;
    Choice choice{4};
    NuModalScript script;
    script.Call(S("NuTabSetContextMenu"), CountItems, &seen).Call(S("NuTabSetContextMenu"), Choose, &choice);
    tabs->ShowContextMenu();
    // Lets queued work run before the checks, so that a late or second notification would be
    // counted too.
    windows.Pump();
    EXPECT_EQ(seen.items, 8);
    EXPECT_EQ(tabs->GetSelected(), 4);
    EXPECT_EQ(notified, 1);
}
