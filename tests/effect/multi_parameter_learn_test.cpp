#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "effect/multi_parameter_buttons.h"
#include "midi/multi_parameter_host_parameter.h"
#include "midi/multi_parameter_lock.h"
#include "midi/range_mode.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/effect/effect_fixture.h"

// Smart learn over a whole instance: what the automation the plug-in sends
// to the host makes of a learning multiparameter, and the processing thread
// that reports automation while the user interface holds the lock.

namespace {

using Definition = NuPluginParameterDefinition;

class MultiParameterLearn : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        NuEffectTestProduct::Configure = [](NuEffectTestProduct& p) {
            p.Add(Definition::kKindFloat, "Frequency", 0x01, 1);
            p.Add(Definition::kKindFloat, "Gain", 0x01, 2);
            p.Add(Definition::kKindFloat, "Mix", 0x01, 3);
        };
        adapter_ = std::make_unique<NuTestEffectAdapter>(FullEdition());
        adapter_->layerParameters = true;
        adapter_->InitializeWith();
        PrepareStereo(*adapter_);
        adapter_->SetHostAdapter(&host_);
        frequency_ = adapter_->FindParameterByID(NuString("Frequency"));
        gain_ = adapter_->FindParameterByID(NuString("Gain"));
        mix_ = adapter_->FindParameterByID(NuString("Mix"));
        ASSERT_GE(frequency_, 0);
        ASSERT_GE(gain_, 0);
        ASSERT_GE(mix_, 0);
    }
    void TearDown() override {
        if (adapter_)
            adapter_->SetHostAdapter(nullptr);
        adapter_.reset();
        NuEffectTest::TearDown();
    }
    NuMultiParameter& Multi(int32_t i = 0) { return *adapter_->GetMultiParameter(i); }
    // A first entry bound to the target, enabled.
    void Bind(NuMultiParameter& multi, int32_t target) {
        NuMultiParameterEntry& first = multi.GetFirstEntry();
        first.parameterIndex = target;
        first.parameterName = adapter_->GetParameterID(target);
        first.enabled = true;
    }
    void Send(int32_t index, std::initializer_list<double> values) {
        for (double v : values)
            adapter_->SendAutomationToHost(index, v);
    }
    std::vector<int32_t> Targets(NuMultiParameter& multi) {
        std::vector<int32_t> targets;
        for (int32_t i = 0; i < multi.GetEntryCount(); ++i)
            targets.push_back(multi.GetEntry(i).parameterIndex);
        return targets;
    }

    NuRecordingHostAdapter host_;
    std::unique_ptr<NuTestEffectAdapter> adapter_;
    int32_t frequency_ = -1;
    int32_t gain_ = -1;
    int32_t mix_ = -1;
};

TEST_F(MultiParameterLearn, TheLayerMakesItsOwnMultiparameters) {
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(dynamic_cast<NuEffectMultiParameter*>(adapter_->GetMultiParameter(i)), nullptr) << i;
}

TEST_F(MultiParameterLearn, AnIntervalFromTheLowestToTheHighestValueWhateverTheDirection) {
    // 1 Hz and 10 Hz as normalised values, moved down and up.
    const double low = 0.1;
    const double high = 0.4;
    for (bool upwards : {true, false}) {
        NuMultiParameter& multi = Multi();
        multi.Reset();
        multi.StartLearn(true);
        EXPECT_TRUE(multi.IsLearning());
        if (upwards)
            Send(frequency_, {low, 0.2, 0.3, high});
        else
            Send(frequency_, {high, 0.25, low});
        // The host still received every change.
        EXPECT_FALSE(host_.automation.empty());
        multi.FinishLearn();
        EXPECT_FALSE(multi.IsLearning());
        ASSERT_EQ(multi.GetEntryCount(), 1) << upwards;
        const NuMultiParameterEntry& entry = multi.GetEntry(0);
        EXPECT_EQ(entry.parameterIndex, frequency_);
        EXPECT_EQ(entry.parameterName, NuString("Frequency"));
        EXPECT_TRUE(entry.enabled);
        EXPECT_EQ(entry.rangeMode, kRangeInterval);
        EXPECT_DOUBLE_EQ(entry.value, low);
        EXPECT_DOUBLE_EQ(entry.maxValue, high);
        EXPECT_DOUBLE_EQ(entry.range, high - low);
    }
}

TEST_F(MultiParameterLearn, WhatStaysAfterLearning) {
    // The first entry targets Mix, disabled, with its value and max value;
    // moves are indices into {Frequency, Gain, Mix}.
    struct Case {
        const char* what;
        bool clear;
        double firstMax;
        std::vector<std::pair<int32_t, std::vector<double>>> moves;
        std::vector<int32_t> targets;
        bool firstEnabled;
        bool used;
    };
    const std::vector<Case> cases = {
        {"a single click creates and removes its entry", false, 0.5, {{0, {0.5}}}, {2}, true, true},
        {"learn touching nothing keeps and enables the entries", false, 0.5, {}, {2}, true, true},
        {"clear and learn with nothing touched", true, 0.5, {}, {2}, false, false},
        {"clear and learn, two others moved", true, 0.5, {{0, {0.2, 0.6}}, {1, {0.9, 0.3}}}, {0, 1}, true, true},
        {"a lone entry touched once without a range goes off", false, 0.5, {{2, {0.4}}}, {2}, false, false},
        {"an entry touched once with its own range stays", false, 0.8, {{2, {0.4}}}, {2}, true, true},
        {"a moved placeholder stays as an interval", true, 0.5, {{2, {0.3, 0.7}}}, {2}, true, true},
    };
    const int32_t parameters[3] = {frequency_, gain_, mix_};
    for (const Case& c : cases) {
        NuMultiParameter& multi = Multi();
        multi.Reset();
        multi.GetFirstEntry().AssignAll(NuMultiParameterEntry());
        Bind(multi, mix_);
        multi.GetFirstEntry().enabled = false;
        multi.GetFirstEntry().maxValue = c.firstMax;
        multi.StartLearn(c.clear);
        EXPECT_EQ(multi.GetEntryCount(), 1) << c.what;
        for (const auto& move : c.moves)
            for (double v : move.second)
                adapter_->SendAutomationToHost(parameters[move.first], v);
        multi.FinishLearn();
        std::vector<int32_t> expected;
        for (int32_t t : c.targets)
            expected.push_back(parameters[t]);
        EXPECT_EQ(Targets(multi), expected) << c.what;
        EXPECT_EQ(multi.GetFirstEntry().enabled, c.firstEnabled) << c.what;
        EXPECT_EQ(multi.IsUsed(), c.used) << c.what;
    }
}

TEST_F(MultiParameterLearn, WithoutLearningNothingIsRecorded) {
    Bind(Multi(), mix_);
    Send(frequency_, {0.1, 0.9});
    EXPECT_EQ(Targets(Multi()), std::vector<int32_t>{mix_});
    EXPECT_DOUBLE_EQ(Multi().GetFirstEntry().value, 0.5);
}

TEST_F(MultiParameterLearn, OnlyTheLearningMultiparameterRecords) {
    Bind(Multi(0), mix_);
    Bind(Multi(1), mix_);
    Multi(1).StartLearn(false);
    Send(gain_, {0.2, 0.4});
    Multi(1).FinishLearn();
    EXPECT_EQ(Targets(Multi(0)), std::vector<int32_t>{mix_});
    EXPECT_EQ(Targets(Multi(1)), (std::vector<int32_t>{mix_, gain_}));
}

TEST_F(MultiParameterLearn, WhileLearningTheValueIsNotApplied) {
    Bind(Multi(), mix_);
    adapter_->SetParameter(mix_, 0.3);
    Multi().StartLearn(false);
    Multi().SetValue(1.0);
    Multi().ApplyFromOutside(false);
    EXPECT_DOUBLE_EQ(adapter_->GetParameter(mix_), 0.3);
    Multi().FinishLearn();
}

// A parameter change reported from the processing thread: recorded while
// nobody holds the lock and dropped, without waiting, while the user
// interface holds it.
TEST_F(MultiParameterLearn, TheProcessingThreadNeverWaitsToRecord) {
    // The recording host is for one thread only.
    adapter_->SetHostAdapter(nullptr);
    Multi().StartLearn(true);
    const int32_t attempts = NuERWLock::GetRealTimeAttemptCount();
    auto report = [&](int32_t count, const std::atomic<bool>* stop) {
        ParameterSpecialMainBase::ProcessingThreadScope scope;
        NuERWLock::MarkRealTimeThread(true);
        for (int32_t i = 0; i < count && (stop == nullptr || !stop->load()); ++i)
            adapter_->SendAutomationToHost(gain_, (i % 10) / 10.0 + 0.05);
        NuERWLock::MarkRealTimeThread(false);
    };
    {
        // Held by this thread: the processing thread comes back anyway.
        NuMultiParameterLockGuard held;
        std::thread processing(report, 10, nullptr);
        processing.join();
        EXPECT_EQ(Targets(Multi()), std::vector<int32_t>{Multi().GetFirstEntry().parameterIndex});
        EXPECT_LT(Multi().GetFirstEntry().learnedMinimum, -0.5) << "dropped while held";
    }
    // Free: recorded. Meanwhile the user interface records and reads.
    std::atomic<bool> stop{false};
    std::thread processing(report, 200, &stop);
    for (int32_t i = 0; i < 200; ++i) {
        adapter_->SendAutomationToHost(mix_, 0.5 + (i % 2) * 0.1);
        NuMultiParameterLockGuard guard;
        (void)Multi().GetEntryCount();
    }
    processing.join();
    std::thread last(report, 10, nullptr);
    last.join();
    Multi().FinishLearn();
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attempts);
    const std::vector<int32_t> targets = Targets(Multi());
    EXPECT_NE(std::find(targets.begin(), targets.end(), gain_), targets.end());
    EXPECT_NE(std::find(targets.begin(), targets.end(), mix_), targets.end());
    NuMultiParameterLockGuard guard;
    for (int32_t i = 0; i < Multi().GetEntryCount(); ++i) {
        const NuMultiParameterEntry& entry = Multi().GetEntry(i);
        EXPECT_EQ(entry.rangeMode, kRangeInterval) << i;
        if (entry.parameterIndex == gain_) {
            EXPECT_DOUBLE_EQ(entry.value, 0.05);
            EXPECT_DOUBLE_EQ(entry.maxValue, 0.95);
        }
    }
}


// The user interface holds the lock while the audio thread plays blocks in
// the middle of a switch ramp: each of those blocks only tries the lock,
// counts the miss and keeps its samples, so the first block after the lock
// is free moves the ramp by all of them, and the ramp ends on time.
TEST_F(MultiParameterLearn, BlocksThatMeetTheLockHeldKeepTheirRampWork) {
    adapter_->SetHostAdapter(nullptr);
    NuMultiParameter& multi = Multi();
    Bind(multi, gain_);
    multi.SetMode(kMultiParameterSwitch);
    // 480 samples at 48 kHz: seven and a half blocks of 64.
    multi.SetSwitchTime(0.01);
    constexpr int32_t kBlock = 64;
    constexpr double kLength = 480.0;
    const auto play = [&](int32_t count) {
        std::thread audio([&] {
            ParameterSpecialMainBase::ProcessingThreadScope scope;
            std::vector<float> in(kBlock, 0.25f), out(kBlock);
            float* inputs[2 * NuAudioPlugin::kBusStride] = {in.data(), in.data()};
            float* outputs[NuAudioPlugin::kBusStride] = {out.data(), out.data()};
            for (int32_t k = 0; k < count; ++k)
                adapter_->ProcessHostBuffers(inputs, outputs, kBlock, true);
        });
        audio.join();
    };
    // Off and at rest.
    multi.SetValue(0.0);
    play(1);
    ASSERT_FALSE(multi.IsRampRunning());
    ASSERT_DOUBLE_EQ(multi.GetRampPosition(), 0.0);
    multi.ToggleSwitch();
    ASSERT_TRUE(multi.IsRampRunning());

    const int64_t waits = NuMultiParameterLock::GetProcessingWaitCount();
    const int64_t misses = NuMultiParameterLock::GetProcessingMissCount();
    {
        NuMultiParameterLockGuard held;
        play(4);
        EXPECT_GE(NuMultiParameterLock::GetProcessingMissCount(), misses + 4) << "every block met the lock held";
        EXPECT_DOUBLE_EQ(multi.GetRampPosition(), 0.0) << "nothing moved while held";
    }
    play(1);
    EXPECT_NEAR(multi.GetRampPosition(), 5 * kBlock / kLength, 1e-9) << "the kept samples moved with the next block";
    EXPECT_TRUE(multi.IsRampRunning());
    // The eighth block of 64 reaches 480.
    play(2);
    EXPECT_NEAR(multi.GetRampPosition(), 7 * kBlock / kLength, 1e-9);
    play(1);
    EXPECT_FALSE(multi.IsRampRunning()) << "the ramp ended on time";
    EXPECT_DOUBLE_EQ(multi.GetRampPosition(), 1.0);
    EXPECT_DOUBLE_EQ(adapter_->GetParameter(gain_), 1.0) << "the target at the switch's end";
    EXPECT_EQ(NuMultiParameterLock::GetProcessingWaitCount(), waits);
}

// The audio thread plays switch ramps, automates the field parameters and
// reads them while the user interface toggles the switch, edits entries and
// rows and reads the ramp: the audio thread never waits for the lock, every
// value stays in range, and the ramp ends where the switch points. It is
// there for the thread sanitizer; that a try meeting the lock held keeps
// its work is shown by BlocksThatMeetTheLockHeldKeepTheirRampWork.
TEST_F(MultiParameterLearn, SwitchRampsAndFieldReadsOnTheAudioThreadNeverWait) {
    adapter_->SetHostAdapter(nullptr);
    NuMultiParameter& multi = Multi();
    Bind(multi, gain_);
    multi.SetMode(kMultiParameterSwitch);
    multi.SetSwitchTime(0.005);
    std::vector<int32_t> fields;
    for (int32_t i = 1; i < NuMultiParameter::GetFieldParameterCount(); ++i)
        if (NuMultiParameterHostParameter* field = multi.GetFieldParameter(i))
            fields.push_back(static_cast<int32_t>(field->firstIndex));
    ASSERT_FALSE(fields.empty());
    const int64_t waits = NuMultiParameterLock::GetProcessingWaitCount();
    const int32_t attempts = NuERWLock::GetRealTimeAttemptCount();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> outOfRange{0};
    std::atomic<int64_t> blocks{0};
    const auto play = [&](int64_t count, bool automate) {
        ParameterSpecialMainBase::ProcessingThreadScope scope;
        NuERWLock::MarkRealTimeThread(true);
        std::vector<float> in(64, 0.25f), out(64);
        float* inputs[2 * NuAudioPlugin::kBusStride] = {in.data(), in.data()};
        float* outputs[NuAudioPlugin::kBusStride] = {out.data(), out.data()};
        for (int64_t k = 0; k < count && !stop.load(); ++k) {
            // A host may send values past either end; every read stays inside.
            if (automate)
                adapter_->SetParameter(fields[size_t(k) % fields.size()], double(k % 21) / 10.0 - 0.5);
            for (int32_t index : fields) {
                const double v = adapter_->GetParameter(index);
                if (!(v >= 0.0 && v <= 1.0))
                    outOfRange.fetch_add(1);
            }
            adapter_->ProcessHostBuffers(inputs, outputs, 64, true);
            const double g = adapter_->GetParameter(gain_);
            if (!(g >= 0.0 && g <= 1.0))
                outOfRange.fetch_add(1);
            blocks.store(k + 1);
        }
        NuERWLock::MarkRealTimeThread(false);
    };
    std::thread audio(play, int64_t(1) << 40, true);
    for (int32_t i = 0; i < 400 || blocks.load() < 2000; ++i) {
        multi.ToggleSwitch();
        {
            // An editor's edit holds the lock for a while.
            NuMultiParameterLockGuard guard;
            NuMultiParameterEntry* added = multi.AddEntry();
            if (added != nullptr) {
                added->parameterIndex = mix_;
                added->enabled = true;
            }
            multi.SetRowValue(0, NuMultiParameter::kFieldValue, (i % 5) / 4.0);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (multi.GetEntryCount() > 1)
                multi.RemoveEntry(multi.GetEntryCount() - 1);
        }
        const double position = multi.GetRampPosition();
        const double seconds = multi.GetSwitchTime();
        if (!(position >= 0.0 && position <= 1.0) || !(seconds >= 0.0 && seconds <= NuMultiParameter::kMaxSwitchTime))
            outOfRange.fetch_add(1);
        (void)multi.IsRampRunning();
    }
    stop.store(true);
    audio.join();
    // The switch left on: the ramp runs to its end with the editor quiet.
    multi.SetSwitchTime(0.005);
    if (multi.GetValue() < 0.5)
        multi.ToggleSwitch();
    stop.store(false);
    std::thread last(play, 200, false);
    last.join();

    EXPECT_EQ(NuMultiParameterLock::GetProcessingWaitCount(), waits);
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attempts);
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_FALSE(multi.IsRampRunning());
    EXPECT_DOUBLE_EQ(multi.GetRampPosition(), 1.0);
}

// Parameters moved by MIDI: the dispatch applies them on the processing
// path, so learning records them without the host ever hearing of them.
class MultiParameterLearnFromMIDI : public MultiParameterLearn {
protected:
    NuMIDIControllers& Records() { return adapter_->GetMIDIControllers(); }
    // Controller record 0 on a source, bound to a parameter, Interval 0..1.
    void BindController(int32_t target, int32_t source) {
        const int32_t record = Records().AttachMIDIController(adapter_->GetParameterID(target));
        ASSERT_EQ(record, 0);
        Records().GetController(record).controller.store(source);
    }
    // Sends the messages; answers the lowest and highest value the
    // target took.
    std::pair<double, double> Play(int32_t target, const std::vector<std::vector<uint8_t>>& messages) {
        double low = 2.0;
        double high = -1.0;
        for (std::vector<uint8_t> message : messages) {
            message.resize(4, 0);
            adapter_->ProcessMIDIEvent(0, message.data());
            low = std::min(low, adapter_->GetParameter(target));
            high = std::max(high, adapter_->GetParameter(target));
        }
        return {low, high};
    }
    // Control change 7 with each value, from a thread marked as the
    // processing thread; returns once it ended.
    void PlayOnProcessingThread(const std::vector<uint8_t>& values) {
        std::thread processing([&]() {
            ParameterSpecialMainBase::ProcessingThreadScope scope;
            NuERWLock::MarkRealTimeThread(true);
            for (uint8_t v : values) {
                const uint8_t message[4] = {0xB0, 7, v, 0};
                adapter_->ProcessMIDIEvent(0, message);
            }
            NuERWLock::MarkRealTimeThread(false);
        });
        processing.join();
    }
    const NuMultiParameterEntry* EntryFor(NuMultiParameter& multi, int32_t target) {
        for (int32_t i = 0; i < multi.GetEntryCount(); ++i)
            if (multi.GetEntry(i).parameterIndex == target)
                return &multi.GetEntry(i);
        return nullptr;
    }
};

// A controller record on a source, or (-1) a note controller switching on
// and off, drives Gain while multiparameter 0 learns.
struct MIDISource {
    const char* what;
    int32_t source;
    std::vector<std::vector<uint8_t>> messages;
};

void PrintTo(const MIDISource& source, std::ostream* out) { *out << source.what; }

class MultiParameterLearnFromMIDISource : public MultiParameterLearnFromMIDI,
                                          public ::testing::WithParamInterface<MIDISource> {};

TEST_P(MultiParameterLearnFromMIDISource, RecordsTheRangeItSwept) {
    const MIDISource& c = GetParam();
    if (c.source >= 0) {
        BindController(gain_, c.source);
    } else {
        NuNoteControllerRecord& r = Records().GetNoteController(3);
        r.parameterIndex.store(gain_);
        r.mode.store(kNoteControllerOnOff);
        r.note.store(60);
        r.value.store(0.2);
        r.maxValue.store(0.7);
        r.enabled.store(true);
        adapter_->SetNoteControllersEnabled(true);
    }
    Multi().StartLearn(true);
    host_.automation.clear();
    const std::pair<double, double> swept = Play(gain_, c.messages);
    EXPECT_TRUE(host_.automation.empty()) << "a MIDI move is no host automation";
    Multi().FinishLearn();
    ASSERT_EQ(Targets(Multi()), std::vector<int32_t>{gain_});
    const NuMultiParameterEntry& entry = Multi().GetEntry(0);
    EXPECT_LT(swept.first, swept.second);
    EXPECT_TRUE(entry.enabled);
    EXPECT_EQ(entry.rangeMode, kRangeInterval);
    EXPECT_DOUBLE_EQ(entry.value, swept.first);
    EXPECT_DOUBLE_EQ(entry.maxValue, swept.second);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MultiParameterLearnFromMIDISource,
    ::testing::Values(MIDISource{"ControlChange", 7, {{0xB0, 7, 90}, {0xB0, 7, 40}, {0xB0, 7, 20}, {0xB0, 7, 70}}},
                      MIDISource{"Aftertouch", 128, {{0xD0, 30}, {0xD0, 100}}},
                      MIDISource{"PitchBend", 129, {{0xE0, 0, 0x40}, {0xE0, 0, 0x70}, {0xE0, 0, 0x10}}},
                      MIDISource{"NoteVelocity", 131, {{0x90, 60, 100}, {0x90, 62, 30}}},
                      MIDISource{"NoteController", -1, {{0x90, 60, 100}, {0x80, 60, 0}}}),
    [](const ::testing::TestParamInfo<MIDISource>& info) { return std::string(info.param.what); });

TEST_F(MultiParameterLearnFromMIDI, NoMultiparameterRecordsItselfOrARecordsField) {
    const int32_t own = adapter_->FindParameterByID(NuString("MultiParameter 1"));
    const int32_t field = adapter_->FindParameterByID(NuString("MIDI controllers - Controller 2 Value"));
    ASSERT_GE(own, 0);
    ASSERT_GE(field, 0);
    for (int32_t i = 0; i < 2; ++i) {
        // The placeholders must not stand for the parameters looked for.
        Bind(Multi(i), mix_);
        Multi(i).StartLearn(true);
    }
    // Record 0 moves multiparameter 1 (index 0), record 1 a record's field.
    BindController(own, 7);
    ASSERT_EQ(Records().AttachMIDIController(adapter_->GetParameterID(field)), 1);
    Records().GetController(1).controller.store(7);
    Play(own, {{0xB0, 7, 20}, {0xB0, 7, 100}});
    EXPECT_EQ(EntryFor(Multi(0), own), nullptr);
    EXPECT_EQ(EntryFor(Multi(0), field), nullptr);
    EXPECT_EQ(EntryFor(Multi(1), field), nullptr);
    // Another multiparameter may drive it.
    const NuMultiParameterEntry* other = EntryFor(Multi(1), own);
    ASSERT_NE(other, nullptr);
    EXPECT_DOUBLE_EQ(other->value, 20.0 / 127.0);
    EXPECT_DOUBLE_EQ(other->maxValue, 100.0 / 127.0);
    for (int32_t i = 0; i < 2; ++i)
        Multi(i).FinishLearn();
}

// The processing thread plays MIDI while the user interface holds the
// multiparameter lock: the moves are dropped and the thread comes back
// without waiting or trying a GUI lock; once free, they are recorded.
TEST_F(MultiParameterLearnFromMIDI, TheProcessingThreadNeverWaitsToRecordAMIDIMove) {
    adapter_->SetHostAdapter(nullptr);
    BindController(gain_, 7);
    Multi().StartLearn(true);
    const int32_t attempts = NuERWLock::GetRealTimeAttemptCount();
    {
        NuMultiParameterLockGuard held;
        PlayOnProcessingThread({10, 120, 60});
        EXPECT_EQ(EntryFor(Multi(), gain_), nullptr) << "dropped while held";
        // The moves themselves still reached the parameter.
        EXPECT_DOUBLE_EQ(adapter_->GetParameter(gain_), 60.0 / 127.0);
    }
    PlayOnProcessingThread({30, 90});
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attempts);
    Multi().FinishLearn();
    const NuMultiParameterEntry* entry = EntryFor(Multi(), gain_);
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->value, 30.0 / 127.0);
    EXPECT_DOUBLE_EQ(entry->maxValue, 90.0 / 127.0);
}

// A controller bound to one of a multiparameter's own host parameters, moved
// on the processing thread while the user interface holds the lock: the
// thread comes back at once, and the latest move lands with the next block.
TEST_F(MultiParameterLearnFromMIDI, AMoveOfAMultiparametersOwnParameterNeverWaitsAndLandsLater) {
    struct Case {
        const char* id;
        // Whether the value itself is read at once (it is stored without the lock).
        bool value;
    };
    const Case cases[] = {
        {"MultiParameter 1", true},
        {"MultiParameter 1 - MaxValue", false},
        {"MultiParameter 1 - Parameter 2 Value", false},
    };
    adapter_->SetHostAdapter(nullptr);
    NuEffectHostBlock block(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Multi().Reset();
        Bind(Multi(), mix_);
        {
            NuMultiParameterLockGuard guard;
            NuMultiParameterEntry& first = Multi().GetFirstEntry();
            first.value = 0.0;
            first.maxValue = 1.0;
            first.rangeMode = kRangeInterval;
        }
        Multi().AddEntry()->parameterIndex = gain_;
        adapter_->SetParameter(mix_, 0.125);
        const int32_t own = adapter_->FindParameterByID(NuString(c.id));
        ASSERT_GE(own, 0);
        if (&c == cases)
            BindController(own, 7);
        else
            Records().GetController(0).parameterIndex.store(own);
        const double before = adapter_->GetParameter(own);
        const int32_t attempts = NuERWLock::GetRealTimeAttemptCount();
        {
            NuMultiParameterLockGuard held;
            PlayOnProcessingThread({30, 100});
            EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attempts);
            EXPECT_DOUBLE_EQ(adapter_->GetParameter(own), c.value ? 100.0 / 127.0 : before);
            EXPECT_DOUBLE_EQ(adapter_->GetParameter(mix_), 0.125) << "applied under the held lock";
        }
        block.Rebind();
        adapter_->ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        EXPECT_DOUBLE_EQ(adapter_->GetParameter(own), 100.0 / 127.0);
        if (c.value) {
            EXPECT_DOUBLE_EQ(adapter_->GetParameter(mix_),
                             NuApplyRangeMode(2.0 * (100.0 / 127.0) - 1.0, 0.0, 1.0, 1.0, kRangeInterval, false));
            continue;
        }
        // A write of the user interface after a kept one is not undone by it.
        {
            NuMultiParameterLockGuard held;
            PlayOnProcessingThread({20});
        }
        adapter_->SetParameter(own, 0.25);
        block.Rebind();
        adapter_->ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
        EXPECT_DOUBLE_EQ(adapter_->GetParameter(own), 0.25);
        EXPECT_FALSE(Multi().HasDeferredWrites());
    }
}

}  // namespace
