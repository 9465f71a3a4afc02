// The file list instance of the list box: rows known by their names.
#include <gtest/gtest.h>

#include <string>

#include "io/xml_item.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/lists/file_list_item.h"

using namespace nu_lists_test;

namespace {

// Makes a row whose name and shown text can differ. The name is what finding and saving go by. The
// caller hands the new item on to a list; nothing is deleted here.
NuFileListBoxItem* Entry(const char* name, const char* shown, bool folder = false) {
    auto* item = new NuFileListBoxItem();
    item->name = NuString(name);
    item->displayText = NuString(shown);
    item->folder = folder;
    return item;
}

}  // namespace

TEST(FileList, RowsAreStoredAndFoundByName) {
    NuFileListBoxT list(nullptr, NuString("files"));
    auto* items = new NuFileListBoxT::ItemList();
    // Row 0 has no name and is the current row, which covers the case of a row that a state cannot
    // refer to.
    items->Add(Entry("", "(nameless)"));
    items->Add(Entry("Bass.wav", "Bass"));
    // Differs from the row before only in letter case, so a search for BASS.wav fits both and has
    // to return 1.
    items->Add(Entry("bass.WAV", "bass again"));
    items->Add(Entry("Drums", "Drums", true));
    list.SetItems(items);
    list.GetOptions().itemchecks = true;
    list.GetOptions().multiselect = true;
    EXPECT_EQ(list.FindItemByText(NuString("BASS.wav")), 1) << "the first of two alike";
    // Row 0 has an empty name, yet searching for an empty text finds nothing.
    EXPECT_EQ(list.FindItemByText(NuString()), -1);
    list.GetItem(0)->StoreCheck(1);
    list.GetItem(1)->StoreCheck(1);
    list.GetItem(1)->flags |= NuListItemFlags::kSelected;
    NuXMLItem state(NuString("files"));
    ASSERT_TRUE(list.SaveState(state));
    EXPECT_FALSE(state.HasAttribute(NuString("selected"))) << "the current row has no name";
    // Rows 0 and 1 are both checked, but only Bass.wav is stored, because row 0 has no name to
    // serve as its id.
    ASSERT_EQ(CountChildren(state, "item"), 1);
    const NuXMLItem* stored = state.FindSubItem(NuString("item"));
    EXPECT_EQ(Std(stored->GetAttribute(NuString("id"), NuString())), "Bass.wav");
    EXPECT_EQ(Std(stored->GetAttribute(NuString("check"), NuString())), "1");
    EXPECT_EQ(Std(stored->GetAttribute(NuString("selected"), NuString())), "1");
    // A folder without a picture shows the directory icon beside its text.
    const NuContentDataRef folder = list.GetItem(3)->GetItemContent();
    EXPECT_EQ(Std(folder->GetShownText(folder)), "Drums");
}
