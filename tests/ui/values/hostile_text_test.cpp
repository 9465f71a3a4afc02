// Stored and typed texts come from host state, presets and window-state
// files: whatever they hold, a value must end finite and inside its range,
// and nothing may throw.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/xml_item.h"
#include "tests/ui/values/numeric_locale.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_number.h"
#include "ui/values/value_scale.h"

namespace {

// The inherited parameter runs each test under both numeric locales, so a text such as "1.5.5" or
// "1e-999" is also tried while the C runtime takes a comma as the decimal point.
class HostileTextTest : public NuNumericLocaleTest {};
NU_NUMERIC_LOCALE_SUITE(HostileTextTest);

// Gathers texts at the edges of number parsing: blanks, the nan and inf spellings, exponents too
// large or too small for a double, hex forms, lone or doubled signs, and integers just past the
// 64-bit limits. For example, 9223372036854775808 is 2^63, one more than int64_t can hold, and
// 18446744073709551616 is 2^64, one more than its unsigned counterpart.
std::vector<std::string> Corpus() {
    std::vector<std::string> texts = {"",     " ",     "   \t ", "nan",   "NaN",   "-nan",  "inf",
                                      "-inf", "+inf",  "infinity", "1e999", "-1e999", "1e-999", "0x10",
                                      "0X1p4", "-",    "+",     "--5",   ".",     "e5",    "1e",
                                      "1.5.5", "dB",   "x",     "\xC3\xA9", "9223372036854775808",
                                      "-9223372036854775809", "18446744073709551616"};
    // Four hundred digits exceed the largest double, about 1.8e308, without an exponent in sight,
    // so a check on the exponent alone would not catch them.
    texts.push_back(std::string(400, '9'));
    texts.push_back("-" + std::string(400, '7'));
    // This is 1e-401, below the smallest positive double, so a plain conversion underflows to
    // zero.
    texts.push_back("0." + std::string(400, '0') + "1");
    return texts;
}

// One value under test with the reading of its variable as a double.
struct Subject {
    std::string name;
    // Builds a new object on each call, so that one operation starts without the result of the one
    // before.
    std::function<std::unique_ptr<NuValue>()> make;
    std::function<double(NuValue&)> read;
    // The limits the test expects are kept apart from the object's own, so a value whose range has
    // drifted is still measured against these.
    double minimum;
    double maximum;
};

// The downcast is unchecked, so V must be the very type that the subject's factory builds; Make
// pairs the two from one template argument.
template <typename V>
double Read(NuValue& value) {
    return static_cast<double>(static_cast<V&>(value).GetValue());
}

template <typename V, typename... Args>
Subject Make(const char* name, double minimum, double maximum, Args... args) {
    // Capturing by copy lets the factory outlive this call and pass the same constructor arguments
    // each time it runs.
    return Subject{name, [=]() { return std::unique_ptr<NuValue>(new V(args...)); }, Read<V>, minimum, maximum};
}

std::vector<Subject> Subjects() {
    using D = NuValue::ValueRef<double>;
    // Where constructor arguments follow the name and limits, they repeat the range and must be
    // changed together with it. Where none follow, the limits state the range of a default-built
    // value. The frequency log limits are the base-10 logarithms of 20 and 20000.
    std::vector<Subject> subjects = {
        Make<NuValueDouble>("double", -5, 5, D::Own(1.0), -5.0, 5.0),
        Make<NuValueDoubleLogSteps>("double log steps", 0, 10, D::Own(1.0), 0.0, 10.0),
        Make<NuValueFloat>("float", -5, 5, NuValue::ValueRef<float>::Own(1.0f), -5.0f, 5.0f),
        Make<NuValueInt>("int", -50, 50, NuValue::ValueRef<int>::Own(1), -50, 50),
        Make<NuValueInt64>("int64", -50, 50, NuValue::ValueRef<int64_t>::Own(1), -50, 50),
        Make<NuValueShort>("short", -50, 50, NuValue::ValueRef<short>::Own(1), -50, 50),
        Make<NuValuePercents>("percents", 0, 1),
        Make<NuValuePercentsF>("percents float", 0, 1, NuValue::ValueRef<float>::Own(0.5f), 0.0f, 1.0f),
        Make<NuValueStepDouble>("step double", 0, 100),
        Make<NuValueStepPercents>("step percents", 0.8, 2.0, D::Own(1.0), 0.8, 2.0, 0.1),
        Make<NuValue2Pow>("2pow", 0, 12, NuValue::ValueRef<int>::Own(2), 0, 12),
        Make<NuValueDegreesFrom01>("degrees", 0, 1, D::Own(0.5), 0.0, 1.0),
        Make<NuValueFrequency>("frequency", 20, 20000),
        Make<NuValueFrequencyLog>("frequency log", 1.3010299956639813, 4.301029995663981),
        Make<NuValueFrequencyLinear>("frequency linear", 20, 20000),
        Make<NuValueGain>("gain", -9, 9, D::Own(3.0), -9.0, 9.0),
        Make<NuValueVolume>("volume", 0, 1),
        Make<NuValuePan>("pan", -1, 1),
        Make<NuValuePitch>("pitch", 0.25, 4),
        Make<NuValueTimeMS>("time", 0, 1),
        Make<NuValueMIDINote>("midi note", 0, 127, NuValue::ValueRef<int>::Own(60), 0, 127),
        Make<NuValueSignalGeneratorShape>("shape", 0, 15),
    };
    return subjects;
}

// Uses only non-fatal expectations, so one bad text does not hide the results of the rest. With
// inRange false, the normalised position is left unchecked along with the limits.
void ExpectSound(const Subject& s, NuValue& value, const std::string& text, const char* operation,
                 bool inRange) {
    const double v = s.read(value);
    EXPECT_TRUE(std::isfinite(v)) << s.name << " " << operation << " \"" << text << "\"";
    if (inRange) {
        EXPECT_GE(v, s.minimum) << s.name << " " << operation << " \"" << text << "\"";
        EXPECT_LE(v, s.maximum) << s.name << " " << operation << " \"" << text << "\"";
        EXPECT_TRUE(std::isfinite(value.GetNormalised())) << s.name << " " << operation << " \"" << text << "\"";
    }
}

TEST_P(HostileTextTest, EveryKindStaysFiniteAndInRange) {
    for (const Subject& s : Subjects()) {
        for (const std::string& text : Corpus()) {
            const NuString hostile = NuString::FromNarrow(text.c_str());
            std::unique_ptr<NuValue> value = s.make();
            NuXMLItem item;
            item.SetAttribute(value->GetName(), hostile);
            EXPECT_NO_THROW(value->Load(item)) << s.name << " \"" << text << "\"";
            ExpectSound(s, *value, text, "Load", true);

            value = s.make();
            EXPECT_NO_THROW(value->TextToValue(hostile)) << s.name << " \"" << text << "\"";
            ExpectSound(s, *value, text, "TextToValue", true);

            value = s.make();
            EXPECT_NO_THROW(value->SetDisplayText(hostile)) << s.name << " \"" << text << "\"";
            ExpectSound(s, *value, text, "SetDisplayText", true);

            // SetText does not clamp, but it never lets a non-finite number in.
            value = s.make();
            EXPECT_NO_THROW(value->SetText(hostile)) << s.name << " \"" << text << "\"";
            ExpectSound(s, *value, text, "SetText", false);

            // Nor does a definition, attribute by attribute.
            for (const char* attribute : {"min", "max", "default", "value", "inc", "maxinc", "step"}) {
                value = s.make();
                NuXMLItem definition;
                definition.SetAttribute(NuString(attribute), hostile);
                EXPECT_NO_THROW(value->LoadDefinition(definition)) << s.name << " " << attribute;
                value->Clamp();
                // Only finiteness is asked here, because a readable text such as 0x10 or
                // 9223372036854775808 may have moved the limits away from those in the subject.
                EXPECT_TRUE(std::isfinite(s.read(*value))) << s.name << " " << attribute << " \"" << text << "\"";
                // Stepping and normalising calculate with the limits, increments and step just
                // loaded, so a bad number that Clamp did not bring out can still reach the value
                // here.
                value->Step(3);
                value->StepAccelerated(-2, 4);
                value->SetNormalised(0.5);
                EXPECT_TRUE(std::isfinite(s.read(*value))) << s.name << " " << attribute << " \"" << text << "\"";
            }
        }
    }
}

TEST_P(HostileTextTest, ScaledValuesStayFiniteAndInRange) {
    for (const std::string& text : Corpus()) {
        const NuString hostile = NuString::FromNarrow(text.c_str());
        // The attribute below has to use the same name as this wrapper.
        NuValueScaleSqr scaled(NuString("value"), new NuValueTimeMS, true);
        NuXMLItem item;
        item.SetAttribute(NuString("value"), hostile);
        EXPECT_NO_THROW(scaled.Load(item));
        // Runs on the object that Load has already changed, so the checks below cover both calls
        // in sequence.
        EXPECT_NO_THROW(scaled.SetDisplayText(hostile));
        const double v = static_cast<NuValueTimeMS*>(scaled.GetInner())->GetValue();
        // Comparisons with NaN are false, so this one condition rejects NaN as well as infinities.
        // The limits are those of a default-built NuValueTimeMS.
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << text;
        EXPECT_TRUE(std::isfinite(scaled.GetNormalised())) << text;
    }
}

}  // namespace
