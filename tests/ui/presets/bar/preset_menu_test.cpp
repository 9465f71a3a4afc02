// The Presets button of a menu bar: the pop-up menu's rows read afresh at
// each click, the choice of a preset, "Add", "Edit" and "Close", with the
// menu's loop driven by the modal script.
#include "tests/ui/presets/bar/preset_bar_fixture.h"

#include "ui/style/stml.h"

using namespace presets_test;

namespace {

// Add and Edit share this text, so their rows differ only in icon, title and value.
const char* const kEditorHelp = "Shows a preset editor providing additional features.";
const char* const kCloseHelp = "Closes this menu.";

// A markup document as text: runs with their fonts, images with their
// sources, in document order.
std::string Describe(const NuSTMLItem& node) {
    // Paragraphs are handled first and return at once. A text run becomes its font number in
    // parentheses and its text, such as (2)Add, and an image becomes its source and key.
    if (const auto* paragraph = dynamic_cast<const NuSTMLParagraph*>(&node)) {
        std::string text = "<p>";
        for (const NuSTMLRun* run : paragraph->runs) {
            if (const auto* image = dynamic_cast<const NuSTMLImage*>(run->object))
                text += "[image " + std::to_string(image->source) + ":" + std::to_string(image->key) + "]";
            else
                text += "(" + std::to_string(run->font) + ")" + Std(run->text);
        }
        return text;
    }
    // Other nodes are put in braces, with the cells of a row before the items of a container. A
    // node that is neither gives an empty pair, so its place in the structure still counts.
    std::string text = "{";
    if (const auto* row = dynamic_cast<const NuSTMLTableRow*>(&node))
        for (const NuSTMLTableCell* cell : row->cells)
            text += Describe(*cell);
    if (const auto* container = dynamic_cast<const NuSTMLContainer*>(&node))
        for (const NuSTMLItem* item : container->items)
            text += Describe(*item);
    return text + "}";
}

// A row as the menu shows it: the plain text, or the described markup.
std::string RowText(const NuContentDataRef& content) {
    // The prefix keeps a row of markup from ever matching a row whose plain text happens to look
    // the same.
    if (const NuSTML* document = content->GetSTML())
        return "stml:" + Describe(*document);
    return Std(content->GetText());
}

// Builds the expected row by parsing markup and describing the result in the same way as the
// menu's own row. The comparison is therefore between parsed documents and not between markup
// strings.
std::string CommandRow(const char* icon, const char* title, const char* description) {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTMLText(NuString::FromNarrow((std::string("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                       "padding=3><img icon=") +
           icon + " align=center valign=center></td><td valign=center autosize=1><p><b>" + title + "</b><p>" +
           description + "</td></tr>").c_str()));
    return RowText(content);
}

// What the menu showed, and the row to choose in it (by value), or none.
struct MenuPick {
    // This default is also the value of the Close row, so dismissing the menu needs a flag of its
    // own.
    int64_t choose = -1;
    bool dismiss = false;
    std::vector<std::pair<std::string, int64_t>> rows;
};

// Runs inside the menu's modal loop with the caller's record as context. It notes all rows first,
// then ends the loop by choosing or cancelling.
void Pick(NuWindow& window, void* context) {
    auto& pick = *static_cast<MenuPick*>(context);
    auto* menu = dynamic_cast<NuMenu*>(&window);
    ASSERT_NE(menu, nullptr) << "the loop is the menu's";
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        pick.rows.emplace_back(RowText(menu->GetItem(i)->content), menu->GetItem(i)->value);
    if (pick.dismiss) {
        menu->CancelMenu();
        return;
    }
    // The search goes by value because positions shift with the number of presets: Add has the
    // value 100001 but stands at index 0 when there are no presets.
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItem(i)->value == pick.choose) {
            menu->SetCurrentIndex(i, false);
            menu->Choose();
            return;
        }
    // A missing row is reported, and the menu is still cancelled so that its loop can end.
    ADD_FAILURE() << "no row of value " << pick.choose;
    menu->CancelMenu();
}

// No row uses this value: presets count up from 0, and the commands have 100001, 100000 and -1.
constexpr int64_t kDismiss = INT64_MIN;

// A click on the Presets button of a menu bar, the menu's loop scripted:
// the row of that value is chosen (kDismiss: none), then the steps that
// more adds run. What the menu showed.
MenuPick ClickMenu(BarTest& test, int64_t choose, void (*more)(NuModalScript&) = nullptr) {
    MenuPick pick;
    pick.choose = choose;
    pick.dismiss = choose == kDismiss;
    // The script must exist before the click, because the click runs the menu's loop before it
    // returns. Extra steps are queued after the choice, for dialogs that the choice opens.
    NuModalScript script;
    script.Call(S(""), Pick, &pick);
    if (more != nullptr)
        more(script);
    test.Click("presetbutton");
    // A step left over means that an expected loop, such as the name dialog, never ran.
    EXPECT_TRUE(script.IsDone());
    return pick;
}

using MenuRows = std::vector<std::pair<std::string, int64_t>>;

// Takes the list by value and appends the commands in the order in which the menu shows them: Add,
// Edit, Close.
MenuRows WithCommands(MenuRows presets) {
    presets.emplace_back(CommandRow("add", "Add", kEditorHelp), 100001);
    presets.emplace_back(CommandRow("process", "Edit", kEditorHelp), 100000);
    presets.emplace_back(CommandRow("close", "Close", kCloseHelp), -1);
    return presets;
}


// Runs its tests once for each kind of edited object.
class Menus : public BarTest, public ::testing::WithParamInterface<Kind> {};

}  // namespace

TEST_F(BarTest, TheMenuListsTopLevelPresetsInPlaceThenTheCommands) {
    TestTypeInstance instance;
    // Covers the listing rules: folders and their contents are left out, the upper-case element
    // counts as a preset, and the unknown element does not. A preset without a name attribute
    // shows an empty row, while an empty name shows as "Unnamed preset".
    WriteRaw(instance,
             "<r><preset name=\"A\" value=\"1\"/><Directory Name=\"F\"><preset name=\"Inner\" value=\"9\"/></Directory>"
             "<preset name=\"B\" value=\"2\"/><Directory Name=\"G\"/><PRESET name=\"C\" value=\"3\"/>"
             "<other name=\"no\"/><preset value=\"4\"/><preset name=\"\" value=\"5\"/></r>");
    instance.SetValue(0);
    instance.manager.SetCurrentPresetIndex(3);
    ShowBar(instance, true, true);
    const MenuPick pick = ClickMenu(*this, 2);
    EXPECT_EQ(pick.rows, WithCommands({{"A", 0}, {"B", 1}, {"C", 2}, {"", 3}, {"Unnamed preset", 4}}));
    EXPECT_EQ(instance.GetValue(), 3) << "the third preset";
    EXPECT_EQ(instance.manager.GetCurrentPresetIndex(), 3) << "a menu choice is not the current preset";
    EXPECT_EQ(instance.manager.GetKeptWindow(), nullptr);
    // Next counts on from the old index: A, B, C, 4, 5, Inner.
    Click("presetnext");
    // Index 3 is the preset with the value 4, so one step gives index 4 and the value 5. Stepping
    // from the chosen row 2 would have loaded 4 instead.
    EXPECT_EQ(instance.GetValue(), 5);
    EXPECT_EQ(instance.manager.GetCurrentPresetIndex(), 4);
}

TEST_F(BarTest, CloseAndADismissedMenuChangeNothing) {
    // Close returns a row's value and a dismissed menu returns no row; both must leave the object,
    // the index, the file and the kept window alone.
    for (bool dismiss : {false, true}) {
        SCOPED_TRACE(dismiss ? "dismissed" : "Close");
        TestTypeInstance instance;
        WriteRaw(instance, "<r><preset name=\"A\" value=\"1\"/></r>");
        const std::string before = ReadBytes(instance.manager.GetPresetFilePath());
        instance.SetValue(7);
        ShowBar(instance, true, true);
        ClickMenu(*this, dismiss ? kDismiss : -1);
        EXPECT_EQ(instance.GetValue(), 7);
        EXPECT_EQ(instance.manager.GetCurrentPresetIndex(), 0);
        EXPECT_EQ(instance.manager.GetKeptWindow(), nullptr);
        EXPECT_EQ(ReadBytes(instance.manager.GetPresetFilePath()), before);
        owner.reset();
    }
}

TEST_F(BarTest, AddAppendsANamedTopLevelPresetAndACancelWritesNothing) {
    TestTypeInstance instance;
    WriteRaw(instance, "<r><Directory Name=\"F\"><preset name=\"Inner\" value=\"9\"/></Directory></r>");
    const std::string before = ReadBytes(instance.manager.GetPresetFilePath());
    instance.SetValue(42);
    ShowBar(instance, true, true);
    const MenuPick pick =
        ClickMenu(*this, 100001, [](NuModalScript& script) { script.Key(S("EditDialog"), NuModalScript::kEscape); });
    EXPECT_EQ(pick.rows, WithCommands({})) << "folders only: the commands alone";
    EXPECT_EQ(ReadBytes(instance.manager.GetPresetFilePath()), before) << "byte for byte";
    ClickMenu(*this, 100001, [](NuModalScript& script) {
        script.Type(S("EditDialog"), S("Fresh")).Key(S("EditDialog"), NuModalScript::kEnter);
    });
    NuXMLItem written;
    NuPresetManagerBase::ReadCollection(instance.manager.GetPresetFilePath(), written);
    // The folder and the new preset: the addition goes to the end of the root, not into the
    // folder.
    ASSERT_EQ(written.GetSubItemCount(), 2);
    NuXMLItem* added = written.GetSubItemAt(1);
    EXPECT_EQ(added->GetNameRef(), S("preset"));
    EXPECT_EQ(added->GetAttribute(S("name"), S("")), S("Fresh"));
    EXPECT_EQ(instance.manager.GetKeptWindow(), nullptr);
    // The next menu lists it.
    EXPECT_EQ(ClickMenu(*this, kDismiss).rows, WithCommands({{"Fresh", 0}}));
}

TEST_F(BarTest, EditOpensTheWindowAndTwiceLeavesOne) {
    TestTypeInstance instance;
    WriteRaw(instance, "<r><preset name=\"A\" value=\"1\"/></r>");
    ShowBar(instance, true, true);
    std::vector<NuObject*> kept;
    for (int32_t i = 0; i < 2; ++i) {
        ClickMenu(*this, 100000);
        kept.push_back(instance.manager.GetKeptWindow());
        ASSERT_TRUE(Exists(kept.back()));
        EXPECT_TRUE(static_cast<NuWindow*>(kept.back())->IsShown());
    }
    // The first window lives until the second is built, so their addresses differ even though only
    // one remains.
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_FALSE(Exists(kept[0]));
    EXPECT_EQ(NuGetWindows()->GetWindowCount(), 2) << "the owner and one preset window";
}

TEST_F(BarTest, AnUnreadableCollectionOpensTheWindowWithoutAMenu) {
    for (const char* bytes : {"", "not xml"}) {
        SCOPED_TRACE(bytes);
        TestTypeInstance instance;
        Remove(instance);
        if (*bytes != 0)
            WriteRaw(instance, bytes);
        ShowBar(instance, true, true);
        NuModalScript script;
        // Ctrl is held on purpose: with an unreadable collection a menu bar opens the preset
        // window even then, whereas the bar without a menu does nothing.
        Click("presetbutton", NuSystemEvent::kControl);
        EXPECT_TRUE(script.GetLoopWindows().empty()) << "no menu";
        EXPECT_TRUE(Exists(instance.manager.GetKeptWindow()));
        owner.reset();
    }
}

// The damaged preset is still listed and can be chosen, but its failed load must not leave the
// object partly changed or open a window.
TEST_F(BarTest, ADamagedPresetChosenInTheMenuLeavesTheObjectAsItWas) {
    TestTypeInstance instance;
    WriteRaw(instance, "<r><preset compressed=\"1\" name=\"x\">78DA00</preset></r>");
    instance.SetValue(7);
    ShowBar(instance, true, true);
    ClickMenu(*this, 0);
    EXPECT_EQ(instance.GetValue(), 7);
    EXPECT_EQ(instance.manager.GetKeptWindow(), nullptr);
}

TEST_F(BarTest, MenuResultsOutsideThePresetsAndCommandsDoNothing) {
    TestTypeInstance instance;
    WriteRaw(instance, "<r><preset name=\"A\" value=\"1\"/><preset name=\"B\" value=\"2\"/></r>");
    const std::string before = ReadBytes(instance.manager.GetPresetFilePath());
    NuXMLItem collection;
    NuPresetManagerBase::ReadCollection(instance.manager.GetPresetFilePath(), collection);
    // The table points into the collection read above, which must therefore outlive each call that
    // uses it.
    NuPresetManagerBase::PresetList table{collection.GetSubItemAt(0), collection.GetSubItemAt(1)};
    instance.SetValue(7);
    // The values sit at the edges: 2 is the first index past a table of two, 99999 and 100002 lie
    // on either side of the commands, and -1 is Close.
    for (int32_t result : {-1, -100000, 2, 99999, 100002, INT32_MAX}) {
        SCOPED_TRACE(result);
        EXPECT_FALSE(instance.manager.ActOnPresetMenu(result, table, nullptr));
        EXPECT_EQ(instance.GetValue(), 7);
    }
    // The result says whether the preset window is wanted, not whether something was loaded: Edit
    // gives true, while the successful load of preset 1 below gives false.
    EXPECT_TRUE(instance.manager.ActOnPresetMenu(100000, table, nullptr)) << "Edit";
    EXPECT_FALSE(instance.manager.ActOnPresetMenu(1, table, nullptr));
    EXPECT_EQ(instance.GetValue(), 2);
    EXPECT_EQ(ReadBytes(instance.manager.GetPresetFilePath()), before);
}

TEST_P(Menus, ChoosingATopLevelPresetLoadsItForEveryType) {
    std::unique_ptr<Instance> instance = GetParam().make();
    // The folder stands between the presets, so row 2 is 13 only if its content is not counted.
    Write(*instance, {"11", "[A", "21", "]", "12", "13"});
    // Writing the collection has left the object at 13, the very value expected later. Without
    // this reset the test could pass without any load.
    instance->SetValue(1);
    instance->Base().SetCurrentPresetIndex(1);
    // Nothing may have reached the host so far, so what is seen after the choice comes from the
    // load alone.
    instance->ExpectHostSawParameters(false);
    ShowBar(*instance, true, true);
    const MenuPick pick = ClickMenu(*this, 2);
    EXPECT_EQ(pick.rows, WithCommands({{"P11", 0}, {"P12", 1}, {"P13", 2}}));
    EXPECT_EQ(instance->GetValue(), 13);
    EXPECT_EQ(instance->Base().GetCurrentPresetIndex(), 1);
    // For the plug-in this demands one notice for each visible parameter, in order and with its
    // current value.
    instance->ExpectHostSawParameters(true);
}

// The name of the kind becomes the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(EditedTypes, Menus, ::testing::ValuesIn(AllKinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST_F(BarTest, TheMenusDescriptionsAreTranslatedAtEachClickAndTheTitlesNever) {
    struct MarkingTable : NuTranslationTable {
        NuString Translate(const NuString& text, const NuString&) const override { return S("[t]") + text; }
    };
    TestTypeInstance instance;
    WriteRaw(instance, "<r/>");
    ShowBar(instance, true, true);
    // The table is set after the bar is shown, so marked descriptions prove that the texts are
    // translated when the menu opens.
    NuSetTranslationTable(new MarkingTable());
    const MenuPick pick = ClickMenu(*this, kDismiss);
    NuSetTranslationTable(nullptr);
    const std::string editor = std::string("[t]") + kEditorHelp;
    const std::string close = std::string("[t]") + kCloseHelp;
    // The titles stay unmarked although the table marks each text it is given, so they cannot have
    // passed through it.
    EXPECT_EQ(pick.rows, (MenuRows{{CommandRow("add", "Add", editor.c_str()), 100001},
                               {CommandRow("process", "Edit", editor.c_str()), 100000},
                               {CommandRow("close", "Close", close.c_str()), -1}}));
}
