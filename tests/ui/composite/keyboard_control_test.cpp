// The on-screen keyboard: its blocks by the character filter, the letter
// case it types (automatic capitals walk back from before the insertion
// point), the editing keys, its text copy into the edit, and its geometry
// at the style scales.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "core/char_filter.h"
#include "core/event.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/composite/keyboard_control.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/style/base_style.h"
#include "ui/input/system_event.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Searches depth first: the control itself is tested before its children, and the children in
// their order. With a repeated identifier such as "spacer" the first one met is returned; null
// means that no control in the tree has it.
NuControl* Find(NuControl& control, const char* identifier) {
    if (control.GetIdentifier() == NuString(identifier))
        return &control;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (NuControl* found = Find(*control.GetChild(i), identifier))
            return found;
    return nullptr;
}

// Keeps the low byte of each character, which is enough for the ASCII identifiers compared here;
// other characters would come out changed.
std::string Narrow(const NuString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetChar(i));
    return out;
}

// The box of a mask's pixels at least half covered: width and height.
std::pair<int32_t, int32_t> CoveredExtent(const NuAlphaMask& mask) {
    // The box starts inside out, with left and top past the last pixel and right and bottom at -1,
    // so the first covered pixel sets all four edges.
    int32_t left = mask.GetWidth(), top = mask.GetHeight(), right = -1, bottom = -1;
    for (int32_t y = 0; y < mask.GetHeight(); ++y)
        for (int32_t x = 0; x < mask.GetWidth(); ++x)
            if (mask.GetCoverage(x, y) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The edges are inclusive, hence the + 1: covered columns 3 to 7 give a width of 5. Without a
    // covered pixel right is still -1 and left still the mask's width, and the result is 0 by 0.
    return {right < left ? 0 : right - left + 1, bottom < top ? 0 : bottom - top + 1};
}

// Lists the direct children in child order and does not go down into the blocks, so the result
// shows both which blocks exist and where the spacers stand.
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
    // Stores the event before the edit handles it and then passes it on, so the edit still reacts
    // as an ordinary one. Later presses on the same edit meet whatever the earlier ones left in
    // it.
    bool ProcessEvent(const NuSystemEvent& event) override {
        events.push_back(event);
        return NuEdit::ProcessEvent(event);
    }
    std::vector<NuSystemEvent> events;
};

// Calls the key's handler directly with the button as sender, without mouse input or the event
// processor. The caller chooses the handler: special is for editing keys such as Tab and
// BackSpace. A missing key ends this helper but not the test that called it, because a fatal gtest
// assertion returns from the function it stands in.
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

// Right and bottom are the last pixels inside the control, hence the - 1: a control 20 wide at x =
// 10 spans 10 to 29.
NuRect InWindow(NuControl& control) {
    const NuPoint p = control.GetPositionInRoot();
    return NuRect{p.x, p.y, p.x + control.GetWidth() - 1, p.y + control.GetHeight() - 1};
}

// A multi-line keyboard alone in a window without caption, in the built-in
// style at a scale.
class KeyboardWindow {
public:
    // styleFirst false: the keys are made before the window takes its
    // style, as the edit's keyboard window makes them.
    explicit KeyboardWindow(double factor, bool styleFirst = true)
        : style_(textured_test::MakeDefaultStyle(factor)) {
        NuWindow::Create(root_, nullptr, NuString("Keyboard"), 0, 0, 0, 1, 1);
        root_.SetCaptionType(0);
        if (styleFirst)
            root_.SetStyle(style_.get());
        root_.GetFlags().autoSaveState = false;
        (new NuLayoutTop(&root_))->AddControl(new NuKeyboardControl(&root_, NuString("Keyboard"), nullptr, true));
        // With styleFirst false the layout and the keyboard already exist here, so the style
        // reaches finished keys and they have to follow its scale afterwards. In both orders the
        // style is set before the window opens.
        if (!styleFirst)
            root_.SetStyle(style_.get());
        root_.Open();
    }
    // This body runs before any member is destroyed, so style_ is still there. The loop counts on
    // each deleted child leaving the window's list; otherwise the count would never reach 0.
    ~KeyboardWindow() {
        root_.Hide();
        // The keys go while the style they were measured with lives.
        while (root_.GetChildCount() > 0)
            delete root_.GetChild(root_.GetChildCount() - 1);
    }
    // The check is non-fatal because the function must return a value. A missing key gives a
    // rectangle whose right edge lies before its left one, which is empty in inclusive
    // coordinates.
    NuRect Key(const char* identifier) {
        NuControl* key = Find(root_, identifier);
        EXPECT_NE(key, nullptr) << identifier;
        return key != nullptr ? InWindow(*key) : NuRect{0, 0, -1, -1};
    }
    NuControl& Root() { return root_; }
    NuTexturedStyle& Style() { return *style_; }

private:
    // Declared before root_, so it is built first and destroyed last; SetStyle gets a plain
    // pointer to it, which gives the window no ownership.
    std::unique_ptr<NuTexturedStyle> style_;
    NuWindow root_{nullptr, NuString("keyboardwindow")};
};

class KeyboardGeometry : public ::testing::Test {
protected:
    // The members are complete before a constructor body runs, so the global pointer is given a
    // finished windows_.
    KeyboardGeometry() { NuSetWindows(&windows_); }
    // Clears the global pointer while windows_ still exists, so no later test finds it pointing at
    // a destroyed object.
    ~KeyboardGeometry() override { NuSetWindows(nullptr); }

    // Declared ahead of windows_, so the fonts are set up before the default style is made and go
    // after it.
    textured_test::SystemFonts fonts_;
    NuWindows windows_{nullptr, textured_test::MakeDefaultStyle(), new NuWindowSystemHeadless()};
};

}  // namespace

TEST(KeyboardControl, TheBlocksFollowTheFilter) {
    struct Case {
        const NuCharFilter::Interface* filter;
        std::vector<std::string> blocks;
    };
    const std::vector<std::string> all{"SpecKeys1", "Letters", "spacer", "Numbers", "spacer",
                                       "SpecKeys2", "spacer", "SpecChar"};
    // No filter counts as the filter that accepts everything. With letters alone just the Numbers
    // and SpecChar parts drop out, which leaves two spacers side by side; with integers the
    // leading blocks go together with the spacer before Numbers.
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
    // A block appears whole as soon as the filter needs some of its keys, and the keys it refuses
    // are disabled one by one: F is a hexadecimal digit and stays enabled, while G and the point
    // are shown but cannot be used.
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
    // The walk back skips spaces: "Hello. " reaches the full stop and gives a capital, "Hello, "
    // reaches the comma and does not. Nothing before the point also gives a capital, but a lone
    // digit does not. With a selection the walk begins at its start: 0 to 3 in "Hello" has nothing
    // before it, while 6 to 11 in "Hello there" comes after the "o" of the first word.
    const Case cases[] = {
        {"", -1, -1, -1, u'Q'},          {"Hello", 0, -1, -1, u'Q'},     {"Hello. ", -1, -1, -1, u'Q'},
        {"Hello", -1, -1, -1, u'q'},     {"7", -1, -1, -1, u'q'},        {"Why?", -1, -1, -1, u'Q'},
        {"Hello, ", -1, -1, -1, u'q'},   {"Hello", -1, 0, 3, u'Q'},      {"Hello there", -1, 6, 11, u'q'},
    };
    // Every case gets its own edit and keyboard, since a key press changes the edit's text and
    // would shift the insertion point for the next case.
    for (const Case& c : cases) {
        RecordingEdit edit(c.text);
        const int32_t length = NuString(c.text).GetLength();
        edit.SetCursorPosition(c.cursor < 0 ? length : c.cursor);
        if (c.selectFirst >= 0)
            edit.SetSelection(c.selectFirst, c.selectEnd);
        NuKeyboardControl keyboard(nullptr, NuString("Keyboard"), nullptr, false);
        keyboard.SetTarget(&edit);
        Press(keyboard, "Q");
        // A character key sends a single Character event, with no KeyDown or KeyUp around it.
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
    // Switching CapsLock on ends the automatic capitals: the modes exclude each other. NoCapsLock
    // below leaves both off, so the letters stay small whatever the text before them.
    static_cast<NuCheckBox*>(Find(keyboard, "CapsLock"))->Toggle();
    EXPECT_TRUE(keyboard.IsCapsLock());
    EXPECT_FALSE(keyboard.IsAutoCaps());
    Press(keyboard, "Q");
    // A digit has no case, so it must arrive unchanged although caps lock is on.
    Press(keyboard, "1");
    static_cast<NuCheckBox*>(Find(keyboard, "NoCapsLock"))->Toggle();
    EXPECT_FALSE(keyboard.IsCapsLock() || keyboard.IsAutoCaps());
    Press(keyboard, "Q");
    Press(keyboard, "Tab", true);
    Press(keyboard, "BackSpace", true);
    // Three character keys send one event each and the two editing keys a KeyDown and a KeyUp
    // each: 3 + 2 * 2 = 7. Tab is therefore at indices 3 and 4, BackSpace at 5 and 6.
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
    // Without an edit there is no text to look back over and the letter is small. An empty edit is
    // different: there the insertion point is at the start of the text and the letter is a
    // capital.
    EXPECT_EQ(keyboard.GetCase(u'Q'), u'q');
}

TEST(EditState, TheCopyCarriesReadOnlyAndACaseOnlyChange) {
    NuEdit source(nullptr, NuString("keyboard edit"), NuString("hello"), false);
    source.SetReadOnly(true);
    source.SetMaxLength(9);
    source.SetSelection(1, 3);
    // The two texts differ in the case of one letter, so a copy that first compared them without
    // regard to case would leave "Hello" standing.
    NuEdit target(nullptr, NuString("edit"), NuString("Hello"), false);
    NuEdit::CopyEditState(source, target);
    EXPECT_EQ(target.GetText(), NuString("hello")) << "a case-only change is kept";
    EXPECT_TRUE(target.GetOptions().readOnly);
    EXPECT_EQ(target.GetMaxLength(), 9);
    int32_t first = -1;
    int32_t last = -1;
    int32_t sourceFirst = -1;
    int32_t sourceLast = -1;
    // The selection is compared between the two edits and not with 1 and 3, so the test does not
    // depend on how GetSelection reports its ends.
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
    // The keyboard is centred on the edit and starts at its top: for an edit from 100 to 299 and a
    // width of 100, left is 100 + (200 - 100) / 2 = 150. At the right edge 900 + (100 - 300) / 2 =
    // 800 would end at 1099, so it moves left by 100. At the bottom 680 + 49 = 729 moves up by 30.
    // When it is wider than the area the left edge wins and the right one sticks out.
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

TEST_F(KeyboardGeometry, RowStaggerAndSpaceBarMarginsFollowTheScale) {
    // Distances between the edges of two keys, in style units: left edges
    // from "Q", right edges to "P" (the first row fills the block).
    struct Case {
        const char* key;
        bool leftEdge;
        int32_t units;
    };
    // The space bar starts 30 units after Q and ends 40 before P, so it is 70 units narrower than
    // the first row.
    const Case cases[] = {
        {"A", true, 10}, {"Z", true, 20}, {"Spacebar", true, 30},
        {"L", false, 10}, {"M", false, 30}, {"Spacebar", false, 40},
    };
    for (double factor : {1.0, 1.5, 2.0}) {
        KeyboardWindow window(factor);
        const NuRect q = window.Key("Q");
        const NuRect p = window.Key("P");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (c.leftEdge ? " left" : " right") + " at " + std::to_string(factor));
            const NuRect key = window.Key(c.key);
            // Both differences are taken so that an inset key gives a positive number. The
            // expected distance goes through the style's own ScaleX, so its rounding at 1.5 is the
            // same as the layout's.
            EXPECT_EQ(c.leftEdge ? key.left - q.left : p.right - key.right, window.Style().ScaleX(c.units));
        }
    }
}

TEST_F(KeyboardGeometry, KeysAreAtLeastTheScaledKeyHeight) {
    for (double factor : {1.0, 1.5, 2.0}) {
        KeyboardWindow window(factor);
        for (const char* identifier : {"Q", "A", "Z", "7", ".", "+", "<", "Spacebar", "BackSpace", "Delete", "Tab",
                                       "Enter"}) {
            SCOPED_TRACE(std::string(identifier) + " at " + std::to_string(factor));
            NuControl* key = Find(window.Root(), identifier);
            ASSERT_NE(key, nullptr);
            int32_t outerWidth = 0;
            int32_t floor = 0;
            // Turns a client height of 22 style units into the outer height including the key's
            // border, so floor can be compared with whole key heights. The client width of 0 plays
            // no part in the checks.
            window.Style().ClientToWindowSize(key, 0, window.Style().ScaleY(22), outerWidth, floor, false);
            EXPECT_GE(key->GetMinimalHeight(), floor);
            EXPECT_GE(key->GetHeight(), floor);
        }
        // Keys of one row stand side by side on one line.
        const NuRect q = window.Key("Q");
        const NuRect w = window.Key("W");
        EXPECT_EQ(w.top, q.top);
        EXPECT_GT(w.left, q.right);
    }
}

TEST_F(KeyboardGeometry, KeyPicturesAreDrawnForTheScale) {
    // The style's pictures at 1.0 sizes; at a larger scale each is the
    // scaled size and its drawn part grows with it (not a 1.0 picture
    // centred in a larger one). The keys show the window's scale even when
    // made before the window took its style.
    struct Case {
        const char* image;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {{"keyenter", 24, 12}, {"keybackspace", 20, 5}, {"keyedit", 16, 12}};
    // Filled in the pass at 1.0 and read in the later ones, so 1.0 must stay the first factor in
    // the loop.
    std::pair<int32_t, int32_t> base[3];
    for (double factor : {1.0, 1.5, 2.0}) {
        KeyboardWindow window(factor, false);
        auto* keyboard = dynamic_cast<NuKeyboardControl*>(Find(window.Root(), "Keyboard"));
        ASSERT_NE(keyboard, nullptr);
        // The third picture has no counterpart to fetch from the keyboard here, so its entry is
        // null and just the style's mask is checked.
        const NuAlphaMask* shown[] = {&keyboard->GetEnterImage(), &keyboard->GetBackspaceImage(), nullptr};
        for (int32_t i = 0; i < 3; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(c.image) + " at " + std::to_string(factor));
            NuAlphaMask mask;
            ASSERT_TRUE(NuBaseStyle::LoadNamedMask(&window.Style(), NuString(c.image), mask));
            EXPECT_EQ(mask.GetWidth(), window.Style().ScaleX(c.width));
            EXPECT_EQ(mask.GetHeight(), window.Style().ScaleY(c.height));
            const auto extent = CoveredExtent(mask);
            if (factor == 1.0) {
                base[i] = extent;
                // An empty picture must fail here, since the growth checks below would accept it:
                // 0 * 2.0 - 2 is negative.
                EXPECT_GT(extent.first * extent.second, 0);
            } else {
                // Two pixels for the smoothing of stroke ends at another scale.
                EXPECT_GE(extent.first, static_cast<int32_t>(base[i].first * factor) - 2);
                EXPECT_GE(extent.second, static_cast<int32_t>(base[i].second * factor) - 2);
            }
            if (shown[i] != nullptr) {
                EXPECT_EQ(shown[i]->GetWidth(), mask.GetWidth());
                EXPECT_EQ(shown[i]->GetHeight(), mask.GetHeight());
                // The same covered box, and not just the same size, shows that the keyboard holds
                // the pictures drawn for the scale it was given after its keys were made.
                EXPECT_EQ(CoveredExtent(*shown[i]), extent);
            }
        }
    }
}
