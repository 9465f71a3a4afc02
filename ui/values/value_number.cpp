/*
 * Holds a number between a minimum and a maximum and converts it to and from display text, XML
 * attributes, steps and a 0..1 position. Display text is made with format_ and read back through
 * the same pattern, whereas GetText and Store write the plain number. Integer types calculate in
 * Wide and saturate; floating-point types keep NaN out when parsing, stepping and positioning.
 * Those paths and Load end in Clamp, but SetValue, SetText, SetRange and LoadDefinition do not, so
 * the number can lie outside the range until Clamp runs.
 */
#include "ui/values/value_number.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "core/text_tokenizer.h"
#include "io/xml_item.h"

namespace {

// Integer arithmetic of steps and positions runs in 128 bits, so that sums
// and products near a type's limits neither wrap nor overflow; results are
// then saturated to the type and clamped into the range.
using Wide = __int128;

// The limits are widened before comparing, so the cast cannot wrap: 40000 becomes 32767 for short.
template <typename T>
T SaturateTo(Wide x) noexcept {
    const Wide lo = static_cast<Wide>(std::numeric_limits<T>::min());
    const Wide hi = static_cast<Wide>(std::numeric_limits<T>::max());
    return static_cast<T>(x < lo ? lo : (x > hi ? hi : x));
}

// A truncated double as a wide integer: NaN gives 0, magnitudes beyond
// 2^100 are limited to it.
Wide TruncToWide(double x) noexcept {
    if (std::isnan(x)) return 0;
    // Converting a double beyond 128 bits is undefined. 2^100 leaves room to add a 64-bit minimum
    // afterwards without overflow.
    const double limit = 1267650600228229401496703205376.0;  // 2^100
    if (x > limit) x = limit;
    if (x < -limit) x = -limit;
    return static_cast<Wide>(std::trunc(x));
}

template <typename T>
bool FitsAsFinite(double number) noexcept {
    if (!std::isfinite(number)) return false;
    // A finite double can be too large for float: 1e300 becomes infinite and is refused.
    if (std::is_same<T, float>::value) return std::isfinite(static_cast<float>(number));
    return true;
}

}  // namespace

template <typename T, typename S, int I, int N>
NuValueNumber<T, S, I, N>::NuValueNumber() : NuValueNumber(NuValue::ValueRef<T>::Own(T(0)), T(0), T(100)) {}

template <typename T, typename S, int I, int N>
NuValueNumber<T, S, I, N>::NuValueNumber(const NuValue::ValueRef<T>& ref, T minimum, T maximum)
    : storage_(ref), minimum_(minimum), maximum_(maximum), format_("{0}") {
    T& v = Variable();
    // The maximum is applied before the minimum, as in Clamp, so with reversed bounds the minimum
    // wins: 7 between 10 and 5 becomes 5, then 10.
    if (v > maximum_) {
        v = maximum_;
        SetDefined();
    }
    if (v < minimum_) {
        v = minimum_;
        SetDefined();
    }
    // Own storage keeps the number it was given as the default, even outside the range, and
    // ResetToDefault limits it later. A bound variable supplies its already limited number.
    default_ = ref.IsOwn() ? ref.value : v;

    if constexpr (kInteger) {
        // A thousandth of the range, at least 1: 0..100 gives 0.1 and so 1, 0..5500 gives 5. The
        // bounds are subtracted as doubles because the difference of two 64-bit limits can
        // overflow.
        const double step = std::trunc((static_cast<double>(maximum_) - static_cast<double>(minimum_)) * 0.001);
        increment_ = step < 1.0 ? T(1) : static_cast<T>(step);
        maximumIncrement_ = SaturateTo<T>(static_cast<Wide>(increment_) * 10);
    } else {
        // The float instantiation computes in single precision.
        T step = (maximum_ - minimum_) * T(0.001);
        // Written as a negation so that NaN falls back to 1 as well as an empty or reversed range.
        // A range of 0..1 gives steps of about 0.001, and up to 0.01 when accelerated.
        if (!(step > T(0))) step = T(1);
        increment_ = step;
        maximumIncrement_ = step * T(10);
    }
}

template <typename T, typename S, int I, int N>
NuValueNumber<T, S, I, N>::~NuValueNumber() = default;

template <typename T, typename S, int I, int N>
void NuValueNumber<T, S, I, N>::SetValue(T value) noexcept {
    Variable() = value;
    SetDefined();
}

template <typename T, typename S, int I, int N>
void NuValueNumber<T, S, I, N>::SetRange(T minimum, T maximum) noexcept {
    // Neither the current number nor the increments follow the new bounds; a number now outside
    // stays there until Clamp runs.
    minimum_ = minimum;
    maximum_ = maximum;
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::ReadDecimal(const NuString& text, double& number) {
    // number is written even when the result is false, so callers must test the result before
    // using it.
    number = NuDecimalTextToDouble(text);
    return FitsAsFinite<T>(number);
}

template <typename T, typename S, int I, int N>
NuString NuValueNumber<T, S, I, N>::GetText() const {
    // Bypasses format_, so a unit in the display pattern does not appear here.
    if constexpr (kInteger)
        return NuString::FromInteger(static_cast<int64_t>(Variable()));
    else
        return NuString::FromDouble(static_cast<double>(Variable()), 6);
}

template <typename T, typename S, int I, int N>
void NuValueNumber<T, S, I, N>::SetText(const NuString& text) {
    if constexpr (kInteger) {
        Variable() = static_cast<T>(NuGlobalLocale.TextToInteger(text, 10));
    } else {
        double number;
        // A text whose number is not finite in T leaves the old number in place.
        if (ReadDecimal(text, number)) Variable() = static_cast<T>(number);
    }
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::ResetToDefault() {
    SetDefined();
    const bool differed = Variable() != default_;
    Variable() = default_;
    // default_ may lie outside the range, for example after a definition changed the bounds.
    Clamp();
    return differed;
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::Store(NuXMLItem& item) const {
    // The attribute holds the bare number without format_, which is the form Load expects with its
    // "{0}" pattern. A double is written with a larger precision argument than a float.
    NuString text;
    if constexpr (kInteger)
        text = NuString::FromInteger(static_cast<int64_t>(Variable()));
    else if constexpr (std::is_same<T, double>::value)
        text = NuString::FromDouble(Variable(), 12);
    else
        text = NuString::FromDouble(static_cast<double>(Variable()), 6);
    item.SetAttribute(GetNameRef(), text);
    return true;
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::ReadThroughPattern(const NuString& text, const NuString& pattern,
                                                   T& number) const {
    NuTextTokenizer tokenizer = NuTextTokenizer::Create(text, pattern);
    // Starts from the current number so that it is initialised even if the tokenizer delivers
    // nothing.
    T read = Variable();
    if constexpr (std::is_same<T, double>::value) {
        tokenizer.GetDouble(read);
    } else if constexpr (std::is_same<T, float>::value) {
        tokenizer.GetFloat(read);
    } else if constexpr (std::is_same<T, int64_t>::value) {
        tokenizer.GetInteger64(read);
    } else if constexpr (std::is_same<T, int>::value) {
        tokenizer.GetInteger(read);
    } else {
        tokenizer.GetShort(read);
    }
    // Anything but exactly one token counts as a mismatch. number then stays unwritten, and
    // callers whose variable is uninitialised must not read it.
    if (tokenizer.GetTokenCount() != 1) return false;
    if constexpr (!kInteger) {
        // NaN would slip through Clamp, whose comparisons are both false for it.
        if (!std::isfinite(read)) return false;
    }
    number = read;
    return true;
}

template <typename T, typename S, int I, int N>
void NuValueNumber<T, S, I, N>::Load(NuXMLItem& item) {
    // A missing attribute restores the default, but one that is present and does not match the
    // pattern keeps the current number.
    if (item.HasAttribute(GetNameRef())) {
        T number;
        if (ReadThroughPattern(item.GetCachedAttribute(), NuString("{0}"), number)) {
            Variable() = number;
            SetDefined();
        }
    } else {
        ResetToDefault();
    }
    // A stored number outside the range must not reach the users of the value.
    Clamp();
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::ReadDefinitionNumber(NuXMLItem& element, const char* name, T& field) const {
    // field is written only on success, so a bound or increment missing from the definition keeps
    // its earlier number.
    if (!element.HasAttribute(NuString(name))) return false;
    const NuString text = element.GetCachedAttribute();
    if constexpr (kInteger) {
        field = static_cast<T>(NuGlobalLocale.TextToInteger(text, 10));
    } else {
        double number;
        if (!ReadDecimal(text, number)) return false;
        field = static_cast<T>(number);
    }
    return true;
}

template <typename T, typename S, int I, int N>
void NuValueNumber<T, S, I, N>::LoadDefinition(NuXMLItem& element) {
    if (element.HasAttribute(NuString("id"))) SetName(element.GetCachedAttribute());
    ReadDefinitionNumber(element, "min", minimum_);
    ReadDefinitionNumber(element, "max", maximum_);
    T number;
    const bool hasDefault = ReadDefinitionNumber(element, "default", number);
    // With default 5 and value 8 the current number is 8 and the default 5; with value 8 alone
    // both become 8. "default" must be read first, because it also sets the current number.
    if (hasDefault) {
        default_ = number;
        Variable() = number;
        SetDefined();
    }
    if (ReadDefinitionNumber(element, "value", number)) {
        Variable() = number;
        if (!hasDefault) default_ = number;
    }
    // Without "inc" the increment stays the one derived from the constructor's range, even if
    // "min" and "max" have just changed.
    ReadDefinitionNumber(element, "inc", increment_);
    // Keeps an increment from being cut by the limit in StepAccelerated. For 0..100 the limit is
    // 10, so "inc" 20 without "maxinc" raises it to 20.
    if (!ReadDefinitionNumber(element, "maxinc", maximumIncrement_))
        maximumIncrement_ = std::max(maximumIncrement_, increment_);
    if (element.HasAttribute(NuString("format"))) format_ = element.GetCachedAttribute();
}

template <typename T, typename S, int I, int N>
const NuCharFilter::Interface& NuValueNumber<T, S, I, N>::GetCharFilter() const {
    if constexpr (kInteger)
        return NuCharFilter::IntegerFilter::Shared;
    else
        return NuCharFilter::FloatFilter::Shared;
}

template <typename T, typename S, int I, int N>
NuString NuValueNumber<T, S, I, N>::FormatNumber(T number) const {
    NuStringFormat format(format_);
    if constexpr (kInteger)
        format.AddInteger(static_cast<int64_t>(static_cast<S>(number)));
    else
        format.AddDouble(static_cast<double>(number));
    return format.ToString();
}

template <typename T, typename S, int I, int N>
NuString NuValueNumber<T, S, I, N>::ValueToText() const {
    return FormatNumber(Variable());
}

template <typename T, typename S, int I, int N>
T NuValueNumber<T, S, I, N>::NumberAt(double position) const {
    if constexpr (kInteger) {
        // The minimum is added after truncation so that rounding works the same below 0. For -5..5
        // at 0.37, 3.7 + 0.5 truncates to 4 and gives -1; adding -5 first would give -0.8 and
        // truncate to 0.
        const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
        return SaturateTo<T>(TruncToWide(range * position + 0.5) + static_cast<Wide>(minimum_));
    } else {
        return minimum_ + (maximum_ - minimum_) * static_cast<T>(position);
    }
}

template <typename T, typename S, int I, int N>
NuContentDataRef NuValueNumber<T, S, I, N>::GetContentAt(double position) const {
    // Formats the number a position stands for without storing it, so a control can show it before
    // the value changes.
    return MakeContent(FormatNumber(NumberAt(position)));
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::ApplyParsed(double number) {
    // Must come before the conversion, where TruncToWide would turn NaN into 0 and store it. A
    // finite fraction is cut for integer types: 7.9 becomes 7.
    if (!FitsAsFinite<T>(number)) return false;
    const T old = Variable();
    if constexpr (kInteger)
        Variable() = SaturateTo<T>(TruncToWide(number));
    else
        Variable() = static_cast<T>(number);
    SetDefined();
    Clamp();
    return Variable() != old;
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::TextToValue(const NuString& text) {
    const T old = Variable();
    T number;
    // Uses the display pattern, so the text has to fit format_; a mismatch changes nothing.
    if (!ReadThroughPattern(text, format_, number)) return false;
    Variable() = number;
    SetDefined();
    Clamp();
    // Compared after Clamp: with a maximum of 100 already stored, the text 250 ends as 100 again
    // and reports no change.
    return Variable() != old;
}

template <typename T, typename S, int I, int N>
void NuValueNumber<T, S, I, N>::Clamp() {
    // NaN fails both comparisons and would stay, so the parsing and stepping methods filter it out
    // before they store.
    T& v = Variable();
    if (v > maximum_) {
        v = maximum_;
        SetDefined();
    }
    if (v < minimum_) {
        v = minimum_;
        SetDefined();
    }
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::StepAccelerated(int32_t count, int32_t speed) {
    const T old = Variable();
    // Each speed level doubles the step, until maximumIncrement_ stops it.
    const double factor = std::pow(2.0, static_cast<double>(speed));
    if constexpr (kInteger) {
        // 2^62 times an increment of at most 2^63 still fits the wide type.
        const double whole = std::min(std::trunc(factor), 4611686018427387904.0);
        // With increment 5 and limit 50, speed 3 gives 8 * 5 = 40, and speed 4 gives 80, cut to
        // 50. A count of -2 at speed 3 then moves by -80.
        Wide step = TruncToWide(whole) * static_cast<Wide>(increment_);
        step = std::min(step, static_cast<Wide>(maximumIncrement_));
        // The limit above bounds only the upper side. Saturating bounds a negative increment too,
        // so the product with a 32-bit count fits in 128 bits.
        step = static_cast<Wide>(SaturateTo<T>(step));
        Variable() = SaturateTo<T>(static_cast<Wide>(count) * step + static_cast<Wide>(old));
    } else {
        T step = static_cast<T>(factor * static_cast<double>(increment_));
        // Also when an increment of 0 meets an infinite factor.
        if (!(step < maximumIncrement_)) step = maximumIncrement_;
        const T next = static_cast<T>(count) * step + old;
        // Infinite steps (from a huge or negative increment) must not make NaN.
        Variable() = std::isnan(next) ? old : next;
    }
    SetDefined();
    Clamp();
    return Variable() != old;
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::Step(int32_t count) {
    if constexpr (kNormalisedSteps) {
        // Each count moves a thousandth of the range and the increments play no part: for 0..200,
        // a count of 5 adds 1. Limiting the position stops the movement at the ends.
        const double p = std::clamp(GetNormalised() + count * 0.001, 0.0, 1.0);
        return SetNormalised(p);
    } else {
        const T old = Variable();
        if constexpr (kInteger) {
            // Four counts make one increment, but any nonzero count moves by at least one: with
            // increment 5, count 12 adds 15 and count 2 adds 5. Widening before llabs covers the
            // most negative count.
            const int64_t magnitude = std::max<int64_t>(std::llabs(static_cast<int64_t>(count)) / 4, 1);
            // The magnitude is at least 1 even for a count of 0, so the sign of 0 is what keeps
            // the number still.
            const int64_t sign = count > 0 ? 1 : (count < 0 ? -1 : 0);
            Variable() = SaturateTo<T>(static_cast<Wide>(old) +
                                       static_cast<Wide>(increment_) * magnitude * sign);
        } else {
            // Unlike StepAccelerated, the whole count multiplies the increment and
            // maximumIncrement_ sets no limit; an undefined result keeps the old number.
            const T next = old + static_cast<T>(count) * increment_;
            Variable() = std::isnan(next) ? old : next;
        }
        SetDefined();
        Clamp();
        return Variable() != old;
    }
}

template <typename T, typename S, int I, int N>
double NuValueNumber<T, S, I, N>::GetNormalised() const {
    // Equal bounds would divide by 0.
    if (maximum_ == minimum_) return 0.0;
    const double p = (static_cast<double>(Variable()) - static_cast<double>(minimum_)) /
                     (static_cast<double>(maximum_) - static_cast<double>(minimum_));
    // The number can lie outside the range after SetValue or SetRange, but callers still get a
    // position within 0..1.
    return std::clamp(p, 0.0, 1.0);
}

template <typename T, typename S, int I, int N>
bool NuValueNumber<T, S, I, N>::SetNormalised(double position) {
    // A position that is not a finite number has no place in the range.
    if (!std::isfinite(position)) return false;
    const T old = Variable();
    bool differs;
    if constexpr (kInteger) {
        const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
        // Rounds exactly as NumberAt does, so within the range the stored number is the one
        // GetContentAt shows for the same position.
        const Wide wanted = TruncToWide(range * position + 0.5) + static_cast<Wide>(minimum_);
        differs = wanted != static_cast<Wide>(old);
        Variable() = SaturateTo<T>(wanted);
    } else {
        // Checked before the assignment, so a refused position leaves both the number and its
        // defined state unchanged.
        const T wanted = (maximum_ - minimum_) * static_cast<T>(position) + minimum_;
        if (std::isnan(wanted)) return false;  // an infinite range times 0
        differs = wanted != old;
        Variable() = wanted;
    }
    SetDefined();
    Clamp();
    return differs;
}

template <typename T, typename S, int I, int N>
int32_t NuValueNumber<T, S, I, N>::GetStepCount() const {
    // Both bounds count: 0..100 has 101 steps. The difference is taken in Wide because two 64-bit
    // bounds can lie further apart than their own type holds. Floating-point types have no
    // countable steps and report 0.
    if constexpr (kInteger)
        return static_cast<int32_t>(static_cast<uint32_t>(
            static_cast<uint64_t>(static_cast<Wide>(maximum_) - static_cast<Wide>(minimum_) + 1)));
    else
        return 0;
}

// The method bodies are in this file, so a further combination of types and flags needs its own
// line here.
template class NuValueNumber<double, double, 0, 0>;
template class NuValueNumber<double, double, 0, 1>;
template class NuValueNumber<float, double, 0, 0>;
template class NuValueNumber<int, int, 1, 0>;
template class NuValueNumber<int64_t, int64_t, 1, 0>;
template class NuValueNumber<short, int, 1, 0>;
