/*
 * Saves wrapper instances to settings trees and loads trees back, comparing the results as
 * document text, so that a changed attribute shows even where no check names it. The fixture sets
 * the product description before an instance is made, and the tests then drive instances through
 * SaveState, LoadState or the host's byte block. Loading writes into the tree it is given, so a
 * test that needs a tree's text takes it before the load. The surround capacity lives in the
 * plug-in configuration outside the instances and has to be set before one is made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "plugin/host_state.h"
#include "plugin/plugin_configuration.h"
#include "tests/effect/state_fixture.h"

// The host state of the wrapper: the committed documents of fresh
// instances, saving without side effects, and the loading table.

namespace {

// NU_UPDATE_GOLDEN=1 writes the documents after a deliberate change.
void UpdateGolden(const char* name, const std::string& text) {
    // The first character alone decides, so "1" and "10" both write and "0" or an unset variable
    // does not. The caller writes before it compares, so an updating run checks against the text
    // it has just written.
    if (const char* update = std::getenv("NU_UPDATE_GOLDEN"); update != nullptr && update[0] == '1') {
        std::ofstream file(std::string(NU_EFFECT_GOLDEN_FOLDER) + "/" + name, std::ios::binary);
        file << text;
    }
}

// A file that cannot be opened gives an empty string, so a missing document shows up as a failed
// comparison. Binary mode here and in the writing keeps line ends from being translated on
// Windows.
std::string ReadGolden(const char* name) {
    std::ifstream file(std::string(NU_EFFECT_GOLDEN_FOLDER) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Level() reads the product's first parameter, which is "Level" because DescribeStateProduct adds
// it first. The description therefore has to be in place before Make initializes a plug-in.
class StateTree : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        NuEffectTestProduct::Configure = DescribeStateProduct;
    }
    // The edition and the product name change together. The product check is an EXPECT because the
    // fatal ASSERT forms return without a value and do not compile in a function that returns one.
    std::unique_ptr<NuTestKorvellPlugin> Make(bool full) {
        auto plugin = std::make_unique<NuTestKorvellPlugin>(full ? FullEdition() : ReducedEdition());
        plugin->InitializeWith(full ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
        EXPECT_NE(plugin->GetProduct(), nullptr);
        PrepareStereo(*plugin);
        return plugin;
    }
};

TEST_F(StateTree, FreshInstancesSaveTheCommittedDocumentsTwiceAlike) {
    struct Case {
        bool full;
        const char* golden;
    };
    for (const Case& c : {Case{true, "fresh_full.xml"}, Case{false, "fresh_reduced.xml"}}) {
        SCOPED_TRACE(c.golden);
        auto plugin = Make(c.full);
        // Read before the first save, so that the comparisons at the end show whether saving moved
        // either value.
        const int32_t mode = plugin->GetRequestedChannelMode();
        const int32_t lfo = plugin->GetMaxLFOBlockSize();
        const std::string first = SaveState(*plugin);
        UpdateGolden(c.golden, first);
        EXPECT_EQ(first, ReadGolden(c.golden));
        EXPECT_EQ(SaveState(*plugin), first);
        EXPECT_EQ(first.find("MultiParameters") != std::string::npos, c.full);
        EXPECT_EQ(first.find("<ActivePreset/>") != std::string::npos, c.full);
        // The check above rules out just the empty element "<ActivePreset/>". The reduced edition
        // must not write the name in any form, for example with attributes or children.
        if (!c.full) {
            EXPECT_EQ(first.find("ActivePreset"), std::string::npos);
        }
        EXPECT_EQ(plugin->GetRequestedChannelMode(), mode);
        EXPECT_EQ(plugin->GetMaxLFOBlockSize(), lfo);
        EXPECT_EQ(plugin->GetCurrentSlot(), 0);
        EXPECT_EQ(plugin->GetPreviousSlot(), -1);
    }
}

// Mode 7 is stored under the name "Surround", with one character per channel. No channel is
// switched here, so the eight flags come out as "11111111".
TEST_F(StateTree, SavingASurroundInstanceLeavesItsModeAlone) {
    auto plugin = Make(true);
    plugin->SetRequestedChannelMode(7);
    const std::string saved = SaveState(*plugin);
    EXPECT_EQ(plugin->GetRequestedChannelMode(), 7);
    EXPECT_NE(saved.find("ChannelMode=\"Surround\""), std::string::npos);
    EXPECT_NE(saved.find("SurroundChannelsEnable=\"11111111\""), std::string::npos);
}

// Goes through the host's byte block, unlike the tests that hand a tree over directly. Channel
// mode and bypass have no check of their own: the last comparison covers them, since both are part
// of the saved document.
TEST_F(StateTree, HostStateRoundTripGivesIdenticalBytes) {
    auto first = Make(true);
    first->Level() = 42.0;
    first->SetRequestedChannelMode(3);
    first->SetBypass(true);
    NuMemoryBlockRef block = NuHostState::Save(*first);
    auto second = Make(true);
    NuHostState::Load(*second, block->GetData(), block->GetSize());
    EXPECT_EQ(second->Level(), 42.0);
    EXPECT_EQ(SaveState(*second), SaveState(*first));
}

TEST_F(StateTree, RefusedHostBytesKeepTheState) {
    auto plugin = Make(true);
    plugin->Level() = 12.0;
    const std::string before = SaveState(*plugin);
    // sizeof counts the closing zero too, so 12 bytes are handed over. The load has to throw
    // before it touches the instance, or the document saved afterwards would differ.
    const char junk[] = "not a state";
    EXPECT_THROW(NuHostState::Load(*plugin, junk, sizeof junk), NuException);
    EXPECT_EQ(SaveState(*plugin), before);
}

// Each case loads one document into a fresh full instance and checks the
// fields it names.
struct LoadCase {
    const char* name;
    const char* document;
    // Written to the configuration before the instance is made: false stands for the rows named
    // "capacity 2", true for "capacity 8".
    bool surroundCapacity;
    int32_t version;
    int32_t mode;
    const char* surroundFlags;  // requested flags of channels 1..8, or null
    // Expected from both the upsampling value and the oversampling factor, so 3 means that both
    // report 3.
    int32_t upsampling;
    bool highQuality;
    int32_t lfo;
    // Comes from the attribute PresetIndex, while presetIndex below comes from CurrentPresetIndex.
    // With PresetIndex 4 and CurrentPresetIndex 6 the slot is 4 and the preset manager's index is
    // 6.
    int32_t slot;
    int32_t presetIndex;
    bool bypass;
};

// Loads the configuration first and changes one attribute, so that its other entries are written
// back as they were.
void SetSurroundCapacity(bool on) {
    NuXMLItem configuration;
    NuPluginConfiguration::Load(configuration);
    configuration.SetAttribute(NuString("Surround"), NuString(on ? "1" : "0"));
    NuPluginConfiguration::Save(configuration);
}

TEST_F(StateTree, LoadingTable) {
    // The first row gives the values an empty element leads to, and later rows differ from it
    // where their attributes count. In the surround flags '0' switches a channel off, while
    // another character or a missing one leaves it on: "101" gives "10111111". With capacity 2 the
    // flags are still taken, but the mode falls back to 0. Block lengths of zero, below zero or
    // without digits give 256, and a huge one stops at 2048.
    const LoadCase cases[] = {
        {"no version", "<settings/>", false, 328448, 0, nullptr, 1, true, 256, 0, 0, false},
        {"mono in lower case", "<settings ChannelMode=\"mono\"/>", false, 328448, 3, nullptr, 1, true, 256, 0, 0,
         false},
        {"menu name is no storage name", "<settings Version=\"461312\" ChannelMode=\"Mid\"/>", false, 461312, 0,
         nullptr, 1, true, 256, 0, 0, false},
        {"surround on capacity 2", "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"01000000\"/>", false,
         328448, 0, "01000000", 1, true, 256, 0, 0, false},
        {"surround on capacity 8", "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"101\"/>", true,
         328448, 7, "10111111", 1, true, 256, 0, 0, false},
        {"any other character enables", "<settings ChannelMode=\"Surround\" SurroundChannelsEnable=\"x0\"/>", true,
         328448, 7, "10111111", 1, true, 256, 0, 0, false},
        {"older surround switch", "<settings EnableSurroundProcessing=\"1\" SurroundChannelsEnable=\"0\"/>", true,
         328448, 7, "11111111", 1, true, 256, 0, 0, false},
        {"older surround switch on capacity 2", "<settings EnableSurroundProcessing=\"1\"/>", false, 328448, 0,
         nullptr, 1, true, 256, 0, 0, false},
        {"upsampling and quality", "<settings upsampling=\"3\" hqupsampling=\"0\"/>", false, 328448, 0, nullptr, 3,
         false, 256, 0, 0, false},
        {"upsampling out of range ignored", "<settings upsampling=\"9\"/>", false, 328448, 0, nullptr, 1, true, 256,
         0, 0, false},
        {"slot out of range ignored", "<settings PresetIndex=\"12\"/>", false, 328448, 0, nullptr, 1, true, 256, 0,
         0, false},
        {"slot and preset index", "<settings PresetIndex=\"4\" CurrentPresetIndex=\"6\"/>", false, 328448, 0, nullptr,
         1, true, 256, 4, 6, false},
        {"zero block length", "<settings MaxLFOBlockSize=\"0\"/>", false, 328448, 0, nullptr, 1, true, 256, 0, 0,
         false},
        {"negative block length", "<settings MaxLFOBlockSize=\"-5\"/>", false, 328448, 0, nullptr, 1, true, 256, 0,
         0, false},
        {"text block length", "<settings MaxLFOBlockSize=\"abc\"/>", false, 328448, 0, nullptr, 1, true, 256, 0, 0,
         false},
        {"huge block length", "<settings MaxLFOBlockSize=\"99999999999999\"/>", false, 328448, 0, nullptr, 1, true,
         2048, 0, 0, false},
        {"digits as far as they go", "<settings MaxLFOBlockSize=\"64k\" Bypass=\"1\"/>", false, 328448, 0, nullptr,
         1, true, 64, 0, 0, true},
        {"huge version saturates", "<settings Version=\"99999999999\"/>", false, 2147483647, 0, nullptr, 1, true,
         256, 0, 0, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetSurroundCapacity(c.surroundCapacity);
        auto plugin = Make(true);
        // Both are set to the opposite of what an element without these attributes must give (high
        // quality on, bypass off). A load that skipped missing attributes would leave them as set
        // here and fail.
        plugin->SetHighQualityUpsampling(false);
        plugin->SetBypass(true);
        NuXMLItem root;
        NuMemoryStream stream;
        stream.Write(c.document, static_cast<int32_t>(std::strlen(c.document)));
        // Writing leaves the position behind the last byte, so the parser would find nothing to
        // read without going back.
        stream.Seek(0, NuStream::kSeekBegin);
        ASSERT_TRUE(root.Load(stream));
        LoadState(*plugin, root);
        EXPECT_EQ(plugin->GetVersion(), c.version);
        EXPECT_EQ(plugin->GetRequestedChannelMode(), c.mode);
        if (c.surroundFlags != nullptr) {
            for (int32_t i = 0; i < 8; ++i)
                EXPECT_EQ(plugin->GetRequestedSurroundChannel(i), c.surroundFlags[i] == '1') << "channel " << i;
        }
        EXPECT_EQ(plugin->GetUpsamplingValue().GetValue(), c.upsampling);
        EXPECT_EQ(plugin->GetOversamplingFactor(), c.upsampling);
        EXPECT_EQ(plugin->GetHighQualityUpsampling(), c.highQuality);
        EXPECT_EQ(plugin->GetMaxLFOBlockSize(), c.lfo);
        EXPECT_EQ(plugin->GetCurrentSlot(), c.slot);
        EXPECT_EQ(plugin->GetRequestedSlot(), c.slot);
        EXPECT_EQ(plugin->GetPresetManager().GetCurrentPresetIndex(), c.presetIndex);
        EXPECT_EQ(plugin->GetBypass(), c.bypass);
        // Loading adds the empty preset-step controller to the loaded tree.
        EXPECT_NE(root.FindSubItem(NuString("PreviousNextPresetController")), nullptr);
    }
    // The configuration outlasts the instances, so the capacity is switched off for whatever runs
    // next.
    SetSurroundCapacity(false);
}

TEST(StateIntegers, DigitsAreReadAsFarAsTheyGoAndSaturate) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading stops at the first character that is no digit, so "12x3" gives 12, and " 5" gives 0
    // because leading blanks are not skipped. The 21-digit number is ten times 2 to the 64th: a
    // 64-bit sum that wrapped would end at 0, so the limit must act while digits are still being
    // added. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal.
    for (const Case& c : {Case{"", 0}, Case{"abc", 0}, Case{"-", 0}, Case{"12x3", 12}, Case{"-7", -7},
                          Case{"2147483647", 2147483647}, Case{"2147483648", 2147483647},
                          Case{"-2147483648", -2147483647 - 1}, Case{"-99999999999999999999999", -2147483647 - 1},
                          Case{"184467440737095516160", 2147483647}, Case{" 5", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NuAudioEffectPluginToAudioPluginAdapter::ReadStateInteger(NuString(c.text)), c.value);
    }
}

// An element without a version is held as 328448, and the next save writes that held number.
TEST_F(StateTree, VersionIsHeldAndSavedBack) {
    auto plugin = Make(true);
    NuXMLItem root(NuString("settings"));
    LoadState(*plugin, root);
    EXPECT_NE(SaveState(*plugin).find("Version=\"328448\""), std::string::npos);
}

TEST_F(StateTree, MissingSlotChildKeepsThatSlot) {
    auto source = Make(true);
    source->Level() = 30.0;
    // SetRequestedSlot just names the slot; OnChangePreset carries out the switch. The level set
    // after it therefore belongs to slot 3.
    source->SetRequestedSlot(3);
    source->OnChangePreset();
    source->Level() = 33.0;
    source->SetRequestedSlot(0);
    source->OnChangePreset();  // slot 0 is live at 30, slot 3 keeps 33
    NuXMLItem saved(NuString("settings"));
    NuStoreContext save(true, &saved);
    source->Store(save);
    // The live slot has no child of its own: its values stand on the root element, so slot 0 is
    // absent while slot 3 has a child.
    ASSERT_EQ(saved.FindSubItem(NuString("Preset0")), nullptr);
    NuXMLItem* three = saved.FindSubItem(NuString("Preset3"));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetAttribute(NuString("parameterlevel"), NuString()), NuString("33"));

    // The target's slot 3 gets 77, a value the source never had, so that a kept slot can be told
    // from a loaded one (33) and from an emptied one.
    auto target = Make(true);
    target->SetRequestedSlot(3);
    target->OnChangePreset();
    target->Level() = 77.0;
    target->SetRequestedSlot(0);
    target->OnChangePreset();  // slot 3 of the target holds 77
    saved.DeleteSubItemsNamed(NuString("Preset3"));
    LoadState(*target, saved);
    // The level 30 proves that the load took place, so the 77 below was kept by a load that ran.
    EXPECT_EQ(target->Level(), 30.0);
    EXPECT_EQ(target->GetSlot(3).GetAttribute(NuString("parameterlevel"), NuString()), NuString("77"));
}

}  // namespace

// The save writes copies of the multiparameters after the audio lock is let
// go: the element must be the one the live multiparameters write, and it
// must load back to the same document.
TEST_F(StateTree, SavedMultiParametersAreWhatTheLiveOnesWrite) {
    auto plugin = Make(true);
    NuMultiParameter& banks = *plugin->GetMultiParameter(0);
    banks.SetMode(kMultiParameterBanks);
    banks.SetBankCount(8);
    banks.SetValue(0.25);
    while (banks.GetEntryCount() < 3)
        banks.AddEntry();
    for (int32_t k = 0; k < 3; ++k) {
        NuMultiParameterEntry& entry = banks.GetEntry(k);
        entry.enabled = true;
        entry.value = 0.1 * (k + 1);
        // The 24 bank values run from 0 to 23/31 and all differ, so a swapped entry or bank
        // changes the text. Most have no short decimal form, which also tests that the text keeps
        // enough digits.
        for (int32_t b = 0; b < 8; ++b)
            entry.banks[b] = static_cast<float>((k * 8 + b) / 31.0);
    }
    NuMultiParameter& plain = *plugin->GetMultiParameter(2);
    plain.GetEntry(0).enabled = true;
    plain.GetEntry(0).maxValue = 0.75;
    plain.SetValue(0.9);

    NuXMLItem root(NuString("settings"));
    NuStoreContext saving(true, &root);
    plugin->Store(saving);
    NuXMLItem* saved = root.FindSubItem(NuString("MultiParameters"));
    ASSERT_NE(saved, nullptr);
    // Multiparameters 0 and 2 were changed; 1 and 3 are still as created and get no element.
    EXPECT_EQ(saved->GetSubItemCount(), 2);

    NuXMLItem live(NuString("settings"));
    NuMultiParameter* list[4] = {};
    for (int32_t i = 0; i < 4; ++i)
        list[i] = plugin->GetMultiParameter(i);
    NuMultiParameter::StoreList(NuStoreContext(true, &live), list, 4);
    NuXMLItem* expected = live.FindSubItem(NuString("MultiParameters"));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(DocumentBytes(*saved), DocumentBytes(*expected));

    // Taken before the load, which adds an element to the tree it reads.
    const std::string text = DocumentBytes(root);
    auto second = Make(true);
    LoadState(*second, root);
    EXPECT_EQ(SaveState(*second), text);
}

// The MIDI records are likewise taken under the lock and written after it:
// the lists must be what the live records write, also into a node that
// held an earlier save (records switched off since leave it).
TEST_F(StateTree, SavedMIDIListsAreWhatTheLiveRecordsWrite) {
    auto plugin = Make(true);
    NuMIDIControllers& midi = plugin->GetMIDIControllers();
    // Uses controller records 0, 3, 6 and 9 and note records 1 to 4, so a list that stored
    // positions instead of record numbers would load into the wrong places. Inversion and note
    // mode vary with r, so both settings of each occur.
    for (int32_t r = 0; r < 4; ++r) {
        NuControllerRecord& controller = midi.GetController(r * 3);
        controller.parameterName = plugin->GetParameterID(r % 2);
        controller.value.store(0.2 * r);
        controller.range.store(0.5);
        controller.channel.store(r);
        controller.invert.store(r == 2);
        controller.enabled.store(true);
        NuNoteControllerRecord& note = midi.GetNoteController(r + 1);
        note.parameterName = plugin->GetParameterID(1);
        note.mode.store(r % 2 == 0 ? kNoteControllerLinear : kNoteControllerLogarithmic);
        note.note.store(50 + r);
        note.maxValue.store(0.5);
        note.enabled.store(true);
    }
    NuXMLItem root(NuString("settings"));
    NuStoreContext first(true, &root);
    plugin->Store(first);
    // Controller 3 and note record 2 are both from the round r = 1 and already stand in the tree.
    // Controller 20 is new to it, so the second save has to drop records as well as add one.
    midi.GetController(3).enabled.store(false);
    midi.GetNoteController(2).enabled.store(false);
    midi.GetController(20).enabled.store(true);
    // Saves into the same root on purpose: a save that merely appended would leave the
    // switched-off records in the lists or write the others twice.
    NuStoreContext again(true, &root);
    plugin->Store(again);

    NuXMLItem live(NuString("settings"));
    NuStoreContext direct(true, &live);
    // Writes both lists straight from the records into an empty tree, which gives the reference
    // for a node without an earlier save.
    midi.StoreControllers(direct);
    for (const char* name : {"Controllers", "NoteControllers"}) {
        const NuXMLItem* saved = root.FindSubItem(NuString(name));
        const NuXMLItem* expected = live.FindSubItem(NuString(name));
        ASSERT_NE(saved, nullptr) << name;
        ASSERT_NE(expected, nullptr) << name;
        EXPECT_EQ(DocumentBytes(*saved), DocumentBytes(*expected)) << name;
    }
    const std::string text = DocumentBytes(root);
    auto second = Make(true);
    LoadState(*second, root);
    EXPECT_EQ(SaveState(*second), text);
}
