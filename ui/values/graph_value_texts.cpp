/*
 * Formats graph values as text; the unnamed editor parameter gives both functions one signature,
 * whatever they use.
 */
#include "ui/values/graph_value_texts.h"

#include "core/string_format.h"
#include "ui/values/value_formats.h"

NuString NuFormatSignedDecibels(NuGraphEditor*, double value) {
    return NuStringFormat(NuString("{+0.2} dB")).AddDouble(value).ToString();
}

NuString NuFormatLogFrequency(NuGraphEditor*, double value) { return NuFormatFrequencyFromLog10(value); }
