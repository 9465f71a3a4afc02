#pragma once

#include <cstdint>
#include <type_traits>

#include "core/string.h"
#include "ui/values/value.h"

// A number in a closed range, shown through a {n} format pattern and read
// back through the same pattern.
//   T  the type of the variable, range, increments and default
//   S  the type handed to the formatting (double, or the integer type)
//   I  1 for integer T: integer conversions and stepping, a step count
//   N  1: Step moves the normalised position by thousandths instead of
//      adding increments
// Instantiated for <double,double,0,0>, <double,double,0,1>,
// <float,double,0,0>, <int,int,1,0>, <int64_t,int64_t,1,0> and
// <short,int,1,0>.
template <typename T, typename S, int I, int N>
class NuValueNumber : public NuValue {
public:
    using ValueType = T;
    static constexpr bool kInteger = I != 0;
    static constexpr bool kNormalisedSteps = N != 0;
    static_assert(kInteger == std::is_integral<T>::value, "I must match the variable's type");

    // Own storage 0, range 0..100.
    NuValueNumber();
    // The variable is clamped into the range; the default is the clamped
    // variable, or the reference's own initial value (not clamped). The
    // increment is a thousandth of the range (at least 1 for integers, 1
    // when not positive for floating point), the maximum increment ten times
    // that; the format is "{0}".
    NuValueNumber(const NuValue::ValueRef<T>& ref, T minimum, T maximum);
    ~NuValueNumber() override;

    T GetValue() const noexcept { return storage_.Get(); }
    // Writes the variable and sets the defined flag; no clamp.
    void SetValue(T value) noexcept;
    T* GetVariable() const noexcept { return storage_.GetVariable(); }
    bool IsDefined() const noexcept { return storage_.IsDefined(); }
    bool IsOwnStorage() const noexcept { return storage_.IsOwn(); }
    // Binds the value to another variable, or back to its own storage; no
    // clamp, so the variable keeps what it holds.
    void Bind(const NuValue::ValueRef<T>& ref) noexcept { storage_.Bind(ref); }
    T GetMinimum() const noexcept { return minimum_; }
    T GetMaximum() const noexcept { return maximum_; }
    // Nothing is clamped or recomputed; owners call Clamp when they need it.
    void SetRange(T minimum, T maximum) noexcept;
    T GetIncrement() const noexcept { return increment_; }
    void SetIncrement(T increment) noexcept { increment_ = increment; }
    T GetMaximumIncrement() const noexcept { return maximumIncrement_; }
    void SetMaximumIncrement(T increment) noexcept { maximumIncrement_ = increment; }
    T GetDefault() const noexcept { return default_; }
    void SetDefault(T value) noexcept { default_ = value; }
    const NuString& GetFormat() const noexcept { return format_; }
    void SetFormat(const NuString& format) { format_ = format; }

    // Floating point: 6 decimals; integers: decimal.
    NuString GetText() const override;
    // atof's decimal reading (a number too large leaves the value as it
    // was) or an optional "-" and digits; no clamp.
    void SetText(const NuString& text) override;
    bool ResetToDefault() override;
    // double: 12 significant digits; float: 6 decimals; integers: decimal.
    bool Store(NuXMLItem& item) const override;
    // Reads the attribute through the pattern "{0}" (unreadable text keeps
    // the value), or resets without it; then Clamp.
    void Load(NuXMLItem& item) override;
    // "id", "min", "max", "default", "value", "inc", "maxinc", "format", in
    // that order; absent attributes keep their fields.
    void LoadDefinition(NuXMLItem& element) override;
    const NuCharFilter::Interface& GetCharFilter() const override;
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
    void Clamp() override;
    bool StepAccelerated(int32_t count, int32_t speed) override;
    bool Step(int32_t count) override;
    double GetNormalised() const override;
    bool SetNormalised(double position) override;
    int32_t GetStepCount() const override;

protected:
    // The number SetNormalised(position) would set, without setting it.
    T NumberAt(double position) const;
    // The number through the format, as ValueToText shows the variable.
    NuString FormatNumber(T number) const;
    // Sets a parsed number: a non-finite one (or, for a float, one that
    // does not fit) changes nothing and gives false; otherwise sets the
    // variable and the defined flag, clamps and returns whether it changed.
    bool ApplyParsed(double number);
    // Reads one number of the type through the pattern; false when the text
    // did not give exactly one number.
    bool ReadThroughPattern(const NuString& text, const NuString& pattern, T& number) const;
    // The text's leading number as SetText reads it; false when it is not
    // finite (or not representable in a float).
    static bool ReadDecimal(const NuString& text, double& number);

    T& Variable() noexcept { return storage_.Get(); }
    const T& Variable() const noexcept { return storage_.Get(); }
    void SetDefined() noexcept { storage_.SetDefined(true); }

private:
    // Reads a definition number; false leaves the field (absent or not finite).
    bool ReadDefinitionNumber(NuXMLItem& element, const char* name, T& field) const;

    NuValueStorage<T> storage_;
    T minimum_;
    T maximum_;
    T increment_;
    T maximumIncrement_;
    T default_;
    NuString format_;
};

using NuValueDouble = NuValueNumber<double, double, 0, 0>;
using NuValueDoubleLogSteps = NuValueNumber<double, double, 0, 1>;
using NuValueFloat = NuValueNumber<float, double, 0, 0>;
using NuValueInt = NuValueNumber<int, int, 1, 0>;
using NuValueInt64 = NuValueNumber<int64_t, int64_t, 1, 0>;
using NuValueShort = NuValueNumber<short, int, 1, 0>;

extern template class NuValueNumber<double, double, 0, 0>;
extern template class NuValueNumber<double, double, 0, 1>;
extern template class NuValueNumber<float, double, 0, 0>;
extern template class NuValueNumber<int, int, 1, 0>;
extern template class NuValueNumber<int64_t, int64_t, 1, 0>;
extern template class NuValueNumber<short, int, 1, 0>;
