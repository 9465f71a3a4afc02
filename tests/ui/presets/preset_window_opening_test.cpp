// Opening the window: packing a collection once, the manager's current
// preset over the stored selection, the window state its hiding writes,
// and the online exchange check with a fake clock and exchange.
#include <filesystem>
#include <functional>

#include "tests/ui/presets/preset_window_fixture.h"

using namespace presets_test;

namespace {

// Presets are counted in document order through all folders: One is 0, and Sub, two folders down,
// is 1. Keys is empty and serves as a selection without rows.
const char* const kFixture =
    "<NuPresetTestpresetspresets><preset name=\"One\" value=\"1\"/>"
    "<Directory Name=\"Bass\"><Directory Name=\"Warm\"><preset name=\"Sub\" value=\"4\"/></Directory></Directory>"
    "<Directory Name=\"Keys\"/></NuPresetTestpresetspresets>";

class Opening : public PresetWindowTest {
public:
    // The path text is taken as UTF-8 whatever the system's narrow encoding is, so a scratch
    // folder with other letters still works.
    std::filesystem::path File() const { return std::filesystem::u8path(Std(Path())); }
    // The stored window state, or null when none was written.
    std::unique_ptr<NuXMLItem> StoredState() {
        // Searches by file name below the scratch folder, so the tests need not know the
        // subfolder. The first match is returned, which relies on there being one such file.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::u8path(Std(scratch.GetPath()))))
            if (entry.path().filename() == "NuPresetTestpresets.winstate") {
                auto state = std::make_unique<NuXMLItem>();
                state->LoadFromFile(NuString::FromNarrow(entry.path().u8string().c_str()));
                return state;
            }
        return nullptr;
    }
};

// Returns the element that has the named child directly below it, not the child. A parent is
// tested before its descendants, and the result points into the item passed in, which must outlive
// it.
const NuXMLItem* FindElementWith(const NuXMLItem& item, const char* child) {
    if (item.FindSubItem(S(child)) != nullptr)
        return &item;
    for (const NuXMLItem* sub : item.GetSubItems())
        if (const NuXMLItem* found = FindElementWith(*sub, child))
            return found;
    return nullptr;
}

std::string PathText(const NuXMLItem* path) {
    std::string s;
    if (path == nullptr)
        return "<none>";
    for (const NuXMLItem* item : path->GetSubItems())
        s += "/" + Std(item->GetAttribute(S("id"), S("")));
    return s;
}

}  // namespace

TEST_F(Opening, AnUnpackedPresetIsPackedOnceAndASecondOpeningLeavesTheFileAlone) {
    WriteCollection("<NuPresetTestpresetspresets><preset name=\"One\" value=\"1\"/></NuPresetTestpresetspresets>");
    Open();
    const std::string packed = Collection();
    EXPECT_NE(packed.find("<preset compressed=\"1\" name=\"One\">"), std::string::npos) << packed;
    EXPECT_NE(packed.find("78DA"), std::string::npos) << "upper-case hexadecimal zlib body";
    EXPECT_EQ(packed.find("78da"), std::string::npos);
    // Position 0 means that nothing, not even a byte order mark, stands before the declaration.
    EXPECT_EQ(packed.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), 0u);
    window.reset();
    // Whole seconds, which every file system keeps exactly.
    const auto old = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                              std::chrono::hours(48));
    // Set back two days while no window is open, so a rewrite by the second opening would show as
    // a clearly newer time.
    std::filesystem::last_write_time(File(), old);
    Open();
    EXPECT_EQ(std::filesystem::last_write_time(File()), old);
    EXPECT_EQ(Collection(), packed);
}

TEST_F(Opening, AMissingFileGivesTheRootAloneAndWritesNothing) {
    Open();
    EXPECT_FALSE(NuFile::Exists(Path()));
    // A missing file is not a damaged one: the window stays writable, with an empty collection.
    EXPECT_FALSE(window->IsReadOnly());
    EXPECT_EQ(window->GetRootFolder()->children.GetCount(), 0);
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), window->GetRootFolder());
    EXPECT_FALSE(window->GetRenameFolderButton()->IsEnabledFlag());
    EXPECT_FALSE(window->GetDeleteFolderButton()->IsEnabledFlag());
    EXPECT_FALSE(window->GetLoadButton()->IsEnabledFlag());
    EXPECT_FALSE(window->GetReplaceButton()->IsEnabledFlag());
    EXPECT_FALSE(window->GetDeletePresetButton()->IsEnabledFlag());
    EXPECT_TRUE(window->GetExportButton()->IsEnabledFlag());
    EXPECT_TRUE(window->GetImportButton()->IsEnabledFlag());
    // No rows, so the widest text counts as 0 and just the margin of 10 is left.
    EXPECT_EQ(window->GetPresetList()->GetColumnWidth(), 10);
}

TEST_F(Opening, HidingStoresTheTreeAndReopeningRestoresIt) {
    WriteCollection(kFixture);
    // No current preset; otherwise the manager's choice would win over the stored selection that
    // this test wants restored.
    manager.SetCurrentPresetIndex(-1);
    Open();
    Select(Folder("Warm"), 0);
    // Hiding writes the state, so the file can be read while the window object still exists.
    window->Hide();
    std::unique_ptr<NuXMLItem> state = StoredState();
    ASSERT_NE(state, nullptr);
    // The tree's element is found by its "selected" child, so the test does not depend on how deep
    // the state nests it.
    const NuXMLItem* tree = FindElementWith(*state, "selected");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetAttribute(S("open"), S("")), S("1"));
    EXPECT_EQ(PathText(tree->FindSubItem(S("selected"))), "/Bass/Warm");
    ASSERT_NE(tree->FindSubItem(S("firstvisible")), nullptr);
    EXPECT_EQ(PathText(tree->FindSubItem(S("firstvisible"))), "") << "the root is the top row";
    const NuXMLItem* bass = const_cast<NuXMLItem*>(tree)->FindSubItemWithAttribute(S("item"), S("id"), S("Bass"));
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->GetAttribute(S("open"), S("")), S("1"));
    // A new window is built below, so its selection can come from the state file alone.
    window.reset();

    Open();
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), Folder("Warm"));
    EXPECT_EQ(Rows(), "*Sub");
}

TEST_F(Opening, TheManagersCurrentPresetInASubfolderWinsOverTheStoredSelection) {
    WriteCollection(kFixture);
    manager.SetCurrentPresetIndex(-1);
    Open();
    Select(Folder("Keys"));
    window->Hide();
    window.reset();
    // The stored selection is Keys, while index 1 is Sub in Warm; the two differ, so the result
    // shows which one won.
    manager.SetCurrentPresetIndex(1);  // One, then Sub
    Open();
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), Folder("Warm"));
    EXPECT_EQ(Rows(), "*Sub");
    EXPECT_EQ(window->GetPendingPreset(), nullptr) << "shown once after the state, then forgotten";
}

TEST_F(Opening, TheExchangeRunsOnlyWhenTheLastOneIsOldEnough) {
    // A fixed time seven days after the first stamp below, which puts that case exactly on the
    // limit. The clock copies it, so it does not depend on this local.
    const NuDateTime now(2026, 3, 10, 12, 0, 0);
    NuPresetWindowBase::SetClock([now] { return now; });
    struct Case {
        const char* what;
        const char* address;
        const char* stamp;  // null: no stamp
        bool runs;
    };
    // The limit is strict: seven days exactly does not run, one second more does. A stamp in the
    // future is not old enough, a missing or unreadable one counts as due, and an empty address
    // rules the exchange out whatever the stamp says.
    const Case cases[] = {
        {"exactly the interval", "http://x", "2026-03-03 12:00:00", false},
        {"one second more", "http://x", "2026-03-03 11:59:59", true},
        {"a stamp in the future", "http://x", "2026-04-01 00:00:00", false},
        {"no stamp", "http://x", nullptr, true},
        {"an unreadable stamp", "http://x", "soon", true},
        {"no address", "", "2020-01-01 00:00:00", false},
        {"no address and no stamp", "", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string xml = "<NuPresetTestpresetspresets";
        if (c.stamp != nullptr)
            xml += std::string(" LastOnlineExchange=\"") + c.stamp + "\"";
        // The preset is already marked as compressed, so the opening has nothing to pack.
        xml += "><preset compressed=\"1\" name=\"One\">78DA</preset></NuPresetTestpresetspresets>";
        WriteCollection(xml.c_str());
        manager.SetExchangeAddress(S(c.address));
        int32_t runs = 0;
        NuString address;
        // Takes the place of the real exchange: it counts the calls and keeps the address, and the
        // comparison by address shows that the window passes its own manager.
        NuPresetWindowBase::SetExchangeFunction([&](NuPresetManagerBase& m, const NuString& a, NuControl*) {
            EXPECT_EQ(&m, &manager);
            address = a;
            ++runs;
            return 0;
        });
        Open();
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(address, S(c.address));
        }
        // Closed inside the loop, while the counter and address captured by reference still exist,
        // and so that the next case opens its own file.
        window.reset();
    }
}

TEST_F(Opening, AfterAnExchangeThatAnsweredNothingTheNextWriteKeepsItsStamp) {
    WriteCollection(kFixture);
    manager.SetExchangeAddress(S("http://x"));
    // The exchange stamps the file whatever it brings.
    NuPresetWindowBase::SetExchangeFunction([&](NuPresetManagerBase&, const NuString&, NuControl*) {
        // Changes the file behind the window's own copy and then returns 0, so the window cannot
        // learn of the stamp from the result.
        NuXMLItem collection;
        NuPresetManagerBase::ReadCollection(Path(), collection);
        collection.SetAttribute(S("LastOnlineExchange"), S("2026-03-10 12:00:00"));
        NuPresetManagerBase::WriteCollection(Path(), collection);
        return 0;
    });
    Open();
    NuModalScript script;
    // Enter without typing accepts the proposed name, which begins with "New folder ".
    script.Key(S("EditDialog"), NuModalScript::kEnter);
    // Adding a folder writes the collection. A window still holding its copy from before the
    // exchange would write the file without the stamp.
    window->OnAddFolder();
    EXPECT_TRUE(script.IsDone());
    EXPECT_NE(Collection().find("LastOnlineExchange=\"2026-03-10 12:00:00\""), std::string::npos) << Collection();
    EXPECT_NE(Collection().find("New folder "), std::string::npos);
}
