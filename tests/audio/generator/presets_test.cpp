/*
 * Saves presets of a signal generator through its preset manager, loads them back, and compares
 * serialized settings and output tables. The fixture gives the generator a scratch data folder and
 * a scripted dialog, so a save runs without a user and writes a real collection file. Loading is
 * covered by stepping through the collection, by a random crossing and from damaged documents
 * written by hand. The generator's fields are set directly, so a test that compares tables has to
 * compute the table first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/signal_generator.h"
#include "tests/presets/presets_test_support.h"

using namespace presets_test;

namespace {

// The preset index is dropped because it records a place in the collection, not a sound setting.
// The fixed element name lets the texts of two generators compare equal.
std::string Settings(NuSignalGenerator& generator) {
    NuXMLItem element(U("g"));
    generator.Serialize(element);
    element.RemoveAttribute(U("CurrentPresetIndex"));
    return Body(element);
}

// Copies kTableSize + 1 values, so a result taken before a load still holds the old table after
// it.
std::vector<float> Table(const NuSignalGenerator& generator) {
    const float* table = generator.GetOutputTable();
    return std::vector<float>(table, table + NuSignalGenerator::kTableSize + 1);
}

// Draws from a counter, the same sequence after every restart.
class CountingDraws {
public:
    CountingDraws() { Restart(); }
    // The installed function captures this object, so it has to be uninstalled before the object
    // goes away.
    ~CountingDraws() { NuSetPresetDrawSource(nullptr); }
    void Restart() {
        next_ = 12345;
        // The comma expression first advances the state, then returns bits 16 to 30 of it, a draw
        // from 0 to 32767.
        NuSetPresetDrawSource([this] { return next_ = next_ * 1103515245u + 12345u, (next_ >> 16) & 0x7FFF; });
    }

private:
    uint32_t next_ = 0;
};

// A generator and its own preset collection under a scratch
// application-data root, with a scripted name dialog.
class SignalGeneratorPresets : public ::testing::Test {
protected:
    NuPresetManagerT<NuSignalGenerator>& Manager() { return generator.GetPresetManager(); }

    // Saves the generator's state under the name given in the dialog.
    void SaveAs(const char* name) {
        // The answer is queued first because SaveAsNewPreset asks for the name while it runs.
        ui.answers.push_back(std::string(name));
        Manager().SaveAsNewPreset();
    }

    NuXMLItem ReadCollection() {
        NuXMLItem root;
        NuPresetManagerBase::ReadCollection(Manager().GetPresetFilePath(), root);
        return root;
    }

    void WriteCollection(const std::string& document) {
        WriteBytes(Manager().GetPresetFilePath(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + document + "\n");
    }

    // Members are built in this order and destroyed in reverse, so the folder and the dialog exist
    // for the generator's whole life.
    NuScratchFolder scratch;
    ScriptedUserInterface ui;
    NuSignalGenerator generator;
};

}  // namespace

TEST_F(SignalGeneratorPresets, SavingAsksTheNameAndStoresTheSettings) {
    generator.ShapePosition = 2.5;
    generator.StepTypes[1] = 4;
    SaveAs("Bright");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].first, "Enter name of the new preset");
    EXPECT_EQ(ui.asked[0].second, "Preset 1");
    EXPECT_EQ(S(Manager().GetPresetFileName()), "NuSignalGeneratorpresets.xml");

    NuXMLItem root = ReadCollection();
    NuPresetManagerBase::PresetList list;
    NuPresetManagerBase::GatherPresetItems(root, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->HasAttribute(U("compressed")));
    // The stored item is compressed, so its body is expanded before it is compared. It also
    // carries a name, an index and its own element name, which are removed or replaced to match
    // the form that Settings returns.
    NuXMLItem body;
    NuPresetManagerBase::LoadPresetBody(*list[0], body);
    EXPECT_EQ(S(body.GetAttribute(U("name"), NuString())), "Bright");
    body.RemoveAttribute(U("name"));
    body.RemoveAttribute(U("CurrentPresetIndex"));
    body.SetName(U("g"));
    EXPECT_EQ(Body(body), Settings(generator));

    // A cancelled name stores nothing.
    ui.answers.push_back(std::nullopt);
    Manager().SaveAsNewPreset();
    NuXMLItem after = ReadCollection();
    // The list is emptied so that the count covers the second reading alone.
    list.clear();
    NuPresetManagerBase::GatherPresetItems(after, list);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(SignalGeneratorPresets, APresetLoadsIntoAnotherGenerator) {
    generator.ShapePosition = 2.5;
    generator.StepDepth = 0.5;
    generator.Operations.Phase = 0.25;
    // Assigning the fields leaves the output table as it was. Without this call the table compared
    // below would not belong to the saved settings.
    generator.ComputeWaveTable();
    SaveAs("Soft");

    NuSignalGenerator other;
    const std::vector<float> before = Table(other);
    // Step 0 loads the preset at the current index. The second generator has saved nothing itself,
    // so success shows that both managers read the same collection.
    ASSERT_TRUE(other.GetPresetManager().LoadAdjacentPreset(nullptr, 0));
    EXPECT_EQ(Settings(other), Settings(generator));
    EXPECT_EQ(Table(other), Table(generator)) << "the table is recomputed";
    EXPECT_NE(Table(other), before);
}

TEST_F(SignalGeneratorPresets, SteppingThroughTheCollection) {
    for (const double position : {1.0, 2.0, 3.0}) {
        generator.ShapePosition = position;
        SaveAs("p");
    }
    struct Step {
        int32_t step;
        int32_t index;
        double position;
    };
    // With three presets the index wraps at both ends: from 2 a step of 1 gives 0, from 0 a step
    // of -1 gives 2, and -2 from there gives 0 again. Each row starts where the row before it
    // ended, so their order matters.
    const Step steps[] = {{1, 1, 2.0}, {1, 2, 3.0}, {1, 0, 1.0}, {-1, 2, 3.0}, {-2, 0, 1.0}, {0, 0, 1.0}};
    Manager().SetCurrentPresetIndex(0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_TRUE(Manager().LoadAdjacentPreset(nullptr, s.step));
        EXPECT_EQ(Manager().GetCurrentPresetIndex(), s.index);
        EXPECT_EQ(generator.ShapePosition, s.position);
    }
}

TEST_F(SignalGeneratorPresets, TheRandomPresetAppliesItsCrossing) {
    // The four presets differ in each field set here, so a crossing shows which values it took.
    // For i = 3 the step count is 5, the smoothness 0.375 and the step depth 0.25.
    for (int i = 0; i < 4; ++i) {
        generator.ShapePosition = i + 1.0;
        generator.StepCount = 2 + i;
        generator.Smoothness = i / 8.0;
        generator.EnvelopeDepth = i / 4.0;
        generator.Operations.Phase = i / 16.0;
        generator.StepDepth = 1.0 - i / 4.0;
        SaveAs("r");
    }
    CountingDraws draws;
    NuXMLItem collection = ReadCollection();
    NuXMLItem crossing;
    const int32_t expectedCount = NuPresetManagerBase::MixRandomPreset(collection, crossing);
    ASSERT_GT(expectedCount, 0);
    NuSignalGenerator expected;
    expected.LoadFromXML(crossing);

    // LoadRandomPreset has to see the same draws as the MixRandomPreset call above. Without the
    // restart it would continue the sequence and could build another crossing.
    draws.Restart();
    EXPECT_EQ(Manager().LoadRandomPreset(), expectedCount);
    EXPECT_EQ(Settings(generator), Settings(expected));
    EXPECT_EQ(Table(generator), Table(expected));
}

TEST_F(SignalGeneratorPresets, ADamagedPresetLeavesTheGenerator) {
    NuXMLItem shortSample(U("CustomSample"));
    // 100 bytes are 25 floats, far short of the 8192 that a custom sample needs.
    const uint8_t bytes[100] = {};
    shortSample.SetCompressedValueFromBuffer(bytes, 100, true);
    NuXMLItem damagedBody(U("preset"));
    damagedBody.SetAttribute(U("name"), U("short"));
    // A valid change ahead of the damage: if the load applied settings as it read them, the shape
    // position would move.
    damagedBody.SetAttribute(U("value"), U("9"));
    *damagedBody.AddSubItem(U("CustomSample")) = shortSample;
    NuXMLItem compressed(U("c"));
    *compressed.AddSubItem(U("preset")) = damagedBody;
    ASSERT_EQ(NuPresetManagerBase::CompressPresetItems(compressed), 1);
    const NuXMLItem& compressedDamage = *compressed.GetSubItemAt(0);

    struct Case {
        const char* name;
        std::string preset;
        const char* message;  // null: any refusal
    };
    const Case cases[] = {
        {"broken compressed body", "<preset name=\"x\" compressed=\"1\">78DA0BCE</preset>", nullptr},
        {"body that is not hexadecimal", "<preset name=\"x\" compressed=\"1\">ZZ</preset>", nullptr},
        {"short custom sample in a compressed body", Body(compressedDamage), "Value doesn't have correct format."},
        {"short custom sample in a plain body", Body(damagedBody), "Value doesn't have correct format."},
    };
    generator.ShapePosition = 3.0;
    generator.Smoothness = 0.25;
    generator.ComputeWaveTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCollection("<NuSignalGeneratorpresets>" + c.preset + "</NuSignalGeneratorpresets>");
        const std::string before = Settings(generator);
        const std::vector<float> table = Table(generator);
        // The checks in the handler run only when something is thrown, so the flag is what makes a
        // silent load fail the test.
        bool threw = false;
        try {
            Manager().LoadAdjacentPreset(nullptr, 0);
        } catch (const NuException& e) {
            threw = true;
            if (c.message) {
                EXPECT_EQ(S(e.GetMessageText()), c.message);
            }
        }
        EXPECT_TRUE(threw);
        EXPECT_EQ(Settings(generator), before);
        EXPECT_EQ(Table(generator), table);
    }
}
