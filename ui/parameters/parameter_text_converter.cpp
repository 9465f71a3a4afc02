/*
 * Lets a value show its parameter through the record's own text function: the record travels as
 * the value's context, and without a record or function the text is empty.
 */
#include "ui/parameters/parameter_text_converter.h"

#include "plugin/plugin_parameter_record.h"
#include "ui/values/value.h"

NuString NuParameterTextConverter(NuValue& value, const NuString& text) {
    (void)text;
    auto* record = dynamic_cast<NuPluginParameterRecord*>(value.GetContext());
    if (record == nullptr || record->textFunction == nullptr)
        return NuString();
    return record->textFunction(*record);
}

void NuSetParameterTextConverter(NuValue& value, NuPluginParameterRecord& record) {
    value.SetTextConverter(&record, &NuParameterTextConverter, NuValue::kContextReferred);
}
