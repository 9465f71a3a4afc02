#pragma once

#include "core/string.h"

class NuGraphEditor;

// Value texts the analyser's graph editors show along their axes and under
// the mouse; the editor is not used.

// "{+0.2} dB": "+3.46 dB", "-12.00 dB", "0.00 dB".
NuString NuFormatSignedDecibels(NuGraphEditor* editor, double value);
// The frequency text of 10 raised to the value.
NuString NuFormatLogFrequency(NuGraphEditor* editor, double value);
