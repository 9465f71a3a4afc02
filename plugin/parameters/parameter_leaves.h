/*
 * Converts between the 0 to 1 positions used by the adapter interface and the plain values of a
 * definition, and between both and their texts. A write stores the plain value first and calls
 * NotifyChanged last, so whoever is told can already read the new value. Where a definition has a
 * text function, previews and parsing run it on a copy, which leaves the live value alone. Float
 * and integer parameters also keep a second, smoothed value that SetInterpolating prepares and
 * SetValue feeds while a ramp runs.
 */
#pragma once

#include <cmath>
#include <limits>

#include "core/locale.h"
#include "core/relaxed_access.h"
#include "core/string_format.h"
#include "plugin/parameters/parameter_base.h"
#include "plugin/parameters/parameter_mapping.h"

// The five leaves over a definition. Base provides Definition() and
// NotifyChanged(silent); the index argument is ignored (one parameter each).
// SetValue never clamps: the format adapters clamp host values. The fields
// are relaxed values (the host, the editor and the processing share them).

namespace NuParameterTexts {
NuString OnOff(bool on);
// The value name at an index; a null entry or an index outside the table
// gives the empty text.
NuString ValueName(const NuPluginParameterDefinition& definition, int32_t index);
// The first value name equal to the text (case and accents ignored), or -1.
int32_t FindValueName(const NuPluginParameterDefinition& definition, const NuString& text);
// The plain value is passed apart from the definition, so a value that is only being previewed can
// be formatted without storing it.
NuString FloatText(const NuPluginParameterDefinition& definition, double plain);
NuString IntegerText(const NuPluginParameterDefinition& definition, int32_t plain);
// A typed number in the definition's text form: the number alone or with
// the unit its format writes after it ("+12.00 dB"). False for anything
// else; plain stays untouched then.
bool ReadNumber(const NuPluginParameterDefinition& definition, const NuString& text, double& plain);
// "On" / "Off" (case ignored) or a number, as 1 or 0; kNoValue for any
// other text.
double ParseOnOff(const NuString& text);
}  // namespace NuParameterTexts

// A continuous value with a response curve. The curve bends the position before the range is laid
// over it, and Normalise takes the same two steps in reverse.
template <typename Base>
class ParameterFloatT : public Base {
public:
    void SetValue(uint32_t, double v, bool silent) override {
        NuPluginParameterDefinition& d = this->Definition();
        // With a range of -24 to 24, a position that the curve turns into 0.75 gives -24 + 48 *
        // 0.75 = 12.
        const double plain = d.minimum + (d.maximum - d.minimum) * NuParameterMapping::ApplyCurve(v, d.curve);
        const bool interpolating = (d.flags & NuPluginParameterDefinition::kFlagInterpolating) != 0;
        // While a ramp runs only its own (silent) steps go to the smoothed
        // value; any other change is an edit, which the ramp then keeps.
        if (!interpolating || !silent)
            d.value = plain;
        // An edit during a ramp sets both values, a silent ramp step sets this one alone.
        if (interpolating)
            d.interpolatedValue = plain;
        this->NotifyChanged(silent);
    }
    // Reports the stored value even during a ramp, so the smoothed steps do not show up here.
    double GetValue(uint32_t) override { return Normalise(this->Definition(), this->Definition().value); }
    NuString GetValueName(uint32_t) override {
        NuPluginParameterDefinition& d = this->Definition();
        if (d.textFunction != nullptr) {
            NuString result;
            d.textFunction(result, d, NuString());
            return result;
        }
        return NuParameterTexts::FloatText(d, d.value);
    }
    NuString GetValueNameFrom01(uint32_t, double v) override {
        const NuPluginParameterDefinition& d = this->Definition();
        const double plain = d.minimum + (d.maximum - d.minimum) * NuParameterMapping::ApplyCurve(v, d.curve);
        if (d.textFunction != nullptr) {
            // The text function reads its value from the definition it is given, so the previewed
            // value has to be placed in a copy.
            NuPluginParameterDefinition copy(d);
            copy.value = plain;
            NuString result;
            d.textFunction(result, copy, NuString());
            return result;
        }
        return NuParameterTexts::FloatText(d, plain);
    }
    double ParseValueName(uint32_t, const NuString& text) override {
        const NuPluginParameterDefinition& d = this->Definition();
        double plain = Base::kNoValue;
        if (d.textFunction != nullptr) {
            // A text function leaves the value alone for a text it cannot read.
            NuPluginParameterDefinition copy(d);
            copy.value = Base::kNoValue;
            NuString ignored;
            d.textFunction(ignored, copy, text);
            // Whatever the function left in the copy is taken as the plain value; the finite test
            // below keeps an infinity or NaN out of Normalise.
            plain = copy.value;
        } else if (!NuParameterTexts::ReadNumber(d, text, plain)) {
            return Base::kNoValue;
        }
        // The result is not limited to 0..1: typing 36 for a range of -24 to 24 gives 60 / 48 =
        // 1.25 before the inverse curve.
        return std::isfinite(plain) ? Normalise(d, plain) : Base::kNoValue;
    }
    bool IsInterpolated(uint32_t) override {
        return (this->Definition().flags & NuPluginParameterDefinition::kFlagInterpolatable) != 0;
    }
    void SetInterpolating(uint32_t, bool on) override {
        NuPluginParameterDefinition& d = this->Definition();
        // Done for both start and stop: a ramp begins at the stored value, and ending one drops
        // its last step in favour of that value.
        d.interpolatedValue = d.value;
        if (on)
            d.flags |= NuPluginParameterDefinition::kFlagInterpolating;
        else
            d.flags &= static_cast<uint8_t>(~NuPluginParameterDefinition::kFlagInterpolating);
    }
    int32_t GetType(uint32_t) override { return 1; }
    double GetDefaultValue(uint32_t) override { return Normalise(this->Definition(), this->Definition().defaultValue); }

private:
    // The range must not be empty, since its width is the divisor.
    static double Normalise(const NuPluginParameterDefinition& d, double plain) {
        return NuParameterMapping::InverseCurve((plain - d.minimum) / (d.maximum - d.minimum), d.curve);
    }
};

// A whole number with a straight mapping and no curve. Ramps follow the same two-value scheme as
// the float leaf, with each step rounded to an integer.
template <typename Base>
class ParameterIntT : public Base {
public:
    void SetValue(uint32_t, double v, bool silent) override {
        NuPluginParameterDefinition& d = this->Definition();
        const int32_t plain = Plain(d, v);
        const bool interpolating = (d.flags & NuPluginParameterDefinition::kFlagInterpolating) != 0;
        // Outside a ramp every change is stored; within one, only a change that is not silent is.
        if (!interpolating || !silent)
            d.intValue = plain;
        if (interpolating)
            d.intInterpolated = plain;
        this->NotifyChanged(silent);
    }
    double GetValue(uint32_t) override { return Normalise(this->Definition(), this->Definition().intValue); }
    NuString GetValueName(uint32_t) override {
        NuPluginParameterDefinition& d = this->Definition();
        if (d.textFunction != nullptr) {
            NuString result;
            d.textFunction(result, d, NuString());
            return result;
        }
        return NuParameterTexts::IntegerText(d, d.intValue);
    }
    NuString GetValueNameFrom01(uint32_t, double v) override {
        const NuPluginParameterDefinition& d = this->Definition();
        // Rounded exactly as SetValue does it, so the preview names the value that would be
        // stored: 0.26 in a range of 0 to 10 is 2.6 and shows 3.
        const int32_t plain = Plain(d, v);
        if (d.textFunction != nullptr) {
            NuPluginParameterDefinition copy(d);
            copy.intValue = plain;
            NuString result;
            d.textFunction(result, copy, NuString());
            return result;
        }
        return NuParameterTexts::IntegerText(d, plain);
    }
    double ParseValueName(uint32_t, const NuString& text) override {
        const NuPluginParameterDefinition& d = this->Definition();
        double plain = 0.0;
        if (d.textFunction != nullptr) {
            // The lowest integer marks a text the function could not read.
            constexpr int32_t kUnread = std::numeric_limits<int32_t>::min();
            NuPluginParameterDefinition copy(d);
            copy.intValue = kUnread;
            NuString ignored;
            d.textFunction(ignored, copy, text);
            // A function that really returned the lowest int32 would be taken as unread, so that
            // number cannot be entered through a text function.
            if (copy.intValue == kUnread)
                return Base::kNoValue;
            plain = copy.intValue;
        } else if (NuParameterTexts::ReadNumber(d, text, plain) && std::fabs(plain) < 2147483647.0) {
            // The magnitude test in the condition keeps the rounded number within int32. A typed
            // 3.5 becomes 4 before it is normalised, so the returned position belongs to a whole
            // value.
            plain = NuParameterMapping::RoundHalfUp(plain);
        } else {
            return Base::kNoValue;
        }
        return Normalise(d, plain);
    }
    bool IsInterpolated(uint32_t) override {
        return (this->Definition().flags & NuPluginParameterDefinition::kFlagInterpolatable) != 0;
    }
    void SetInterpolating(uint32_t, bool on) override {
        NuPluginParameterDefinition& d = this->Definition();
        // Same rule as for floats: the smoothed value restarts from the stored one whenever
        // ramping is switched on or off.
        d.intInterpolated = d.intValue;
        if (on)
            d.flags |= NuPluginParameterDefinition::kFlagInterpolating;
        else
            d.flags &= static_cast<uint8_t>(~NuPluginParameterDefinition::kFlagInterpolating);
    }
    int32_t GetType(uint32_t) override { return 2; }
    double GetDefaultValue(uint32_t) override { return Normalise(this->Definition(), this->Definition().intDefault); }

private:
    // The limits are widened to double first, so the width of a very large range cannot overflow.
    // For 1 to 5, v = 0.6 gives 3.4 and stores 3, while v = 0.625 gives 3.5 and stores 4.
    static int32_t Plain(const NuPluginParameterDefinition& d, double v) {
        const double minimum = d.intMinimum;
        const double maximum = d.intMaximum;
        return NuParameterMapping::ToInt32(NuParameterMapping::RoundHalfUp(minimum + (maximum - minimum) * v));
    }
    // Takes a double so that one function serves the stored value, the default and a parsed
    // number.
    static double Normalise(const NuPluginParameterDefinition& d, double plain) {
        const double minimum = d.intMinimum;
        const double maximum = d.intMaximum;
        return (plain - minimum) / (maximum - minimum);
    }
};

// A choice from a list of named values. It has no smoothed value, so a silent change is stored
// like any other and only the notification differs.
template <typename Base>
class ParameterEnumT : public Base {
public:
    void SetValue(uint32_t, double v, bool silent) override {
        NuPluginParameterDefinition& d = this->Definition();
        d.valueIndex = Index(d, v);
        this->NotifyChanged(silent);
    }
    double GetValue(uint32_t) override {
        const NuPluginParameterDefinition& d = this->Definition();
        // Spreads the entries evenly from 0 to 1: with 4 values, index 1 reads as 1/3. Index maps
        // that back to 1, because 4 / 3 - 0.5 is about 0.83 and rounds up.
        return static_cast<double>(d.valueIndex) / static_cast<double>(d.valueCount - 1);
    }
    NuString GetValueName(uint32_t) override {
        NuPluginParameterDefinition& d = this->Definition();
        if (d.textFunction != nullptr) {
            NuString result;
            d.textFunction(result, d, NuString());
            return result;
        }
        return NuParameterTexts::ValueName(d, d.valueIndex);
    }
    NuString GetValueNameFrom01(uint32_t, double v) override {
        const NuPluginParameterDefinition& d = this->Definition();
        // Goes through the same Index as SetValue, so the preview names the entry that would be
        // chosen.
        const int32_t index = Index(d, v);
        if (d.textFunction != nullptr) {
            NuPluginParameterDefinition copy(d);
            copy.valueIndex = index;
            NuString result;
            d.textFunction(result, copy, NuString());
            return result;
        }
        return NuParameterTexts::ValueName(d, index);
    }
    double ParseValueName(uint32_t, const NuString& text) override {
        const NuPluginParameterDefinition& d = this->Definition();
        const double last = static_cast<double>(d.valueCount - 1);
        if (d.textFunction != nullptr) {
            NuPluginParameterDefinition copy(d);
            // No entry has index -1, so finding it still there means the function did not
            // recognise the text.
            copy.valueIndex = -1;
            NuString ignored;
            d.textFunction(ignored, copy, text);
            const int32_t index = copy.valueIndex;
            // The index comes from the text function, so both ends are checked before it is turned
            // into a position.
            return index < 0 || index >= d.valueCount ? Base::kNoValue : static_cast<double>(index) / last;
        }
        // When two entries share a name the first one wins, so the later one cannot be reached by
        // typing.
        const int32_t found = NuParameterTexts::FindValueName(d, text);
        return found < 0 ? Base::kNoValue : static_cast<double>(found) / last;
    }
    int32_t GetType(uint32_t) override { return 3; }
    double GetDefaultValue(uint32_t) override {
        const NuPluginParameterDefinition& d = this->Definition();
        return static_cast<double>(d.defaultIndex) / static_cast<double>(d.valueCount - 1);
    }

private:
    // Gives each entry an equal share of the range. With 4 values, v = 0.3 becomes 1.2 - 0.5 = 0.7
    // and picks entry 1; v = 1 becomes 3.5, rounds to 4 and is brought back to 3.
    static int32_t Index(const NuPluginParameterDefinition& d, double v) {
        double index = NuParameterMapping::RoundHalfUp(static_cast<double>(d.valueCount) * v - 0.5);
        if (index > d.valueCount - 1)
            index = d.valueCount - 1;
        // Catches a NaN too, and comes after the upper clamp so that an empty list yields 0
        // instead of -1.
        if (!(index >= 0.0))
            index = 0.0;
        return NuParameterMapping::ToInt32(index);
    }
};

// A switch stored in the definition itself. Its texts are the fixed on and off ones; a text
// function in the definition is not consulted.
template <typename Base>
class ParameterBoolT : public Base {
public:
    void SetValue(uint32_t, double v, bool silent) override {
        // One half counts as on, matching the preview in GetValueNameFrom01. A NaN fails the
        // comparison and stores off.
        this->Definition().boolValue = v >= 0.5 ? 1 : 0;
        this->NotifyChanged(silent);
    }
    // Any nonzero byte reads as on, so the result is exactly 0 or 1.
    double GetValue(uint32_t) override { return this->Definition().boolValue != 0 ? 1.0 : 0.0; }
    NuString GetValueName(uint32_t) override { return NuParameterTexts::OnOff(this->Definition().boolValue != 0); }
    NuString GetValueNameFrom01(uint32_t, double v) override { return NuParameterTexts::OnOff(v >= 0.5); }
    double ParseValueName(uint32_t, const NuString& text) override { return NuParameterTexts::ParseOnOff(text); }
    int32_t GetType(uint32_t) override { return 4; }
    // The definition's own start, not the interface's 0.5 (which reads as on).
    double GetDefaultValue(uint32_t) override { return this->Definition().boolDefault != 0 ? 1.0 : 0.0; }
};

// A switch the definition only points to. The pointer may be null, for a group without a switch:
// it then reads as off, and writes store nothing.
template <typename Base>
class ParameterGroupT : public Base {
public:
    void SetValue(uint32_t, double v, bool silent) override {
        // The target is a plain byte, not one of the definition's relaxed fields, so each access
        // names the relaxed helper itself.
        if (uint8_t* on = this->Definition().groupSwitch)
            NuStoreRelaxed(*on, static_cast<uint8_t>(v >= 0.5 ? 1 : 0));
        // Sent even when there is no switch to write.
        this->NotifyChanged(silent);
    }
    double GetValue(uint32_t) override {
        const uint8_t* on = this->Definition().groupSwitch;
        return on != nullptr && NuLoadRelaxed(*on) != 0 ? 1.0 : 0.0;
    }
    NuString GetValueName(uint32_t) override {
        const uint8_t* on = this->Definition().groupSwitch;
        return NuParameterTexts::OnOff(on != nullptr && NuLoadRelaxed(*on) != 0);
    }
    NuString GetValueNameFrom01(uint32_t, double v) override { return NuParameterTexts::OnOff(v >= 0.5); }
    double ParseValueName(uint32_t, const NuString& text) override { return NuParameterTexts::ParseOnOff(text); }
    // The same type code as the on/off leaf, so a caller going by the type handles both alike.
    int32_t GetType(uint32_t) override { return 4; }
    // The default lies in the definition, so it is available even when the switch pointer is null.
    double GetDefaultValue(uint32_t) override { return this->Definition().groupDefault != 0 ? 1.0 : 0.0; }
};
