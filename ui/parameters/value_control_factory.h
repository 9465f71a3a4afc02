#pragma once

#include <cstdint>

class NuControl;
class NuString;
class NuValue;
struct NuPluginParameterRecord;

// The control of one parameter record inside parent: by the record's kind,
// its options and the editor mode (0 "Sliders", 1 "Knobs", 2 "Buttons").
// needsLabel is set first, true; knobs and bools carry their name and
// clear it. value (may be null) gets the value object that stores the
// parameter: null for bools, untouched for texts. Null for other kinds and,
// for floats and integers that are no switcher, for other modes.
NuControl* NuCreateValueControl(NuPluginParameterRecord& record, NuControl* parent, NuValue** value,
                                bool& needsLabel, int32_t editorMode);

// The help of a float or integer record: its help followed by the range
// line, the three numbers shown as the record shows them; empty without a
// help text. The record's storage ends as it was.
NuString NuComposeRangeHelp(NuPluginParameterRecord& record);
