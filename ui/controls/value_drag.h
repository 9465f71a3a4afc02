#pragma once

#include <cstdint>

#include "ui/graphics/geometry.h"

class NuControlValue;
class NuXMLItem;

// The relative vertical drag of the rotary controls and the value button:
// each pointer move steps the main value by the pixels moved upwards (four
// counts a pixel, one when fine) and the pointer goes back to the reference
// point, so a drag never runs out of screen. Lives inside its control.
class NuValueDrag {
public:
    static constexpr int32_t kCountsPerPixel = 4;
    static constexpr int32_t kWheelNotch = 120;

    explicit NuValueDrag(NuControlValue& control) noexcept : control_(control) {}
    NuValueDrag(const NuValueDrag&) = delete;
    NuValueDrag& operator=(const NuValueDrag&) = delete;

    // The step count of a move from the reference row to the pointer row;
    // saturated, so no pointer position overflows it.
    static int32_t MoveCount(int32_t referenceY, int32_t pointerY, bool fine) noexcept;
    // Whole notches of a wheel delta, truncated towards zero; a turn of less
    // than a notch still steps by one.
    static int32_t WheelCount(int32_t delta) noexcept;

    // A drag starts at the control point: the reference point, the running
    // flag and, when asked, the position the drag may return to.
    void Begin(int32_t x, int32_t y, bool remember);
    // Remembers the main value's position (a left press) without a drag.
    void Remember();
    // A move while the drag runs steps the value and puts the pointer back;
    // false when no drag runs.
    bool Move(int32_t x, int32_t y, bool fine);
    void End();
    bool IsRunning() const noexcept;
    // Esc or Backspace during a drag: the remembered position comes back
    // (notified when it changed); false when no drag runs.
    bool Restore();
    // The wheel through the control's stepping.
    void Wheel(int32_t delta);

    // The help lines of these gestures (click and drag, right click, wheel
    // and keys, Home and End), in order.
    static void AddHelpLines(NuXMLItem& item);

    const NuPoint& GetReference() const noexcept { return reference_; }
    double GetRememberedPosition() const noexcept { return remembered_; }

private:
    NuControlValue& control_;
    NuPoint reference_{0, 0};
    double remembered_ = 0.0;
};
