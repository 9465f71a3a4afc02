/*
 * Implements a small plug-in with predictable output and failures that can be switched on. The
 * parameter values live in one array of atomics, which the adapter, Store and Process share, so a
 * change from a host call, a loaded state or a test reaches the sound with the next block. The
 * virtual overrides first call MaybeFail, which throws if FailIn named that operation, and then do
 * their work or pass on to NuAudioPlugin. InitProcessing has to run before Process, as it fills
 * the delay lines.
 */
#include "tests/plugin/host/test_library/stand_in_plugin.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "io/xml_item.h"

namespace {

// These tables are indexed by the Parameter enum. The names also serve as attribute names in
// Store, so a renamed parameter no longer finds its value in an older state and falls back to its
// default.
const char* const kNames[NuStandInPlugin::kParameterCount] = {"Gain", "Steps", "Mode", "Switch"};
const char* const kModeNames[NuStandInPlugin::kModeCount] = {"Low", "Mid", "High"};
const double kDefaults[NuStandInPlugin::kParameterCount] = {0.25, 0.3, 0.0, 1.0};
const int32_t kTypes[NuStandInPlugin::kParameterCount] = {1, 2, 3, 4};

// NaN fails both comparisons and comes back unchanged, so SetValueDirect tests for it separately.
double Clamp01(double value) noexcept { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }

// Rounds to the nearest step and gives 0 to steps inclusive. With 10 steps, 0.3 gives floor(3.5) =
// 3 and 0.36 gives floor(4.1) = 4.
int32_t Step(double value, int32_t steps) noexcept {
    return static_cast<int32_t>(std::floor(Clamp01(value) * steps + 0.5));
}

}  // namespace

// The four parameters, as one adapter over the plug-in's values.
class NuStandInPlugin::Adapter : public NuAudioPlugin::AutomationAdapter {
public:
    // The adapter keeps a reference to the plug-in and must not be used after it is gone.
    explicit Adapter(NuStandInPlugin& plugin) : plugin_(plugin) {
        count = kParameterCount;
        owner = &plugin;
        name = NuString("StandIn");
    }

    void SetValue(uint32_t index, double value, bool silent) override {
        (void)silent;
        // The flag has no effect because SetValueDirect tells nobody in either case. An index too
        // large for int32_t turns negative in the cast and is rejected by the range check there.
        plugin_.SetValueDirect(static_cast<int32_t>(index), value);
    }
    double GetValue(uint32_t index) override { return plugin_.GetValue(static_cast<int32_t>(index)); }
    NuString GetParameterName(uint32_t index) override {
        return index < kParameterCount ? NuString(kNames[index]) : NuString();
    }
    // Goes through the same conversion as a value that is only asked about, so both give the same
    // text.
    NuString GetValueName(uint32_t index) override { return GetValueNameFrom01(index, GetValue(index)); }
    NuString GetValueNameFrom01(uint32_t index, double value) override {
        switch (index) {
        case kGain:
            return NuString::FromDouble(GainOf(Clamp01(value)), 3);
        case kSteps:
            return NuString::FromInteger(Step(value, kStepCount));
        case kMode:
            // Three names need two steps: 0.2 gives 0 (Low), 0.5 gives 1 (Mid) and 0.8 gives 2
            // (High). The clamp inside Step keeps the index within the table.
            return NuString(kModeNames[Step(value, kModeCount - 1)]);
        case kSwitch:
            return NuString(value >= 0.5 ? "On" : "Off");
        default:
            return NuString();
        }
    }
    NuString GetUnitsName(uint32_t index) override { return NuString(index == kGain ? "x" : ""); }
    int32_t GetType(uint32_t index) override { return index < kParameterCount ? kTypes[index] : 1; }
    double GetDefaultValue(uint32_t index) override { return GetDefault(static_cast<int32_t>(index)); }

private:
    NuStandInPlugin& plugin_;
};

// The atomics have no initial value of their own, so they are stored first, before the adapter
// makes them reachable. Fewer than one input bus is raised to one.
NuStandInPlugin::NuStandInPlugin(int32_t inputBuses) {
    for (int32_t i = 0; i < kParameterCount; ++i)
        values_[i].store(kDefaults[i]);
    SetChannelNames(inputBuses < 1 ? 1 : inputBuses, false);
    ProductName = NuString("TonalignTest");
    VendorName = NuString("Korvell");
    // The editor size a reduced edition's wrapper gives.
    SetEditorSize(kEditorWidth, kEditorHeight);
    AddAutomationAdapter(new Adapter(*this));
    UpdateParameterIndices();
}

NuStandInPlugin::~NuStandInPlugin() = default;

// The name is stored last, so a thread that sees it also sees the matching failure and count. The
// pointer is kept without a copy; pass a literal or a string that outlives the plug-in.
void NuStandInPlugin::FailIn(const char* operation, Failure failure, int32_t times) noexcept {
    failure_.store(static_cast<int32_t>(failure));
    failuresLeft_.store(times);
    failIn_.store(operation);
}

// Compares the text of the names, not their addresses. With times = 2 the first two matching calls
// throw and the third passes; a negative count is never lowered, so the failure goes on until
// FailIn changes it.
void NuStandInPlugin::MaybeFail(const char* operation) const {
    const char* target = failIn_.load();
    if (target == nullptr || std::strcmp(target, operation) != 0)
        return;
    const int32_t left = failuresLeft_.load();
    if (left == 0)
        return;
    if (left > 0)
        failuresLeft_.store(left - 1);
    switch (static_cast<Failure>(failure_.load())) {
    case Failure::kNuException:
        throw NuException(NuString("Injected failure."));
    case Failure::kOther:
        throw std::runtime_error("injected failure");
    case Failure::kNone:
        break;
    }
}

double NuStandInPlugin::GetValue(int32_t index) const noexcept {
    return index >= 0 && index < kParameterCount ? values_[index].load() : 0.0;
}

// NaN and an index out of range leave the old value in place; other values are clamped, so 1.7 is
// stored as 1.0.
void NuStandInPlugin::SetValueDirect(int32_t index, double value) noexcept {
    if (index >= 0 && index < kParameterCount && !std::isnan(value))
        values_[index].store(Clamp01(value));
}

double NuStandInPlugin::GetDefault(int32_t index) noexcept {
    return index >= 0 && index < kParameterCount ? kDefaults[index] : 0.0;
}

void NuStandInPlugin::Store(NuStoreContext& context) {
    MaybeFail("Store");
    if (context.item == nullptr)
        return;
    if (context.IsSaving())
        MaybeFail("StoreSave");
    // As the layer does: the state is read and written under lock A.
    NuScopedLock lock(GetProcessingLock(), kNuWaitForever);
    NuXMLItem& item = *context.item;
    if (context.IsSaving()) {
        for (int32_t i = 0; i < kParameterCount; ++i)
            item.SetAttribute(NuString(kNames[i]), NuString::FromDouble(values_[i].load(), 17));
        item.SetAttribute(NuString("Bypass"), NuString(GetBypass() ? "1" : "0"));
        storeCount_.fetch_add(1);
        return;
    }
    // Missing values go back to their defaults, as a whole state would.
    for (int32_t i = 0; i < kParameterCount; ++i) {
        NuString text;
        // GetCachedAttribute takes no name and answers what this lookup found, so no other lookup
        // may come between the two.
        const bool present = item.HasAttribute(NuString(kNames[i]));
        if (present)
            text = item.GetCachedAttribute();
        SetValueDirect(i, present ? text.ToDouble() : kDefaults[i]);
    }
    // The bypass belongs to the state, as in the editions.
    SetBypass(item.HasAttribute(NuString("Bypass")) && item.GetCachedAttribute() == NuString("1"));
    // Counted before the injected failure, so a load that fails in "StoreLoad" still raises the
    // count and leaves the new values in place.
    loadCount_.fetch_add(1);
    MaybeFail("StoreLoad");
    NuAudioPlugin::Store(context);
}

void NuStandInPlugin::SetParameter(int32_t index, double value, bool silent) {
    // The check comes before the base call, so an injected failure leaves the parameter unchanged.
    MaybeFail("SetParameter");
    NuAudioPlugin::SetParameter(index, value, silent);
}

double NuStandInPlugin::GetParameter(int32_t index) {
    MaybeFail("GetParameter");
    return NuAudioPlugin::GetParameter(index);
}

NuString NuStandInPlugin::GetParameterName(int32_t index) {
    MaybeFail("GetParameterName");
    return NuAudioPlugin::GetParameterName(index);
}

NuString NuStandInPlugin::GetParameterText(int32_t index) {
    MaybeFail("GetParameterText");
    return NuAudioPlugin::GetParameterText(index);
}

NuString NuStandInPlugin::GetParameterValueName(int32_t index) {
    MaybeFail("GetParameterValueName");
    return NuAudioPlugin::GetParameterValueName(index);
}

int32_t NuStandInPlugin::GetVisibleParameterCount() {
    MaybeFail("GetVisibleParameterCount");
    return NuAudioPlugin::GetVisibleParameterCount();
}

void NuStandInPlugin::InitProcessing() {
    MaybeFail("InitProcessing");
    NuAudioPlugin::InitProcessing();
    // The zeros waiting in the queue are the latency. Without the Clear a second set-up would
    // queue 64 more and delay by 128 samples.
    for (auto& line : delays_) {
        line.Clear();
        line.PushZeros(kLatency);
    }
}

int32_t NuStandInPlugin::GetProcessingLatency() {
    MaybeFail("GetProcessingLatency");
    // Must stay the number of zeros InitProcessing queues, or the reported latency and the real
    // one differ.
    return kLatency;
}

void NuStandInPlugin::Process(float** inputs, float** outputs, int32_t sampleCount) {
    MaybeFail("Process");
    // A block that fails by injection is not counted. The gain is read once below, so a change
    // during the block takes effect with the next one.
    processCount_.fetch_add(1);
    const float gain = static_cast<float>(GainOf(values_[kGain].load()));
    const int32_t ins = GetCachedProductInputChannels();
    const int32_t outs = GetCachedProductOutputChannels();
    for (int32_t c = 0; c < outs && c < 8; ++c) {
        float* y = outputs[c];
        // Without an input the channel takes in silence but still runs through its queue, so the
        // last 64 samples come out and the delay stays the same.
        const float* x = c < ins && inputs != nullptr ? inputs[c] : nullptr;
        for (int32_t i = 0; i < sampleCount; ++i) {
            float v = x != nullptr ? x[i] : 0.0f;
            // Pushing before popping keeps the queue at 64 samples between calls, so the sample at
            // position n leaves at n + 64. The input is copied to v before the output is written,
            // so both may be one buffer.
            delays_[c].Push(&v, 1);
            delays_[c].Pop(&v, 1);
            y[i] = v * gain;
        }
    }
}
