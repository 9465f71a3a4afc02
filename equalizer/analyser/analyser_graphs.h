#pragma once
// What the analyser writes into its graphs and into the graph editor that
// shows them. Painting lives with the graph classes; these records are the
// part the configuration sets.

#include <cstdint>

#include "core/color.h"
#include "core/string.h"

#include <vector>

// The display fields of one analyser graph.
struct NuAnalyzerGraphDisplay {
    bool visible = true;
    bool fill = true;
    float opacity = 1.0f;
    bool peaks = false;
    bool colorValues = true;
    bool fullColorValues = false;
    uint32_t colorBarRow = 0;
    // Alpha 0: no own colour, the style colour of styleColorIndex is used.
    NuColor color = {0, 0, 0, 0};
    uint32_t styleColorIndex = 1;
};

// The graph editor as the analyser drives it: two level axes with their
// ranges and labels, and a refresh.
class NuAnalyzerGraphEditor {
public:
    enum Axis : int32_t { kLeftAxis = 0, kRightAxis = 1 };

    virtual ~NuAnalyzerGraphEditor() = default;
    // Sets the level range of an axis (dB, bottom then top).
    virtual void SetLevelAxisRange(Axis axis, double bottom, double top) = 0;
    // Makes the axis use these labels.
    virtual void SetLevelAxisLabels(Axis axis, const std::vector<NuString>& labels) = 0;
    virtual void Refresh() = 0;
};
