// The edit's text, caret, selection and line model, typing, limits and
// filters, painting, descriptions, state and help.
#include <gtest/gtest.h>

#include "io/xml_item.h"
#include "tests/ui/controls/edit_fixture.h"
#include "ui/controls/scroll_bar.h"

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(NuEditTest, LinesSplitAtLineFeedsAndWrapInsideLongWords) {
    NuEdit* edit = MakeEdit("ab\n", 100, 40);
    edit->SetWrapLines(false);
    edit->SetMultiLine(true);
    edit->UpdateLines();
    EXPECT_EQ(Lines(*edit), (Pairs{{0, 2}, {3, 0}}));
    EXPECT_EQ(edit->GetLongestLine(), 11);
    EXPECT_EQ(edit->GetVisibleLines(), 4);
    EXPECT_TRUE(edit->GetVerticalScrollBar()->IsVisible());
    EXPECT_TRUE(edit->GetHorizontalScrollBar()->IsVisible());
    edit->SetText(NuString());
    EXPECT_EQ(Lines(*edit), (Pairs{{0, 0}}));

    // 15 pixels of room: "abc" (18) does not fit, so the word is broken;
    // "b a" (14) fits whole.
    edit->SetWrapLines(true);
    edit->SetSize(16, 40);
    edit->SetText(NuString("abcab a"));
    const Pairs wrapped = Lines(*edit);
    EXPECT_EQ(wrapped, (Pairs{{0, 2}, {2, 2}, {4, 3}}));
    int32_t covered = 0;
    for (const auto& line : wrapped)
        covered += line.second;
    EXPECT_EQ(covered, 7) << "every character stays on a line";
    edit->SetText(NuString("ab ca"));
    EXPECT_EQ(Lines(*edit), (Pairs{{0, 2}, {3, 2}})) << "a breaking space ends its line";

    edit->SetText(NuString("ab\n"));
    EXPECT_EQ(Lines(*edit), (Pairs{{0, 2}, {3, 0}}));
    edit->SetSize(0, 40);
    edit->UpdateLines();
    EXPECT_EQ(edit->GetLineCount(), 0) << "no width: the lines are left empty";
}

TEST_F(NuEditTest, SetTextComparesExactlyAndKeepsTheCaretInside) {
    NuEdit* edit = MakeEdit("bass");
    edit->SetCursorPosition(4);
    edit->SetSelection(1, 3);
    edit->SetText(NuString("bass"));
    EXPECT_EQ(edit->GetSelectionEnd(), 3) << "the same text changes nothing";
    edit->SetText(NuString("Bass"));
    EXPECT_EQ(edit->GetText(), NuString("Bass"));
    EXPECT_EQ(edit->GetSelectionEnd(), -1);
    edit->SetText(NuString("ab"));
    EXPECT_EQ(edit->GetCursorPosition(), 2);
    edit->SetCursorPosition(-5);
    EXPECT_EQ(edit->GetCursorPosition(), 0);
    edit->SetCursorPosition(1000);
    EXPECT_EQ(edit->GetCursorPosition(), 2);
    EXPECT_EQ(Changes(), 0) << "setters do not notify";
}

TEST_F(NuEditTest, SelectionsAreOrderedAndDeletedFromTheirFirstCharacter) {
    NuEdit* edit = MakeEdit("abcdefg");
    edit->SetSelection(5, 2);
    int32_t first = 0, last = 0;
    edit->GetSelection(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    edit->DeleteSelection();
    EXPECT_EQ(edit->GetText(), NuString("abfg"));
    EXPECT_EQ(edit->GetCursorPosition(), 2);
    edit->GetSelection(first, last);
    EXPECT_EQ(first, -1);
    edit->DeleteSelection();
    EXPECT_EQ(edit->GetText(), NuString("abfg")) << "nothing without a selection";

    edit->SetSelection(1, 99);
    edit->DeleteSelection();
    EXPECT_EQ(edit->GetText(), NuString("a")) << "a selection past the end stops at it";
}

TEST_F(NuEditTest, TypingHonoursReadOnlyTheMaximalLengthAndTheFilter) {
    NuEdit* edit = MakeEdit("abc");
    edit->SetMaxLength(3);
    edit->SetSelection(0, 3);
    edit->ProcessEvent(Char(u'x'));
    EXPECT_EQ(edit->GetText(), NuString("abc")) << "refused even with a selection";
    edit->SetMaxLength(2);
    EXPECT_EQ(edit->GetText(), NuString("ab"));
    EXPECT_EQ(Changes(), 0);

    edit->SetMaxLength(10);
    edit->SetCursorPosition(2);
    edit->ClearSelection();
    Type(*edit, "cd");
    EXPECT_EQ(edit->GetText(), NuString("abcd"));
    EXPECT_EQ(edit->GetCursorPosition(), 4);
    EXPECT_EQ(Changes(), 2);
    edit->ProcessEvent(Char(u'\x07'));
    EXPECT_EQ(edit->GetText(), NuString("abcd")) << "control characters are not typed";

    // Ctrl+Tab types a tabulator, which the filter may refuse.
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x09, NuSystemEvent::kControl));
    EXPECT_EQ(edit->GetText(), NuString("abcd\t"));
    edit->DeleteSelection();
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x08));
    edit->SetCharFilter(NuCharFilter::IntegerFilter::Shared);
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x09, NuSystemEvent::kControl));
    EXPECT_EQ(edit->GetText(), NuString("abcd")) << "no tabulator in a number field";
    Type(*edit, "x-1.");
    EXPECT_EQ(edit->GetText(), NuString("abcd-1"));
    edit->SetReadOnly(true);
    Type(*edit, "2");
    EXPECT_TRUE(edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x08)) == false ||
                edit->GetText() == NuString("abcd-1"));
    EXPECT_EQ(edit->GetText(), NuString("abcd-1"));
}

TEST_F(NuEditTest, KeysMoveDeleteSelectAndRaiseEnter) {
    NuEdit* edit = MakeEdit("abcd");
    NuNotifyCounter enters;
    edit->SetCursorPosition(4);
    EXPECT_TRUE(edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x08)));
    EXPECT_EQ(edit->GetText(), NuString("abc"));
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x24));
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x27, NuSystemEvent::kShift));
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x27, NuSystemEvent::kShift));
    int32_t first = 0, last = 0;
    edit->GetSelection(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x25));
    EXPECT_EQ(edit->GetCursorPosition(), 0) << "Left collapses the selection to its left end";
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x2E));
    EXPECT_EQ(edit->GetText(), NuString("bc"));
    edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 'A', NuSystemEvent::kControl));
    edit->GetSelection(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(Changes(), 2);

    EXPECT_FALSE(edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x0D))) << "no handler: the base takes Enter";
    edit->enter.AddMethodHandler(&enters, &NuNotifyCounter::OnNotify);
    EXPECT_TRUE(edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x0D)));
    EXPECT_TRUE(edit->ProcessEvent(Key(NuSystemEvent::KeyUp, 0x0D)));
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(enters.count, 1);
    EXPECT_TRUE(edit->ProcessEvent(Key(NuSystemEvent::KeyDown, 'Q'))) << "letters wait for their character";

    NuEdit* multi = MakeEdit("ab", 100, 40);
    multi->SetWrapLines(false);
    multi->SetMultiLine(true);
    multi->SetCursorPosition(2);
    multi->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x0D));
    Type(*multi, "c");
    EXPECT_EQ(multi->GetText(), NuString("ab\nc"));
    EXPECT_EQ(Lines(*multi), (Pairs{{0, 2}, {3, 1}}));
    multi->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x26));
    EXPECT_EQ(multi->GetCursorPosition(), 1) << "Up keeps the pixel column (5 of c's 7)";
    EXPECT_EQ(multi->GetCursorLine(), 0);
}

TEST_F(NuEditTest, PointsMapToTheCharacterUnderThemExceptWithCentredText) {
    NuEdit* edit = MakeEdit("abcd");
    // Edges at 5, 11, 18, 26.
    struct Case {
        int32_t x;
        int32_t position;
    };
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{17, 2}, Case{25, 3}, Case{60, 4}})
        EXPECT_EQ(edit->PositionFromPoint(c.x, 5), c.position) << c.x;
    NuSystemEvent press;
    press.kind = NuSystemEvent::LeftDown;
    press.x = 12;
    edit->ProcessEvent(press);
    EXPECT_EQ(edit->GetCursorPosition(), 2);
    edit->SetCentredText(true);
    press.x = 1;
    edit->ProcessEvent(press);
    EXPECT_EQ(edit->GetCursorPosition(), 2) << "a click on centred text keeps the caret";
}

TEST_F(NuEditTest, MaskedEditsPaintTheMaskAndKeepTheirSecret) {
    NuEdit* edit = MakeEdit("secret");
    edit->SetMaskCharacter(u'*');
    EXPECT_EQ(edit->GetDisplayText(), NuString("******"));
    NuTextRecordingDrawer drawer(&font);
    edit->PaintContent(drawer);
    ASSERT_EQ(drawer.texts.size(), 1u);
    EXPECT_EQ(drawer.texts[0], "******");

    edit->SetSelection(0, 6);
    EXPECT_FALSE(edit->IsClipboardAllowed());
    EXPECT_FALSE(edit->Copy());
    NuXMLItem state(NuString("edit"));
    state.SetAttribute(NuString("text"), NuString("old"));
    edit->SaveState(state);
    EXPECT_EQ(state.GetAttribute(NuString("text"), NuString("none")), NuString("none"));

    NuEdit* multi = MakeEdit("secret", 100, 40);
    multi->SetMaskCharacter(u'*');
    multi->SetMultiLine(true);
    multi->UpdateLines();
    EXPECT_EQ(multi->GetDisplayText(), NuString("secret")) << "a multi-line edit ignores the mask";

    // What a repaint reuses follows later texts and masks.
    edit->SetText(NuString("ab"));
    EXPECT_EQ(edit->GetDisplayText(), NuString("**"));
    edit->SetMaskCharacter(u'#');
    EXPECT_EQ(edit->GetDisplayText(), NuString("##"));
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } rows[] = {{"first\nsecond", {"first", "second"}}, {"ab\nc", {"ab", "c"}}};
    for (const auto& row : rows) {
        multi->SetText(NuString(row.text));
        multi->UpdateLines();
        NuTextRecordingDrawer lines(&font);
        multi->PaintContent(lines);
        EXPECT_EQ(lines.texts, row.lines) << row.text;
    }
}

TEST_F(NuEditTest, PaintingShowsTheHintUnfocusedBandsTheSelectionAndInvertsTheCaret) {
    NuEdit* edit = MakeEdit("");
    edit->SetHintText(NuString("type here"));
    NuTextRecordingDrawer hint(&font);
    edit->PaintContent(hint);
    EXPECT_EQ(hint.texts, std::vector<std::string>{"type here"});

    edit->SetText(NuString("abcd"));
    edit->SetCursorPosition(2);
    edit->SetSelection(1, 3);
    edit->StartCursorBlink();
    NuTextRecordingDrawer drawer(&font);
    edit->PaintContent(drawer);
    ASSERT_EQ(drawer.fills.size(), 2u);
    EXPECT_EQ(drawer.fills[0], (NuRect{5, 0, 17, 11})) << "b and c";
    EXPECT_EQ(drawer.fills[1], (NuRect{11, 0, 11, 11})) << "the caret before c";
    // The band is opaque; the text goes again over it in its own colour.
    EXPECT_EQ(drawer.fillOps, (std::vector<int32_t>{kNuColorOpCopy, kNuColorOpInvert}));
    EXPECT_EQ(drawer.texts, (std::vector<std::string>{"abcd", "abcd"}));
    edit->OnTimer();
    EXPECT_FALSE(edit->IsCaretShown());
    edit->StopCursorBlink();
    EXPECT_FALSE(edit->IsTimerRunning());

    // A narrow edit scrolls so that the caret at the end stays visible.
    NuEdit* narrow = MakeEdit("abcdabcd", 20, 12);
    narrow->SetCursorPosition(8);
    NuTextRecordingDrawer scrolled(&font);
    narrow->PaintContent(scrolled);
    EXPECT_EQ(narrow->GetScrollX(), 6) << "\"bcd\" (21) exceeds the 19 pixels";
    EXPECT_EQ(scrolled.texts, std::vector<std::string>{"cd"});
}

TEST_F(NuEditTest, DescriptionsReadEveryAttributeAndTheFilterIgnoringCase) {
    struct Case {
        const char* filter;
        const NuCharFilter::Interface* expected;
    };
    for (const Case& c : {Case{"INT", &NuCharFilter::IntegerFilter::Shared},
                          Case{"int", &NuCharFilter::IntegerFilter::Shared},
                          Case{"Float", &NuCharFilter::FloatFilter::Shared},
                          Case{"integer", &NuCharFilter::AllFilter::Shared}}) {
        NuEdit* edit = MakeEdit("");
        NuXMLItem item(NuString("edit"));
        item.SetAttribute(NuString("filter"), NuString(c.filter));
        edit->LoadFromXml(item);
        EXPECT_EQ(&edit->GetCharFilter(), c.expected) << c.filter;
    }
    NuEdit* edit = MakeEdit("");
    NuXMLItem item(NuString("edit"));
    item.SetAttribute(NuString("maxlength"), NuString("3"));
    item.SetAttribute(NuString("text"), NuString("abcdef"));
    item.SetAttribute(NuString("cursorpos"), NuString("99"));
    item.SetAttribute(NuString("showchar"), NuString("#x"));
    item.SetAttribute(NuString("selectionend"), NuString("2"));
    item.SetAttribute(NuString("readonly"), NuString("1"));
    item.SetAttribute(NuString("centertext"), NuString("1"));
    item.SetAttribute(NuString("wraplines"), NuString("0"));
    edit->LoadFromXml(item);
    EXPECT_EQ(edit->GetText(), NuString("abcdef")) << "the maximal length limits typing only";
    EXPECT_EQ(edit->GetCursorPosition(), 6);
    EXPECT_EQ(edit->GetMaskCharacter(), u'#');
    EXPECT_EQ(edit->GetSelectionAnchor(), 0) << "the anchor SetText left";
    EXPECT_EQ(edit->GetSelectionEnd(), 2);
    EXPECT_TRUE(edit->GetOptions().readOnly);
    EXPECT_TRUE(edit->GetOptions().centredText);
    EXPECT_FALSE(edit->GetOptions().wrapLines);
    EXPECT_EQ(edit->GetStretchDirections(), NuControl::kStretchHorizontal);

    NuEdit* multi = MakeEdit("", 100, 40);
    NuXMLItem multiItem(NuString("edit"));
    multiItem.SetAttribute(NuString("multiline"), NuString("1"));
    multi->LoadFromXml(multiItem);
    EXPECT_TRUE(multi->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(multi->GetStretchDirections(), NuControl::kStretchHorizontal | NuControl::kStretchVertical);
}

TEST_F(NuEditTest, StateGoesThroughTheTextRulesAndNotifiesAtOnce) {
    NuEdit* edit = MakeEdit("abcdef", 100, 40);
    edit->SetMultiLine(true);
    edit->SetWrapLines(false);
    edit->SetCursorPosition(6);
    edit->SetSelection(0, 6);
    NuXMLItem saved(NuString("edit"));
    EXPECT_TRUE(edit->SaveState(saved));
    EXPECT_EQ(saved.GetAttribute(NuString("text"), NuString()), NuString("abcdef"));

    NuXMLItem state(NuString("edit"));
    state.SetAttribute(NuString("text"), NuString("x\ny"));
    const int before = changes.count;
    edit->LoadState(state);
    EXPECT_EQ(changes.count, before + 1) << "called at once, not queued";
    EXPECT_EQ(edit->GetText(), NuString("x\ny"));
    EXPECT_EQ(edit->GetCursorPosition(), 3);
    EXPECT_EQ(edit->GetSelectionEnd(), -1);
    EXPECT_EQ(Lines(*edit), (Pairs{{0, 1}, {2, 1}}));

    NuXMLItem empty(NuString("edit"));
    edit->LoadState(empty);
    EXPECT_EQ(edit->GetText(), NuString("x\ny")) << "a missing attribute keeps the text";
}

TEST_F(NuEditTest, HelpTextsCarryTheTitlesDescriptionsAndLines) {
    NuEdit* edit = MakeEdit("");
    NuXMLItem help(NuString("help"));
    edit->GetHelpText(help);
    EXPECT_TRUE(edit->HasTypeHelp());
    EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Edit"));
    EXPECT_EQ(help.GetAttribute(NuString("control"), NuString()),
              NuString("Edit control provides standard way to specify any kind of text string. It can have limited "
                       "length or limited set of allowed characters. "));
    ASSERT_EQ(help.GetSubItemCount(), 5);
    EXPECT_EQ(help.GetSubItemAt(0)->GetText(),
              NuString("<control>Shift+arrows/home/end</control> modifies selection."));
    EXPECT_EQ(help.GetSubItemAt(4)->GetText(),
              NuString("<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided "
                       "because tab key alone moves keyboard focus to the next control."));

    auto* combo = new NuComboEdit(&root, NuString("combo"), NuString());
    NuXMLItem comboHelp(NuString("help"));
    combo->GetHelpText(comboHelp);
    EXPECT_EQ(comboHelp.GetAttribute(NuString("controlname"), NuString()), NuString("Combo-edit"));
    EXPECT_EQ(comboHelp.GetAttribute(NuString("control"), NuString()),
              NuString("Combo-edit control is editable like normal editor, however you can use button located on "
                       "the right side to show a menu containing predefined values "));
    ASSERT_EQ(comboHelp.GetSubItemCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(comboHelp.GetSubItemAt(i)->GetNameRef(), NuString("controlitem"));
    EXPECT_EQ(comboHelp.GetSubItemAt(5)->GetText(),
              NuString("<control>Up, Down or Space key</control> or a click on the button shows the menu."));
}

namespace {
NuComboEdit* gShown = nullptr;
void RecordMenu(NuComboEdit& edit) { gShown = &edit; }
}  // namespace

TEST_F(NuEditTest, ComboEditsShowTheirMenuAndTakeAChosenEntry) {
    auto* combo = new NuComboEdit(&root, NuString("combo"), NuString());
    NuComboEdit::SetMenuPresenter(&RecordMenu);
    gShown = nullptr;
    combo->OnMenuButton();
    EXPECT_EQ(gShown, combo) << "an empty menu opens too";
    gShown = nullptr;
    EXPECT_TRUE(combo->ProcessEvent(Key(NuSystemEvent::KeyDown, 0x28)));
    EXPECT_TRUE(combo->ProcessEvent(Key(NuSystemEvent::KeyUp, 0x28)));
    EXPECT_EQ(gShown, combo);
    NuComboEdit::SetMenuPresenter(nullptr);

    NuXMLItem item(NuString("comboedit"));
    NuXMLItem* items = item.AddSubItem(NuString("items"));
    items->AddSubItem(NuString("item"))->SetAttribute(NuString("text"), NuString("Low"));
    items->AddSubItem(NuString("item"))->SetAttribute(NuString("text"), NuString("High"));
    combo->AddItem(NuString("stale"));
    combo->LoadFromXml(item);
    ASSERT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(combo->GetItemText(1), NuString("High"));
    combo->ChooseItem(1);
    EXPECT_EQ(combo->GetText(), NuString("High"));
    combo->ChooseItem(5);
    EXPECT_EQ(combo->GetText(), NuString("High"));
    EXPECT_EQ(combo->GetMenuButton()->GetID(), NuString("Menu"));
}
