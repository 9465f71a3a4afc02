// The multiparameter editor over a live instance: bank tools, the entry
// list and its enabling rules, the bank labels, automation of the entry
// values, the clipboard between two instances, Auto-gain, the process menu,
// random banks, the information dialog, the shape and host writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/global_objects.h"
#include "core/memory_block.h"
#include "effect/effect_dialogs.h"
#include "effect/multi_parameter_editor.h"
#include "midi/multi_parameter_host_parameter.h"
#include "tests/effect/agc_test_host.h"
#include "midi/multi_parameter_lock.h"
#include "tests/effect/windows/menu_pick.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/control_value.h"
#include "ui/controls/panel.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/lists/menu.h"
#include "ui/window/caption_button.h"

namespace {

using Editor = NuAudioEffectPluginToAudioPluginAdapter::MultiParameterEditor;
using Definition = NuPluginParameterDefinition;

std::string S(const NuString& text) { return NuToStdString(text); }

// The gain goes in last, at index 3, and its kOutputGainFlag makes it the product's main gain: the
// opening test expects an Auto-gain button because of it, and the Auto-gain test without audio
// points its entry at index 3. Adding a parameter before it would break that test.
void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(Definition::kKindFloat, "Level", 0x01, 1);
    p.Add(Definition::kKindFloat, "Frequency", 0x01, 2);
    p.Add(Definition::kKindFloat, "Mix", 0x01, 3);
    Definition& gain = p.Add(Definition::kKindFloat, "Output gain", 0x01, 4);
    gain.flags3 = NuAudioEffectPluginToAudioPluginAdapter::kOutputGainFlag;
    gain.minimum = -60.0;
    gain.maximum = 24.0;
}

// Parameters the randomiser moves, and one it leaves; stored under keys of
// their own.
void DescribeRandomProduct(NuEffectTestProduct& p) {
    // Three parameters carry the randomisable flag on top of 0x01. "Fixed", at index 3, has 0x01
    // alone, so the random bank test can tell a value left alone from one that was drawn.
    constexpr uint8_t kRandom = 0x01 | NuPluginParameterDefinition::kFlagRandomizable;
    const struct {
        const char* name;
        uint8_t flags;
    } made[] = {{"Level", kRandom}, {"Frequency", kRandom}, {"Mix", kRandom}, {"Fixed", 0x01}};
    for (uint32_t i = 0; i < 4; ++i)
        p.Add(Definition::kKindFloat, made[i].name, made[i].flags, i + 1).key = NuString(made[i].name);
}

// Records the layer's boxes; its waits play nothing; text dialogs are the
// real ones.
class RecordingDialogs : public NuEffectDialogs {
public:
    // Installs itself as the dialogs in use and keeps the ones it displaced, which the destructor
    // puts back. Replacements therefore have to be undone in the reverse of the order they were
    // made.
    RecordingDialogs() { previous_ = NuSetEffectDialogs(this); }
    ~RecordingDialogs() override { NuSetEffectDialogs(previous_); }
    void ShowError(const NuString& message, NuControl*) override { errors.push_back(S(message)); }
    void ShowInformation(const NuString& message, NuControl*) override { information.push_back(S(message)); }
    // A question gets "no" and a modal control gets 0 at once, so a test does not stop in a box
    // that nobody answers.
    bool AskQuestion(const NuString&, NuControl*, bool) override { return false; }
    int32_t ShowModal(NuControl&, NuControl*) override { return 0; }
    void OpenProgress(const NuString&, double, NuControl*) override { ++progressOpened; }
    void AdvanceProgress(double) override {}
    void CloseProgress() override { ++progressClosed; }
    // Returns at once, so a tool that waits for audio runs through without delay and without any
    // audio being played.
    void Sleep(uint32_t) override {}
    // Forwarded to the displaced dialogs, because the information dialog test works on the real
    // window. With no earlier dialogs there is no window and the result is null.
    NuWindow* OpenTextDialog(const NuString& title, const NuString& text, const NuHandlerNoAdditionals& confirmed,
                             NuControl* owner) override {
        return previous_ != nullptr ? previous_->OpenTextDialog(title, text, confirmed, owner) : nullptr;
    }

    std::vector<std::string> errors;
    std::vector<std::string> information;
    // Openings and closings are counted apart, so a test can show that a progress box was closed
    // again even when the tool failed.
    int32_t progressOpened = 0;
    int32_t progressClosed = 0;

private:
    NuEffectDialogs* previous_ = nullptr;
};

class MultiParameterEditorTest : public NuEffectWindowTest {
protected:
    // A skip in the base SetUp returns only from the base function, so the state is asked for
    // here; otherwise an instance would be made for a test that is not going to run.
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        if (IsSkipped())
            return;
        MakeInstance(DescribeProduct);
    }
    // The recorder goes first, so the earlier dialogs are back in place before the base fixture
    // takes down its windows and instance.
    void TearDown() override {
        dialogs_.reset();
        NuEffectWindowTest::TearDown();
    }
    NuMultiParameter& Multi(NuTestKorvellPlugin& plugin, int32_t index = 0) { return *plugin.GetMultiParameter(index); }
    // Entries on parameters 0, 1, ... with the given banks (one row per
    // entry), in Banks mode.
    void Fill(NuMultiParameter& multi, const std::vector<std::vector<float>>& banks) {
        // One guard covers the mode, the bank count and all entries, so the multiparameter is not
        // seen half filled by another holder of the lock.
        NuMultiParameterLockGuard guard;
        multi.SetMode(kMultiParameterBanks);
        // The first row sets the bank count for all, so there must be at least one row, and the
        // rows are meant to be of equal length. {{0.1, 0.2}, {0.6, 0.7}} gives two banks and two
        // entries.
        multi.SetBankCount(static_cast<int32_t>(banks[0].size()));
        for (size_t k = 0; k < banks.size(); ++k) {
            // A multiparameter has its first entry from the start, so row 0 reuses it and the
            // later rows add one each. Filling with several rows is therefore for a multiparameter
            // that still has a single entry.
            NuMultiParameterEntry* entry = k == 0 ? &multi.GetFirstEntry() : multi.AddEntry();
            entry->enabled = true;
            entry->parameterIndex = static_cast<int32_t>(k);
            for (size_t b = 0; b < banks[k].size(); ++b)
                entry->banks[b] = banks[k][b];
        }
    }
    // Copies the values out under the lock, so the comparison runs on a snapshot after the lock is
    // released. The count may go past the bank count: the reverse test reads five values of four
    // used banks.
    std::vector<float> Banks(NuMultiParameter& multi, int32_t entry, int32_t count) {
        NuMultiParameterLockGuard guard;
        const float* banks = multi.GetEntry(entry).banks;
        return std::vector<float>(banks, banks + count);
    }
    // Opens the editor and checks that the plug-in reports the same one for that index. The
    // reference ends with the window: a second opening for the index, or the plug-in's editor
    // closing, makes it invalid.
    Editor& Open(NuTestKorvellPlugin& plugin, int32_t index = 0) {
        Editor* editor = NuOpenMultiParameterEditor(plugin, index);
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(plugin.GetMultiParameterEditor(index), editor);
        return *editor;
    }

    // Made with the fixture, so it is installed before SetUp makes the instance. It is held by
    // pointer so that a test which needs other dialogs can drop it early.
    std::unique_ptr<RecordingDialogs> dialogs_ = std::make_unique<RecordingDialogs>();
};

TEST_F(MultiParameterEditorTest, OpensOnItsMultiparameterAndShowsTheBuiltStructure) {
    Editor& editor = Open(*plugin_, 2);
    // The index counts from 0 and the ID from 1, so index 2 gives "MultiParameterEditor3". The
    // bank columns below follow the same rule: column 0 has the ID "1".
    EXPECT_EQ(S(editor.GetID()), "MultiParameterEditor3");
    EXPECT_EQ(&editor.GetMultiParameter(), &Multi(*plugin_, 2));
    EXPECT_NE(editor.GetAutoGainButton(), nullptr);  // the product has a main gain
    for (int32_t b = 0; b < Editor::kBankColumns; ++b)
        EXPECT_EQ(S(editor.GetBankColumn(b)->GetID()), std::to_string(b + 1));
    // A second opening replaces the first window.
    Editor& again = Open(*plugin_, 2);
    EXPECT_EQ(plugin_->GetMultiParameterEditor(2), &again);
    // An index past the last multiparameter opens nothing and returns null, which is why this call
    // does not go through Open.
    EXPECT_EQ(NuOpenMultiParameterEditor(*plugin_, 4), nullptr);
    // The plug-in's editor closing takes the editors with it.
    plugin_->SetEditorOpen(false);
    EXPECT_EQ(plugin_->GetMultiParameterEditor(2), nullptr);
}

// Loading bank b of n sets the value to b / (n - 1): bank 2 of 5 gives 2 / 4 = 0.5, and bank 31 of
// 32 gives 31 / 31 = 1.0.
TEST_F(MultiParameterEditorTest, LoadingABankSetsItsPlaceInTheRange) {
    const struct {
        int32_t banks;
        int32_t bank;
        double value;
    } rows[] = {{2, 1, 1.0}, {2, 0, 0.0}, {32, 31, 1.0}, {5, 2, 0.5}};
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.25f, 0.75f}});
    Editor& editor = Open(*plugin_);
    for (const auto& row : rows) {
        // Fill stored only two banks. The larger counts need no values of their own, since the
        // loop looks at the position alone and not at the driven parameter.
        multi.SetBankCount(row.banks);
        editor.OnLoadBank(row.bank);
        EXPECT_DOUBLE_EQ(multi.GetValue(), row.value) << row.banks << " banks, bank " << row.bank;
    }
    // Two banks: bank 1 sets the target to its stored value.
    multi.SetBankCount(2);
    // Bank 1 is the last of two, so the value goes to 1.0 and entry 0 drives parameter 0 to its
    // second bank, 0.75.
    editor.OnLoadBank(1);
    EXPECT_NEAR(plugin_->GetParameter(0), 0.75, 1e-6);
}

TEST_F(MultiParameterEditorTest, FewerBanksHideColumnsAndKeepTheirValues) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}});
    Editor& editor = Open(*plugin_);
    editor.UpdateModeControls();
    EXPECT_TRUE(editor.GetBankPanel()->IsVisible());
    EXPECT_FALSE(editor.GetNormalPanel()->IsVisible());
    for (int32_t b = 0; b < Editor::kBankColumns; ++b)
        EXPECT_EQ(editor.GetBankColumn(b)->IsVisible(), b < 6) << b;
    multi.SetBankCount(3);
    // The count was changed on the multiparameter directly, so the editor is told to bring its
    // columns into line before they are looked at.
    editor.UpdateModeControls();
    for (int32_t b = 0; b < 8; ++b)
        EXPECT_EQ(editor.GetBankColumn(b)->IsVisible(), b < 3) << b;
    // Raising the count again shows that lowering it only hid the columns: 0.4, 0.5 and 0.6 are
    // still in banks 3 to 5, where clearing them would have lost the user's settings.
    multi.SetBankCount(6);
    editor.UpdateModeControls();
    EXPECT_TRUE(editor.GetBankColumn(5)->IsVisible());
    EXPECT_EQ(Banks(multi, 0, 6), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    // Every column shows one value button per entry.
    EXPECT_EQ(editor.GetBankValuePanel(31)->GetChildCount(), 1);
}

// The window opens about its requested width whatever the bank count: the
// hidden page and columns take no room, and the shown columns share the
// scroller's width instead of running past its right edge, or, too many
// for it, scroll sideways to the last.
TEST_F(MultiParameterEditorTest, OpensNearItsRequestedWidthWithAnyBankCount) {
    const struct {
        int32_t banks;
        int32_t mode;
    } rows[] = {{2, kMultiParameterNormal}, {2, kMultiParameterBanks}, {5, kMultiParameterBanks},
                {32, kMultiParameterNormal}, {32, kMultiParameterBanks}};
    for (const auto& row : rows) {
        NuMultiParameter& multi = Multi(*plugin_);
        {
            NuMultiParameterLockGuard guard;
            multi.SetMode(row.mode);
            multi.SetBankCount(row.banks);
        }
        // Each row opens the editor afresh, replacing the one before, so the width comes from the
        // mode and bank count just set and not from an earlier layout.
        Editor& editor = Open(*plugin_);
        EXPECT_GE(editor.GetMinimalWidth(), Editor::kRequestedWidth) << row.banks << " banks, mode " << row.mode;
        EXPECT_LE(editor.GetMinimalWidth(), 1000) << row.banks << " banks, mode " << row.mode;
        EXPECT_LE(editor.GetWidth(), 1000) << row.banks << " banks, mode " << row.mode;
        // In Normal mode the bank page is hidden, so there is no last column to look for.
        if (row.mode != kMultiParameterBanks)
            continue;
        NuScroller* scroller = editor.GetBankScroller();
        // The bar shows only when the columns do not fit. It is then run to its end, and the pump
        // lets the scrolling take effect before positions are read.
        if (NuScrollBar* bar = scroller->GetHorizontalBar(); bar->IsVisible()) {
            bar->End(true);
            windows_.Pump();
        }
        const NuRect& shown = scroller->GetScrolledRect();
        const NuPanel* last = editor.GetBankColumn(row.banks - 1);
        EXPECT_TRUE(last->IsVisible());
        // A column's X counts from the container and the container's X from the scroller, so the
        // two are added. The right edge is inclusive, hence the - 1: a container at -300 with a
        // column at 500, 100 wide, ends at 299.
        EXPECT_LE(scroller->GetContainer()->GetX() + last->GetX() + last->GetWidth() - 1, shown.right)
            << row.banks << " banks";
    }
}

// Columns keep their minimal widths: those that do not fit scroll sideways
// under a horizontal bar, shown only then (32 at the minimal width; few in
// a window wide enough), and the last column's buttons work once scrolled to.
TEST_F(MultiParameterEditorTest, ManyBankColumnsKeepTheirWidthAndScrollSideways) {
    NuMultiParameter& multi = Multi(*plugin_);
    // All 32 banks are filled before the count is cut to 2, so the larger counts used later find
    // stored values.
    Fill(multi, {std::vector<float>(32, 0.5f)});
    multi.SetBankCount(2);
    Editor& editor = Open(*plugin_);
    NuScroller* scroller = editor.GetBankScroller();
    NuScrollBar* bar = scroller->GetHorizontalBar();
    // The order matters: the refresh shows or hides columns and so changes the minimal width,
    // which the new size is computed from. The pump finishes the layout before the checks.
    auto resize = [&](int32_t banks, int32_t extraWidth) {
        multi.SetBankCount(banks);
        editor.UpdateModeControls();
        editor.SetSize(editor.GetMinimalWidth() + extraWidth, editor.GetHeight());
        windows_.Pump();
    };
    resize(2, 0);
    EXPECT_FALSE(bar->IsVisible()) << "2 banks at the minimal width";
    resize(5, 0);
    const NuRect& shown = scroller->GetScrolledRect();
    // How much wider the window must be for five columns: the width the container needs less the
    // width shown, whose edges are both inclusive, hence the + 1. A container needing 700 in a
    // rectangle from 0 to 599 misses 100.
    const int32_t missing = scroller->GetContainer()->GetMinimalWidth() - (shown.right - shown.left + 1);
    // If the columns already fit, the difference is zero or negative, and the window stays at its
    // minimal width.
    resize(5, std::max(0, missing));
    EXPECT_FALSE(bar->IsVisible()) << "5 banks with room for them";
    // With room enough the container is exactly as wide as the visible part, so no gap is left
    // beside the columns.
    EXPECT_EQ(scroller->GetContainer()->GetWidth(), shown.right - shown.left + 1);

    // Starts from bank 0, so that the 1.0 expected after the click on the last column's load
    // button can only come from that click.
    multi.SetValue(0.0);
    resize(32, 0);
    EXPECT_LE(editor.GetWidth(), 1000);
    ASSERT_TRUE(bar->IsVisible());
    for (int32_t b = 0; b < 32; ++b) {
        const NuPanel* column = editor.GetBankColumn(b);
        ASSERT_TRUE(column->IsVisible()) << b;
        // Too many columns must lead to scrolling and not to squeezing: each column and each
        // button keeps at least its minimal width, and no button runs past its column's right
        // edge.
        EXPECT_GE(column->GetWidth(), column->GetMinimalWidth()) << "column " << b + 1;
        for (int32_t k = 0; k < Editor::kBankButtonKinds; ++k) {
            const NuButton* button = editor.GetBankButton(b, k);
            EXPECT_GE(button->GetWidth(), button->GetMinimalWidth()) << "column " << b + 1 << ", button " << k;
            EXPECT_LE(button->GetX() + button->GetWidth(), column->GetWidth())
                << "column " << b + 1 << ", button " << k;
        }
    }

    bar->End(true);
    windows_.Pump();
    const NuPanel* last = editor.GetBankColumn(31);
    const int32_t left = scroller->GetContainer()->GetX() + last->GetX();
    // Both edges are checked, so the last column is wholly in view after scrolling to the end and
    // not just touching the visible part.
    EXPECT_GE(left, shown.left);
    EXPECT_LE(left + last->GetWidth() - 1, shown.right);
    // The click is posted and handled during the pump, so the value is read only after it. Bank 31
    // of 32 lies at 31 / 31 = 1.0.
    NuModalScript::PostClick(editor, *editor.GetBankButton(31, Editor::kBankLoad));
    windows_.Pump();
    EXPECT_DOUBLE_EQ(multi.GetValue(), 1.0);

    resize(2, 0);
    EXPECT_FALSE(bar->IsVisible()) << "back to 2 banks";
    // The shift must return to 0 as the bar goes away; otherwise the two remaining columns would
    // stay scrolled out of view with no bar to bring them back.
    EXPECT_EQ(scroller->GetPositionShift().x, 0);
}

TEST_F(MultiParameterEditorTest, BankValueButtonsShowCopiesAndWriteTheirEdits) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}});
    Editor& editor = Open(*plugin_);
    // The panel stands for the bank and the child for the entry: panel 2, child 1 is the third
    // bank of the second entry, 0.6.
    auto* button = dynamic_cast<NuValueButton*>(editor.GetBankValuePanel(2)->GetChild(1));
    ASSERT_NE(button, nullptr);
    auto* value = dynamic_cast<NuValueFloat*>(button->GetValue());
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(value->GetValue(), 0.6f);
    // The control works on a variable of its own and not on the entry's bank. An edit therefore
    // has to be written back, and a bank changed elsewhere has to be copied into the button again.
    EXPECT_NE(value->GetVariable(), &multi.GetEntry(1).banks[2]);
    EXPECT_TRUE(value->SetNormalised(0.25));
    EXPECT_EQ(Banks(multi, 1, 3), (std::vector<float>{0.4f, 0.5f, 0.25f}));
    // Typed text is a second way in beside the normalised value. Both must reach bank 2 of entry 1
    // and leave its other banks, and entry 0, as they were.
    EXPECT_TRUE(value->TextToValue(NuString("0.75")));
    EXPECT_EQ(Banks(multi, 1, 3), (std::vector<float>{0.4f, 0.5f, 0.75f}));
    EXPECT_EQ(Banks(multi, 0, 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(MultiParameterEditorTest, TheValueButtonsShowTheBanksAfterEveryBankTool) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.7f, 0.2f, 0.5f}});
    // This is the value that saving stores. It is larger than the three banks, so it can be
    // followed through the tools below.
    plugin_->SetParameter(0, 0.9, false);
    Editor& editor = Open(*plugin_);
    // Each tool works on what the one before left, so the order counts. {0.7, 0.2, 0.5} becomes
    // {0.7, 0.9, 0.5} by saving, {0.9, 0.5, 0.7} by moving, {0.7, 0.5, 0.9} by reversing and {0.5,
    // 0.7, 0.9} by sorting; the random bank then replaces bank 0 only.
    const struct {
        const char* tool;
        void (*run)(Editor&);
    } tools[] = {{"save", [](Editor& e) { e.OnSaveBank(1); }},
                 {"move", [](Editor& e) { e.OnMoveBank(0, 2); }},
                 {"reverse", [](Editor& e) { e.OnReverseBanks(); }},
                 {"sort", [](Editor& e) { e.OnSortBanks(0); }},
                 {"random", [](Editor& e) { e.OnRandomBank(0); }}};
    for (const auto& tool : tools) {
        tool.run(editor);
        const std::vector<float> banks = Banks(multi, 0, 3);
        // The expected values are read from the entry after each tool, so this checks that the
        // buttons agree with the banks, not what the tool computed.
        for (int32_t b = 0; b < 3; ++b) {
            auto* button = dynamic_cast<NuValueButton*>(editor.GetBankValuePanel(b)->GetChild(0));
            ASSERT_NE(button, nullptr) << tool.tool;
            EXPECT_FLOAT_EQ(static_cast<NuValueFloat*>(button->GetValue())->GetValue(), banks[b])
                << tool.tool << ", bank " << b;
        }
    }
    EXPECT_FLOAT_EQ(Banks(multi, 0, 3)[2], 0.9f) << "saved, moved, reversed and sorted up";
}

TEST_F(MultiParameterEditorTest, SortingOrdersEveryEntrysBanksByTheSelectedEntry) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.9f, 0.8f, 0.7f}, {0.7f, 0.2f, 0.5f}});
    Editor& editor = Open(*plugin_);
    // The selected entry supplies the sort key, and the order found for it is applied to the other
    // entry too. A bank is one setting across all entries, so sorting each entry by itself would
    // mix the settings up.
    editor.SelectEntry(1);
    editor.OnSortBanks(0);
    EXPECT_EQ(Banks(multi, 1, 3), (std::vector<float>{0.2f, 0.5f, 0.7f}));
    EXPECT_EQ(Banks(multi, 0, 3), (std::vector<float>{0.8f, 0.7f, 0.9f}));  // 2nd, 3rd, 1st
    // The argument 1 sorts downwards, starting from the result of the upward sort: {0.2, 0.5, 0.7}
    // turns round, and entry 0 goes from {0.8, 0.7, 0.9} to {0.9, 0.7, 0.8} along with it.
    editor.OnSortBanks(1);
    EXPECT_EQ(Banks(multi, 1, 3), (std::vector<float>{0.7f, 0.5f, 0.2f}));
    EXPECT_EQ(Banks(multi, 0, 3), (std::vector<float>{0.9f, 0.7f, 0.8f}));  // 1st, 3rd, 2nd
}

TEST_F(MultiParameterEditorTest, ReverseAndMoveReorderOnlyTheUsedBanks) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}});
    {
        NuMultiParameterLockGuard guard;
        // A value just past the four used banks. Reversing all stored banks instead of the used
        // ones would move it, so the check after the reverse reads five.
        multi.GetEntry(0).banks[4] = 0.95f;
    }
    Editor& editor = Open(*plugin_);
    editor.OnReverseBanks();
    EXPECT_EQ(Banks(multi, 0, 5), (std::vector<float>{0.4f, 0.3f, 0.2f, 0.1f, 0.95f}));
    EXPECT_EQ(Banks(multi, 1, 4), (std::vector<float>{0.8f, 0.7f, 0.6f, 0.5f}));

    // A B C D, bank 0 to place 2: B C A D; the value follows the moved bank.
    editor.OnMoveBank(0, 2);
    EXPECT_EQ(Banks(multi, 0, 4), (std::vector<float>{0.3f, 0.2f, 0.4f, 0.1f}));
    EXPECT_EQ(Banks(multi, 1, 4), (std::vector<float>{0.7f, 0.6f, 0.8f, 0.5f}));
    // The moved bank ended in place 2 of four, which lies at 2 / (4 - 1).
    EXPECT_DOUBLE_EQ(multi.GetValue(), 2.0 / 3.0);
    // Back again: C moves from 2 to 0 (the values between shift toward 2).
    editor.OnMoveBank(2, 0);
    EXPECT_EQ(Banks(multi, 0, 4), (std::vector<float>{0.4f, 0.3f, 0.2f, 0.1f}));
    // Choices outside the menu change nothing.
    for (int32_t target : {-1, 100, 1000}) {
        editor.OnMoveBank(0, target);
        EXPECT_EQ(Banks(multi, 0, 4), (std::vector<float>{0.4f, 0.3f, 0.2f, 0.1f})) << target;
    }
}

TEST_F(MultiParameterEditorTest, DeletingTheFirstEntryKeepsTheSecondAndTheLastOneStays) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.1f, 0.2f}, {0.6f, 0.7f}});
    {
        NuMultiParameterLockGuard guard;
        // Several settings are changed besides the banks, so the checks after the deletion show
        // that the whole entry moved up to place 0 and not just some of its fields.
        NuMultiParameterEntry& second = multi.GetEntry(1);
        second.rangeMode = kRangeInterval;
        second.maxValue = 0.9;
        second.invert = true;
        second.interpolate = false;
    }
    Editor& editor = Open(*plugin_);
    // Taken before the deletion and compared after it: the multiparameter must keep the same host
    // parameter object when its first entry goes.
    NuMultiParameterHostParameter* const value = multi.GetHostParameter();
    editor.SelectEntry(0);
    editor.OnDeleteParameter();
    ASSERT_EQ(multi.GetEntryCount(), 1);
    {
        NuMultiParameterLockGuard guard;
        const NuMultiParameterEntry& kept = multi.GetEntry(0);
        EXPECT_EQ(kept.parameterIndex, 1);
        EXPECT_EQ(kept.rangeMode, kRangeInterval);
        EXPECT_DOUBLE_EQ(kept.maxValue, 0.9);
        EXPECT_TRUE(kept.invert);
        EXPECT_FALSE(kept.interpolate);
    }
    EXPECT_EQ(Banks(multi, 0, 2), (std::vector<float>{0.6f, 0.7f}));
    EXPECT_EQ(multi.GetHostParameter(), value);
    EXPECT_EQ(editor.GetParameterList()->GetCount(), 1);

    // One entry is left now, so the deletion is refused with a message and the entry stays as it
    // is. The rest of the code can count on a first entry.
    editor.OnDeleteParameter();
    EXPECT_EQ(dialogs_->information, std::vector<std::string>{"There must be at least one parameter for each modulator."});
    EXPECT_EQ(multi.GetEntryCount(), 1);
    EXPECT_EQ(Banks(multi, 0, 2), (std::vector<float>{0.6f, 0.7f}));
}

TEST_F(MultiParameterEditorTest, EnablingRulesFollowTheEntryAndTheModes) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.5f, 0.5f}, {0.5f, 0.5f}});
    // Fill leaves Banks mode behind; the rows below are checked in Normal mode.
    multi.SetMode(kMultiParameterNormal);
    Editor& editor = Open(*plugin_);
    // An entry's settings, then the expected state of five controls. The maximum needs the
    // interval mode and the depth any other mode. From the second entry on, using the first range
    // switches off everything but its own box: {1, kRangeInterval, true} leaves only useFirstBox
    // on.
    struct Row {
        int32_t entry;
        int32_t rangeMode;
        bool useFirst;
        bool useFirstBox, value, rangeModeBox, maxValue, depth;
    } rows[] = {
        {0, kRangeUpAndDown, false, false, true, true, false, true},
        {0, kRangeInterval, false, false, true, true, true, false},
        {0, kRangeUpAndDown, true, false, true, true, false, true},  // the first entry ignores the flag
        {1, kRangeFullRange, false, true, true, true, false, true},
        {1, kRangeInterval, false, true, true, true, true, false},
        {1, kRangeInterval, true, true, false, false, false, false},
        {1, kRangeUpOnly, true, true, false, false, false, false},
    };
    for (const Row& row : rows) {
        {
            NuMultiParameterLockGuard guard;
            multi.GetEntry(row.entry).rangeMode = row.rangeMode;
            multi.GetEntry(row.entry).useFirstRange = row.useFirst;
        }
        // Selecting comes after the settings are written, since that is what refreshes the
        // controls. The first rows select entry 0 repeatedly, so selecting the entry already
        // selected has to refresh them too.
        editor.SelectEntry(row.entry);
        EXPECT_EQ(editor.GetUseFirstRangeCheckBox()->IsEnabledFlag(), row.useFirstBox) << row.entry << row.rangeMode;
        EXPECT_EQ(editor.GetValueControl()->IsEnabledFlag(), row.value) << row.entry << row.rangeMode;
        EXPECT_EQ(editor.GetRangeModeSwitcher()->IsEnabledFlag(), row.rangeModeBox) << row.entry << row.rangeMode;
        EXPECT_EQ(editor.GetMaxValueControl()->IsEnabledFlag(), row.maxValue) << row.entry << row.rangeMode;
        EXPECT_EQ(editor.GetDepthControl()->IsEnabledFlag(), row.depth) << row.entry << row.rangeMode;
    }
    // The switch time matters only in the Switch and Trigger modes, and the bank page shows only
    // in Banks mode.
    const struct {
        int32_t mode;
        bool switchTime;
    } modes[] = {{kMultiParameterNormal, false},
                 {kMultiParameterSwitch, true},
                 {kMultiParameterTrigger, true},
                 {kMultiParameterBanks, false}};
    for (const auto& mode : modes) {
        multi.SetMode(mode.mode);
        editor.UpdateModeControls();
        EXPECT_EQ(editor.GetSwitchTimeTracker()->IsEnabledFlag(), mode.switchTime) << mode.mode;
        EXPECT_EQ(editor.GetBankPanel()->IsVisible(), mode.mode == kMultiParameterBanks) << mode.mode;
    }
}

// The value times (banks - 1) gives a position, and its fraction splits 255 between the two
// neighbouring labels. Four banks at 0.5 give 1.5, so labels 1 and 2 get 127 and 128; at 2/3 the
// position is 2 and label 2 gets all 255.
TEST_F(MultiParameterEditorTest, BankLabelsLightAroundTheCurrentValue) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.5f, 0.5f, 0.5f, 0.5f}});
    Editor& editor = Open(*plugin_);
    const struct {
        int32_t banks;
        double value;
        std::vector<int32_t> levels;
    } rows[] = {{4, 2.0 / 3.0, {0, 0, 255, 0}},
                {3, 0.5, {0, 255, 0}},
                {4, 0.5, {0, 127, 128, 0}},
                {4, 1.0, {0, 0, 0, 255}},
                {2, 0.0, {255, 0}}};
    for (const auto& row : rows) {
        multi.SetBankCount(row.banks);
        multi.SetValue(row.value);
        editor.UpdateBankHighlight();
        for (int32_t b = 0; b < row.banks; ++b)
            EXPECT_EQ(editor.GetBankHighlight(b), row.levels[b]) << row.banks << " banks at " << row.value << ", " << b;
        // Labels past the bank count must be dark even if an earlier row lit them: four banks at
        // 1.0 light label 3, and the next row has only two banks.
        for (int32_t b = row.banks; b < Editor::kBankColumns; ++b)
            EXPECT_EQ(editor.GetBankHighlight(b), 0) << b;
    }
}

// With the multiparameters' host parameters, which the fixture's instance
// leaves out.
class HostRowsPlugin : public NuTestKorvellPlugin {
public:
    using NuTestKorvellPlugin::NuTestKorvellPlugin;

protected:
    void CreateMultiParameterParameters() override {
        // Names the adapter class outright, so the override in NuTestKorvellPlugin is passed over
        // and the host parameters are made.
        NuAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters();
    }
};

class MultiParameterEditorHostRowsTest : public MultiParameterEditorTest {
protected:
    // Replaces the fixture's plug-in, so it must run before a test takes a reference to a
    // multiparameter or an editor. The host adapter is taken off the old instance before that is
    // destroyed, and given to the new one once it is set up.
    void UseHostRows() {
        plugin_->SetHostAdapter(nullptr);
        plugin_ = std::make_unique<HostRowsPlugin>(FullEdition());
        plugin_->InitializeWith();
        PrepareStereo(*plugin_);
        plugin_->SetHostAdapter(&host_);
    }
};

TEST_F(MultiParameterEditorHostRowsTest, EntryValueEditsReachTheHostOnlyForTheFirstFourEntries) {
    UseHostRows();
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    Editor& editor = Open(*plugin_);
    for (int32_t entry = 0; entry < 6; ++entry) {
        editor.SelectEntry(entry);
        editor.GetValueControl()->GetValue()->SetNormalised(0.25);
        // Setting the control may already have told the host, so the record is emptied here and
        // holds only what the call below sends.
        host_.automation.clear();
        editor.OnEntryValueEdited(Editor::kEntryValue);
        {
            NuMultiParameterLockGuard guard;
            EXPECT_DOUBLE_EQ(multi.GetEntry(entry).value, 0.25) << entry;
        }
        // Only entries 0 to 3 have a row among the host's parameters. Edits of entries 4 and 5 are
        // stored in the entry just the same but send nothing.
        if (entry < 4) {
            ASSERT_EQ(host_.automation.size(), 1u) << entry;
            EXPECT_DOUBLE_EQ(host_.automation[0].second, 0.25) << entry;
        } else {
            EXPECT_TRUE(host_.automation.empty()) << entry;
        }
    }
}

TEST_F(MultiParameterEditorTest, CopyAndPasteMoveAMultiparameterBetweenInstances) {
    NuMultiParameter& from = Multi(*plugin_, 1);
    Fill(from, {{0.1f, 0.9f, 0.3f}, {0.4f, 0.5f, 0.6f}});
    from.SetName(NuString("Sweep"));
    from.SetGroup(NuString("Live"));
    Editor& source = Open(*plugin_, 1);
    source.OnCopy();

    // Set before the second instance is made, so that both describe the same product and the
    // pasted parameter indices mean the same in each.
    NuEffectTestProduct::Configure = DescribeProduct;
    auto other = std::make_unique<NuTestKorvellPlugin>(FullEdition());
    other->InitializeWith();
    PrepareStereo(*other);
    Editor& target = Open(*other, 3);
    target.OnPaste();
    NuMultiParameter& to = Multi(*other, 3);
    EXPECT_EQ(S(to.GetName()), "Sweep");
    EXPECT_EQ(S(to.GetGroup()), "Live");
    // The pasted name must also show in the window, so the editor refreshes its controls after
    // taking the data over.
    EXPECT_EQ(S(target.GetNameEdit()->GetText()), "Sweep");
    EXPECT_EQ(to.GetMode(), kMultiParameterBanks);
    EXPECT_EQ(to.GetBankCount(), 3);
    ASSERT_EQ(to.GetEntryCount(), 2);
    EXPECT_EQ(Banks(to, 1, 3), (std::vector<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(target.GetParameterList()->GetCount(), 2);
    EXPECT_TRUE(target.GetBankPanel()->IsVisible());
    // The paste brings the contents and not the place: copied from index 1, the target is still
    // number 3.
    EXPECT_EQ(to.GetIndex(), 3);
    // The editor is closed while its plug-in still exists; the plug-in itself goes at the end of
    // the test.
    other->SetEditorOpen(false);
}

TEST_F(MultiParameterEditorTest, PasteOfForeignDataChangesNothing) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.1f, 0.2f}});
    Editor& editor = Open(*plugin_);
    // The data goes in under the editor's own format, so the paste finds it and has to reject it
    // by its contents.
    const uint32_t format = NuClipboard::RegisterFormat(NuString(NuMultiParameter::ClipboardFormatName()));
    // One text is no XML at all; the other is well formed with a Mode attribute but has a
    // different root element.
    for (const char* text : {"plain text", "<?xml version=\"1.0\"?><Other Mode=\"Banks\"/>"}) {
        NuMemoryBlock* block = NuMemoryBlock::Create();
        block->GetBuffer().Assign(text, static_cast<uint32_t>(std::char_traits<char>::length(text)));
        NuClipboard::SetData(format, block);
        // The test gives up its own hold on the block once the clipboard has been given it.
        NuMemoryBlock::Release(block);
        // The paste reports bad data by throwing. The checks after it show that entries, banks and
        // mode were not touched before the data was found wrong.
        EXPECT_THROW(editor.OnPaste(), NuException) << text;
        EXPECT_EQ(multi.GetEntryCount(), 1);
        EXPECT_EQ(Banks(multi, 0, 2), (std::vector<float>{0.1f, 0.2f}));
        EXPECT_EQ(multi.GetMode(), kMultiParameterBanks);
    }
}

TEST_F(MultiParameterEditorTest, AutoGainWithoutAudioStoresNothingAndSaysSo) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.2f, 0.4f, 0.6f}});
    {
        NuMultiParameterLockGuard guard;
        multi.GetEntry(0).parameterIndex = 3;  // the output gain
    }
    Editor& editor = Open(*plugin_);
    // Auto-gain needs the measurement running for a while. The state is noted first, since a
    // failed run must also put it back as it was.
    const bool measuring = plugin_->GetGainCompensationRequested();
    editor.OnAutoGain();
    EXPECT_EQ(dialogs_->errors, std::vector<std::string>{
                                    "The output gain could not be computed: no audio has been played through the plugin."});
    EXPECT_EQ(Banks(multi, 0, 3), (std::vector<float>{0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(plugin_->GetGainCompensationRequested(), measuring);
    // The failing path has to close the progress box it opened and leave no modal window behind
    // (-1); otherwise the editor would stay blocked.
    EXPECT_EQ(dialogs_->progressOpened, 1);
    EXPECT_EQ(dialogs_->progressClosed, 1);
    EXPECT_EQ(NuGetWindows()->GetModalWindow(), -1);
}

TEST_F(MultiParameterEditorTest, AutoGainWithATonePlayingLevelsEveryBank) {
    // The host's waits play the tone; the product loses 12 dB before its
    // output gain, so every bank ends at +12 dB.
    dialogs_.reset();
    agc_test::NuAgcTestPlugin plugin;
    PrepareStereo(plugin, agc_test::kRate);
    // The recorder had to go before this: its Sleep does nothing, so with it in use no tone would
    // reach the plug-in.
    agc_test::NuTestHost host(plugin);
    NuMultiParameter& multi = *plugin.GetMultiParameter(0);
    const double minimum = -60.0;
    const double span = agc_test::NuAttenuatingProduct::outputGainMaximum - minimum;
    {
        NuMultiParameterLockGuard guard;
        multi.SetMode(kMultiParameterBanks);
        multi.SetBankCount(3);
        NuMultiParameterEntry& entry = multi.GetFirstEntry();
        entry.enabled = true;
        entry.parameterIndex = 1;  // the output gain
        const double gains[] = {-6.0, 0.0, 6.0};
        // Banks hold normalised values, so a gain in dB is placed in the range: 0 dB is stored as
        // 60 / span. The three banks start from different gains, so one common result shows that
        // each was levelled.
        for (int32_t b = 0; b < 3; ++b)
            entry.banks[b] = static_cast<float>((gains[b] - minimum) / span);
    }
    Editor* editor = NuOpenMultiParameterEditor(plugin, 0);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetAutoGainButton(), nullptr);
    editor->OnAutoGain();
    EXPECT_TRUE(host.errors.empty());
    // 40 waits for each of the three banks, 120 in all.
    EXPECT_EQ(host.sleeps, 3 * 40);
    // Turns the stored value back into dB. The gain has to make up the 12 dB lost, whatever the
    // bank held before.
    for (int32_t b = 0; b < 3; ++b)
        EXPECT_NEAR(minimum + span * Banks(multi, 0, 3)[b], 12.0, 0.1) << b;
    EXPECT_FALSE(plugin.GetGainCompensationRequested());
    // The editor closes while the host and the plug-in, both locals of this test, are still there.
    plugin.SetEditorOpen(false);
}

TEST_F(MultiParameterEditorTest, TheProcessMenuMovesTheBankToTheChosenPlace) {
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}});
    Editor& editor = Open(*plugin_);
    NuMenuPick pick;
    pick.choose = 2;
    {
        // The script must be in place before the click is handled: the menu runs its own loop
        // inside the pump, and only the scripted call picks an item and lets that loop end.
        NuModalScript script;
        script.Call(NuString("PresetProcessMenu"), NuPickMenuItem, &pick);
        NuModalScript::PostClick(editor, *editor.GetBankButton(0, Editor::kBankProcess));
        windows_.Pump();
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(pick.values, (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(pick.enabled, (std::vector<bool>{false, true, true, true})) << "its own bank cannot be chosen";
    // Item 2 moves bank 0 to place 2: 0.1 leaves the front, 0.2 and 0.3 step down, and 0.4 stays.
    // Entry 1 is reordered the same way, and the value follows the bank to 2 / 3.
    EXPECT_EQ(Banks(multi, 0, 4), (std::vector<float>{0.2f, 0.3f, 0.1f, 0.4f}));
    EXPECT_EQ(Banks(multi, 1, 4), (std::vector<float>{0.6f, 0.7f, 0.5f, 0.8f}));
    EXPECT_DOUBLE_EQ(multi.GetValue(), 2.0 / 3.0);
    EXPECT_NE(editor.GetProcessMenu(), nullptr) << "kept until the next one";

    // Closed without a choice: nothing moves. Two banks, two items.
    multi.SetBankCount(2);
    NuMenuPick none;
    {
        NuModalScript script;
        script.Call(NuString("PresetProcessMenu"), NuPickMenuItem, &none);
        // Called directly, so it returns only when the menu has closed. Here bank 1 is the own
        // bank, so the second item is the disabled one.
        editor.OnBankProcess(1);
    }
    EXPECT_EQ(none.values, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(none.enabled, (std::vector<bool>{true, false}));
    // Four values are read although only two banks are in use, which also shows that the hidden
    // ones did not move.
    EXPECT_EQ(Banks(multi, 0, 4), (std::vector<float>{0.2f, 0.3f, 0.1f, 0.4f}));
}

// The host closes the plug-in's editor (this one goes with it) or destroys
// the plug-in while the process menu shows: the choice made inside the
// menu's loop runs nothing afterwards.
TEST_F(MultiParameterEditorTest, TheProcessMenuRunsNothingOnceItsEditorWentInsideTheLoop) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "plug-in destroyed" : "editor closed");
        if (!plugin_)
            MakeInstance(DescribeProduct);
        // A single row, so the second round fills the entry that the first round left and adds
        // none.
        Fill(Multi(*plugin_), {{0.1f, 0.2f, 0.3f, 0.4f}});
        Editor& editor = Open(*plugin_);
        // The context gets the address of the owning pointer, because the scripted call has to be
        // able to destroy the plug-in from inside the menu's loop.
        NuMenuPickThenClose context{NuMenuPick(), &plugin_, destroy};
        context.pick.choose = 2;
        {
            NuModalScript script;
            script.Call(NuString("PresetProcessMenu"), NuPickMenuItemThenClose, &context);
            NuModalScript::PostClick(editor, *editor.GetBankButton(0, Editor::kBankProcess));
            windows_.Pump();
            EXPECT_TRUE(script.IsDone());
        }
        EXPECT_EQ(context.pick.values, (std::vector<int64_t>{0, 1, 2, 3}));
        // From here on the editor reference is dead, and in the second round the plug-in is gone
        // too, so only the record of the pick can be checked then. In the first, the unmoved banks
        // show that the choice was dropped; carried out, it would have given {0.2, 0.3, 0.1, 0.4}.
        if (!destroy) {
            EXPECT_EQ(plugin_->GetMultiParameterEditor(0), nullptr);
            EXPECT_EQ(Banks(Multi(*plugin_), 0, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
        }
    }
}

TEST_F(MultiParameterEditorTest, ARandomBankTakesTheRandomiserAndLeavesTheSettingsAsTheyWere) {
    NuEffectTestProduct::Configure = DescribeRandomProduct;
    // Makes instances with the same starting values, 0.2, 0.3, 0.4 and 0.5. The twin is comparable
    // only because it starts from the same settings as the first.
    auto make = []() {
        auto made = std::make_unique<NuTestKorvellPlugin>(FullEdition());
        made->InitializeWith();
        PrepareStereo(*made);
        for (int32_t i = 0; i < 4; ++i)
            made->SetParameter(i, 0.2 + 0.1 * i, false);
        return made;
    };
    auto plugin = make();
    NuMultiParameter& multi = Multi(*plugin);
    Fill(multi, {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}});
    {
        NuMultiParameterLockGuard guard;
        multi.GetEntry(2).parameterIndex = 3;  // not randomised
    }
    // Starts at bank 0, so the 0.5 expected at the end, 1 / (3 - 1), shows that the random bank
    // was loaded as well as stored.
    multi.SetValue(0.0);
    multi.SetName(NuString("Sweep"));
    Editor& editor = Open(*plugin);
    std::vector<double> before;
    for (int32_t i = 0; i < 4; ++i)
        before.push_back(plugin->GetParameter(i));

    constexpr uint32_t kSeed = 12345;
    NuSetRandomState(kSeed);
    editor.OnRandomBank(1);

    // What the randomiser gives from the same state in a twin.
    auto twin = make();
    // The state is set again because the editor's run has used it up to an unknown point. It comes
    // after the twin is made, so nothing drawn while making it can count.
    NuSetRandomState(kSeed);
    EXPECT_EQ(twin->GenerateRandomSettingsSmart(), 0) << "no random presets";
    twin->GenerateRandomSettings(1.0);
    // The three entries drive parameters 0, 1 and 3. The casts bring the values to the banks' own
    // type, so the vectors below can be compared exactly.
    const float randomised[3] = {static_cast<float>(twin->GetParameter(0)), static_cast<float>(twin->GetParameter(1)),
                                 static_cast<float>(twin->GetParameter(3))};
    // Makes sure the draw changed something; if it gave the old values, the comparisons below
    // would pass without a randomiser.
    EXPECT_NE(randomised[0], static_cast<float>(before[0]));
    EXPECT_NE(randomised[1], static_cast<float>(before[1]));

    // Only bank 1 of each entry takes a new value. Entry 2 drives the parameter that is not
    // randomised, so its bank gets that parameter's present value, 0.5, in place of 0.8.
    EXPECT_EQ(Banks(multi, 0, 3), (std::vector<float>{0.1f, randomised[0], 0.3f}));
    EXPECT_EQ(Banks(multi, 1, 3), (std::vector<float>{0.4f, randomised[1], 0.6f}));
    EXPECT_EQ(Banks(multi, 2, 3), (std::vector<float>{0.7f, randomised[2], 0.9f}));
    EXPECT_FLOAT_EQ(randomised[2], static_cast<float>(before[3]));
    EXPECT_EQ(S(multi.GetName()), "Sweep");
    EXPECT_EQ(multi.GetEntryCount(), 3);
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.5);
    // The settings came back; then loading bank 1 set the drivens to it.
    EXPECT_NEAR(plugin->GetParameter(0), randomised[0], 1e-6);
    EXPECT_NEAR(plugin->GetParameter(1), randomised[1], 1e-6);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(2), before[2]) << "randomised, not driven: restored";
    EXPECT_NEAR(plugin->GetParameter(3), before[3], 1e-6);
    plugin->SetEditorOpen(false);
}

TEST_F(MultiParameterEditorTest, TheInformationDialogStoresTheTextOnlyWhenConfirmed) {
    NuMultiParameter& multi = Multi(*plugin_);
    multi.SetInfo(NuString("old notes"));
    Editor& editor = Open(*plugin_);
    // Cancelling comes first on purpose: the stored text is then still "old notes" in the second
    // round, which expects to find it in the dialog again.
    for (bool confirm : {false, true}) {
        NuModalScript::PostClick(editor, *editor.GetInfoButton());
        // The click only opens the dialog and does not wait for its end, so the test can work on
        // it after the pump.
        windows_.Pump();
        auto* dialog = dynamic_cast<NuEditTextDialog*>(editor.GetInfoDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(S(dialog->GetCaption()), "Specify multiparameter information");
        EXPECT_EQ(S(dialog->GetIdentifier()), "EditDialogMultiLine");
        EXPECT_EQ(S(dialog->GetEditor()->GetText()), "old notes");
        dialog->GetEditor()->SetText(NuString("line one\nline two"));
        if (confirm)
            dialog->EndModal(1);
        else
            dialog->Cancel();
        // The text is looked at after the pump, once the end of the dialog has been handled.
        windows_.Pump();
        EXPECT_EQ(S(multi.GetInfo()), confirm ? "line one\nline two" : "old notes") << confirm;
    }
    // A second dialog replaces the first; the editor takes it along.
    editor.OnEditInfo();
    EXPECT_NE(editor.GetInfoDialog(), nullptr);
    // Closes the plug-in's editor with the dialog still open; this must not store anything or
    // change the text confirmed before.
    plugin_->SetEditorOpen(false);
    EXPECT_EQ(S(multi.GetInfo()), "line one\nline two");
}

TEST_F(MultiParameterEditorTest, AShapeEditChangesTheAppliedValueOnlyWithTheShapeOn) {
    NuMultiParameter& multi = Multi(*plugin_);
    {
        NuMultiParameterLockGuard guard;
        NuMultiParameterEntry& first = multi.GetFirstEntry();
        first.enabled = true;
        first.parameterIndex = 2;
        // With a value of 0.5 and a full range both ways, the multiparameter's value reaches the
        // parameter unchanged, so any difference later comes from the shape.
        first.value = 0.5;
        first.range = 1.0;
        first.rangeMode = kRangeUpAndDown;
    }
    multi.SetMode(kMultiParameterNormal);
    Editor& editor = Open(*plugin_);
    NuEnvelopeEditorControl* shape = editor.GetShapeEditor();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(S(shape->GetID()), "Shape");
    EXPECT_FALSE(shape->GetFlags().childrenEnabled) << "shown as off";
    auto apply = [&]() {
        multi.SetValue(0.25);
        multi.ApplyFromOutside(false);
        return plugin_->GetParameter(2);
    };
    EXPECT_NEAR(apply(), 0.25, 1e-9);

    // The end point down to half: the curve halves every value.
    NuEnvelope& shown = shape->GetGraph().GetEnvelope();
    ASSERT_EQ(shown.Points.GetCount(), 2);
    // The editor shows an envelope of its own. Changing a point in it does not reach the entry
    // until the graph reports the change; the check of the entry's shape comes after that.
    shown.Points[1]->y = 0.5;
    shape->GetGraph().NotifyChange();
    windows_.Pump();
    {
        NuMultiParameterLockGuard guard;
        EXPECT_DOUBLE_EQ(multi.GetFirstEntry().shape.Points[1]->y, 0.5);
    }
    EXPECT_NEAR(apply(), 0.25, 1e-9) << "the shape is off";

    NuCaptionButton* toggle = editor.GetShapeEnabledButton();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(S(toggle->GetID()), "ShapeEnabled");
    // The button's state is set first and its click handler called second, so the handler finds
    // the new state.
    toggle->SetValue(1);
    NuOnItemParams<NuCaptionButton*> click;
    click.item = toggle;
    toggle->click.CallWith(click);
    {
        NuMultiParameterLockGuard guard;
        EXPECT_TRUE(multi.GetFirstEntry().shapeEnabled);
    }
    EXPECT_TRUE(shape->GetFlags().childrenEnabled);
    // The line now runs from 0 to 0.5, so 0.25 comes out as 0.125. The same call gave 0.25 while
    // the shape was off.
    EXPECT_NEAR(apply(), 0.125, 1e-9);
}

TEST_F(MultiParameterEditorHostRowsTest, HostWritesOfTheRowsShowInTheOpenEditor) {
    UseHostRows();
    // Switched on for this test only; the last line switches it off again so that later tests do
    // not run with it.
    NuInstallMultiParameterEditor(true);
    NuMultiParameter& multi = Multi(*plugin_);
    Fill(multi, {{0.5f, 0.5f}, {0.5f, 0.5f}});
    multi.SetMode(kMultiParameterNormal);
    Editor& editor = Open(*plugin_);
    // Finds the host's index of an entry field by comparing each automation adapter with the
    // field's own parameter object. It gives -1 if none matches, and the caller stops there before
    // writing to a wrong index.
    auto hostIndex = [&](int32_t entry, int32_t field) {
        NuMultiParameterHostParameter* parameter = multi.GetFieldParameter(entry, field);
        for (int32_t i = 0; i < plugin_->GetTotalParameterCount(); ++i) {
            uint32_t local = 0;
            if (plugin_->FindAutomationAdapter(i, local) == parameter)
                return i;
        }
        return -1;
    };
    const struct {
        int32_t entry;
        int32_t field;
        double value;
        // A pointer to the getter, so each row can name the control that has to show its field.
        NuControlValue* (Editor::*control)() const noexcept;
    } rows[] = {{0, NuMultiParameter::kFieldValue, 0.8, &Editor::GetValueControl},
                {0, NuMultiParameter::kFieldRange, 0.3, &Editor::GetDepthControl},
                {1, NuMultiParameter::kFieldMaxValue, 0.9, &Editor::GetMaxValueControl}};
    for (const auto& row : rows) {
        // The controls show the selected entry only, so the row's entry is selected before the
        // host writes to it.
        editor.SelectEntry(row.entry);
        const int32_t index = hostIndex(row.entry, row.field);
        ASSERT_GE(index, 0);
        plugin_->SetParameter(index, row.value, false);
        // The write changes the multiparameter; this request and the pump after it carry the new
        // value on to the open editor's control.
        plugin_->OnAutomationUpdateRequest();
        windows_.Pump();
        EXPECT_NEAR((editor.*row.control)()->GetValue()->GetNormalised(), row.value, 1e-9) << row.entry << row.field;
    }
    NuInstallMultiParameterEditor(false);
}

}  // namespace
