#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "effect/multi_parameter_buttons.h"
#include "midi/multi_parameter_lock.h"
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

}  // namespace
