/*
 * Runs an effect adapter against real preset files and compares the level, edit flag, index and
 * saved XML that result. Preset bodies come from a throwaway adapter's own StoreSettings,
 * compressed to text, so a load is fed what a save produces. A file has to be written before the
 * adapter under test is made, because InitializeWith reads the list and, in the full edition,
 * loads the first entry. The later tests swap in subclasses and fake meters that record the calls
 * they get, which lets call counts, order and the values current at call time be checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/event_processor.h"
#include "core/file.h"
#include "io/file_stream.h"
#include "plugin/host_state.h"
#include "tests/effect/state_fixture.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

// Active presets: the list read from the maker's folder, the edit flag and
// index in the host state, loading an entry, the controller records it
// pre-fills, and the meter set-up of the processing set-up.

namespace {

using Adapter = NuAudioEffectPluginToAudioPluginAdapter;

// The product name runs straight into the suffix, so "EffectTest" gives
// "EffectTestpresets.active". The folder is created first, so that a later save into it does not
// depend on it being there already.
NuString ActivePresetsPath(const char* productName) {
    const NuString folder = NuFile::GetSystemPath(kNuPathUserData);
    NuFile::CreatePath(folder);
    NuString name = NuString::FromNarrow(productName);
    name += "presets.active";
    return NuFile::CombinePath(folder, name);
}

// Hands out the atomic inside parameter 0 of the product itself, so tests read and write the level
// without going through the adapter's SetParameter. The adapter must already have a product,
// because the pointer is followed without a check.
NuAtomicDouble& LevelOf(NuTestEffectAdapter& adapter) {
    return adapter.TestProduct()->GetInformation().parameters[0].value;
}

// What a settings body is made of: the level, the multiparameter names and
// what the body's own "ActivePreset" element says.
struct BodyRecipe {
    double level = 0.0;
    std::vector<const char*> multiParameterNames;
    // Null leaves the attribute as the save wrote it. A source with flag 0 and index 0 writes
    // neither attribute, so a plain recipe gives an empty element.
    const char* edit = nullptr;
    const char* current = nullptr;
};

// The hexadecimal zlib text of a settings element as an instance saves it.
NuString MakeBody(const BodyRecipe& recipe) {
    // This instance also reads whatever preset file exists for its product at that moment. Callers
    // build their bodies before writing the file, so the source starts from an empty list.
    NuTestEffectAdapter source(FullEdition());
    source.InitializeWith();
    LevelOf(source) = recipe.level;
    for (size_t i = 0; i < recipe.multiParameterNames.size(); ++i) {
        NuMultiParameter& multiParameter = *source.GetMultiParameter(static_cast<int32_t>(i));
        multiParameter.SetName(NuString(recipe.multiParameterNames[i]));
        // Only a multiparameter in use is stored.
        multiParameter.GetFirstEntry().enabled = true;
    }
    NuXMLItem settings(NuString("settings"));
    // With true StoreSettings writes into the element; the load tests pass false to have it read
    // from the same kind of element.
    NuStoreContext context(true, &settings);
    source.StoreSettings(context);
    NuXMLItem* element = settings.FindSubItem(NuString("ActivePreset"));
    // ASSERT_NE cannot be used in a function that returns a value, so the test goes on after a
    // failure here and the two attribute steps check for null themselves.
    EXPECT_NE(element, nullptr);
    if (element != nullptr && recipe.edit != nullptr)
        element->SetAttribute(NuString("Edit"), NuString(recipe.edit));
    if (element != nullptr && recipe.current != nullptr)
        element->SetAttribute(NuString("CurrentActivePreset"), NuString(recipe.current));
    NuXMLItem holder(NuString("preset"));
    NuXMLItem::SetCompressedItem(holder, settings, true);
    return holder.GetText();
}

NuString MakeBody(double level) {
    BodyRecipe recipe;
    recipe.level = level;
    return MakeBody(recipe);
}

struct Entry {
    const char* name;  // null: no "Name" attribute
    // Goes into the file exactly as given, which lets a test supply text that cannot be decoded.
    NuString body;
};

// The root name is a parameter because the reader accepts any: "List" and "anything" both work
// below.
void WriteActivePresets(const char* productName, const char* prefix, const std::vector<Entry>& entries,
                        const char* rootName = "ActivePresets") {
    NuXMLItem root{NuString(rootName)};
    // A null prefix leaves the attribute out altogether, while "" writes it with an empty value.
    if (prefix != nullptr)
        root.SetAttribute(NuString("NamePrefix"), NuString(prefix));
    for (const Entry& entry : entries) {
        NuXMLItem* item = root.AddSubItem(NuString("preset"));
        if (entry.name != nullptr)
            item->SetAttribute(NuString("Name"), NuString(entry.name));
        item->SetText(entry.body);
    }
    root.SaveToFile(ActivePresetsPath(productName), false);
}

// "A" at level 5, then "B" at level 60 whose own element says edit mode on
// and entry 3: what a load takes from neither.
void WriteEditedSecondEntry() {
    // Loading the second entry means index 1 and flag 0, while its body says 3 and 1. The values
    // differ throughout, so a test can tell which source won. Index 3 also lies outside this list
    // of two.
    BodyRecipe edited;
    edited.level = 60.0;
    edited.edit = "1";
    edited.current = "3";
    WriteActivePresets("EffectTest", nullptr, {{"A", MakeBody(5.0)}, {"B", MakeBody(edited)}});
}

// The "ActivePreset" element of a saved settings level; null when absent.
const NuXMLItem* ActivePresetElement(const NuXMLItem& settings) {
    // The element still belongs to the settings passed in, so the pointer is good only as long as
    // they are and the element stays in them.
    return settings.FindSubItem(NuString("ActivePreset"));
}

class ActivePresets : public NuEffectTest {
protected:
    // The description has to be in place before an adapter is initialised, since it is applied to
    // the product created there.
    void SetUp() override {
        NuEffectTest::SetUp();
        NuEffectTestProduct::Configure = DescribeStateProduct;
    }
    // Returns an adapter that has already read its preset file, so a test writes that file first.
    // The product check is an EXPECT because the function returns a value.
    static std::unique_ptr<NuTestEffectAdapter> Make(const NuEdition& edition = FullEdition(),
                                                     bool layerParameters = false) {
        auto adapter = std::make_unique<NuTestEffectAdapter>(edition);
        // Set before InitializeWith so that initialisation already sees it. The controller tests
        // pass true and then look up parameters such as "MultiParameter 1" by name.
        adapter->layerParameters = layerParameters;
        adapter->InitializeWith();
        EXPECT_NE(adapter->GetProduct(), nullptr);
        return adapter;
    }
};

}  // namespace

// --- The file

TEST_F(ActivePresets, TheFileGivesNamesAndBodiesInFileOrder) {
    // The bodies "0F0" and "0F1" are no usable settings, so the load of entry 0 during
    // initialisation comes to nothing. The list must still hold both entries with their text
    // unchanged.
    struct Case {
        const char* what;
        const char* prefix;
        const char* rootName;
        std::vector<const char*> names;
        std::vector<const char*> expected;
    };
    // Joining adds no separator: "Pro " with a missing name stays "Pro ", and with neither prefix
    // nor name the result is empty. Such an entry still counts and keeps its place in the list.
    const Case cases[] = {
        {"prefix and name joined as they are", "Pro", "ActivePresets", {"Warm", "Air"}, {"ProWarm", "ProAir"}},
        {"a prefix that ends in a space", "Pro ", "List", {"Warm", nullptr}, {"Pro Warm", "Pro "}},
        {"no prefix", nullptr, "anything", {"Warm", nullptr}, {"Warm", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works in its own scratch folder, so the file of one case does not reach the
        // next.
        NuScratchFolder scratch;
        std::vector<Entry> entries;
        for (size_t i = 0; i < c.names.size(); ++i)
            entries.push_back({c.names[i], NuString("0F") + NuString::FromInteger(static_cast<int64_t>(i))});
        WriteActivePresets("EffectTest", c.prefix, entries, c.rootName);
        auto adapter = Make();
        EXPECT_EQ(adapter->GetActivePresetsFilePath(), ActivePresetsPath("EffectTest"));
        const NuArray<Adapter::NuActivePreset*>& list = adapter->GetActivePresets();
        // Stops the test on a wrong count, because the loop uses the list's index on the expected
        // names and the entries as well.
        ASSERT_EQ(list.GetCount(), static_cast<int32_t>(c.expected.size()));
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(list[i]->name, NuString(c.expected[static_cast<size_t>(i)]));
            EXPECT_EQ(list[i]->data, entries[static_cast<size_t>(i)].body) << "kept as read, not decoded";
        }
    }
}

// A reader that searched the whole tree would also find "Nested", and one that took each direct
// child would also take "comment". Either mistake gives two entries instead of one.
TEST_F(ActivePresets, OnlyPresetChildrenBecomeEntries) {
    NuXMLItem root{NuString("ActivePresets")};
    root.AddSubItem(NuString("comment"))->SetText(NuString("00"));
    NuXMLItem* only = root.AddSubItem(NuString("preset"));
    only->SetAttribute(NuString("Name"), NuString("Only"));
    only->AddSubItem(NuString("preset"))->SetAttribute(NuString("Name"), NuString("Nested"));
    root.SaveToFile(ActivePresetsPath("EffectTest"), false);
    auto adapter = Make();
    ASSERT_EQ(adapter->GetActivePresets().GetCount(), 1);
    EXPECT_EQ(adapter->GetActivePresets()[0]->name, NuString("Only"));
}

TEST_F(ActivePresets, AMissingOrDamagedFileGivesAnEmptyListAndTheFullEditor) {
    // A document cut short is not XML any more.
    NuXMLItem document{NuString("ActivePresets")};
    document.AddSubItem(NuString("preset"))->SetText(MakeBody(10.0));
    NuMemoryStream whole;
    document.Save(whole, true);
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        NuScratchFolder scratch;
        if (damaged) {
            NuStdFileStream file;
            file.Open(ActivePresetsPath("EffectTest"), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
            // Twelve bytes fewer cut into the closing root tag, which is 16 characters long. The
            // entry itself is still complete, so the test shows that the whole document is refused
            // rather than its readable part kept.
            file.Write(whole.GetData(), whole.GetLength() - 12);
            // Closed before the adapter is made, so that the adapter finds the finished content on
            // disk.
            file.Close();
        }
        auto adapter = Make();
        EXPECT_EQ(adapter->GetActivePresets().GetCount(), 0);
        EXPECT_EQ(adapter->GetActivePresetsEditFlag(), 0);
        EXPECT_EQ(adapter->GetCurrentActivePreset(), 0);
        // A level of 10 here would mean that the entry of the cut document had been loaded after
        // all.
        EXPECT_EQ(LevelOf(*adapter), 0.0);
    }
}

// The file exists and has the product's name, so an attempt to read it would show as one entry and
// level 40. The flag is 1 here, whereas a full edition ends initialisation with 0 even when there
// is no file.
TEST_F(ActivePresets, TheReducedEditionsReadNoFile) {
    WriteActivePresets("EffectTest", nullptr, {{"One", MakeBody(40.0)}});
    auto adapter = Make(ReducedEdition());
    EXPECT_EQ(adapter->GetActivePresets().GetCount(), 0);
    EXPECT_EQ(LevelOf(*adapter), 0.0);
    EXPECT_EQ(adapter->GetActivePresetsEditFlag(), 1);
}

// --- Initialisation and loading an entry

TEST_F(ActivePresets, AFirstInstanceLoadsTheFirstEntryInActivePresetMode) {
    // Both levels differ from the untouched level of 0, and from each other, so each check below
    // tells which entry was loaded.
    WriteActivePresets("TonalignLinearPhase", "", {{"First", MakeBody(25.0)}, {"Second", MakeBody(75.0)}});
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith("TonalignLinearPhase");
    ASSERT_NE(plugin.GetProduct(), nullptr);
    EXPECT_EQ(plugin.GetActivePresets().GetCount(), 2);
    EXPECT_EQ(plugin.Level(), 25.0);
    EXPECT_EQ(plugin.GetActivePresetsEditFlag(), 0);
    EXPECT_EQ(plugin.GetCurrentActivePreset(), 0);

    // Setting the index loads nothing by itself; LoadActivePreset then takes the entry at that
    // index. The flag is raised to 1 first so that the load's return to 0 can be seen.
    plugin.SetCurrentActivePreset(1);
    plugin.SetActivePresetsEditFlag(1);
    plugin.LoadActivePreset();
    EXPECT_EQ(plugin.Level(), 75.0);
    EXPECT_EQ(plugin.GetActivePresetsEditFlag(), 0);
    EXPECT_EQ(plugin.GetCurrentActivePreset(), 1);

    // The host state carries the index and loads it back.
    NuMemoryBlockRef state = NuHostState::Save(plugin);
    NuTestKorvellPlugin second(FullEdition());
    second.InitializeWith("TonalignLinearPhase");
    // A new instance starts with entry 0, so the 75 checked after the state load can only come
    // from the state.
    EXPECT_EQ(second.Level(), 25.0);
    NuHostState::Load(second, state->GetData(), state->GetSize());
    EXPECT_EQ(second.Level(), 75.0);
    EXPECT_EQ(second.GetCurrentActivePreset(), 1);
    EXPECT_EQ(second.GetActivePresetsEditFlag(), 0);
}

TEST_F(ActivePresets, TheEntrysOwnModeAndIndexDoNotDecide) {
    WriteEditedSecondEntry();
    auto adapter = Make();
    NuRecordingHostAdapter host;
    // The recording host is declared after the adapter and so is destroyed before it. The pointer
    // is taken back at the end of the test, so that the adapter does not hold a dead host while it
    // is torn down.
    adapter->SetHostAdapter(&host);
    adapter->SetCurrentActivePreset(1);
    adapter->LoadActivePreset();
    EXPECT_EQ(LevelOf(*adapter), 60.0);
    EXPECT_EQ(adapter->GetActivePresetsEditFlag(), 0);
    // The index that was asked for remains, not the 3 written in the body.
    EXPECT_EQ(adapter->GetCurrentActivePreset(), 1);
    EXPECT_TRUE(host.automation.empty()) << "the host reads the new values when it asks";
    adapter->SetHostAdapter(nullptr);
}

// The argument false reads the list again without loading an entry. Level 33, flag 1 and index 1
// match neither what initialisation left nor, for the level, either entry, so any load would be
// noticed.
TEST_F(ActivePresets, WithDefaultSettingsTheListIsReadAndNothingLoaded) {
    WriteActivePresets("EffectTest", nullptr, {{"A", MakeBody(5.0)}, {"B", MakeBody(6.0)}});
    auto adapter = Make();
    // As the default settings left the instance.
    LevelOf(*adapter) = 33.0;
    adapter->SetActivePresetsEditFlag(1);
    adapter->SetCurrentActivePreset(1);
    adapter->LoadActivePresetsFile(false);
    // Initialisation has already read the two entries, so a second read that appended would give
    // four.
    EXPECT_EQ(adapter->GetActivePresets().GetCount(), 2) << "read once, not appended twice";
    EXPECT_EQ(LevelOf(*adapter), 33.0);
    EXPECT_EQ(adapter->GetActivePresetsEditFlag(), 1);
    EXPECT_EQ(adapter->GetCurrentActivePreset(), 1);
}

TEST_F(ActivePresets, BadBodiesAndIndicesChangeNothing) {
    const NuString good = MakeBody(50.0);
    // Splits the valid text so that one fault can be placed in the middle. With 100 characters the
    // front holds 0 to 49 and the back 51 to 99; one foreign character between them brings the
    // length back to 100, so only the character is wrong and not the length. The line break case
    // drops nothing and adds two characters.
    const int32_t half = good.GetLength() / 2;
    const NuString front = good.SubString(0, half);
    const NuString back = good.SubString(half + 1, good.GetLength() - half - 1);
    const NuString lineBreak = front + NuString("\r\n") + good.SubString(half, good.GetLength() - half);
    const NuString badDigit = front + NuString("G") + back;
    NuString wideCharacter;
    // Room for one character and a terminator. A decoder that cut this character down to 8 bits
    // would see the valid digit "A" and accept the body, which is the mistake this case catches.
    wideCharacter.Reserve(2);
    wideCharacter.GetBuffer()[0] = static_cast<char16_t>(0x0141);  // low byte 'A'
    wideCharacter.SetLength(1);
    const NuString wide = front + wideCharacter + back;
    struct Case {
        const char* what;
        NuString body;
        int32_t index;
    };
    // The cut stream uses half & ~1, which clears the lowest bit: 51 becomes 50. The text then
    // still holds whole pairs of digits, so it is the zlib stream that fails and not the
    // hexadecimal reading. The two index cases use a good body, so there the index alone is to
    // blame.
    const std::vector<Case> cases = {
        {"a line break", lineBreak, 1},
        {"a bad digit", badDigit, 1},
        {"a character beyond 8 bits", wide, 1},
        {"not a zlib stream", NuString("789CFFFFFFFFFFFFFFFF"), 1},
        {"a cut zlib stream", good.SubString(0, half & ~1), 1},
        {"an empty body", NuString(), 1},
        {"an index past the list", good, 7},
        {"a negative index", good, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NuScratchFolder scratch;
        WriteActivePresets("EffectTest", nullptr, {{"Good", MakeBody(20.0)}, {"Bad", c.body}});
        auto adapter = Make();
        // The first entry loads normally although the second is damaged, so a bad body does not
        // spoil the list around it.
        ASSERT_EQ(LevelOf(*adapter), 20.0);
        // Level 42 is neither the 20 of the first entry nor the 50 of the good body, and the flag
        // is moved away from 0, so a partial load would show in at least one value.
        LevelOf(*adapter) = 42.0;
        adapter->SetActivePresetsEditFlag(1);
        adapter->SetCurrentActivePreset(c.index);
        // The saved state is compared as a whole, which also catches changes outside the level,
        // flag and index.
        const std::string before = SaveState(*adapter);
        adapter->LoadActivePreset();
        EXPECT_EQ(LevelOf(*adapter), 42.0);
        EXPECT_EQ(adapter->GetActivePresetsEditFlag(), 1);
        // An index outside the list is kept as set, 7 or -1, and not moved into range.
        EXPECT_EQ(adapter->GetCurrentActivePreset(), c.index);
        EXPECT_EQ(SaveState(*adapter), before);
    }
}

// --- The "ActivePreset" element

TEST_F(ActivePresets, SavingAlwaysWritesTheElementWithItsNonZeroValues) {
    // Zero is expressed by leaving the attribute out, while the element itself is written in each
    // case. A reader therefore has to take a missing attribute as 0.
    struct Case {
        uint8_t edit;
        int32_t index;
        const char* editText;     // null: no attribute
        const char* currentText;  // null: no attribute
    };
    // The flag is stored as a number and not as yes or no, hence the 2, and a negative index is
    // written as it is.
    const Case cases[] = {{0, 0, nullptr, nullptr}, {1, 3, "1", "3"}, {2, 0, "2", nullptr}, {0, -4, nullptr, "-4"}};
    auto adapter = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        adapter->SetActivePresetsEditFlag(c.edit);
        adapter->SetCurrentActivePreset(c.index);
        NuXMLItem settings(NuString("settings"));
        NuStoreContext context(true, &settings);
        adapter->StoreSettings(context);
        const NuXMLItem* element = ActivePresetElement(settings);
        ASSERT_NE(element, nullptr);
        // After the multiparameters, as the last element.
        ASSERT_GE(settings.GetSubItemCount(), 2);
        EXPECT_EQ(settings.GetSubItemAt(settings.GetSubItemCount() - 1), element);
        EXPECT_EQ(settings.GetSubItemAt(settings.GetSubItemCount() - 2)->GetName(), NuString("MultiParameters"));
        // Counting the attributes also rules out a zero written as "0": {1, 3} gives two, {2, 0}
        // one and {0, 0} none.
        EXPECT_EQ(element->GetAttributeCount(), (c.editText ? 1 : 0) + (c.currentText ? 1 : 0));
        if (c.editText != nullptr) {
            EXPECT_EQ(element->GetAttribute(NuString("Edit"), NuString()), NuString(c.editText));
        }
        if (c.currentText != nullptr) {
            EXPECT_EQ(element->GetAttribute(NuString("CurrentActivePreset"), NuString()), NuString(c.currentText));
        }
    }
}

// A missing element and a missing attribute mean different things. Without the element the flag
// becomes 1 and the index keeps its old 5; with an empty element both are read as 0. The name has
// to match in case, or the element counts as missing.
TEST_F(ActivePresets, LoadingReadsTheElementOrFallsBackToEditMode) {
    struct Case {
        const char* what;
        const char* elementName;  // null: no element
        const char* edit;
        const char* current;
        uint8_t expectedEdit;
        int32_t expectedIndex;
    };
    // The instance holds edit flag 0 and index 5 before each load.
    const Case cases[] = {
        {"no element", nullptr, nullptr, nullptr, 1, 5},
        {"only a differently cased name", "activepreset", "0", "2", 1, 5},
        {"an empty element", "ActivePreset", nullptr, nullptr, 0, 0},
        {"both values", "ActivePreset", "1", "3", 1, 3},
        {"the low 8 bits of the flag", "ActivePreset", "257", "1", 1, 1},
        {"a flag of 256 is 0", "ActivePreset", "256", nullptr, 0, 0},
        {"leading digits", "ActivePreset", "2x", "12abc", 2, 12},
        {"no digits", "ActivePreset", "on", "x", 0, 0},
        {"a negative index", "ActivePreset", nullptr, "-2", 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto adapter = Make();
        NuXMLItem settings(NuString("settings"));
        {
            NuStoreContext save(true, &settings);
            adapter->StoreSettings(save);
        }
        // Removes the element that the save has just written, so that the case's own element is
        // the only one while the rest of the settings stays complete.
        settings.DeleteSubItemsNamed(NuString("ActivePreset"));
        if (c.elementName != nullptr) {
            NuXMLItem* element = settings.AddSubItem(NuString(c.elementName));
            if (c.edit != nullptr)
                element->SetAttribute(NuString("Edit"), NuString(c.edit));
            if (c.current != nullptr)
                element->SetAttribute(NuString("CurrentActivePreset"), NuString(c.current));
        }
        adapter->SetActivePresetsEditFlag(0);
        adapter->SetCurrentActivePreset(5);
        NuStoreContext load(false, &settings);
        // The load reports success in each case, so neither a missing element nor unreadable
        // digits count as a failed load.
        EXPECT_TRUE(adapter->StoreSettings(load));
        EXPECT_EQ(adapter->GetActivePresetsEditFlag(), c.expectedEdit);
        EXPECT_EQ(adapter->GetCurrentActivePreset(), c.expectedIndex);
    }
}

TEST_F(ActivePresets, AStateWithoutAFileStillCarriesAnEmptyElement) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "reduced");
        NuTestKorvellPlugin plugin(full ? FullEdition() : ReducedEdition());
        plugin.InitializeWith(full ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
        PrepareStereo(plugin);
        const std::string state = SaveState(plugin);
        // The self-closing form has no attributes, so it stands for flag 0 and index 0.
        EXPECT_EQ(state.find("<ActivePreset/>") != std::string::npos, full);
        if (!full) {
            // Searches for the bare name, so that an element with attributes would be found too.
            EXPECT_EQ(state.find("ActivePreset"), std::string::npos);
        }
    }
}

TEST_F(ActivePresets, TheReducedEditionsIgnoreAFoundElement) {
    auto adapter = Make(ReducedEdition());
    NuXMLItem settings(NuString("settings"));
    {
        NuStoreContext save(true, &settings);
        adapter->StoreSettings(save);
    }
    // The reduced edition does not write the element, so the one added next is the only one the
    // load can meet.
    EXPECT_EQ(ActivePresetElement(settings), nullptr);
    NuXMLItem* element = settings.AddSubItem(NuString("ActivePreset"));
    element->SetAttribute(NuString("CurrentActivePreset"), NuString("4"));
    // A full edition would change 7 in any case, to 0 for this element or to 1 without one. That
    // it survives shows the load left the flag alone, and the index of 0 shows the "4" was not
    // read.
    adapter->SetActivePresetsEditFlag(7);
    NuStoreContext load(false, &settings);
    adapter->StoreSettings(load);
    EXPECT_EQ(adapter->GetActivePresetsEditFlag(), 7);
    EXPECT_EQ(adapter->GetCurrentActivePreset(), 0);
}

// --- Controller records for the multiparameters

TEST_F(ActivePresets, FreeControllerRecordsFollowTheNamedMultiParameters) {
    // Record 0 goes to the first multiparameter whether it is named or not. After it the named
    // ones take records 1 onwards in their order, with controllers from 21 upwards.
    struct Case {
        const char* what;
        std::vector<const char*> names;
        std::vector<int32_t> enabledRecords;
        // Expected parameter name of records 1.., "" for an untouched one.
        std::vector<const char*> expected;
    };
    // With "Drive", "", "*Hidden", "Width" the records 1, 2 and 3 get multiparameters 1, 3 and 4
    // and controllers 21, 22 and 23. An enabled record still uses up a turn: when record 2 is
    // enabled, multiparameter 2 gets no record at all, and multiparameter 3 lands in record 3 with
    // controller 23.
    const Case cases[] = {
        {"all named", {"Drive", "Tone", "Air", "Width"}, {}, {"MultiParameter 1", "MultiParameter 2", "MultiParameter 3", "MultiParameter 4", ""}},
        {"gaps close up and hidden names count", {"Drive", "", "*Hidden", "Width"}, {}, {"MultiParameter 1", "MultiParameter 3", "MultiParameter 4", ""}},
        {"an enabled record is skipped", {"Drive", "Tone", "Air", ""}, {2}, {"MultiParameter 1", "", "MultiParameter 3", ""}},
        {"nothing named", {"", "", "", ""}, {}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto adapter = Make(FullEdition(), true);
        NuMIDIControllers& controllers = adapter->GetMIDIControllers();
        for (int32_t i = 0; i < 4; ++i)
            adapter->GetMultiParameter(i)->SetName(NuString(c.names[static_cast<size_t>(i)]));
        // Fills each record with values the assignment does not produce, so that a record left
        // alone can be told from one that was written.
        for (int32_t r = 0; r < NuMIDIControllers::kRecordCount; ++r) {
            NuControllerRecord& record = controllers.GetController(r);
            record.parameterName = NuString("untouched");
            record.controller.store(7);
            record.rangeMode.store(kRangeUpOnly);
            record.maxValue.store(0.5);
            record.value.store(0.25);
        }
        for (int32_t r : c.enabledRecords)
            controllers.GetController(r).enabled.store(true);

        adapter->AssignMultiParameterControllers();

        NuControllerRecord& first = controllers.GetController(0);
        EXPECT_EQ(first.parameterName, NuString("MultiParameter 1"));
        EXPECT_EQ(first.controller.load(), 7) << "record 0 keeps its controller";
        EXPECT_EQ(first.rangeMode.load(), kRangeInterval);
        EXPECT_EQ(first.parameterIndex.load(), adapter->FindParameterByName(NuString("MultiParameter 1")));
        EXPECT_GE(first.parameterIndex.load(), 0);
        // Entry k describes record k + 1, so k = 0 is record 1 with controller 21. The trailing ""
        // in each list checks that the assignment stops after the last named multiparameter.
        for (size_t k = 0; k < c.expected.size(); ++k) {
            SCOPED_TRACE(k + 1);
            NuControllerRecord& record = controllers.GetController(static_cast<int32_t>(k + 1));
            const NuString expected(c.expected[k]);
            if (expected.IsEmpty()) {
                EXPECT_EQ(record.parameterName, NuString("untouched"));
                EXPECT_EQ(record.controller.load(), 7);
                EXPECT_EQ(record.maxValue.load(), 0.5);
                continue;
            }
            EXPECT_EQ(record.parameterName, expected);
            EXPECT_EQ(record.controller.load(), 21 + static_cast<int32_t>(k));
            EXPECT_EQ(record.value.load(), 0.0);
            EXPECT_EQ(record.maxValue.load(), 1.0);
            EXPECT_EQ(record.rangeMode.load(), kRangeInterval);
            EXPECT_EQ(record.parameterIndex.load(), adapter->FindParameterByName(expected));
            EXPECT_FALSE(record.enabled.load()) << "assigned records stay disabled";
        }
    }
}

TEST_F(ActivePresets, LoadingAnEntryAssignsTheControllersOfItsMultiParameters) {
    BodyRecipe recipe;
    recipe.level = 10.0;
    // The two named ones take records 1 and 2. The empty first name does not keep multiparameter 1
    // out of record 0.
    recipe.multiParameterNames = {"", "Tone", "*Air", ""};
    WriteActivePresets("EffectTest", nullptr, {{"A", MakeBody(recipe)}});
    auto adapter = Make(FullEdition(), true);
    EXPECT_EQ(adapter->GetMultiParameter(1)->GetName(), NuString("Tone"));
    NuMIDIControllers& controllers = adapter->GetMIDIControllers();
    EXPECT_EQ(controllers.GetController(0).parameterName, NuString("MultiParameter 1"));
    EXPECT_EQ(controllers.GetController(1).parameterName, NuString("MultiParameter 2"));
    EXPECT_EQ(controllers.GetController(1).controller.load(), 21);
    EXPECT_EQ(controllers.GetController(2).parameterName, NuString("MultiParameter 3"));
    EXPECT_EQ(controllers.GetController(2).controller.load(), 22);
    // Multiparameter 4 has no name, so nothing may place it in the record after the last one used.
    EXPECT_FALSE(controllers.GetController(3).parameterName == NuString("MultiParameter 4"));
}

// --- The editor hooks

namespace {

// Replaces the editor hooks with recorders. Each stores the flag or index that is current when it
// is called, so the lists show how often a hook ran and also what state the adapter was in at that
// moment.
class EditorAdapter : public NuTestEffectAdapter {
public:
    using NuTestEffectAdapter::NuTestEffectAdapter;
    bool HasActivePresetsEditor() const override { return editor; }
    void ApplyActivePresetsEditMode() override { appliedFlags.push_back(GetActivePresetsEditFlag()); }
    void ActualiseActivePresetSelector() override { selectorIndices.push_back(GetCurrentActivePreset()); }

    // Can be switched while a window is open, which lets one test cover both answers.
    bool editor = true;
    std::vector<int32_t> appliedFlags;
    std::vector<int32_t> selectorIndices;
};

}  // namespace

TEST_F(ActivePresets, TheEditorFollowsEveryLoad) {
    WriteEditedSecondEntry();
    // Needed before CreateEditor. It is declared ahead of the adapter and therefore outlives it.
    NuWindowsScope windows;
    EditorAdapter adapter(FullEdition());
    adapter.InitializeWith();
    // Without an editor window only the last step of the entry load runs.
    EXPECT_EQ(adapter.appliedFlags, std::vector<int32_t>{0});
    EXPECT_TRUE(adapter.selectorIndices.empty());

    ASSERT_TRUE(adapter.CreateEditor());
    adapter.appliedFlags.clear();
    adapter.SetCurrentActivePreset(1);
    adapter.LoadActivePreset();
    // The load shows the body's own mode and index; the entry load then
    // returns to active-preset mode.
    EXPECT_EQ(adapter.appliedFlags, (std::vector<int32_t>{1, 0}));
    // The selector hook ran once, while the 3 of the body was still in place. The index goes back
    // to 1 without a second call.
    EXPECT_EQ(adapter.selectorIndices, std::vector<int32_t>{3});

    // A plain state load refreshes the editor too.
    NuXMLItem settings(NuString("settings"));
    // Saved after the entry load, so the element holds index 1 and no flag. Those are the values
    // the hooks must see when the same settings are loaded.
    NuStoreContext save(true, &settings);
    adapter.StoreSettings(save);
    adapter.appliedFlags.clear();
    adapter.selectorIndices.clear();
    NuStoreContext load(false, &settings);
    adapter.StoreSettings(load);
    EXPECT_EQ(adapter.appliedFlags, std::vector<int32_t>{0});
    EXPECT_EQ(adapter.selectorIndices, std::vector<int32_t>{1});

    // Without the active presets editor only the selector re-reads.
    adapter.editor = false;
    adapter.appliedFlags.clear();
    adapter.StoreSettings(load);
    EXPECT_TRUE(adapter.appliedFlags.empty());
    // The list was not cleared before this load: one call is left from the load before and one is
    // new.
    EXPECT_EQ(adapter.selectorIndices.size(), 2u);
    adapter.DestroyEditor();
}

// A host loads its state on a thread of its own while the editor is open:
// nothing of the panel changes on that thread; the user-interface thread's
// queue shows the loaded view and entry.
TEST_F(ActivePresets, ALoadOnAnotherThreadReachesThePanelThroughTheQueue) {
    WriteEditedSecondEntry();
    NuWindowsScope windows;
    EditorAdapter adapter(FullEdition());
    adapter.InitializeWith();
    ASSERT_TRUE(adapter.CreateEditor());
    NuXMLItem settings(NuString("settings"));
    NuStoreContext save(true, &settings);
    adapter.StoreSettings(save);
    NuXMLItem* element = settings.FindSubItem(NuString("ActivePreset"));
    ASSERT_NE(element, nullptr);
    // The instance itself stands at flag 0 and index 0, so the two values of 1 prove that the load
    // on the other thread took effect.
    element->SetAttribute(NuString("Edit"), NuString("1"));
    element->SetAttribute(NuString("CurrentActivePreset"), NuString("1"));
    // Runs what initialisation and the opening of the editor may have queued, so that the lists
    // cleared next receive only what the load causes.
    NuGetEventProcessor().ExecuteEvents();
    adapter.appliedFlags.clear();
    adapter.selectorIndices.clear();

    std::thread host([&]() {
        NuStoreContext load(false, &settings);
        adapter.StoreSettings(load);
    });
    // After the join the load is complete and the recorded lists can be read without a race. It
    // also shows that the load does not wait for the user-interface thread, which is blocked here
    // and could not answer.
    host.join();
    EXPECT_TRUE(adapter.appliedFlags.empty());
    EXPECT_TRUE(adapter.selectorIndices.empty());
    EXPECT_EQ(adapter.GetActivePresetsEditFlag(), 1) << "the state itself is loaded";
    // This thread stands in for the user-interface thread. Each hook runs exactly once, with the
    // values that were loaded.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(adapter.appliedFlags, std::vector<int32_t>{1});
    EXPECT_EQ(adapter.selectorIndices, std::vector<int32_t>{1});
    adapter.DestroyEditor();
}

// --- Meter set-up

namespace {

// Records the set-up calls a meter receives.
class SetUpMeter : public NuAdapterMeter {
public:
    // The measuring calls do nothing, since only the set-up of a meter matters in these tests.
    void SetLevel(int32_t, double, int32_t) override {}
    void Measure(int32_t, const float*, int32_t) override {}
    void Commit() override {}
    void SetChannelCount(int32_t count) override { channelCounts.push_back(count); }
    // Keeps each rate rather than just the last, because one test checks which rate came in which
    // call.
    void SetSampleRate(double sampleRate, Adapter* owner) override {
        rates.push_back(sampleRate);
        group = owner;
    }
    void ResetLevels() override { ++resets; }
    void UpdateChannelBars() override { ++barUpdates; }

    std::vector<int32_t> channelCounts;
    std::vector<double> rates;
    Adapter* group = nullptr;
    int32_t resets = 0;
    int32_t barUpdates = 0;
};

// Processes as many channels as a test says.
class ChannelAdapter : public NuTestEffectAdapter {
public:
    using NuTestEffectAdapter::NuTestEffectAdapter;
    // Input and output share one count, read on each call, so a test can change it after
    // InitializeWith and before processing is set up.
    int32_t GetPathInputChannels() override { return channels; }
    int32_t GetPathOutputChannels() override { return channels; }
    int32_t channels = 2;
};

class CountingControl : public NuControl {
public:
    using NuControl::NuControl;
    // Counts the request and passes it on, so the control still gives its normal size.
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        ++minimalSizes;
        NuControl::GetMinimalSize(width, height);
    }
    int32_t minimalSizes = 0;
};

}  // namespace

TEST_F(ActivePresets, TheMeterWindowFollowsTheProcessedChannels) {
    struct Case {
        int32_t processed;
        int32_t firstBefore;
        int32_t first;
        int32_t shown;
    };
    // The first channel is limited so that the window of 8 stays within the processed channels.
    // With 12 channels the highest start is 12 - 8 = 4, so 7 becomes 4 and 3 stays. With 8 or
    // fewer the start is 0, and at most the processed number is shown.
    const Case cases[] = {
        {2, 0, 0, 2}, {2, 5, 0, 2}, {1, 0, 0, 1}, {8, 3, 0, 8}, {12, 0, 0, 8}, {12, 3, 3, 8}, {12, 7, 4, 8},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure text: 12 channels from 7 read as 1207.
        SCOPED_TRACE(c.processed * 100 + c.firstBefore);
        ChannelAdapter adapter(FullEdition());
        adapter.InitializeWith();
        SetUpMeter input, output;
        adapter.SetMeter(Adapter::kInputMeter, &input);
        adapter.SetMeter(Adapter::kOutputMeter, &output);
        // The count and the wished window are both set before PrepareStereo, so the first
        // processing set-up already works with them.
        adapter.channels = c.processed;
        adapter.SetMeterChannelWindow(c.firstBefore, 8);
        PrepareStereo(adapter);
        EXPECT_EQ(adapter.GetProcessedMeterChannelCount(), c.processed);
        EXPECT_EQ(adapter.GetFirstMeterChannel(), c.first);
        EXPECT_EQ(adapter.GetShownMeterChannelCount(), c.shown);
        for (SetUpMeter* meter : {&input, &output}) {
            ASSERT_FALSE(meter->channelCounts.empty());
            // Only the last count handed over matters; a meter may have been given others before
            // it.
            EXPECT_EQ(meter->channelCounts.back(), c.shown);
            EXPECT_GT(meter->resets, 0);
        }
    }
}

TEST_F(ActivePresets, ANewSampleRateIsHandedToTheMeters) {
    NuTestEffectAdapter adapter(FullEdition());
    adapter.InitializeWith();
    SetUpMeter meters[4];
    // Relies on the four meter kinds being numbered 0 to 3, which also makes them usable as array
    // indices.
    for (int32_t kind = 0; kind < 4; ++kind)
        adapter.SetMeter(static_cast<Adapter::MeterKind>(kind), &meters[kind]);
    NuAdapterMeterInvalidator& invalidator = *adapter.GetMeterInvalidator();

    PrepareStereo(adapter, 48000.0);
    EXPECT_EQ(adapter.GetMeterSampleRate(), 48000.0);
    for (SetUpMeter& meter : meters) {
        ASSERT_FALSE(meter.rates.empty());
        EXPECT_EQ(meter.rates.back(), 48000.0);
        EXPECT_EQ(meter.group, &adapter);
    }

    // The same rate again: only the channel set-up hands it over.
    const size_t calls = meters[0].rates.size();
    // The counts of the first meter serve as the starting point for all four, so the checks below
    // also require that the meters have been treated alike up to here.
    const int32_t resets = meters[0].resets;
    const int64_t invalidations = invalidator.GetInvalidationCount();
    adapter.InitProcessing();
    EXPECT_EQ(meters[0].rates.size(), calls + 1);
    EXPECT_EQ(invalidator.GetInvalidationCount(), invalidations + 2);

    adapter.SetSampleRate(96000.0);
    adapter.InitProcessing();
    EXPECT_EQ(adapter.GetMeterSampleRate(), 96000.0);
    for (SetUpMeter& meter : meters) {
        // One call came from the set-up at the unchanged rate and two from the one at 96000. In
        // the latter the channel set-up comes first and still hands over 48000; the new rate
        // follows as the last call. Swapping the two steps would break the order checked here.
        ASSERT_EQ(meter.rates.size(), calls + 3);
        EXPECT_EQ(meter.rates[calls + 1], 48000.0);
        EXPECT_EQ(meter.rates[calls + 2], 96000.0);
        EXPECT_EQ(meter.resets, resets + 2);
    }

    // The processing rate counts, not the host's.
    adapter.SetOversamplingFactor(2);
    adapter.InitProcessing();
    // The host rate of 96000 times the factor 2.
    EXPECT_EQ(adapter.GetMeterSampleRate(), 192000.0);
}

// Processing is set up as usual, yet the window stays at 0 and the rate at 0.0, because this
// edition has no meter group.
TEST_F(ActivePresets, TheReducedEditionsHaveNoMeterWindow) {
    NuTestEffectAdapter adapter(ReducedEdition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    EXPECT_EQ(adapter.GetShownMeterChannelCount(), 0);
    EXPECT_EQ(adapter.GetFirstMeterChannel(), 0);
    EXPECT_EQ(adapter.GetMeterSampleRate(), 0.0);
}

TEST_F(ActivePresets, TheChannelBarsAreShownOnlyWhileTheMetersPanelIsActive) {
    NuTestEffectAdapter adapter(FullEdition());
    adapter.InitializeWith();
    PrepareStereo(adapter);
    SetUpMeter input, output;
    adapter.SetMeter(Adapter::kInputMeter, &input);
    adapter.SetMeter(Adapter::kOutputMeter, &output);
    NuWindow root;
    NuWindow::Create(root, nullptr, NuString(), 0, 0, 0, 1, 1);
    CountingControl* panel = new CountingControl(&root);

    // No window system, then no control: nothing to show.
    adapter.GetMeterInvalidator()->SetControl(panel);
    adapter.SetMetersPanel(panel);
    adapter.InitProcessingActivePresetsGUI();
    // Created only now on purpose. The call before it had a control but no window system, and the
    // next has a window system but no control, so each condition is tested by itself.
    NuWindowsScope windows;
    adapter.GetMeterInvalidator()->SetControl(nullptr);
    adapter.InitProcessingActivePresetsGUI();
    EXPECT_EQ(input.barUpdates + output.barUpdates, 0);
    EXPECT_EQ(panel->minimalSizes, 0);

    adapter.GetMeterInvalidator()->SetControl(panel);
    adapter.InitProcessingActivePresetsGUI();
    EXPECT_EQ(input.barUpdates, 1);
    EXPECT_EQ(output.barUpdates, 1);
    // The panel is asked for its size once per refresh, not once per meter.
    EXPECT_EQ(panel->minimalSizes, 1);

    // The editor going takes the panel along.
    adapter.BeforeEditorDestroyed(root);
    EXPECT_EQ(adapter.GetMetersPanel(), nullptr);
}
