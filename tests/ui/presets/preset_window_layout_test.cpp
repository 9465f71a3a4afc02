// The window as built and laid out: its controls and where they sit, the
// list's sizes and column width, and the buttons' enabled states.
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/controls/splitter.h"
#include "ui/draw/drawer.h"
#include "ui/values/enum_names.h"

using namespace presets_test;

namespace {

// Four presets at the root: two with names, one without the attribute and one with an empty name.
// That makes three rows, as the one without the attribute is not listed. Warm lies inside Bass,
// and none of the three folders holds a preset.
const char* const kFixture =
    "<NuPresetTestpresetspresets><preset name=\"A\"/><preset name=\"A much longer name\"/><preset/>"
    "<preset name=\"\"/><Directory Name=\"Bass\"><Directory Name=\"Warm\"/></Directory><Directory Name=\"Empty\"/>"
    "</NuPresetTestpresetspresets>";

class Layout : public PresetWindowTest {
public:
    // Right and bottom are inclusive: x 10 and width 20 give 10 to 29. A strict comparison of one
    // edge with the next therefore accepts controls that touch and rejects those that overlap.
    NuRect Bounds(NuControl* control) {
        return NuRect{control->GetX(), control->GetY(), control->GetX() + control->GetWidth() - 1,
                      control->GetY() + control->GetHeight() - 1};
    }
};

}  // namespace

TEST_F(Layout, TheSplitterHoldsTheTreeAndTheListWithTheirButtonRows) {
    WriteCollection(kFixture);
    Open();
    EXPECT_EQ(window->GetCaption(), S("Presets"));
    EXPECT_EQ(window->GetIdentifier(), S("NuPresetTestpresets"));
    EXPECT_EQ(window->GetClientControl(), window->GetSplitter());
    NuSplitter* splitter = window->GetSplitter();
    EXPECT_EQ(splitter->GetColumnCount(), 2);
    EXPECT_EQ(splitter->GetRowCount(), 1);
    // The first index is the column and the second the row, so (1, 0) is the right-hand cell of
    // the single row.
    EXPECT_EQ(splitter->GetCell(0, 0).window, window->GetFolderTree());
    EXPECT_EQ(splitter->GetCell(1, 0).window, window->GetPresetList());
    EXPECT_EQ(window->GetFolderTree()->GetIdentifier(), S("tree"));
    EXPECT_EQ(window->GetPresetList()->GetIdentifier(), S("listbox"));
    EXPECT_EQ(window->GetFolderTree()->GetCaption(), S("Folders"));
    EXPECT_EQ(window->GetPresetList()->GetCaption(), S("Presets"));
    const NuRect tree = Bounds(window->GetFolderTree());
    const NuRect list = Bounds(window->GetPresetList());
    EXPECT_LT(tree.right, list.left) << "the tree on the left";
    EXPECT_EQ(tree.top, list.top);
    const NuRect close = Bounds(window->GetCloseButton().button);
    EXPECT_EQ(window->GetCloseButton().button->GetIdentifier(), S("closebutton"));
    EXPECT_GT(close.top, Bounds(splitter).bottom) << "Close under the splitter";

    // The expected buttons of one control, as identifier and icon, listed from left to right; the
    // position checks below depend on that order.
    struct Row {
        NuControl* parent;
        std::vector<std::pair<const char*, int32_t>> buttons;
    };
    const Row rows[] = {
        {window->GetFolderTree(),
         {{"add", kStdIconAdd}, {"rename", kStdIconProcess}, {"delete", kStdIconDelete}, {"export", kStdIconSave},
          {"import", kStdIconLoad}}},
        {window->GetPresetList(),
         {{"load", kStdIconLoad}, {"add", kStdIconAdd}, {"replace", kStdIconProcess}, {"delete", kStdIconDelete}}},
    };
    // Runs parallel to the rows above. The list has four buttons to the tree's five, so its last
    // entry is padding, which the loop does not reach because it stops at buttons.size().
    const char* const captions[2][5] = {{"Add", "Rename", "Delete", "Export", "Import"},
                                        {"Load", "Add", "Replace", "Delete", nullptr}};
    for (int r = 0; r < 2; ++r) {
        // Starts at -1 so that a first button at x 0 passes the strict comparison.
        int32_t lastRight = -1;
        for (size_t i = 0; i < rows[r].buttons.size(); ++i) {
            SCOPED_TRACE(rows[r].buttons[i].first);
            // Searched from the row's parent and not from the window, because "add" and "delete"
            // occur in both rows. The cast gives null for a missing control as well as for one
            // that is no button.
            auto* button = dynamic_cast<NuButton*>(NuModalScript::FindControl(*rows[r].parent, S(rows[r].buttons[i].first)));
            ASSERT_NE(button, nullptr);
            // The search by identifier does not prove where the button hangs; it has to be a
            // direct child.
            EXPECT_EQ(button->GetParent(), rows[r].parent);
            EXPECT_FALSE(button->IsTabStop());
            const NuContentDataRef content = button->GetContent();
            EXPECT_EQ(content->GetText(), S(captions[r][i]));
            EXPECT_EQ(static_cast<int32_t>(content->GetImage()), rows[r].buttons[i].second);
            // In a row along the bottom edge of its control.
            EXPECT_GT(button->GetX(), lastRight);
            // The last pixel column of this button, so the next one must start beyond it: x 0 and
            // width 24 give 23, and 24 is the first place allowed.
            lastRight = button->GetX() + button->GetWidth() - 1;
            EXPECT_LE(button->GetY() + button->GetHeight(), rows[r].parent->GetHeight());
            // Together with the check above this puts the button in the lower half: in a control
            // 300 high its top lies below 150 and its end at 300 at most.
            EXPECT_GT(button->GetY(), rows[r].parent->GetHeight() / 2);
        }
    }
    EXPECT_EQ(window->GetPresetList()->GetMinClientWidth(), 150);
    EXPECT_EQ(window->GetPresetList()->GetMinClientHeight(), 300);
    EXPECT_EQ(window->GetPresetList()->GetItemHeight(), 0) << "rows as high as their content";
    EXPECT_TRUE(window->GetPresetList()->GetOptions().computecolumncount);
    EXPECT_TRUE(window->GetFolderTree()->ShowsRoot());
    EXPECT_FALSE(window->GetFolderTree()->HasItemChecks());
}

TEST_F(Layout, RowsColumnWidthAndEnabledStatesFollowTheSelectedFolder) {
    WriteCollection(kFixture);
    Open();
    // No "name": not listed; an empty one: "Unnamed preset".
    EXPECT_EQ(Rows(), "*A,A much longer name,Unnamed preset");
    int32_t widest = 0;
    {
        // The drawer lives in this block alone, so it is released before the folder selection
        // changes below.
        NuMeasuringDrawer measuring(*window);
        ASSERT_NE(measuring.Get(), nullptr);
        for (int32_t i = 0; i < window->GetPresetList()->GetCount(); ++i) {
            const NuContentDataRef content = window->GetPresetList()->GetItem(i)->content;
            // Masked, so other layout flags may be set beside this one.
            EXPECT_EQ(content->GetTextLayoutFlags() & 0x10, 0x10);
            int32_t width = 0;
            int32_t height = 0;
            measuring.Get()->MeasureContent(*content, content, width, height);
            widest = std::max(widest, width);
        }
    }
    // Without this, a measurement that gave nothing would let the next check pass with a bare
    // margin of 10.
    EXPECT_GT(widest, 0);
    // The column is the widest text plus a margin of 10: a widest row of 120 gives 130.
    EXPECT_EQ(window->GetPresetList()->GetColumnWidth(), widest + 10);

    // A null folder stands for the root. The two flags are the expected states of the buttons that
    // act on a folder and of those that act on a selected preset.
    struct Case {
        const char* folder;
        bool folderButtons;
        bool presetButtons;
        int32_t columnWidth;  // 0: the measured one
    };
    // The root has presets but cannot be renamed or deleted. Bass and Warm can, but have no rows,
    // so their preset buttons are off and the column shrinks to 0 + 10.
    const Case cases[] = {{nullptr, false, true, 0}, {"Bass", true, false, 10}, {"Warm", true, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder != nullptr ? c.folder : "Default");
        Select(c.folder != nullptr ? Folder(c.folder) : window->GetRootFolder());
        EXPECT_EQ(window->GetRenameFolderButton()->IsEnabledFlag(), c.folderButtons);
        EXPECT_EQ(window->GetDeleteFolderButton()->IsEnabledFlag(), c.folderButtons);
        EXPECT_EQ(window->GetLoadButton()->IsEnabledFlag(), c.presetButtons);
        EXPECT_EQ(window->GetReplaceButton()->IsEnabledFlag(), c.presetButtons);
        EXPECT_EQ(window->GetDeletePresetButton()->IsEnabledFlag(), c.presetButtons);
        // Export and Import act without a selected preset and work on the root too, so they stay
        // enabled in all three cases.
        EXPECT_TRUE(window->GetExportButton()->IsEnabledFlag());
        EXPECT_TRUE(window->GetImportButton()->IsEnabledFlag());
        // The widest text was measured while the root's rows were shown, so it is valid for the
        // root case alone.
        EXPECT_EQ(window->GetPresetList()->GetColumnWidth(), c.columnWidth != 0 ? c.columnWidth : widest + 10);
    }
}

TEST_F(Layout, TheTreeShowsDefaultInItalicsWithEveryFolderOpen) {
    WriteCollection(kFixture);
    Open();
    NuPresetTreeNode* root = window->GetRootFolder();
    EXPECT_EQ(window->GetFolderTree()->GetRoot(), root);
    // Compared by address: the root node stands for the collection element itself, not for a
    // Directory inside it.
    EXPECT_EQ(root->element, &window->GetCollection());
    const NuContentDataRef caption = root->GetCaption(window->GetFolderTree(), 0);
    EXPECT_EQ(caption->GetText(), S("Default"));
    EXPECT_EQ(caption->GetFont(), 2u) << "italic";
    std::string order;
    // Walks the tree parent first, so Warm follows Bass and comes before Empty; the "+" marks an
    // open node.
    for (NuPresetTreeNode* at = window->GetFolderTree()->GetFirstItem(); at != nullptr;
         at = window->GetFolderTree()->GetNextItem(at))
        order += Std(at->GetCaption(window->GetFolderTree(), 0)->GetText()) + (at->IsOpen() ? "+ " : " ");
    EXPECT_EQ(order, "Default+ Bass+ Warm+ Empty+ ");
}

TEST_F(Layout, ARefillKeepsTheRowIndexOrFallsBackToTheFirstRow) {
    WriteCollection("<r><preset name=\"a\"/><preset name=\"b\"/><preset name=\"c\"/><preset name=\"d\"/></r>");
    Open();
    // Row 2 is "c". With "a" gone the rows are b, c, d and index 2 now means "d": the refill keeps
    // the index, not the preset.
    window->GetPresetList()->SetCurrentIndex(2, false);
    window->GetCollection().GetSubItemAt(0)->Delete();
    window->Actualise();
    EXPECT_EQ(Rows(), "b,c,*d");
    // Deleting removes the element from its parent, so index 0 is "b" first and then "c". One row
    // is left, index 2 no longer exists, and the selection falls back to row 0.
    window->GetCollection().GetSubItemAt(0)->Delete();
    window->GetCollection().GetSubItemAt(0)->Delete();
    window->Actualise();
    EXPECT_EQ(Rows(), "*d");
}

TEST_F(Layout, FillPresetListSelectsTheRowOfTheElementPastUnlistedPresets) {
    WriteCollection("<r><Directory Name=\"f\"><preset value=\"x\"/><preset name=\"a\"/><preset name=\"b\"/></Directory></r>");
    Open();
    NuXMLItem* folder = window->GetCollection().GetSubItemAt(0);
    // Element 2 of the folder is "b", but element 0 has no name and gets no row, so "b" is row 1.
    // The call also has to select folder "f", which the test never does itself.
    window->FillPresetList(folder->GetSubItemAt(2));
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), Folder("f"));
    EXPECT_EQ(Rows(), "a,*b") << "the row of b, not its place among all presets";
}

TEST_F(Layout, TheLoadButtonAndEnterInTheListLoadThePresetAndTheWindowStaysOpen) {
    WriteCollection("<r><preset name=\"a\" value=\"1\"/><preset name=\"b\" value=\"2\"/></r>");
    Open();
    window->GetPresetList()->SetCurrentIndex(1, false);
    // The click is only posted; the pump that follows delivers it, so the results cannot be
    // checked earlier.
    NuModalScript::PostClick(*window, S("load"));
    windows.Pump();
    EXPECT_EQ(edited.value, S("2"));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 1);
    window->GetPresetList()->SetCurrentIndex(0, false);
    // The key is posted to the window, so the list must have the focus first for Enter to mean
    // loading. The other row is chosen, so the value has to change from "2" to "1".
    NuWindow::SetFocus(*window->GetPresetList());
    NuModalScript::PostKey(*window, NuModalScript::kEnter);
    windows.Pump();
    EXPECT_EQ(edited.value, S("1"));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 0);
    EXPECT_TRUE(window->IsShown());
}
