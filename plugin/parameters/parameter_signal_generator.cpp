/*
 * Translates between the host's 0..1 parameter values and the fields of a signal generator, in six
 * adapter templates over a common base. A host write arrives through the base class's SetValue,
 * which calls WriteValue and then AfterWrite while the locks are held. GetValue undoes the scaling
 * of WriteValue, and GetValueNameFrom01 and ParseValueName convert the same scale to and from
 * text. Edits made in the editor travel the other way: OnEditorChange turns an event into
 * parameter indices and sends their automation. Parameter order is fixed by the switches, tables
 * and index arithmetic here, so the methods of one adapter must change together.
 */
#include "plugin/parameters/parameter_signal_generator.h"

#include <algorithm>
#include <cmath>

#include "core/decimal_text.h"
#include "core/global_objects.h"
#include "core/locale.h"
#include "core/lock.h"
#include "ui/values/value_formats.h"

namespace {

// The number a text starts with; texts that are no (finite) number give 0.
double ParseNumber(const NuString& text) {
    const double t = NuDecimalTextToDouble(text);
    return std::isfinite(t) ? t : 0.0;
}

// Both parsers read percentages. "50" gives 0.5 as unipolar; "-50" as bipolar gives (-0.5 + 1) *
// 0.5 = 0.25. A text without a number becomes 0 first, which is the bottom of a unipolar range but
// the centre, 0.5, of a bipolar one.
double ParseUnipolar(const NuString& text) { return ParseNumber(text) * 0.01; }
double ParseBipolar(const NuString& text) { return (ParseNumber(text) * 0.01 + 1.0) * 0.5; }
// The counterpart of ParseBipolar: 0.25 is shown as the percentage of -0.5.
NuString BipolarFrom01(double v) { return NuFormatPercents(2.0 * v - 1.0); }

// The number is appended as given, so callers with zero-based indices add 1 themselves.
NuString Numbered(const char* prefix, uint32_t n) {
    NuString text(prefix);
    text += NuString::FromInteger(n);
    return text;
}

// A fresh draw of the shared random state, 0..1.
double Draw() noexcept { return NuRandom() / 32767.0; }

}  // namespace

void ParameterSignalGeneratorCommon::AfterWrite(uint32_t index) {
    NuSignalGenerator& g = Object();
    g.Changed = 1;
    g.HarmonicsChanged = HarmonicsChangeFlag(index);
    // No value is waiting on the processing thread at this point, yet the owner is still notified:
    // ApplyPendingValues calls ApplyObjectChanges even when nothing was kept, and the deferred
    // rebuild happens there.
    if (!IsProcessingThread())
        g.ApplyChanges();
    else if (owner != nullptr)
        owner->NoteSpecialValuesPending();
}

// --- Main settings

template <class Base>
double ParameterSignalGeneratorT<Base>::GetValue(uint32_t index) {
    // Object() is reached through this-> because Base is a template parameter, and unqualified
    // names are not looked up in a dependent base class.
    const NuSignalGenerator& g = this->Object();
    switch (index) {
    // The shape is held as a position from 0 to 15, so 7.5 is reported as 0.5; the other three
    // fields are already 0..1.
    case 0: return g.ShapePosition / 15.0;
    case 1: return g.CustomDepth;
    case 2: return g.StepDepth;
    case 3: return g.Smoothness;
    default: return 0.0;
    }
}

template <class Base>
NuString ParameterSignalGeneratorT<Base>::GetParameterName(uint32_t index) {
    // The names follow the case order in GetValue and WriteValue; moving one means moving all
    // three.
    static const char* const kNames[kCount] = {"Shape", "Custom morph", "Step sequencer", "Smoothness"};
    return index < kCount ? NuString(kNames[index]) : NuString();
}

template <class Base>
NuString ParameterSignalGeneratorT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    if (index >= kCount)
        return NuString();
    // The formatter takes the position on the 0..15 scale, hence the multiplication before the
    // call.
    return index == 0 ? NuFormatSignalGeneratorShape(value * 15.0) : NuFormatPercents(value);
}

template <class Base>
double ParameterSignalGeneratorT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= kCount)
        return 0.0;
    // Shape text is read as a number on the 0..15 scale, so "7.5" gives 0.5, while the other
    // parameters are read as percentages.
    return index == 0 ? ParseNumber(text) / 15.0 : ParseUnipolar(text);
}

template <class Base>
void ParameterSignalGeneratorT<Base>::WriteValue(uint32_t index, double value) {
    NuSignalGenerator& g = this->Object();
    switch (index) {
    case 0: g.ShapePosition = value * 15.0; break;
    case 1: g.CustomDepth = value; break;
    case 2: g.StepDepth = value; break;
    case 3: g.Smoothness = value; break;
    default: break;
    }
}

// Changes shape, custom morph and step amount but leaves the smoothness alone. The fields are
// written directly instead of through WriteValue, so AfterWrite does not run; WriteLocked supplies
// the mutex and the notification.
template <class Base>
void ParameterSignalGeneratorT<Base>::Randomize(double amount) {
    this->WriteLocked([&] {
        NuSignalGenerator& g = this->Object();
        // The draw is centred on zero and scaled to at most plus or minus amount around the
        // current shape. From position 9 (0.6) with amount 0.5, a draw of 0.8 adds 0.3 and gives
        // 0.9, which is position 13.5. The clamp on the next line keeps the position within 0..15.
        const double shape = (Draw() - 0.5) * 2.0 * amount + g.ShapePosition / 15.0;
        g.ShapePosition = std::max(0.0, std::min(shape, 1.0)) * 15.0;
        // Replaced by a fresh draw whatever the amount is, unlike the shape, which moves from its
        // current place.
        g.CustomDepth = Draw();
        // Below the full amount the step depth drifts by at most a quarter of amount, for example
        // 0.125 at amount 0.5. At the full amount it is redrawn with a 20th power, which keeps it
        // near zero for most draws: 0.5 gives about 0.000001 and 0.97 about 0.54.
        if (amount < 1.0)
            g.StepDepth += (Draw() - 0.5) * 2.0 * amount * 0.25;
        else
            g.StepDepth = std::pow(Draw(), 20.0);
        // The table has to be computed here because the direct field writes above bypass
        // AfterWrite, which would otherwise trigger the rebuild.
        g.ComputeWaveTable();
    });
}

template <class Base>
void ParameterSignalGeneratorT<Base>::OnEditorChange(int32_t event, int32_t index) {
    (void)index;
    // The event stands for the whole group and not for one control, so all the adapter's
    // parameters are sent and index is not used.
    if (event == kNuGeneratorEventMain)
        this->SendAllAutomation();
}

// --- Step values

template <class Base>
double ParameterSignalGeneratorStepSequencerT<Base>::GetValue(uint32_t index) {
    // Maps -1..1 to 0..1, so a step at 0 reads as 0.5. The division into a valid index and a 0.0
    // fallback keeps the array access in bounds.
    return index < kCount ? (this->Object().StepValues[index] + 1.0) * 0.5 : 0.0;
}

template <class Base>
NuString ParameterSignalGeneratorStepSequencerT<Base>::GetParameterName(uint32_t index) {
    return index < kCount ? Numbered("Value ", index + 1) : NuString();
}

template <class Base>
NuString ParameterSignalGeneratorStepSequencerT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    return index < kCount ? BipolarFrom01(value) : NuString();
}

template <class Base>
double ParameterSignalGeneratorStepSequencerT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    return index < kCount ? ParseBipolar(text) : 0.0;
}

template <class Base>
void ParameterSignalGeneratorStepSequencerT<Base>::WriteValue(uint32_t index, double value) {
    // The inverse of GetValue: 0.75 is stored as 0.5. An index past the last step writes nothing.
    if (index < kCount)
        this->Object().StepValues[index] = static_cast<float>(2.0 * value - 1.0);
}

template <class Base>
void ParameterSignalGeneratorStepSequencerT<Base>::OnEditorChange(int32_t event, int32_t index) {
    // Negative indices are rejected before the cast, which would turn -1 into 4294967295.
    if (event == kNuGeneratorEventStepValue && index >= 0)
        this->SendAutomation(static_cast<uint32_t>(index));
}

// --- Step types

namespace {

// r(v * 37) with halves up, kept inside an int so the byte cast below is
// defined for any host value.
int32_t RoundedType(double v) noexcept {
    // For 0.5 the product is 18.5; the floor is 18 and the fraction reaches 0.5, so the type is
    // 19.
    const double t = v * 37.0;
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // takes the early return.
    if (!(t > -1e9 && t < 1e9))
        return 0;
    const double whole = std::floor(t);
    return static_cast<int32_t>(whole) + (t - whole >= 0.5 ? 1 : 0);
}

// The clamp protects the name lookup from stored bytes above the last type: 200 gets the same name
// as 37.
NuString TypeName(int32_t type) {
    return NuSignalGeneratorStepShapeName(std::max(0, std::min(type, 37)));
}

}  // namespace

template <class Base>
double ParameterSignalGeneratorStepSequencerTypesT<Base>::GetValue(uint32_t index) {
    // Type 19 becomes 19 / 37, about 0.5135. RoundedType turns that back into 19, since rounding
    // absorbs the small error of the division.
    return index < kCount ? this->Object().StepTypes[index] / 37.0 : 0.0;
}

template <class Base>
NuString ParameterSignalGeneratorStepSequencerTypesT<Base>::GetParameterName(uint32_t index) {
    return index < kCount ? Numbered("Shape ", index + 1) : NuString();
}

template <class Base>
NuString ParameterSignalGeneratorStepSequencerTypesT<Base>::GetValueName(uint32_t index) {
    // Names the stored byte directly, where the common version would go through GetValue and round
    // the result back to a type.
    return index < kCount ? TypeName(this->Object().StepTypes[index]) : NuString();
}

template <class Base>
NuString ParameterSignalGeneratorStepSequencerTypesT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    return index < kCount ? TypeName(RoundedType(value)) : NuString();
}

template <class Base>
double ParameterSignalGeneratorStepSequencerTypesT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= kCount)
        return 0.0;
    // Expects a type number and not a shape name. The limit on the next line turns "50", about
    // 1.35 after the division, into 1.0.
    const double t = static_cast<double>(NuGlobalLocale.TextToInteger(text, 10)) / 37.0;
    return std::max(0.0, std::min(t, 1.0));
}

template <class Base>
void ParameterSignalGeneratorStepSequencerTypesT<Base>::WriteValue(uint32_t index, double value) {
    // The step through uint32_t makes taking the low byte well defined for negative results too:
    // -1 is stored as 255. Values in 0..1 give 0..37 and lose nothing.
    if (index < kCount)
        this->Object().StepTypes[index] = static_cast<uint8_t>(static_cast<uint32_t>(RoundedType(value)) & 0xFFu);
}

template <class Base>
void ParameterSignalGeneratorStepSequencerTypesT<Base>::OnEditorChange(int32_t event, int32_t index) {
    // The range is checked first because GetValue answers 0.0 for an index outside the steps,
    // which would look like a real value. The value sent is read back from the generator.
    if (event == kNuGeneratorEventStepType && index >= 0 && static_cast<uint32_t>(index) < kCount)
        this->SendAutomationValueWithChange(static_cast<uint32_t>(index), GetValue(static_cast<uint32_t>(index)));
}

// --- Transformations

namespace {

// The one place that ties a transformation index to its field, used for both reading and writing
// so the two cannot disagree. The result points into g and is null for an index above 3; callers
// rely on that null as their bounds check.
double* TransformationField(NuSignalGenerator& g, uint32_t index) {
    NuSignalGeneratorOperations& o = g.Operations;
    switch (index) {
    case 0: return &o.Phase;
    case 1: return &o.Skew;
    case 2: return &o.FullSkew;
    case 3: return &o.Halve;
    default: return nullptr;
    }
}

}  // namespace

template <class Base>
double ParameterSignalGeneratorTransformationsT<Base>::GetValue(uint32_t index) {
    const double* field = TransformationField(this->Object(), index);
    // A field at -0.5 reads as 0.25, and the untransformed-looking midpoint 0 reads as 0.5.
    return field != nullptr ? (*field + 1.0) * 0.5 : 0.0;
}

template <class Base>
NuString ParameterSignalGeneratorTransformationsT<Base>::GetParameterName(uint32_t index) {
    // Must keep the order of the cases in TransformationField.
    static const char* const kNames[kCount] = {"Phase", "Skew", "Full skew", "Halve"};
    return index < kCount ? NuString(kNames[index]) : NuString();
}

template <class Base>
NuString ParameterSignalGeneratorTransformationsT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    return index < kCount ? BipolarFrom01(value) : NuString();
}

template <class Base>
double ParameterSignalGeneratorTransformationsT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    return index < kCount ? ParseBipolar(text) : 0.0;
}

template <class Base>
void ParameterSignalGeneratorTransformationsT<Base>::WriteValue(uint32_t index, double value) {
    if (double* field = TransformationField(this->Object(), index))
        *field = 2.0 * value - 1.0;
}

template <class Base>
void ParameterSignalGeneratorTransformationsT<Base>::Randomize(double amount) {
    (void)amount;
    // The four fields keep their values whatever the amount is; only the wave table is recomputed,
    // under the mutex, and the change is then announced by WriteLocked.
    this->WriteLocked([&] { this->Object().ComputeWaveTable(); });
}

template <class Base>
void ParameterSignalGeneratorTransformationsT<Base>::OnEditorChange(int32_t event, int32_t index) {
    (void)index;
    // The group event sends all four parameters, while the phase has an event of its own that
    // sends just parameter 0.
    if (event == kNuGeneratorEventTransformations)
        this->SendAllAutomation();
    else if (event == kNuGeneratorEventTransformationPhase)
        this->SendAutomation(0);
}

// --- Shape harmonics

template <class Base>
double ParameterSignalGeneratorShapeHarmonicsT<Base>::GetValue(uint32_t index) {
    if (index >= kCount)
        return 0.0;
    const NuSignalGeneratorOperations& o = this->Object().Operations;
    // Levels and phases alternate: even indices are levels, odd ones phases. Index 5 is the phase
    // at k = 2, which GetParameterName shows as "Phase 3".
    const uint32_t k = index / 2;
    return (index & 1) == 0 ? (o.HarmonicAmounts[k] + 1.0) * 0.5 : o.HarmonicPhases[k];
}

template <class Base>
NuString ParameterSignalGeneratorShapeHarmonicsT<Base>::GetParameterName(uint32_t index) {
    if (index >= kCount)
        return NuString();
    return Numbered((index & 1) == 0 ? "Level " : "Phase ", index / 2 + 1);
}

template <class Base>
NuString ParameterSignalGeneratorShapeHarmonicsT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    if (index >= kCount)
        return NuString();
    // Levels run from -1 to 1 and need a signed percentage; phases are already 0..1.
    return (index & 1) == 0 ? BipolarFrom01(value) : NuFormatPercents(value);
}

template <class Base>
double ParameterSignalGeneratorShapeHarmonicsT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= kCount)
        return 0.0;
    return (index & 1) == 0 ? ParseBipolar(text) : ParseUnipolar(text);
}

template <class Base>
void ParameterSignalGeneratorShapeHarmonicsT<Base>::WriteValue(uint32_t index, double value) {
    if (index >= kCount)
        return;
    // A level of 0.75 is stored as 0.5, and a phase is stored unscaled, mirroring GetValue.
    NuSignalGeneratorOperations& o = this->Object().Operations;
    const uint32_t k = index / 2;
    // Kept at single precision, as the editor shows them.
    if ((index & 1) == 0)
        o.HarmonicAmounts[k] = static_cast<float>(2.0 * value - 1.0);
    else
        o.HarmonicPhases[k] = static_cast<float>(value);
}

template <class Base>
void ParameterSignalGeneratorShapeHarmonicsT<Base>::OnEditorChange(int32_t event, int32_t index) {
    if (index < 0)
        return;
    // Here index counts level and phase pairs, not parameters: pair 2 sends parameter 4 for its
    // level and 5 for its phase.
    if (event == kNuGeneratorEventShapeHarmonicLevel)
        this->SendAutomation(2 * static_cast<uint32_t>(index));
    else if (event == kNuGeneratorEventShapeHarmonicPhase)
        this->SendAutomation(2 * static_cast<uint32_t>(index) + 1);
}

// --- Harmonics synthesis

namespace {

// One row describes a setting completely, so reading, writing, naming and parsing share the same
// range flag. The member pointer lets them reach the field of whichever generator is being edited.
struct HarmonicsSetting {
    const char* name;
    bool bipolar;
    double NuSignalGeneratorHarmonics::*field;
};

// The row number is the parameter index, and there must be kSettingCount rows because the methods
// index the table up to that bound. Reordering rows changes which setting a given parameter index
// addresses.
const HarmonicsSetting kHarmonicsSettings[10] = {
    {"Generator - Harmonicity", true, &NuSignalGeneratorHarmonics::Harmonicity},
    {"Generator - Slope", true, &NuSignalGeneratorHarmonics::Slope},
    {"Generator - Fullness", false, &NuSignalGeneratorHarmonics::Fullness},
    {"Generator - Fundamental minimum", false, &NuSignalGeneratorHarmonics::FundamentalMinimum},
    {"Generator - Sample ratio", false, &NuSignalGeneratorHarmonics::SampleRatio},
    {"Post-processor - Sharpen", true, &NuSignalGeneratorHarmonics::Sharpen},
    {"Post-processor - Noise", false, &NuSignalGeneratorHarmonics::Noise},
    {"Post-processor - Clean", false, &NuSignalGeneratorHarmonics::Clean},
    {"Post-processor - Compress", false, &NuSignalGeneratorHarmonics::Compress},
    {"Post-processor - Harmonize", false, &NuSignalGeneratorHarmonics::Harmonize},
};

}  // namespace

template <class Base>
double ParameterSignalGeneratorHarmonicsT<Base>::GetValue(uint32_t index) {
    const NuSignalGeneratorHarmonics& h = this->Object().Harmonics;
    if (index < kSettingCount) {
        const HarmonicsSetting& s = kHarmonicsSettings[index];
        // The dot binds tighter than .*, so this reads the member of h that s.field selects.
        const double x = h.*s.field;
        return s.bipolar ? (x + 1.0) * 0.5 : x;
    }
    if (index >= kCount)
        return 0.0;
    // After the ten settings, levels and phases alternate. Index 13 is local 3, so k is 1 and the
    // odd remainder selects a phase, named "Harmonics - Phase 2". The last index, 137, reaches k =
    // 63.
    const uint32_t k = (index - kSettingCount) / 2;
    return ((index - kSettingCount) & 1) == 0 ? h.Magnitudes[k] : h.Phases[k];
}

template <class Base>
NuString ParameterSignalGeneratorHarmonicsT<Base>::GetParameterName(uint32_t index) {
    if (index < kSettingCount)
        return NuString(kHarmonicsSettings[index].name);
    if (index >= kCount)
        return NuString();
    const uint32_t local = index - kSettingCount;
    return Numbered((local & 1) == 0 ? "Harmonics - Level " : "Harmonics - Phase ", local / 2 + 1);
}

template <class Base>
NuString ParameterSignalGeneratorHarmonicsT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    if (index >= kCount)
        return NuString();
    // Harmonic levels are 0..1 here, unlike the signed levels of the shape harmonics, so only the
    // settings flagged bipolar get a signed percentage.
    if (index < kSettingCount && kHarmonicsSettings[index].bipolar)
        return BipolarFrom01(value);
    return NuFormatPercents(value);
}

template <class Base>
double ParameterSignalGeneratorHarmonicsT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= kCount)
        return 0.0;
    // Must use the same test as GetValueNameFrom01, or a displayed text would parse back to a
    // different value.
    if (index < kSettingCount && kHarmonicsSettings[index].bipolar)
        return ParseBipolar(text);
    return ParseUnipolar(text);
}

template <class Base>
void ParameterSignalGeneratorHarmonicsT<Base>::WriteValue(uint32_t index, double value) {
    NuSignalGeneratorHarmonics& h = this->Object().Harmonics;
    if (index < kSettingCount) {
        const HarmonicsSetting& s = kHarmonicsSettings[index];
        // Bipolar settings are widened from 0..1 to -1..1, so 0.5 stores 0; the others are stored
        // as they come.
        h.*s.field = s.bipolar ? 2.0 * value - 1.0 : value;
        return;
    }
    if (index >= kCount)
        return;
    const uint32_t k = (index - kSettingCount) / 2;
    if (((index - kSettingCount) & 1) == 0)
        h.Magnitudes[k] = static_cast<float>(value);
    else
        h.Phases[k] = static_cast<float>(value);
}

template <class Base>
void ParameterSignalGeneratorHarmonicsT<Base>::Randomize(double amount) {
    this->WriteLocked([&] {
        NuSignalGenerator& g = this->Object();
        // Passes the address of the by-value parameter, so the caller's variable cannot be changed
        // through it. As in the main adapter's Randomize, AfterWrite is not involved, and the
        // table is computed explicitly as the last step.
        g.Randomize(&amount);
        g.DetectSamplePitch();
        g.ComputeWaveTable();
    });
}

template <class Base>
void ParameterSignalGeneratorHarmonicsT<Base>::OnEditorChange(int32_t event, int32_t index) {
    // One event covers all ten settings. The other two carry a zero-based harmonic number:
    // harmonic 3 sends parameter 2 * 3 + 10 = 16 for its level and 17 for its phase.
    if (event == kNuGeneratorEventGeneratorSettings) {
        for (uint32_t i = 0; i < kSettingCount; ++i)
            this->SendAutomation(i);
    } else if (index >= 0 && event == kNuGeneratorEventHarmonicLevel) {
        this->SendAutomation(2 * static_cast<uint32_t>(index) + kSettingCount);
    } else if (index >= 0 && event == kNuGeneratorEventHarmonicPhase) {
        this->SendAutomation(2 * static_cast<uint32_t>(index) + kSettingCount + 1);
    }
}

// The member templates are defined only in this source file, so other files can link only against
// the instantiations listed here. Using an adapter with a different Base needs another line.
template class ParameterSignalGeneratorT<ParameterSignalGeneratorCommon>;
template class ParameterSignalGeneratorStepSequencerT<ParameterSignalGeneratorCommon>;
template class ParameterSignalGeneratorStepSequencerTypesT<ParameterSignalGeneratorCommon>;
template class ParameterSignalGeneratorTransformationsT<ParameterSignalGeneratorCommon>;
template class ParameterSignalGeneratorShapeHarmonicsT<ParameterSignalGeneratorCommon>;
template class ParameterSignalGeneratorHarmonicsT<ParameterSignalGeneratorCommon>;
