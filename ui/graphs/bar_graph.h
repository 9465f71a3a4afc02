#pragma once

#include <cstdint>

#include "core/event.h"
#include "ui/graphs/graph.h"

class NuSignalGenerator;

using NuBarItemEvent = NuEvent<NuOnItemParams<int>, NuHandlerNoAdditionals>;

// An array of floats with its count, both owned elsewhere; Capacity is the
// owner's array size, the graph only reads the count.
template <class T, int Capacity>
class NuBarGraphArrayWithCountBase {
public:
    void SetStep(int32_t index, double value) { values[index] = static_cast<T>(value); }

    T* values = nullptr;
    int32_t* count = nullptr;
    double Min = 0.0;
    double Max = 1.0;
    double Default = 0.0;
};

// The steps of a step sequencer. With a step-type owner each step set also
// gives the step the current type and tells the change owner.
class NuStepSequencerGraphBase {
public:
    // Stores the value (as float); with a step-type owner and a current
    // type of 0 or more the owner's type of the step becomes that type, and
    // the change owner's event is queued with {graph, index}.
    void SetStep(int32_t index, double value);

    float* values = nullptr;
    int32_t* count = nullptr;
    // Supplies the step types; null: none.
    NuSignalGenerator* stepTypeOwner = nullptr;
    // The change owner's event for step types; null: none. Not owned.
    NuBarItemEvent* stepEventOwner = nullptr;
    // The sender of that event.
    void* stepEventSender = nullptr;
    // Below 0: no type is written.
    int32_t currentStepType = -1;
    double Min = 0.0;
    double Max = 1.0;
    double Default = 0.0;
};

// Vertical bars over the editor's area, drawn with the mouse: the left
// button sets the bars passed over from the mouse height, the right one
// sets Default. Bars narrower than 2 pixels neither paint nor take input.
// The bars use the editor's view fractions directly.
template <class Base>
class NuBarGraph : public Base, public NuGraph {
public:
    NuBarGraph() = default;
    ~NuBarGraph() override;

    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) override;

    // The bar painting, for owners that paint in their own way otherwise.
    void PaintBars(NuGraphEditor& editor, NuDrawer& drawer);

    // Queued with the bar's index after each change.
    NuBarItemEvent OnItemChange;

private:
    struct Geometry {
        int32_t count = 0;
        double pixelsX = 0.0;
        double barWidth = 0.0;
        double pixelsY = 0.0;
        double scaleY = 0.0;
    };
    // False when there is nothing to show or the bars are too narrow.
    bool GetGeometry(NuGraphEditor& editor, Geometry& geometry) const;
    int32_t ValuePixel(NuGraphEditor& editor, const Geometry& geometry, double value) const;
    void SetBar(NuGraphEditor& editor, int32_t index, double value);
};

extern template class NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>>;
extern template class NuBarGraph<NuStepSequencerGraphBase>;
