/*
 * Checks text converters that work in both directions on a record: an empty text formats
 * record.value, any other text is parsed into it. The suite is parameterised over numeric locales,
 * and the expected texts keep the decimal point in each of them.
 */
#include "plugin/record_text_converters.h"

#include <gtest/gtest.h>

#include "plugin/plugin_parameter_record.h"
#include "tests/ui/values/numeric_locale.h"

namespace {

class ValueFormatTest : public NuNumericLocaleTest {};
NU_NUMERIC_LOCALE_SUITE(ValueFormatTest);

TEST_P(ValueFormatTest, ParameterRecordConverters) {
    NuPluginParameterRecord record;
    record.value = 0.5;
    EXPECT_EQ(NuPercentsTextConverter(record, NuString()), NuString("50.0%"));
    EXPECT_EQ(NuDecibelsTextConverter(record, NuString()), NuString("-6.02 dB"));
    // The square variant counts 40 dB per decade instead of 20: 40 * log10(0.5) = -12.04, against
    // -6.02 above. Back again, -12 gives 10^(-12/40) = 0.5012.
    EXPECT_EQ(NuDecibelsSquareTextConverter(record, NuString()), NuString("-12.0 dB"));
    EXPECT_EQ(NuTimeMSTextConverter(record, NuString()), NuString("500 ms"));

    EXPECT_TRUE(NuPercentsTextConverter(record, NuString("150")).IsEmpty());
    EXPECT_DOUBLE_EQ(record.value, 1.5);  // not clamped: the owner clamps
    NuTimeMSTextConverter(record, NuString("250 ms"));
    EXPECT_DOUBLE_EQ(record.value, 0.25);
    NuDecibelsTextConverter(record, NuString("-6"));
    EXPECT_NEAR(record.value, 0.501187, 1e-6);
    NuDecibelsSquareTextConverter(record, NuString("-12"));
    EXPECT_NEAR(record.value, 0.5012, 1e-4);
    NuDecibelsTextConverter(record, NuString("loud"));
    // A text without a number counts as 0 dB, which is a factor of 1.0.
    EXPECT_EQ(record.value, 1.0);

    // Numbers beyond a double change nothing.
    record.value = 0.75;
    for (const char* text : {"1e999", "-1e999", "1e400"}) {
        NuPercentsTextConverter(record, NuString(text));
        NuTimeMSTextConverter(record, NuString(text));
        NuDecibelsTextConverter(record, NuString(text));
        NuDecibelsSquareTextConverter(record, NuString(text));
        EXPECT_EQ(record.value, 0.75) << text;
    }
    NuDecibelsTextConverter(record, NuString("400000"));  // 10^20000 is not finite
    EXPECT_EQ(record.value, 0.75);
}

}  // namespace
