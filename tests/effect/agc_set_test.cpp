#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "effect/effect_dialogs.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "tests/effect/effect_fixture.h"
#include "tests/effect/plain_state_product.h"
#include "tests/presets/presets_test_support.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

// The header's "Set" button: a test host plays a steady tone through a
// product whose output lies 12 dB below its input plus its output-gain
// parameter; every wait of the measurement hands that much audio to the
// host.

#include "tests/effect/agc_test_host.h"

namespace {

using namespace agc_test;
using presets_test::S;

const char* const kNoSignal = "The output gain could not be computed: no audio has been played through the plugin.";
const char* const kTooLittle =
    "The output gain could not be computed: too little audio has been played through the plugin.";
const char* const kMeasuring = "Computing optimal output gain using AGC";
constexpr uint8_t kBatchKeys = NuSystemEvent::kControl | NuSystemEvent::kAlt | NuSystemEvent::kShift;

class AgcSet : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        NuAttenuatingProduct::outputGainMaximum = 24.0;
        NuAttenuatingProduct::markOutputGain = true;
        MakePlugin();
    }
    void TearDown() override {
        host_.reset();
        plugin_.reset();
        NuAttenuatingProduct::outputGainMaximum = 24.0;
        NuAttenuatingProduct::markOutputGain = true;
        NuEffectTest::TearDown();
    }
    void MakePlugin() {
        host_.reset();
        plugin_ = std::make_unique<NuAgcTestPlugin>();
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        PrepareStereo(*plugin_, kRate);
        host_ = std::make_unique<NuTestHost>(*plugin_);
    }
    void SwitchOn() {
        plugin_->SetGainCompensationRequested(true);
        plugin_->InitProcessing();
    }

    std::unique_ptr<NuAgcTestPlugin> plugin_;
    std::unique_ptr<NuTestHost> host_;
};

}  // namespace

TEST_F(AgcSet, SwitchOffMeasuresFortyStepsRaisesTheGainAndSwitchesOffAgain) {
    NuWindowsScope windows;
    const int32_t prepared = NuGetWindows()->GetModalPrepareCount();
    const int32_t setUps = plugin_->Product().initCount;

    plugin_->OnSetAGC(0);

    EXPECT_EQ(host_->progressTexts, std::vector<std::string>{kMeasuring});
    EXPECT_DOUBLE_EQ(host_->progressSteps, 40.0);
    EXPECT_EQ(host_->advanced, std::vector<double>(40, 1.0));
    EXPECT_EQ(host_->sleeps, 40);
    EXPECT_EQ(host_->slept, 4000u);
    EXPECT_FALSE(host_->progressOpen);
    EXPECT_EQ(host_->closes, 1);
    EXPECT_TRUE(host_->modalMarkHeld);
    EXPECT_EQ(NuGetWindows()->GetModalWindow(), -1);
    EXPECT_EQ(NuGetWindows()->GetModalPrepareCount(), prepared + 1);
    EXPECT_TRUE(host_->errors.empty());

    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
    EXPECT_DOUBLE_EQ(plugin_->Drive(), 3.0);
    EXPECT_FALSE(plugin_->GetGainCompensationRequested());
    EXPECT_FALSE(plugin_->GetGainCompensationActive());
    // Switched on and off again, each time with a processing set-up.
    EXPECT_EQ(plugin_->Product().initCount, setUps + 2);

    // The corrected settings now play at the input's loudness.
    plugin_->OnSetAGC(0);
    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
}

TEST_F(AgcSet, SwitchOnAppliesTheRunningFactorAtOnce) {
    SwitchOn();
    host_->Play(3000);
    const int32_t setUps = plugin_->Product().initCount;

    plugin_->OnSetAGC(0);

    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
    EXPECT_TRUE(host_->progressTexts.empty());
    EXPECT_EQ(host_->sleeps, 0);
    EXPECT_TRUE(host_->errors.empty());
    EXPECT_TRUE(plugin_->GetGainCompensationRequested());
    EXPECT_TRUE(plugin_->GetGainCompensationActive());
    EXPECT_EQ(plugin_->Product().initCount, setUps);
}

// A measurement that ends in a pause reads the gain of the sound before it,
// not the law's 1.0 over silence; one that heard only silence changes
// nothing.
TEST_F(AgcSet, AMeasurementEndingInAPauseReadsTheGainOfTheSound) {
    for (const bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "switch on" : "switch off");
        MakePlugin();
        if (switchOn) {
            SwitchOn();
            host_->Play(3000);
            host_->amplitude = 0.0f;
            host_->Play(1000);
            plugin_->OnSetAGC(0);
        } else {
            // The tone over 3 s of the measurement's 4, then a pause.
            host_->silentAfterSleeps = 30;
            plugin_->OnSetAGC(0);
        }
        EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
        EXPECT_TRUE(host_->errors.empty());
    }
    MakePlugin();
    plugin_->OutputGain() = -7.5;
    SwitchOn();
    host_->amplitude = 0.0f;
    host_->Play(3000);
    EXPECT_FALSE(plugin_->ComputeOptimalOutputGain(nullptr));
    EXPECT_DOUBLE_EQ(plugin_->OutputGain(), -7.5);
    EXPECT_EQ(host_->errors, std::vector<std::string>{kNoSignal});
}

// Without a processed block the factor says nothing: the output gain stays.
TEST_F(AgcSet, WithoutAudioTheOutputGainStaysAndTheMessageIsShown) {
    for (const bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "switch on" : "switch off");
        MakePlugin();
        plugin_->OutputGain() = -7.5;
        if (switchOn)
            SwitchOn();
        host_->playing = false;

        EXPECT_FALSE(plugin_->ComputeOptimalOutputGain(nullptr));

        EXPECT_DOUBLE_EQ(plugin_->OutputGain(), -7.5);
        EXPECT_EQ(host_->errors, std::vector<std::string>{kNoSignal});
        EXPECT_EQ(plugin_->GetGainCompensationRequested(), switchOn);
        EXPECT_FALSE(host_->progressOpen);
    }
}

// A gain counts as measured once a window's length of sound has been heard
// since the set-up: from a sound of a few milliseconds the factor said
// nothing of the settings. Less changes nothing and says so.
TEST_F(AgcSet, LessThanAWindowOfSoundChangesNothingAndSaysSo) {
    for (const bool switchOn : {false, true})
        for (const int64_t milliseconds : {5, 50, 350}) {
            SCOPED_TRACE(testing::Message() << (switchOn ? "switch on, " : "switch off, ") << milliseconds << " ms");
            MakePlugin();
            plugin_->OutputGain() = -7.5;
            host_->soundSamples = milliseconds * static_cast<int64_t>(kRate) / 1000;
            if (switchOn) {
                SwitchOn();
                host_->Play(3000);
            }

            EXPECT_FALSE(plugin_->ComputeOptimalOutputGain(nullptr));

            EXPECT_DOUBLE_EQ(plugin_->OutputGain(), -7.5);
            EXPECT_EQ(host_->errors, std::vector<std::string>{kTooLittle});
            EXPECT_EQ(plugin_->GetGainCompensationRequested(), switchOn);
        }
}

// Each press measures afresh: the second finds the settings corrected, one
// in a pause hears only silence and leaves the correction alone.
TEST_F(AgcSet, PressedTwiceAndInAPause) {
    plugin_->OnSetAGC(0);
    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
    plugin_->OnSetAGC(0);
    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
    EXPECT_TRUE(host_->errors.empty());

    host_->amplitude = 0.0f;
    plugin_->OnSetAGC(0);
    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
    EXPECT_EQ(host_->errors, std::vector<std::string>{kNoSignal});
}

// The switch on: a press in a pause applies the gain of the sound before
// it; a second press, with nothing heard since, has nothing more to apply.
TEST_F(AgcSet, WithTheSwitchOnASecondPressInAPauseAddsNothing) {
    SwitchOn();
    host_->Play(3000);
    host_->amplitude = 0.0f;
    host_->Play(500);
    plugin_->OnSetAGC(0);
    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
    plugin_->OnSetAGC(0);
    EXPECT_NEAR(plugin_->OutputGain(), 12.0, 0.05);
}

TEST_F(AgcSet, TheLargestFactorAddsFortyDecibelsWithinTheRange) {
    struct Case {
        double start;
        double maximum;
        double expected;
    };
    // -52 dB and -42 dB through the product: factors beyond 100 are held
    // at 100, so +40 dB; the second lands beyond the maximum.
    for (const Case& c : {Case{-40.0, 24.0, 0.0}, Case{-30.0, 5.0, 5.0}}) {
        SCOPED_TRACE(c.start);
        NuAttenuatingProduct::outputGainMaximum = c.maximum;
        MakePlugin();
        plugin_->OutputGain() = c.start;

        EXPECT_TRUE(plugin_->ComputeOptimalOutputGain(nullptr));

        EXPECT_NEAR(plugin_->OutputGain(), c.expected, 1e-9);
        EXPECT_TRUE(host_->errors.empty());
    }
}

// Whatever ends the wait, the window, the mark and the switch are undone;
// only the system's own errors reach the "Error" box.
TEST_F(AgcSet, AnErrorDuringTheWaitEndsTheMeasurementCleanly) {
    NuWindowsScope windows;
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "foreign exception" : "NuException");
        MakePlugin();
        plugin_->OutputGain() = 2.0;
        host_->throwAtSleep = 5;
        host_->throwForeign = foreign;

        plugin_->OnSetAGC(0);

        EXPECT_EQ(host_->errors, foreign ? std::vector<std::string>{} : std::vector<std::string>{"The host stopped."});
        EXPECT_DOUBLE_EQ(plugin_->OutputGain(), 2.0);
        EXPECT_EQ(host_->closes, 1);
        EXPECT_FALSE(host_->progressOpen);
        EXPECT_EQ(NuGetWindows()->GetModalWindow(), -1);
        EXPECT_FALSE(plugin_->GetGainCompensationRequested());
        EXPECT_FALSE(plugin_->GetGainCompensationActive());
    }
}

TEST_F(AgcSet, AProductWithoutOutputGainGetsNoCorrection) {
    NuAttenuatingProduct::markOutputGain = false;
    MakePlugin();
    plugin_->OutputGain() = 2.0;

    EXPECT_FALSE(plugin_->ComputeOptimalOutputGain(nullptr));

    EXPECT_DOUBLE_EQ(plugin_->OutputGain(), 2.0);
    EXPECT_TRUE(host_->errors.empty());
    EXPECT_FALSE(plugin_->GetGainCompensationRequested());
}

TEST_F(AgcSet, OnlyCtrlAltAndShiftTogetherStartTheBatch) {
    struct Case {
        uint8_t keys;
        bool batch;
    };
    const Case cases[] = {
        {0, false},
        {NuSystemEvent::kControl | NuSystemEvent::kShift, false},
        {NuSystemEvent::kControl | NuSystemEvent::kAlt, false},
        {NuSystemEvent::kAlt | NuSystemEvent::kShift, false},
        {kBatchKeys, true},
        {kBatchKeys | NuSystemEvent::kLeftButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keys));
        MakePlugin();
        presets_test::ScriptedUserInterface ui;
        host_->playing = false;

        plugin_->OnSetAGC(c.keys);

        if (c.batch) {
            ASSERT_TRUE(ui.progress);
            EXPECT_EQ(ui.progress->title, "Processing presets");
            EXPECT_TRUE(host_->progressTexts.empty());
            // The batch leaves the compensation running.
            EXPECT_TRUE(plugin_->GetGainCompensationRequested());
        } else {
            EXPECT_FALSE(ui.progress);
            EXPECT_EQ(host_->progressTexts, std::vector<std::string>{kMeasuring});
            EXPECT_FALSE(plugin_->GetGainCompensationRequested());
        }
    }
}

// Two presets at 0 and -6 dB output gain: each is played for five seconds
// and written back corrected to the input's loudness.
class AgcBatch : public AgcSet {
protected:
    void WriteCollection() {
        auto& manager = plugin_->GetPresetManager();
        NuXMLItem root(manager.GetCollectionRootName());
        const double gains[] = {0.0, -6.0};
        for (int32_t i = 0; i < 2; ++i) {
            NuXMLItem* preset = root.AddSubItem(NuString("preset"));
            preset->SetAttribute(NuString("name"), NuString::FromInteger(i));
            plugin_->Drive() = 1.0 + i;
            plugin_->OutputGain() = gains[i];
            NuStoreContext context(true, preset);
            plugin_->StoreSettings(context);
        }
        plugin_->Drive() = 3.0;
        plugin_->OutputGain() = 0.0;
        const NuString path = manager.GetPresetFilePath();
        NuFile::CreatePath(NuFile::ExtractDirectory(path));
        root.SaveToFile(path, false);
    }
    // Drive and output gain of the stored preset at a position.
    std::pair<double, double> Stored(int32_t index) {
        EXPECT_TRUE(plugin_->GetPresetManager().LoadPresetAt(nullptr, index));
        return {plugin_->Drive(), plugin_->OutputGain()};
    }
};

TEST_F(AgcBatch, EveryPresetIsMeasuredAndWrittenBack) {
    WriteCollection();
    presets_test::ScriptedUserInterface ui;

    plugin_->OnSetAGC(kBatchKeys);

    ASSERT_TRUE(ui.progress);
    EXPECT_DOUBLE_EQ(ui.progress->maximum, 1.0);
    EXPECT_EQ(ui.progress->values, (std::vector<double>{0, 1}));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_TRUE(host_->errors.empty());
    EXPECT_EQ(host_->slept, 10000u);
    EXPECT_TRUE(plugin_->GetGainCompensationRequested());
    EXPECT_DOUBLE_EQ(plugin_->GetGainCompensationState().windowLength, 3.0);
    EXPECT_EQ(plugin_->GetPresetManager().GetCurrentPresetIndex(), 1);

    host_->playing = false;
    const auto first = Stored(0);
    const auto second = Stored(1);
    EXPECT_DOUBLE_EQ(first.first, 1.0);
    EXPECT_NEAR(first.second, 12.0, 0.05);
    EXPECT_DOUBLE_EQ(second.first, 2.0);
    EXPECT_NEAR(second.second, 12.0, 0.05);
}

// The batch form measures over 3 s: 2 s of sound are too little.
TEST_F(AgcBatch, LessThanItsWindowOfSoundOverwritesNoPreset) {
    WriteCollection();
    const std::string before = presets_test::ReadBytes(plugin_->GetPresetManager().GetPresetFilePath());
    presets_test::ScriptedUserInterface ui;
    host_->soundSamples = 2 * static_cast<int64_t>(kRate);

    plugin_->OnSetAGC(kBatchKeys);

    EXPECT_EQ(ui.errors, std::vector<std::string>{kTooLittle});
    EXPECT_EQ(presets_test::ReadBytes(plugin_->GetPresetManager().GetPresetFilePath()), before);
}

TEST_F(AgcBatch, WithoutAudioNoPresetIsOverwritten) {
    WriteCollection();
    const std::string before = presets_test::ReadBytes(plugin_->GetPresetManager().GetPresetFilePath());
    presets_test::ScriptedUserInterface ui;
    host_->playing = false;

    plugin_->OnSetAGC(kBatchKeys);

    EXPECT_EQ(ui.errors, std::vector<std::string>{kNoSignal});
    EXPECT_EQ(presets_test::ReadBytes(plugin_->GetPresetManager().GetPresetFilePath()), before);
}
