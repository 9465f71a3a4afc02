#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "audio/biquad_cascade.h"
#include "audio/biquad_section.h"
#include "core/event_target.h"
#include "core/lock.h"
#include "core/relaxed_access.h"
#include "core/string.h"
#include "equalizer/band_automation_adapter.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/band_point.h"
#include "equalizer/band_section_states.h"
#include "equalizer/filter_type.h"
#include "equalizer/pull_point_list.h"
#include "ui/values/value_number.h"

// Frequencies are held as log10 Hz between these.
constexpr double kNuEqualizerFMin = 1.3010299956639813; // log10 20
constexpr double kNuEqualizerFMax = 4.3010299956639813; // log10 20000
constexpr double kNuEqualizerGainRange = 24.0;           // the band graph's y range is +-24 dB
constexpr int32_t kNuEqualizerParametersPerBand = 7;

// The band set of the multi-band equalizer: the band records with their
// defaults, the auto-listen state, the section list the processor builds
// from them and the lock that guards it. Editor members (controls, graphs,
// axis renderers, type images) belong to the editor and are not held here.
//   N  band count (10 or 6); L  1 linear phase, 0 minimum phase.
template <int N, int L, int A3, int A4, typename FilterT, typename TypeT>
class NuEqualizerBase : public NuEventTarget, public NuBandAutomationHost {
public:
    static constexpr int32_t kBandCount = N;
    static constexpr bool kLinearPhase = L != 0;
    static constexpr double kQMax = kLinearPhase ? 10.0 : 20.0;
    static constexpr int32_t kSectionCapacity = kLinearPhase ? 34 * N + 36 : 17 * N + 2;
    // The band that is on in a fresh band set (the middle one).
    static constexpr int32_t kDefaultEnabledBand = N / 2;

    using BandList = NuPullPointList<BandPoint>;

    // The editor's Q value of one band: shows and reads Q while it stores
    // the raw value.
    class NuValueQ : public NuValueNumber<double, double, 0, 0> {
    public:
        explicit NuValueQ(BandPoint& band)
            : NuValueNumber<double, double, 0, 0>(NuValue::ValueRef<double>::Bind(band.q), 0.0, 1.0),
              band_(&band) {
            SetFormat(NuString("{0;.2}"));
        }
        BandPoint& GetBand() const noexcept { return *band_; }

        NuString ValueToText() const override { return FormatNumber(NuQFromRaw(GetValue(), kQMax)); }
        NuContentDataRef GetContentAt(double position) const override {
            return MakeContent(FormatNumber(NuQFromRaw(NumberAt(position), kQMax)));
        }
        bool TextToValue(const NuString& text) override {
            double t = 0.0;
            if (!ReadDecimal(text, t)) return false;
            const double before = GetValue();
            Variable() = NuRawFromLimitedQ(t, kQMax);
            SetDefined();
            Clamp();
            return GetValue() != before;
        }

    private:
        BandPoint* band_;
    };

    NuEqualizerBase() : automationAdapter(*this) {
        bands.SetRanges(kNuEqualizerFMin, kNuEqualizerFMax, -kNuEqualizerGainRange, kNuEqualizerGainRange);
        // The adapter lives with the band set; the plug-in's list must not delete it.
        automationAdapter.owned = false;
        for (auto& s : sections) s.designCount = 0;
        highPass.count = 0;
        lowPass.count = 0;
        ResetBands(false);
    }
    ~NuEqualizerBase() override = default;
    NuEqualizerBase(const NuEqualizerBase&) = delete;
    NuEqualizerBase& operator=(const NuEqualizerBase&) = delete;

    // The rebuild after any band change. Here it designs the global
    // high-pass and low-pass filters, which nothing switches on, so they stay
    // inactive and undesigned.
    void RecomputeFilters() override {}

    int32_t GetBandCount() const override { return N; }
    BandPoint& GetBand(int32_t band) override { return bands[band]; }
    double GetQMax() const override { return kQMax; }
    NuSynchronizer* GetBandFieldLock() override { return lockPointer; }
    bool IsLinearPhase() const override { return kLinearPhase; }
    // The band controls live in the editor, which overrides these; without
    // an editor there is nothing to bring in line.
    void RefreshBandControls() override {}
    void OnBandChanged(int32_t band) override { (void)band; }
    void InvalidateGraph() override {}

    // Releases the IIR states of one channel's section-state block (the
    // edition's section capacity); the seen design counts stay.
    virtual void ReleaseSectionStates(NuBiquadSectionState* states) {
        NuFreeEqualizerBandStates(states, kSectionCapacity);
    }

    // Refills the list with N default bands when `force` is set or the list
    // does not hold exactly N bands.
    void ResetBands(bool force) {
        if (!force && bands.GetCount() == N) return;
        while (bands.GetCount() < N) bands.Add();
        bands.Truncate(N);
        for (int32_t i = 0; i < N; ++i) bands[i] = DefaultBand(i);
    }

    // Band i of a fresh set: spread evenly over the range, the middle one
    // on, shelves at both ends.
    static BandPoint DefaultBand(int32_t i) noexcept {
        BandPoint b;
        b.frequency = kNuEqualizerFMin + (kNuEqualizerFMax - kNuEqualizerFMin) * (i + 1) / (N + 1);
        b.q = DefaultRawQ();
        b.enabled = i == kDefaultEnabledBand ? 1 : 0;
        if (i == 0) b.type = FilterType::LowShelf;
        if (i == N - 1) b.type = FilterType::HighShelf;
        return b;
    }
    BandPoint GetDefaultBand(int32_t band) const override { return DefaultBand(band); }

    static double DefaultRawQ() noexcept { return NuRawFromQ(0.7071067811865476, kQMax); }
    static double QFromRaw(double raw) noexcept { return NuQFromRaw(raw, kQMax); }

    // The band window's "Invert gain": negates the gain (a result closer to 0
    // than 1e-50 becomes 0.0), then rebuilds.
    void InvertBandGain(BandPoint& band) {
        double g = -band.gain;
        if (std::fabs(g) < 1e-50) g = 0.0;
        band.gain = g;
        RecomputeFilters();
    }
    void RecomputeAndRefresh() { RecomputeFilters(); }

    // Appends the sections of one band with this equalizer's settings; with
    // keys, the key of each added section goes to keys[its index].
    void AddBandSections(const BandPoint& band, int32_t bandIndex, NuBiquadSection* list, int32_t& count,
                         bool applyTwice, int32_t* keys = nullptr) const {
        AddBandSectionsAs(BandExpansion(applyTwice), band, bandIndex, list, count, keys);
    }
    // How this equalizer's settings expand a band.
    NuBandExpansion BandExpansion(bool applyTwice) const noexcept {
        NuBandExpansion how;
        how.sampleRate = sampleRate;
        how.qMax = kQMax;
        how.minimumPhase = !kLinearPhase;
        how.applyTwice = applyTwice;
        how.mode = mode;
        how.depth = depth;
        how.scale = depth;
        how.autoListen = NuLoadRelaxed(bandAutoListen) && autoListenBand >= 0;
        return how;
    }
    // The same expanded as `how` says. A band expanded as it was the last
    // time (into the same list) takes the sections designed then: a host
    // that moves one band rebuilds the lists at the cost of that band.
    void AddBandSectionsAs(const NuBandExpansion& how, const BandPoint& band, int32_t bandIndex, NuBiquadSection* list,
                           int32_t& count, int32_t* keys) const {
        const int32_t start = count;
        const int32_t modeSlot = how.mode > 0 && how.mode < kDesignModes ? how.mode : 0;
        BandDesign* design =
            keys != nullptr && bandIndex >= 0 && bandIndex < N
                ? &designs_[static_cast<size_t>((modeSlot * N + bandIndex) * 2 + (how.applyTwice ? 1 : 0))]
                : nullptr;
        if (design != nullptr && design->Holds(band, how) && start >= 0 && start + design->count <= kSectionCapacity) {
            std::copy(design->sections, design->sections + design->count, list + start);
            std::copy(design->places, design->places + design->count, keys + start);
            count = start + design->count;
            MakeKeys(bandIndex, keys, start, count);
            return;
        }
        if (design != nullptr) design->valid = false;
        try {
            NuAddBandSections(band, how, list, count, kSectionCapacity, keys);
        } catch (...) {
            MakeKeys(bandIndex, keys, start, count);
            throw;
        }
        // (One the list's end cut short would be short wherever it went.)
        if (design != nullptr && count < kSectionCapacity && count - start <= kMaxBandSections) design->Keep(band, how, list + start, keys + start, count - start);
        MakeKeys(bandIndex, keys, start, count);
    }

    BandList bands;
    NuSynchronizer* bandGraphLock = nullptr; // the band graph's copy of the lock pointer
    NuLock lock;

    uint8_t bandAutoListen = 0;
    int32_t autoListenBand = -1;
    uint8_t freeAutoListen = 0;
    double freeAutoListenFrequency = 1000.0;
    double freeAutoListenQ = 0.5;
    const double* displayRange = nullptr; // null: 24 dB

    NuSynchronizer* lockPointer = nullptr;
    int32_t mode = -1;
    uint8_t modeChanged = 0;
    float depth = 1.0f;
    uint8_t bandsActive = 1;
    double sampleRate = 0.0;

    NuBiquadSection sections[kSectionCapacity];
    int32_t sectionCount = 0;

    FilterT highPass;
    FilterT lowPass;
    uint8_t highPassActive = 0;
    uint8_t lowPassActive = 0;

    uint8_t graphRefresh = 0;
    // The host parameters of the bands, with the values last sent to the host.
    NuBandAutomationAdapter automationAdapter;

private:
    // Most sections one band expands into (17 copies, each doubled).
    static constexpr int32_t kMaxBandSections = 34;
    // What one band expanded into, and from what.
    struct BandDesign {
        bool valid = false;
        BandPoint band;
        NuBandExpansion how;
        int32_t count = 0;
        NuBiquadSection sections[kMaxBandSections];
        int32_t places[kMaxBandSections] = {};

        bool Holds(const BandPoint& b, const NuBandExpansion& h) const noexcept {
            // Every field the design reads (NaN never matches: designed again).
            return valid && b.frequency == band.frequency && b.gain == band.gain && b.q == band.q &&
                   b.type == band.type && b.order == band.order && b.harmonicsDepth == band.harmonicsDepth &&
                   b.harmonicsMaxCount == band.harmonicsMaxCount && b.harmonicsSemitones == band.harmonicsSemitones &&
                   b.harmonicsLinear == band.harmonicsLinear &&
                   std::equal(b.harmonicEnabled, b.harmonicEnabled + BandPoint::kHarmonicCount, band.harmonicEnabled) &&
                   h.sampleRate == how.sampleRate && h.qMax == how.qMax && h.minimumPhase == how.minimumPhase &&
                   h.applyTwice == how.applyTwice && h.mode == how.mode && h.depth == how.depth &&
                   h.scale == how.scale && h.autoListen == how.autoListen;
        }
        void Keep(const BandPoint& b, const NuBandExpansion& h, const NuBiquadSection* list, const int32_t* placesOf,
                  int32_t n) noexcept {
            band = b;
            how = h;
            count = n;
            std::copy(list, list + n, sections);
            std::copy(placesOf, placesOf + n, places);
            valid = true;
        }
    };
    // Per mode and band, its expansion into a list run once and into one
    // run twice: a switch between modes designs no band again.
    static constexpr int32_t kDesignModes = kLinearPhase ? 3 : 1;
    std::unique_ptr<BandDesign[]> designs_{new BandDesign[2 * N * kDesignModes]};

    static void MakeKeys(int32_t bandIndex, int32_t* keys, int32_t from, int32_t to) noexcept {
        if (keys == nullptr) return;
        for (int32_t i = from; i < to; ++i) keys[i] = NuBandSectionKey(bandIndex, keys[i]);
    }
};
