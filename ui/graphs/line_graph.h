#pragma once

#include <cstdint>

#include "core/event.h"
#include "ui/graphs/graph.h"

// A graph that shows one double owned elsewhere (null: nothing shown, and
// no input taken).
template <class Base>
class NuLineGraphBase : public Base {
public:
    using ChangeEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;

    double* GetValue() const noexcept { return value_; }
    void SetValue(double* value) noexcept { value_ = value; }
    // Queued with the graph as sender after each drag step.
    ChangeEvent OnChange;

protected:
    double* value_ = nullptr;
};

// The value as a vertical line the user drags left and right.
template <class Base>
class NuLineGraphVertical : public NuLineGraphBase<Base> {
public:
    static constexpr uint32_t kDragging = 0x10;
    static constexpr uint32_t kWideLine = 0x20;

    NuLineGraphVertical() noexcept { this->SetGraphFlag(kWideLine, false); }

    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) override;
    int32_t GetCursor(NuGraphEditor& editor, int32_t x, int32_t y) override;

    // Between the value and its place 0..1 on the axis; linear here.
    virtual double ValueToPosition(double value) { return value; }
    virtual double PositionToValue(double position) { return position; }

private:
    // The line's pixel column, rounded half up.
    int32_t LinePixel();
};

extern template class NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>>;

// A frequency stored as its decimal logarithm, placed over 20 Hz .. 20 kHz.
class NuLineGraphVerticalLogFrequency : public NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>> {
public:
    static constexpr double kLogMinimum = 1.3010299956639813;  // log10 20
    static constexpr double kLogMaximum = 4.301029995663981;   // log10 20000

    // (value - log10 20) / 3, clamped to 0..1.
    double ValueToPosition(double value) override;
    // 3 * position + log10 20, clamped to log10 20 .. log10 20000.
    double PositionToValue(double position) override;
};
