#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugin/format_instance.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/plugin/vst2/vst2_stand_in.h"
#include "tools/vst3host/host_objects.h"

// The plug-in behind the VST 3 adapter in these tests: the VST 2 tests'
// stand-in plus what the VST 3 side reads (parameter kinds and defaults,
// value texts) and records (host changes, notes, controllers, pitch bend).
class NuVst3StandIn : public NuVst2StandIn {
public:
    explicit NuVst3StandIn(int32_t inputBuses = 1, int32_t parameters = 3)
        : NuVst2StandIn(inputBuses, false, parameters) {}

    void SetParameterIfChanged(int32_t index, double value, bool silent) override {
        Fail();
        hostSets.emplace_back(index, value);
        (void)silent;
    }
    int32_t GetParameterType(int32_t index) override {
        Fail();
        return index % 3 == 1 ? 4 : 1;
    }
    double GetParameterDefaultValue(int32_t index) override {
        Fail();
        return 0.1 * (index % 10);
    }
    double parseResult = 0.75;
    NuString GetParameterValueNameFrom01(int32_t index, double value) override {
        Fail();
        if (!valueText.empty())
            return NuString::FromNarrow(valueText.c_str());
        return NuString::FromPrintf("%d:%.2f", index, value);
    }
    double ParseParameterValueName(int32_t index, const NuString& text) override {
        Fail();
        parsedLength = text.GetLength();
        (void)index;
        return parseResult;
    }
    void ProcessNote(NuMIDINoteEvent& event) override {
        Fail();
        notes.push_back(event);
    }
    void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) override {
        Fail();
        bends.push_back(value);
        (void)time;
        (void)position;
        (void)channel;
    }
    bool ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                               double value) override {
        Fail();
        controllers.emplace_back(controller, value);
        (void)time;
        (void)position;
        (void)channel;
        return true;
    }
    int32_t GetTailLength() override {
        Fail();
        return tailLength;
    }
    // As the layer does: a new set-up reports a changed latency.
    void InitProcessing() override {
        NuVst2StandIn::InitProcessing();
        UpdateLatency();
    }

    using NuAudioPlugin::advanceSongPosition_;

    std::vector<std::pair<int32_t, double>> hostSets;
    std::vector<NuMIDINoteEvent> notes;
    std::vector<double> bends;
    std::vector<std::pair<int32_t, double>> controllers;
    std::string valueText;
    int32_t parsedLength = -1;
    int32_t tailLength = 0;
};

// Every test starts without a module; adapters made here are released at
// the end unless the test released them itself.
class NuVst3AdapterTest : public NuModuleFixture {
protected:
    void TearDown() override {
        for (NuAudioPluginVST3Adapter* adapter : made_)
            adapter->release();
        made_.clear();
        NuModuleFixture::TearDown();
    }

    // A new adapter, initialised unless told otherwise.
    NuAudioPluginVST3Adapter* Make(NuVst3StandIn* plugin, bool initialize = true) {
        auto* adapter = new NuAudioPluginVST3Adapter(plugin);
        made_.push_back(adapter);
        if (initialize) {
            EXPECT_EQ(adapter->initialize(&context), Vst3::kResultOk);
        }
        return adapter;
    }
    // Releases an adapter made here now.
    void Release(NuAudioPluginVST3Adapter* adapter) {
        for (size_t i = 0; i < made_.size(); ++i)
            if (made_[i] == adapter)
                made_.erase(made_.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_EQ(adapter->release(), 0u);
    }

    static NuVst3StandIn& PluginOf(NuAudioPluginVST3Adapter* adapter) {
        return *static_cast<NuVst3StandIn*>(adapter->GetPlugin());
    }

    Vst3Host::HostApplication context;

private:
    std::vector<NuAudioPluginVST3Adapter*> made_;
};

// UTF-16 host text as narrow text (the tests use ASCII only).
inline std::string NarrowOf(const char16_t* text, size_t limit = 128) {
    std::string result;
    for (size_t i = 0; i < limit && text[i] != 0; ++i)
        result.push_back(static_cast<char>(text[i]));
    return result;
}
