// The on-screen keyboard: its blocks by the character filter, the letter
// case it types (automatic capitals walk back from before the insertion
// point), the editing keys, and its text copy into the edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/char_filter.h"
#include "core/event.h"
#include "ui/composite/keyboard_control.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/system/system_event.h"

namespace {

NuControl* Find(NuControl& control, const char* identifier) {
    if (control.GetIdentifier() == NuString(identifier))
        return &control;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (NuControl* found = Find(*control.GetChild(i), identifier))
            return found;
    return nullptr;
}

std::string Narrow(const NuString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetChar(i));
    return out;
}

std::vector<std::string> Blocks(NuKeyboardControl& keyboard) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < keyboard.GetChildCount(); ++i)
        names.push_back(Narrow(keyboard.GetChild(i)->GetIdentifier()));
    return names;
}

// An edit that records the events it gets.
class RecordingEdit : public NuEdit {
public:
    explicit RecordingEdit(const char* text) : NuEdit(nullptr, NuString("edit"), NuString(text), false) {}
    bool ProcessEvent(const NuSystemEvent& event) override {
        events.push_back(event);
        return NuEdit::ProcessEvent(event);
    }
    std::vector<NuSystemEvent> events;
};

void Press(NuKeyboardControl& keyboard, const char* key, bool special = false) {
    NuControl* button = Find(keyboard, key);
    ASSERT_NE(button, nullptr) << key;
    NuOnClickParams params;
    params.sender = static_cast<NuButton*>(button);
    if (special)
        keyboard.OnSpecialKey(&params);
    else
        keyboard.OnCharacterKey(&params);
}

}  // namespace

TEST(KeyboardControl, TheBlocksFollowTheFilter) {
    struct Case {
        const NuCharFilter::Interface* filter;
        std::vector<std::string> blocks;
    };
    const std::vector<std::string> all{"SpecKeys1", "Letters", "spacer", "Numbers", "spacer",
                                       "SpecKeys2", "spacer", "SpecChar"};
    const Case cases[] = {
        {nullptr, all},
        {&NuCharFilter::AllFilter::Shared, all},
        {&NuCharFilter::LettersFilter::Shared, {"SpecKeys1", "Letters", "spacer", "spacer", "SpecKeys2"}},
        {&NuCharFilter::IntegerFilter::Shared, {"Numbers", "spacer", "SpecKeys2"}},
        {&NuCharFilter::IntegerHexaFilter::Shared, {"SpecKeys1", "Letters", "spacer", "Numbers", "spacer", "SpecKeys2"}},
    };
    for (const Case& c : cases) {
        NuKeyboardControl keyboard(nullptr, NuString("Keyboard"), c.filter, false);
        EXPECT_EQ(Blocks(keyboard), c.blocks);
    }
    NuKeyboardControl hex(nullptr, NuString("Keyboard"), &NuCharFilter::IntegerHexaFilter::Shared, true);
    EXPECT_TRUE(Find(hex, "F")->IsEnabledFlag());
    EXPECT_FALSE(Find(hex, "G")->IsEnabledFlag());
    EXPECT_FALSE(Find(hex, ".")->IsEnabledFlag());
    EXPECT_NE(Find(hex, "Tab"), nullptr) << "multi-line: Tab and Enter";
    NuKeyboardControl integers(nullptr, NuString("Keyboard"), &NuCharFilter::IntegerFilter::Shared, false);
    EXPECT_EQ(Find(integers, "Numbers")->GetMinClientWidth(), 150);
    EXPECT_FALSE(Find(integers, ".")->IsEnabledFlag());
    EXPECT_EQ(Find(integers, "Tab"), nullptr);
}

TEST(KeyboardControl, AutomaticCapitalsLookBeforeTheInsertionPoint) {
    struct Case {
        const char* text;
        int32_t cursor;       // -1: the end
        int32_t selectFirst;  // -1: no selection
        int32_t selectEnd;
        char16_t typed;
    };
    const Case cases[] = {
        {"", -1, -1, -1, u'Q'},          {"Hello", 0, -1, -1, u'Q'},     {"Hello. ", -1, -1, -1, u'Q'},
        {"Hello", -1, -1, -1, u'q'},     {"7", -1, -1, -1, u'q'},        {"Why?", -1, -1, -1, u'Q'},
        {"Hello, ", -1, -1, -1, u'q'},   {"Hello", -1, 0, 3, u'Q'},      {"Hello there", -1, 6, 11, u'q'},
    };
    for (const Case& c : cases) {
        RecordingEdit edit(c.text);
        const int32_t length = NuString(c.text).GetLength();
        edit.SetCursorPosition(c.cursor < 0 ? length : c.cursor);
        if (c.selectFirst >= 0)
            edit.SetSelection(c.selectFirst, c.selectEnd);
        NuKeyboardControl keyboard(nullptr, NuString("Keyboard"), nullptr, false);
        keyboard.SetTarget(&edit);
        Press(keyboard, "Q");
        ASSERT_EQ(edit.events.size(), 1u) << c.text;
        EXPECT_EQ(edit.events[0].kind, NuSystemEvent::Character);
        EXPECT_EQ(edit.events[0].character, c.typed) << "\"" << c.text << "\" at " << c.cursor;
    }
}

TEST(KeyboardControl, CapsModesAndTheEditingKeys) {
    RecordingEdit edit("Hello");
    NuKeyboardControl keyboard(nullptr, NuString("Keyboard"), nullptr, true);
    keyboard.SetTarget(&edit);
    EXPECT_TRUE(keyboard.IsAutoCaps());
    static_cast<NuCheckBox*>(Find(keyboard, "CapsLock"))->Toggle();
    EXPECT_TRUE(keyboard.IsCapsLock());
    EXPECT_FALSE(keyboard.IsAutoCaps());
    Press(keyboard, "Q");
    Press(keyboard, "1");
    static_cast<NuCheckBox*>(Find(keyboard, "NoCapsLock"))->Toggle();
    EXPECT_FALSE(keyboard.IsCapsLock() || keyboard.IsAutoCaps());
    Press(keyboard, "Q");
    Press(keyboard, "Tab", true);
    Press(keyboard, "BackSpace", true);
    ASSERT_EQ(edit.events.size(), 7u);
    EXPECT_EQ(edit.events[0].character, u'Q');
    EXPECT_EQ(edit.events[1].character, u'1');
    EXPECT_EQ(edit.events[2].character, u'q');
    EXPECT_EQ(edit.events[3].kind, NuSystemEvent::KeyDown);
    EXPECT_EQ(edit.events[3].key, 9);
    EXPECT_NE(edit.events[3].modifiers & NuSystemEvent::kControl, 0) << "Tab sends Ctrl+Tab";
    EXPECT_EQ(edit.events[4].kind, NuSystemEvent::KeyUp);
    EXPECT_EQ(edit.events[5].key, 8);
    EXPECT_EQ(edit.events[5].modifiers & NuSystemEvent::kControl, 0);
}

TEST(KeyboardControl, WithoutATargetNothingIsSentAndLettersAreSmall) {
    NuKeyboardControl keyboard(nullptr, NuString("Keyboard"), nullptr, false);
    Press(keyboard, "Q");
    Press(keyboard, "BackSpace", true);
    EXPECT_EQ(keyboard.GetCase(u'Q'), u'q');
}

TEST(EditState, TheCopyCarriesReadOnlyAndACaseOnlyChange) {
    NuEdit source(nullptr, NuString("keyboard edit"), NuString("hello"), false);
    source.SetReadOnly(true);
    source.SetMaxLength(9);
    source.SetSelection(1, 3);
    NuEdit target(nullptr, NuString("edit"), NuString("Hello"), false);
    NuEdit::CopyEditState(source, target);
    EXPECT_EQ(target.GetText(), NuString("hello")) << "a case-only change is kept";
    EXPECT_TRUE(target.GetOptions().readOnly);
    EXPECT_EQ(target.GetMaxLength(), 9);
    int32_t first = -1;
    int32_t last = -1;
    int32_t sourceFirst = -1;
    int32_t sourceLast = -1;
    target.GetSelection(first, last);
    source.GetSelection(sourceFirst, sourceLast);
    EXPECT_EQ(first, sourceFirst);
    EXPECT_EQ(last, sourceLast);
    EXPECT_EQ(target.GetCursorPosition(), source.GetCursorPosition());
}

TEST(KeyboardControl, TheKeyboardWindowIsPlacedOverTheEditInsideTheWorkArea) {
    const NuRect area{0, 0, 999, 699};
    struct Case {
        const char* what;
        NuRect edit;
        int32_t width;
        int32_t height;
        NuRect placed;
    };
    const Case cases[] = {
        {"centred over the edit", {100, 200, 299, 219}, 100, 50, {150, 200, 249, 249}},
        {"near the right edge", {900, 200, 999, 219}, 300, 50, {700, 200, 999, 249}},
        {"near the bottom", {100, 680, 299, 699}, 100, 50, {150, 650, 249, 699}},
        {"wider than the area", {100, 200, 299, 219}, 1200, 50, {0, 200, 1199, 249}},
    };
    for (const Case& c : cases) {
        const NuRect r = NuKeyboardControl::PlaceOver(c.edit, c.width, c.height, area);
        EXPECT_TRUE(r.left == c.placed.left && r.top == c.placed.top && r.right == c.placed.right &&
                    r.bottom == c.placed.bottom)
            << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}
