#pragma once

#include "core/string.h"

struct NuPluginParameterRecord;

// Text converters of plug-in parameter records: the empty text asks for
// the value text; any other text sets the record's value from its leading
// number (0 when it has none; a result that is not finite changes nothing)
// and gives the empty text.
NuString NuPercentsTextConverter(NuPluginParameterRecord& record, const NuString& text);
NuString NuTimeMSTextConverter(NuPluginParameterRecord& record, const NuString& text);
NuString NuDecibelsTextConverter(NuPluginParameterRecord& record, const NuString& text);
// The value is an amplitude whose square is the gain.
NuString NuDecibelsSquareTextConverter(NuPluginParameterRecord& record, const NuString& text);
