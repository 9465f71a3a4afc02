#pragma once

#include "core/string.h"

struct NuPluginParameterRecord;

// A parameter's text converter: called with an empty text it returns the
// parameter's value text, with any other text it applies that text to the
// record (its result is then discarded).
using NuPluginParameterTextConverter = NuString (*)(NuPluginParameterRecord& record, const NuString& text);

// One parameter of a plug-in's parameter table.
struct NuPluginParameterRecord {
    // The host-visible value in 0..1; converters write it unclamped and the
    // record's owner clamps.
    double value = 0.0;
    NuPluginParameterTextConverter converter = nullptr;
};
