/*
 * Presents the bands' settings as a flat run of normalised 0..1 parameters and converts between
 * those values, the bands' own units and text. A flat index splits into a band (index / kPerBand)
 * and a parameter (index % kPerBand), and the switches here share one parameter order. Values come
 * in through SetValue; edits go out through SendBandParameters, which compares them with
 * lastSent_. Live band fields are read and written under the band field lock, while texts and
 * filters are made outside it.
 */
#include "equalizer/band_automation_adapter.h"

#include <cmath>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "core/lock.h"
#include "core/relaxed_access.h"
#include "core/string_format.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/equalizer_base.h"
#include "plugin/parameters/join_with_dash.h"
#include "plugin/parameters/parameter_leaves.h"
#include "ui/values/value_formats.h"

namespace {

// Indexed by index % kPerBand in the order of the switches below; the trailing space separates the
// band number.
const char* const kParameterNames[NuBandAutomationAdapter::kPerBand] = {
    "Enable ", "Frequency ", "Gain ", "Q ", "Type ", "Harmonics ", "Harmonics semitones "};

constexpr double kFRange = kNuEqualizerFMax - kNuEqualizerFMin;

double Limit01(double v) noexcept {
    // Written as a negation so that NaN also becomes 0.
    if (!(v >= 0.0))
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}

NuString Formatted(const char* pattern, double value) {
    NuStringFormat format{NuString(pattern)};
    format.AddDouble(value);
    return format.ToString();
}

}  // namespace

NuBandAutomationAdapter::NuBandAutomationAdapter(NuBandAutomationHost& equalizer) : equalizer_(&equalizer) {
    const int32_t bands = equalizer.GetBandCount();
    count = static_cast<uint32_t>(bands > 0 ? bands * kPerBand : 0);
    // No parameter maps to -1, so every first edit is sent.
    lastSent_.assign(count, -1.0);
}

// Rounds v * 8 to the nearest type, halves upwards: 0.3 gives 2.4 and type 2, 0.0625 gives 0.5 and
// type 1. The limits come before the cast because converting an out-of-range double to an integer
// is undefined.
int32_t NuBandAutomationAdapter::TypeFromNormalised(double v) noexcept {
    const double x = v * 8.0;
    if (!(x == x))
        return 0;
    const double whole = std::floor(x);
    double type = x - whole >= 0.5 ? whole + 1.0 : whole;
    if (type < 0.0)
        type = 0.0;
    if (type > 8.0)
        type = 8.0;
    return static_cast<int32_t>(type);
}

// Null for an index without a band. count is fixed at construction, so the equalizer's present
// band count is checked as well.
BandPoint* NuBandAutomationAdapter::Band(uint32_t index) {
    if (index >= count)
        return nullptr;
    const int32_t band = static_cast<int32_t>(index / kPerBand);
    if (band >= equalizer_->GetBandCount())
        return nullptr;
    return &equalizer_->GetBand(band);
}

// Maps the limited value to the band's own unit: gain 0.75 gives 0.75 * 48 - 24 = 12 dB.
// Normalised is the inverse, so a changed range has to be changed there and in the text functions
// too. A silent call stores the field and leaves filters and editor alone.
void NuBandAutomationAdapter::SetValue(uint32_t index, double value, bool silent) {
    BandPoint* band = Band(index);
    if (band == nullptr)
        return;
    // A host may send anything; outside 0..1 the bands would leave their ranges.
    const double v = Limit01(value);
    {
        // The inner block releases the lock before RecomputeFilters and the owner are called.
        NuLocker fields(equalizer_->GetBandFieldLock(), kNuWaitForever);
        switch (index % kPerBand) {
        // The band table's switch reads this byte without the field lock.
        case 0: NuStoreRelaxed(band->enabled, static_cast<uint8_t>(v >= 0.5 ? 1 : 0)); break;
        // The band holds log10 of the frequency, so equal steps of v are equal frequency ratios.
        case 1: band->frequency = kNuEqualizerFMin + v * kFRange; break;
        case 2: band->gain = v * 48.0 - 24.0; break;
        case 3: band->q = v; break;
        case 4: band->type = TypeFromNormalised(v); break;
        case 5: band->harmonicsDepth = v * 2.0 - 1.0; break;
        default: band->harmonicsSemitones = v * 47.0 + 1.0; break;
        }
    }
    if (silent)
        return;
    equalizer_->RecomputeFilters();
    if (owner != nullptr)
        owner->NeedUpdateEditor(this);
}

// Inline: read for every band parameter in every block.
inline double NuBandAutomationAdapter::Normalised(const BandPoint& band, uint32_t p) noexcept {
    switch (p) {
    case 0: return band.enabled != 0 ? 1.0 : 0.0;
    case 1: return (band.frequency - kNuEqualizerFMin) / kFRange;
    case 2: return (band.gain + 24.0) * 0.020833333333333332;
    // The factor is 1 / 48; the one for the semitones below is 1 / 47.
    case 3: return band.q;
    case 4: return band.type * 0.125;
    case 5: return (band.harmonicsDepth + 1.0) * 0.5;
    default: return (band.harmonicsSemitones - 1.0) * 0.02127659574468085;
    }
}

double NuBandAutomationAdapter::GetValue(uint32_t index) {
    BandPoint* band = Band(index);
    if (band == nullptr)
        return 0.0;
    NuLocker fields(equalizer_->GetBandFieldLock(), kNuWaitForever);
    return Normalised(*band, index % kPerBand);
}

double NuBandAutomationAdapter::GetDefaultValue(uint32_t index) {
    if (index >= count)
        return 0.0;
    return Normalised(equalizer_->GetDefaultBand(static_cast<int32_t>(index / kPerBand)), index % kPerBand);
}

NuString NuBandAutomationAdapter::GetParameterName(uint32_t index) {
    if (index >= count)
        return NuString();
    const NuString number = NuString::FromInteger(index / kPerBand + 1, 10, 0, u'0');
    return NuJoinWithDash(NuString::ConcatText("Equalizer band ", number),
                          NuString::ConcatText(kParameterNames[index % kPerBand], number));
}

NuString NuBandAutomationAdapter::GetValueName(uint32_t index) {
    BandPoint* shared = Band(index);
    if (shared == nullptr)
        return NuString();
    // A host reads the texts from its own thread while blocks change the band.
    BandPoint copy;
    {
        NuLocker fields(equalizer_->GetBandFieldLock(), kNuWaitForever);
        // The text is made from the copy after the lock is released, so string work does not hold
        // up a thread waiting for it.
        copy = *shared;
    }
    const BandPoint* band = &copy;
    const double qMax = equalizer_->GetQMax();
    switch (index % kPerBand) {
    case 0: return NuString(band->enabled != 0 ? "On" : "Off");
    case 1: return NuFormatFrequencyFromLog10(band->frequency);
    case 2: return Formatted("{+0.2} dB", band->gain);
    case 3: return NuString::FromDouble(NuQFromRaw(band->q, qMax), 6);
    case 4: {
        const int32_t multiplier = equalizer_->IsLinearPhase() ? 2 * band->order + 2 : band->order + 1;
        return NuFormatFilterTypeAndSlope(band->type, multiplier, NuString(" "));
    }
    case 5: return NuFormatPercents(band->harmonicsDepth);
    default: return Formatted("{0.02}", band->harmonicsSemitones);
    }
}

// Names a value without reading the band, so a type is shown with multiplier 1 whatever the band's
// order; ParseType compares with these same texts.
NuString NuBandAutomationAdapter::GetValueNameFrom01(uint32_t index, double v) {
    if (index >= count)
        return NuString();
    switch (index % kPerBand) {
    case 0: return NuString(v >= 0.5 ? "On" : "Off");
    case 1: return NuFormatFrequencyFromLog10(kNuEqualizerFMin + v * kFRange);
    case 2: return Formatted("{+0.2} dB", 48.0 * v - 24.0);
    case 3: return NuString::FromDouble(NuQFromRaw(v, equalizer_->GetQMax()), 6);
    case 4: return NuFormatFilterTypeAndSlope(TypeFromNormalised(v), 1, NuString(" "));
    case 5: return NuFormatPercents(2.0 * v - 1.0);
    default: return Formatted("{0.02}", 47.0 * v + 1.0);
    }
}

// Turns typed text into a 0..1 value, or kNoValue when it cannot be read. Readable numbers beyond
// a range are limited: 30 dB gives 54 / 48, so 1.
double NuBandAutomationAdapter::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= count)
        return kNoValue;
    const uint32_t p = index % kPerBand;
    if (p == 0)
        return NuParameterTexts::ParseOnOff(text);
    if (p == 4)
        return ParseType(text);
    double number = 0.0;
    switch (p) {
    case 1:
        // A bare number is in Hz.
        if (!NuReadDecimalText(text, number, NuString("Hz"))) {
            if (!NuReadDecimalText(text, number, NuString("kHz")))
                return kNoValue;
            number *= 1000.0;
        }
        // Zero and negative numbers have no usable logarithm; the negated test also refuses NaN.
        if (!(number > 0.0))
            return kNoValue;
        return Limit01((std::log10(number) - kNuEqualizerFMin) / kFRange);
    case 2:
        if (!NuReadDecimalText(text, number, NuString("dB")))
            return kNoValue;
        return Limit01((number + 24.0) / 48.0);
    case 3:
        if (!NuReadDecimalText(text, number))
            return kNoValue;
        // Limited before the mapping: the fourth power folds a Q above Qmax back.
        return Limit01(NuRawFromLimitedQ(number, equalizer_->GetQMax()));
    case 5:
        if (!NuReadDecimalText(text, number, NuString("%")))
            return kNoValue;
        return Limit01((number * 0.01 + 1.0) / 2.0);
    default:
        if (!NuReadDecimalText(text, number))
            return kNoValue;
        return Limit01((number - 1.0) / 47.0);
    }
}

double NuBandAutomationAdapter::ParseType(const NuString& text) {
    NuString typed(text);
    typed.Trim();
    // The texts GetValueNameFrom01 writes first, then the names alone
    // ("Low-pass" is the first of the two low-passes).
    for (const bool withSlope : {true, false})
        for (int32_t type = 0; type <= 8; ++type) {
            NuString name = NuFormatFilterTypeAndSlope(type, 1, NuString(" "));
            if (!withSlope) {
                const int32_t slope = name.FindNoCase(NuString(" ("), 0);
                // A name without a slope was already compared in the first pass.
                if (slope < 0)
                    continue;
                name = name.SubString(0, slope);
            }
            if (NuGlobalLocale.CompareNoCase(typed, 0, name, 0, 2147483647) == 0)
                return type * 0.125;
        }
    return kNoValue;
}

// On/off and type are choices, so the values between two of them have no meaning for a ramp.
bool NuBandAutomationAdapter::IsInterpolated(uint32_t index) {
    const uint32_t p = index % kPerBand;
    return index < count && p != 0 && p != 4;
}

// Counts the ramps under way; when the last one ends and filters were rebuilt meanwhile,
// staleFilters_ is raised. With two ramps, the first end gets 2 from fetch_sub and stops there;
// the second gets 1 and goes on to take and clear the rebuilt flag. An end that finds the count at
// 0 is ignored.
void NuBandAutomationAdapter::SetInterpolating(uint32_t index, bool on) {
    if (index >= count)
        return;
    if (on) {
        ramping_.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    if (ramping_.load(std::memory_order_acquire) > 0 && ramping_.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
        rebuiltWhileRamping_.exchange(false, std::memory_order_acq_rel))
        staleFilters_.store(true, std::memory_order_release);
}

void NuBandAutomationAdapter::NoteFiltersRebuilt() noexcept {
    if (ramping_.load(std::memory_order_acquire) > 0)
        rebuiltWhileRamping_.store(true, std::memory_order_release);
}

int32_t NuBandAutomationAdapter::GetType(uint32_t index) {
    (void)index;
    return 1;
}

void NuBandAutomationAdapter::UpdateEditor() {
    equalizer_->RefreshBandControls();
}

// Dereferences owner without a test; SendBandParameters makes that test first.
void NuBandAutomationAdapter::SendIfChanged(int32_t index) {
    const double v = GetValue(static_cast<uint32_t>(index));
    double& last = lastSent_[static_cast<size_t>(index)];
    const double difference = last - v;
    if (difference < 1e-50 && difference > -1e-50)
        return;
    // Stored before the call, so a nested call for the same unchanged value sends nothing.
    last = v;
    owner->SendAutomationToHost(static_cast<int32_t>(firstIndex) + index, v);
}

// Sends what changed among parameters first to last, both included and limited to the band's own:
// band 2 with 0..6 covers indices 14 to 20 at seven per band.
void NuBandAutomationAdapter::SendBandParameters(int32_t band, int32_t first, int32_t last) {
    if (owner == nullptr || first > last || band < 0 || band >= equalizer_->GetBandCount())
        return;
    if (first < 0)
        first = 0;
    if (last > kPerBand - 1)
        last = kPerBand - 1;
    for (int32_t p = first; p <= last; ++p)
        SendIfChanged(band * kPerBand + p);
}

void NuBandAutomationAdapter::SendBandAutomation(int32_t band) {
    if (band < 0 || band >= equalizer_->GetBandCount())
        return;
    SendBandParameters(band, 0, kPerBand - 1);
    equalizer_->RecomputeFilters();
    equalizer_->OnBandChanged(band);
}

// A null band does nothing, and a null parameter stands for the whole band. The filters are
// recomputed and the graph invalidated even when no value differed.
void NuBandAutomationAdapter::SendChangedBandParameter(const int32_t* band, const int32_t* parameter) {
    if (band == nullptr)
        return;
    if (parameter == nullptr)
        SendBandParameters(*band, 0, kPerBand - 1);
    else
        SendBandParameters(*band, *parameter, *parameter);
    equalizer_->RecomputeFilters();
    equalizer_->InvalidateGraph();
}

// Takes the present values as already sent, so that later sends pass on just what differs from
// them.
void NuBandAutomationAdapter::ResetLastSent() {
    for (uint32_t i = 0; i < count; ++i)
        lastSent_[i] = GetValue(i);
}
