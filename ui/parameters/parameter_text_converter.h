#pragma once

#include "core/string.h"

class NuValue;
struct NuPluginParameterRecord;

// A value converter that shows a parameter's value through the text
// function of the record held as the value's context. A typed text is not
// used: the parameter keeps its value (so controls made for such values
// take no typed text).
NuString NuParameterTextConverter(NuValue& value, const NuString& text);
// Gives the value that converter with the record as its context, referred
// to and not owned (a context the value owned is deleted first).
void NuSetParameterTextConverter(NuValue& value, NuPluginParameterRecord& record);
