/*
 * Runs NuRunPresetBatch against a collection file in a scratch folder and checks what reaches the
 * file, the progress window and the error list. GainPlugin plays the plug-in: the batch loads a
 * preset into it, asks for the scripted AGC gain, applies it and saves the new output gain back.
 * The fixture's sleep callback only adds up the requested milliseconds, so a run finishes without
 * waiting, and its onSleep hook lets a test change the file during a measurement. Tests set the
 * scripted gain before the run and read the results through Gains().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "presets/preset_batch.h"
#include "presets_test_support.h"

using namespace presets_test;

namespace {

// A plug-in whose state is one output gain in decibels (-24 to +24) and
// whose AGC reports a scripted gain.
class GainPlugin : public NuPresetBase, public NuPresetBatchPlugin {
public:
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) override {
        return NuPresetManagerBase::GetPresetName(element, content, window);
    }
    // The name is settled first, and a refusal ends the save before the gain is stored. Four
    // decimals are kept, hence texts such as -4.5206 in the expectations below.
    bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) override {
        if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
            return false;
        element.SetAttribute(U("gain"), NuString::FromDouble(outputGain, 4));
        return true;
    }
    bool LoadFromPreset(NuXMLItem& element, NuControl*) override {
        // A preset without a gain attribute loads as 0 dB.
        outputGain = element.GetAttribute(U("gain"), U("0")).ToDouble();
        log.push_back("load " + S(element.GetAttribute(U("name"), NuString())));
        return true;
    }

    void SetAGCEnabled(bool enabled) override { agc = enabled; }
    void SetAGCWindowLength(double seconds) override { window = seconds; }
    void InitProcessing() override { log.push_back("init"); }
    double GetAGCGain() override { return gain; }
    bool ApplyAGCGain(double factor) override {
        // The factor is linear, so it becomes an offset in decibels: 2.0 adds 6.0206 and 0.5 takes
        // away 6.0206.
        outputGain += 20.0 * std::log10(factor);
        outputGain = outputGain < -24.0 ? -24.0 : (outputGain > 24.0 ? 24.0 : outputGain);
        return true;
    }
    NuString GetNoSignalMessage() override { return U("No signal was measured."); }

    double outputGain = 0.0;
    bool agc = false;
    double window = 0.4;
    double gain = 1.0;
    std::vector<std::string> log;
};

class BatchTest : public ::testing::Test {
protected:
    BatchTest() {
        manager.SetCategory(U("TonalignLinearPhase"));
        manager.SetOwner(&plugin);
        // onSleep runs after the total is raised, so a hook that compares slept already sees the
        // current slice.
        timing.sleep = [this](uint32_t milliseconds) {
            slept += milliseconds;
            slices.push_back(milliseconds);
            if (onSleep)
                onSleep();
        };
    }

    // Three presets: one at the root, two in a folder (gather order A, B, C).
    void WriteThree() {
        // The folder stands before A in the file, so document order (B, C, A) differs from gather
        // order and a test can tell them apart.
        const std::string document =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonalignLinearPhasepresets><Directory Name=\"F\">"
            "<preset name=\"B\" gain=\"-20.0000\"/><preset name=\"C\" gain=\"3.0000\"/></Directory>"
            "<preset name=\"A\" gain=\"1.5000\"/></TonalignLinearPhasepresets>\n";
        WriteBytes(manager.GetPresetFilePath(), document);
    }
    std::string Gains() {
        NuXMLItem root;
        NuPresetManagerBase::ReadCollection(manager.GetPresetFilePath(), root);
        NuPresetManagerBase::PresetList list;
        NuPresetManagerBase::GatherPresetItems(root, list);
        std::string text;
        for (NuXMLItem* preset : list) {
            NuXMLItem body;
            // LoadPresetBody takes plain and compressed presets alike, so the text is comparable
            // even when a run stops halfway and leaves both forms in the file.
            NuPresetManagerBase::LoadPresetBody(*preset, body);
            text += S(body.GetAttribute(U("name"), NuString())) + "=" + S(body.GetAttribute(U("gain"), NuString())) + " ";
        }
        return text;
    }

    NuScratchFolder scratch;
    ScriptedUserInterface ui;
    GainPlugin plugin;
    NuPresetManagerT<GainPlugin> manager;
    NuPresetBatchTiming timing;
    uint32_t slept = 0;
    std::vector<uint32_t> slices;
    std::function<void()> onSleep;
};

}  // namespace

TEST_F(BatchTest, EveryPresetIsMeasuredAndWrittenBackInGatherOrder) {
    WriteThree();
    plugin.gain = 0.5;
    NuRunPresetBatch(manager, plugin, Window(7), timing);

    EXPECT_TRUE(plugin.agc);
    EXPECT_DOUBLE_EQ(plugin.window, 3.0);
    EXPECT_EQ(plugin.log, (std::vector<std::string>{"init", "load A", "load B", "load C"}));
    // 20 log10(0.5) = -6.0206 dB each; B is clamped at -24.
    EXPECT_EQ(Gains(), "A=-4.5206 B=-24.0000 C=-3.0206 ");
    ASSERT_TRUE(ui.progress);
    EXPECT_EQ(ui.progress->title, "Processing presets");
    EXPECT_EQ(ui.progress->owner, Window(7));
    EXPECT_DOUBLE_EQ(ui.progress->minimum, 0.0);
    EXPECT_DOUBLE_EQ(ui.progress->maximum, 2.0);
    EXPECT_TRUE(ui.progress->cancelButton);
    EXPECT_TRUE(ui.progress->shown);
    EXPECT_TRUE(ui.progress->destroyed);
    // Progress is the zero-based position, so three presets run from 0 to a maximum of 2.
    EXPECT_EQ(ui.progress->values, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 2);
    EXPECT_TRUE(ui.errors.empty());
    // Each preset waits 5 s in slices of at most 50 ms, pumping messages.
    EXPECT_EQ(slept, 3u * 5000u);
    EXPECT_EQ(slices.size(), 300u);
    EXPECT_EQ(ui.pumps, 300);
    // Names and places stay; every preset is stored compressed.
    NuXMLItem root;
    NuPresetManagerBase::ReadCollection(manager.GetPresetFilePath(), root);
    EXPECT_EQ(S(root.GetSubItemAt(0)->GetSubItemAt(1)->GetAttribute(U("name"), NuString())), "C");
    EXPECT_TRUE(root.GetSubItemAt(1)->HasAttribute(U("compressed")));
}

TEST_F(BatchTest, CancelDuringTheSecondPresetStillWritesIt) {
    WriteThree();
    plugin.gain = 2.0;
    // The user confirms Cancel while the second preset is measured.
    int pumps = 0;
    // One preset takes 100 slices of 50 ms with one pump each, so pump 150 falls halfway through
    // the second.
    ui.onMessages = [&] {
        if (++pumps == 150)
            ui.progress->cancelled = true;
    };
    NuRunPresetBatch(manager, plugin, Window(7), timing);
    // A becomes 1.5 + 6.0206 and B becomes -20 + 6.0206, while C keeps its gain because the run
    // ends before it.
    EXPECT_EQ(Gains(), "A=7.5206 B=-13.9794 C=3.0000 ");
    EXPECT_EQ(ui.errors, (std::vector<std::string>{"Processing has been cancelled."}));
    EXPECT_EQ(ui.errorOwners, (std::vector<NuControl*>{Window(7)}));
    EXPECT_EQ(ui.progress->values, (std::vector<double>{0}));
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 1);
    EXPECT_TRUE(ui.progress->destroyed);
}

TEST_F(BatchTest, MeasurementWithoutSignalStopsBeforeWriting) {
    // None of these values has a finite logarithm, so no decibel offset can be formed and each has
    // to end the run with the plug-in's own message.
    for (const double gain : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        WriteThree();
        // Comparing bytes also rules out a rewrite with unchanged values, since a written preset
        // would be compressed.
        const std::string before = ReadBytes(manager.GetPresetFilePath());
        plugin.gain = gain;
        ui.errors.clear();
        NuRunPresetBatch(manager, plugin, nullptr, timing);
        EXPECT_EQ(ReadBytes(manager.GetPresetFilePath()), before) << gain;
        EXPECT_EQ(ui.errors, (std::vector<std::string>{"No signal was measured."})) << gain;
        EXPECT_TRUE(ui.progress->values.empty());
    }
}

TEST_F(BatchTest, MissingCollectionShowsAnEmptyRangeAndWritesNothing) {
    NuRunPresetBatch(manager, plugin, nullptr, timing);
    EXPECT_TRUE(plugin.agc);
    // The maximum is the preset count less one, which gives -1 when there is no file. The window
    // still opens and closes, and AGC is still switched on.
    EXPECT_DOUBLE_EQ(ui.progress->maximum, -1.0);
    EXPECT_TRUE(ui.progress->shown);
    EXPECT_TRUE(ui.progress->destroyed);
    EXPECT_EQ(slept, 0u);
    EXPECT_FALSE(NuFile::Exists(manager.GetPresetFilePath()));
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(BatchTest, ShrunkCollectionStopsTheRun) {
    WriteThree();
    plugin.gain = 0.5;
    // Another instance rewrites the collection with one preset meanwhile.
    onSleep = [&] {
        // The total equals 5000 once, at the last slice of the first preset, so the file changes
        // after A was loaded and before its result is written.
        if (slept == 5000)
            WriteBytes(manager.GetPresetFilePath(),
                       "<?xml version=\"1.0\"?>\n<TonalignLinearPhasepresets><preset name=\"Only\" gain=\"0.0000\"/>"
                       "</TonalignLinearPhasepresets>");
    };
    NuRunPresetBatch(manager, plugin, nullptr, timing);
    // The first preset's write lands in the shrunk file's only position; the
    // second position no longer exists, so nothing else is written.
    EXPECT_EQ(Gains(), "Only=-4.5206 ");
    EXPECT_EQ(ui.progress->values, (std::vector<double>{0}));
}
