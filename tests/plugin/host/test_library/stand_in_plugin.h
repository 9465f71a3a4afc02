#pragma once

#include <atomic>
#include <cstdint>

#include "audio/array_queue.h"
#include "plugin/audio_plugin.h"

// The plug-in that stands in for the product's wrapper in the test library
// and in the adapter tests: one parameter of every kind, a gain, a fixed
// latency and a Store that writes and reads every parameter and the bypass.
//
// Output = input delayed by kLatency samples, times 2 * "Gain" (at the
// default "Gain" 0.25: kDefaultGain). Main bus stereo in and out, one
// stereo side-chain input (4 inputs at 2 per bus). An empty editor of the
// reduced editions' size.
class NuStandInPlugin : public NuAudioPlugin {
public:
    static constexpr int32_t kLatency = 64;
    static constexpr double kDefaultGain = 0.5;
    static constexpr int32_t kEditorWidth = 650;
    static constexpr int32_t kEditorHeight = 400;
    // Global parameter indices.
    enum Parameter : int32_t { kGain = 0, kSteps = 1, kMode = 2, kSwitch = 3, kParameterCount = 4 };
    static constexpr int32_t kStepCount = 10;
    static constexpr int32_t kModeCount = 3;

    // How an injected failure leaves an operation.
    enum class Failure : int32_t { kNone, kNuException, kOther };

    // inputBuses: 1 for stereo in, 2 adds the side-chain.
    explicit NuStandInPlugin(int32_t inputBuses = 2);
    ~NuStandInPlugin() override;

    // The next `times` calls (-1: every call) of the named operation end in
    // the failure; a null name stops failing. Operations: the overrides
    // below by name, and "StoreSave" / "StoreLoad" for Store in one
    // direction ("StoreLoad" fails after the values were applied).
    void FailIn(const char* operation, Failure failure, int32_t times = -1) noexcept;

    double GetValue(int32_t index) const noexcept;
    // Silent: no host, no editor is told.
    void SetValueDirect(int32_t index, double value) noexcept;
    static double GetDefault(int32_t index) noexcept;
    // The linear gain of a "Gain" value.
    static double GainOf(double value) noexcept { return 2.0 * value; }

    int32_t GetStoreCount() const noexcept { return storeCount_.load(); }
    int32_t GetLoadCount() const noexcept { return loadCount_.load(); }
    int32_t GetProcessCount() const noexcept { return processCount_.load(); }

    // --- Overrides.
    void Store(NuStoreContext& context) override;
    void SetParameter(int32_t index, double value, bool silent = false) override;
    double GetParameter(int32_t index) override;
    NuString GetParameterName(int32_t index) override;
    NuString GetParameterText(int32_t index) override;
    NuString GetParameterValueName(int32_t index) override;
    int32_t GetVisibleParameterCount() override;
    void InitProcessing() override;
    int32_t GetProcessingLatency() override;
    void Process(float** inputs, float** outputs, int32_t sampleCount) override;

private:
    class Adapter;

    void MaybeFail(const char* operation) const;

    std::atomic<double> values_[kParameterCount];
    std::atomic<int32_t> storeCount_{0};
    std::atomic<int32_t> loadCount_{0};
    std::atomic<int32_t> processCount_{0};
    std::atomic<const char*> failIn_{nullptr};
    std::atomic<int32_t> failure_{0};
    mutable std::atomic<int32_t> failuresLeft_{0};
    NuArrayQueue<float> delays_[8];
};
