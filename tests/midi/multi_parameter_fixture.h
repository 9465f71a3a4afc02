/*
 * Provides a plug-in with four recording targets and four multiparameters that can drive them. The
 * constructor adds the targets first, then builds the multiparameters, optionally creates their
 * host parameters and finally numbers everything, so the targets keep indices 0 to 3. Tests call
 * Drive to connect an entry to a target and read the result through Target or the set counter.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "midi/multi_parameter.h"
#include "midi/multi_parameter_host_parameter.h"
#include "plugin/audio_plugin.h"

// A target parameter whose text is the value in hundredths ("25.5" for
// 0.255), so conversions through the target's texts can be checked.
class NuMultiTestTarget : public NuAudioPlugin::AutomationAdapter {
public:
    explicit NuMultiTestTarget(const char* parameterName) { name = NuString(parameterName); }
    void SetValue(uint32_t, double v, bool) override {
        // Both fields are atomic so that another thread may read them during a set. Relaxed order
        // is enough for each alone, but a reader must not infer the value from the counter.
        value.store(v, std::memory_order_relaxed);
        sets.fetch_add(1, std::memory_order_relaxed);
    }
    double GetValue(uint32_t) override { return value.load(std::memory_order_relaxed); }
    NuString GetValueName(uint32_t index) override { return GetValueNameFrom01(index, GetValue(index)); }
    NuString GetValueNameFrom01(uint32_t, double v) override { return NuString::FromDouble(v * 100.0, 6); }
    // The inverse of the text conversion: 0.255 is shown as 25.5, and 25.5 * 0.01 leads back to
    // 0.255 within rounding.
    double ParseValueName(uint32_t, const NuString& text) override { return text.ToDouble() * 0.01; }

    std::atomic<double> value{0.0};
    std::atomic<int32_t> sets{0};
};

// A plug-in with four targets ("Gain", "Frequency", "Q", "Mix", indices 0
// to 3) and four multiparameters with their host parameters after them.
class NuMultiTestPlugin : public NuAudioPlugin {
public:
    static constexpr int32_t kTargets = 4;
    static constexpr int32_t kMultis = 4;

    // Passing false leaves the multiparameters without host parameters, for tests that need just
    // the entry list.
    explicit NuMultiTestPlugin(bool hostParameters = true) {
        static const char* const kNames[kTargets] = {"Gain", "Frequency", "Q", "Mix"};
        for (int32_t i = 0; i < kTargets; ++i) {
            target[i] = new NuMultiTestTarget(kNames[i]);
            target[i]->owner = this;
            AddAutomationAdapter(target[i]);
        }
        for (int32_t i = 0; i < kMultis; ++i) {
            multi[i].reset(new NuMultiParameter(*this, i));
            // The list holds plain pointers to the same objects; the unique pointers own them.
            list[i] = multi[i].get();
            multi[i]->SetSampleRate(44100.0);
        }
        if (hostParameters)
            for (int32_t i = 0; i < kMultis; ++i)
                multi[i]->CreateHostParameters();
        // Comes last so that host parameters created just above are numbered too.
        UpdateParameterIndices();
    }
    ~NuMultiTestPlugin() override { DestroyEditor(); }

    double Target(int32_t i) const { return target[i]->value.load(std::memory_order_relaxed); }

    // Entry k of multiparameter m driving target t.
    NuMultiParameterEntry& Drive(int32_t m, int32_t k, int32_t t) {
        NuMultiParameter& mp = *multi[m];
        // Adds entries until number k exists; those added on the way are not set up. k must stay
        // below kMaxEntries, because a full list gains no entry and the loop would not end.
        while (mp.GetEntryCount() <= k)
            mp.AddEntry();
        NuMultiParameterEntry& entry = mp.GetEntry(k);
        entry.enabled = true;
        entry.parameterIndex = t;
        // Name and index are set together so that both point to the same target.
        entry.parameterName = GetParameterID(t);
        return entry;
    }

    NuMultiTestTarget* target[kTargets] = {};
    std::unique_ptr<NuMultiParameter> multi[kMultis];
    NuMultiParameter* list[kMultis] = {};
};
