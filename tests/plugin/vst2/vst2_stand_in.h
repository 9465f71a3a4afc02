#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "io/xml_item.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "tests/plugin/module_fixture.h"
#include "tests/plugin/test_plugin.h"

// A host callback driven by a script: it records every call and answers as
// the test says.
struct NuScriptedVst2Host {
    struct Call {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        float opt;
    };

    intptr_t version = 2400;
    bool giveTime = false;
    Vst2::VstTimeInfo time{};
    intptr_t sizeWindowAnswer = 1;
    // The answer to audioMasterGetCurrentProcessLevel.
    intptr_t processLevel = Vst2::kVstProcessLevelRealtime;
    // On "automate", hand the value straight back through setParameter, as
    // some hosts do.
    bool echoAutomation = false;
    // Runs on "automate" (after the echo), on the thread that sent it.
    std::function<void(int32_t index, float value)> onAutomate;
    std::vector<Call> calls;
    // Copies of every block of events sent to the host.
    std::vector<std::vector<Vst2::VstMidiEvent>> sentEvents;

    int32_t CountOf(int32_t opcode) const {
        int32_t n = 0;
        for (const Call& call : calls)
            n += call.opcode == opcode ? 1 : 0;
        return n;
    }

    static NuScriptedVst2Host*& Current() {
        static NuScriptedVst2Host* host = nullptr;
        return host;
    }

    static intptr_t Callback(Vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt) {
        NuScriptedVst2Host* host = Current();
        if (host == nullptr)
            return 0;
        host->calls.push_back(Call{opcode, index, value, opt});
        switch (opcode) {
        case Vst2::audioMasterVersion:
            return host->version;
        case Vst2::audioMasterGetTime:
            return host->giveTime ? reinterpret_cast<intptr_t>(&host->time) : 0;
        case Vst2::audioMasterAutomate:
            if (host->echoAutomation && effect != nullptr)
                effect->setParameter(effect, index, opt);
            if (host->onAutomate)
                host->onAutomate(index, opt);
            return 0;
        case Vst2::audioMasterProcessEvents: {
            Vst2::VstEvents* events = static_cast<Vst2::VstEvents*>(ptr);
            std::vector<Vst2::VstMidiEvent> copy;
            for (int32_t i = 0; events != nullptr && i < events->numEvents; ++i)
                copy.push_back(*reinterpret_cast<const Vst2::VstMidiEvent*>(Vst2::VstEventPointers(events)[i]));
            host->sentEvents.push_back(copy);
            return 1;
        }
        case Vst2::audioMasterSizeWindow:
            return host->sizeWindowAnswer;
        case Vst2::audioMasterGetCurrentProcessLevel:
            return host->processLevel;
        default:
            return 0;
        }
    }
};

// The plug-in behind the adapter in these tests: the test plug-in with a
// few recorded parameters, MIDI input and a state, and a switch that makes
// the operations the adapter calls throw.
class NuVst2StandIn : public NuTestPlugin {
public:
    enum class Fault { kNone, kFramework, kOther };

    explicit NuVst2StandIn(int32_t inputBuses = 1, bool surround = false, int32_t parameters = 3) {
        SetChannelNames(inputBuses, surround);
        for (int32_t i = 0; i < parameters; ++i) {
            values.push_back(0.25);
            names.push_back("Parameter " + std::to_string(i));
        }
        ProductName = NuString("TonalignTest");
        VendorName = NuString("Korvell");
    }

    void Fail() const {
        if (fault == Fault::kFramework)
            throw NuException(NuString("stand-in failure"));
        if (fault == Fault::kOther)
            throw std::runtime_error("stand-in failure");
    }

    int32_t GetVisibleParameterCount() override {
        Fail();
        return static_cast<int32_t>(values.size());
    }
    void SetParameter(int32_t index, double value, bool silent) override {
        Fail();
        sets.emplace_back(index, value);
        values.at(static_cast<size_t>(index)) = value;
        (void)silent;
    }
    double GetParameter(int32_t index) override {
        Fail();
        return values.at(static_cast<size_t>(index));
    }
    NuString GetParameterID(int32_t index) override {
        Fail();
        return NuString::FromNarrow(names.at(static_cast<size_t>(index)).c_str());
    }
    NuString GetParameterValueName(int32_t index) override {
        Fail();
        (void)index;
        return NuString::FromNarrow(displays.empty() ? "0.25" : displays.c_str());
    }
    NuString GetParameterUnitsName(int32_t index) override {
        Fail();
        (void)index;
        return NuString::FromNarrow(units.c_str());
    }
    bool ProcessMIDIEvent(int32_t time, const uint8_t* data) override {
        Fail();
        midiIn.push_back({time, {data[0], data[1], data[2], data[3]}});
        return true;
    }
    void Store(NuStoreContext& context) override {
        Fail();
        ++storeCount;
        if (context.IsSaving()) {
            context.item->SetAttribute(NuString("gain"), NuString::FromDouble(Product().gain, 6));
            context.item->SetAttribute(NuString("first"), NuString::FromDouble(values.empty() ? 0.0 : values[0], 6));
        } else {
            Product().gain = static_cast<float>(context.item->GetAttribute(NuString("gain"), NuString("1")).ToDouble());
            if (!values.empty())
                values[0] = context.item->GetAttribute(NuString("first"), NuString("0")).ToDouble();
        }
    }

    void InitProcessing() override {
        Fail();
        if (failSetUp)
            throw NuException(NuString("set-up failure"));
        NuTestPlugin::InitProcessing();
        // A set-up that fails after it has rebuilt the path.
        if (GetHostInputChannels() == failSetUpForInputs)
            throw NuException(NuString("set-up failure for this channel count"));
    }
    int32_t GetProcessingLatency() override {
        Fail();
        return NuTestPlugin::GetProcessingLatency();
    }

    using NuAudioPlugin::channelsPerBus_;
    using NuAudioPlugin::inputChannelNames_;
    using NuAudioPlugin::playing_;
    using NuAudioPlugin::receivesMIDI_;
    using NuAudioPlugin::sendsMIDI_;

    Fault fault = Fault::kNone;
    bool failSetUp = false;
    int32_t failSetUpForInputs = -2;
    std::vector<double> values;
    std::vector<std::string> names;
    std::string displays;
    std::string units;
    std::vector<std::pair<int32_t, double>> sets;
    struct MidiIn {
        int32_t time;
        uint8_t bytes[4];
    };
    std::vector<MidiIn> midiIn;
    int32_t storeCount = 0;
};

// Every test starts without a module and with its own scripted host; the
// helpers make adapters that are closed through the dispatcher, as hosts do.
class NuVst2AdapterTest : public NuModuleFixture {
protected:
    void SetUp() override {
        NuModuleFixture::SetUp();
        NuScriptedVst2Host::Current() = &host;
    }
    void TearDown() override {
        for (Vst2::AEffect* effect : open_)
            effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
        open_.clear();
        NuScriptedVst2Host::Current() = nullptr;
        NuModuleFixture::TearDown();
    }

    Vst2::NuAudioPluginVSTAdapter* Make(NuVst2StandIn* plugin, bool withHost = true) {
        auto* adapter = new Vst2::NuAudioPluginVSTAdapter(withHost ? &NuScriptedVst2Host::Callback : nullptr,
                                                          plugin, Vst2::FourCharacters('N', 'u', 'T', 's'));
        open_.push_back(adapter->getAeffect());
        return adapter;
    }

    // Closes one adapter now.
    void Close(Vst2::NuAudioPluginVSTAdapter* adapter) {
        Vst2::AEffect* effect = adapter->getAeffect();
        for (size_t i = 0; i < open_.size(); ++i)
            if (open_[i] == effect)
                open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_EQ(effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
    }

    static intptr_t Dispatch(Vst2::AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                             void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    NuScriptedVst2Host host;

private:
    std::vector<Vst2::AEffect*> open_;
};

// A host text buffer with canary bytes after it.
struct NuCanaryBuffer {
    static constexpr size_t kCanary = 32;
    explicit NuCanaryBuffer(size_t size) : size_(size), bytes_(size + kCanary, '\x5A') {}
    char* Data() { return bytes_.data(); }
    std::string Text() const { return std::string(bytes_.data()); }
    bool CanaryIntact() const {
        for (size_t i = size_; i < bytes_.size(); ++i)
            if (bytes_[i] != '\x5A')
                return false;
        return true;
    }

private:
    size_t size_;
    std::vector<char> bytes_;
};
