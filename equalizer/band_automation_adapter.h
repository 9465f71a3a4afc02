#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "equalizer/band_point.h"
#include "plugin/audio_plugin.h"

// What the band adapter needs of its equalizer: the band records, the
// edition's Q range, and the rebuild and refresh steps after a change.
class NuBandAutomationHost {
public:
    virtual ~NuBandAutomationHost() = default;
    virtual int32_t GetBandCount() const = 0;
    virtual BandPoint& GetBand(int32_t band) = 0;
    // The band as a fresh band set holds it.
    virtual BandPoint GetDefaultBand(int32_t band) const = 0;
    virtual double GetQMax() const = 0;
    virtual bool IsLinearPhase() const = 0;
    virtual void RecomputeFilters() = 0;
    // User-interface thread: the controls of every band.
    virtual void RefreshBandControls() = 0;
    // Brings the editor's controls of one band (type image, enabled groups)
    // in line with its record.
    virtual void OnBandChanged(int32_t band) = 0;
    // The editor's band graph, when it exists.
    virtual void InvalidateGraph() = 0;
    // The lock every reader and writer of the band fields holds: the host
    // writes them from any thread (also the processing thread's parameter
    // ramps) while the editor's controls read and write them. Null: none.
    virtual NuSynchronizer* GetBandFieldLock() { return nullptr; }
};

// The host parameters of the equalizer bands: seven per band, index
// 7 * band + p with p = Enable, Frequency, Gain, Q, Type, Harmonics,
// Harmonics semitones. Sends to the host only values that really changed.
class NuBandAutomationAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    static constexpr int32_t kPerBand = 7;

    explicit NuBandAutomationAdapter(NuBandAutomationHost& equalizer);

    void SetValue(uint32_t index, double value, bool silent) override;
    double GetValue(uint32_t index) override;
    NuString GetParameterName(uint32_t index) override;
    NuString GetValueName(uint32_t index) override;
    NuString GetValueNameFrom01(uint32_t index, double value) override;
    // Reads the texts GetValueNameFrom01 writes (and the bare number, a
    // frequency also in kHz); kNoValue for any other text.
    double ParseValueName(uint32_t index, const NuString& text) override;
    bool IsInterpolated(uint32_t index) override;
    void SetInterpolating(uint32_t index, bool on) override;
    int32_t GetType(uint32_t index) override;
    // The value the band starts with in a new instance.
    double GetDefaultValue(uint32_t index) override;
    void UpdateEditor() override;

    // An editor edit of one band (the band graph's item-changed event).
    void SendBandAutomation(int32_t band);
    void SendBandParameters(int32_t band, int32_t first, int32_t last);
    // A notification with a band index (tag 0) and optionally a parameter
    // index (tag 2); null pointers stand for missing tags.
    void SendChangedBandParameter(const int32_t* band, const int32_t* parameter);
    // After the product reset its processors: only later edits are sent.
    void ResetLastSent();
    double GetLastSent(int32_t index) const { return lastSent_.at(static_cast<size_t>(index)); }

    // The equalizer rebuilt its filters. While a ramp moves the bands
    // silently they are built from the values of that moment, which the
    // ramp then leaves behind.
    void NoteFiltersRebuilt() noexcept;
    // True once, after a ramp that a rebuild met has ended: the filters
    // must be built again from the values the ramp ended at.
    bool TakeStaleFilters() noexcept { return staleFilters_.exchange(false, std::memory_order_acq_rel); }

    // round(8v) limited to 0..8.
    static int32_t TypeFromNormalised(double v) noexcept;

private:
    BandPoint* Band(uint32_t index);
    // The normalised value of parameter p (0 to 6) of a band.
    static double Normalised(const BandPoint& band, uint32_t p) noexcept;
    static double ParseType(const NuString& text);
    void SendIfChanged(int32_t index);

    NuBandAutomationHost* equalizer_;
    std::vector<double> lastSent_;
    // Band parameters ramping now (the processing thread's count).
    std::atomic<int32_t> ramping_{0};
    std::atomic<bool> rebuiltWhileRamping_{false};
    std::atomic<bool> staleFilters_{false};
};
