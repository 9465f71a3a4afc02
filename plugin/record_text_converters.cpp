#include "plugin/record_text_converters.h"

#include <cmath>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "plugin/plugin_parameter_record.h"
#include "ui/values/value_formats.h"

namespace {

// Sets the record's value when the result is a finite number.
NuString SetRecordValue(NuPluginParameterRecord& record, double value) {
    if (std::isfinite(value)) record.value = value;
    return NuString();
}

}  // namespace

NuString NuPercentsTextConverter(NuPluginParameterRecord& record, const NuString& text) {
    if (text.IsEmpty()) return NuFormatPercents(record.value);
    return SetRecordValue(record, NuDecimalTextToDouble(text) * 0.01);
}

NuString NuTimeMSTextConverter(NuPluginParameterRecord& record, const NuString& text) {
    if (text.IsEmpty()) return NuGlobalLocale.TimeToText(record.value);
    return SetRecordValue(record, NuDecimalTextToDouble(text) * 0.001);
}

NuString NuDecibelsTextConverter(NuPluginParameterRecord& record, const NuString& text) {
    if (text.IsEmpty()) return NuFormatDecibels(record.value);
    const double decibels = NuDecimalTextToDouble(text);
    if (!std::isfinite(decibels)) return NuString();
    return SetRecordValue(record, std::pow(10.0, decibels * 0.05));
}

NuString NuDecibelsSquareTextConverter(NuPluginParameterRecord& record, const NuString& text) {
    if (text.IsEmpty()) return NuFormatDecibels(record.value * record.value);
    const double decibels = NuDecimalTextToDouble(text);
    if (!std::isfinite(decibels)) return NuString();
    return SetRecordValue(record, std::sqrt(std::pow(10.0, decibels * 0.05)));
}
