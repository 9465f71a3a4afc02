#pragma once

#include <cstdint>

#include "ui/controls/control_value.h"

// The slider among the value controls: a track whose filled length shows
// the value. With a maximum value it is the interval tracker (bottom limit
// in the main value, top limit in the maximum value). The gesture
// operations below are what the event handling applies.
class NuTracker : public NuControlValue {
public:
    static constexpr int32_t kControlTypeTracker = 9;
    // Kind option A: an absolute drag runs; B: the style keeps a text field
    // at the right end of the track.
    static constexpr uint8_t kAbsoluteDrag = kKindOptionA;
    static constexpr uint8_t kTextField = kKindOptionB;
    // Delta of one wheel notch.
    static constexpr int32_t kWheelNotch = 120;

    NuTracker(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue,
              NuValue* maxValue = nullptr, bool ownsMaxValue = false);

    uint8_t GetStretchDirections() override;             // 4
    // The value's text goes into the style's text field when it has one.
    void PaintContent(NuDrawer& drawer) override;        // 13
    void GetHelpText(NuXMLItem& item) override;          // 15
    bool HasTypeHelp() override;                         // 16
    bool ProcessEvent(const NuSystemEvent& event) override;  // 22
    int32_t GetCursor(int32_t x, int32_t y) override;    // 28

    bool IsInterval() const noexcept { return GetMaxValue() != nullptr; }
    bool IsRelativeDrag() const noexcept { return HasValueFlag(kRelativeDrag); }
    bool IsAbsoluteDrag() const noexcept { return HasValueFlag(kAbsoluteDrag); }
    NuPoint GetDragReference() const noexcept { return dragReference_; }
    double GetRememberedPosition() const noexcept { return rememberedPosition_; }

    // --- Gesture arithmetic. alt: Alt held, which moves the top limit of
    // an interval.
    // The step count of a wheel delta: 4 per whole notch (truncated towards
    // zero), at least 4 in the delta's direction.
    static int32_t WheelStepCount(int32_t delta) noexcept;
    // Whether a gesture acts on the maximum value.
    bool TargetsMaxValue(bool alt) const noexcept { return alt && IsInterval(); }
    // Keeps the target's position for Esc and Backspace.
    void RememberPosition(bool alt);
    void StartRelativeDrag(int32_t x, int32_t y);
    // One count per pixel upwards; the reference stays where it is (the
    // pointer is put back on it).
    void RelativeDragTo(int32_t y, bool alt);
    // second: the right button drags the top limit of an interval.
    void StartAbsoluteDrag(int32_t x, bool second);
    void AbsoluteDragTo(int32_t x, bool second);
    void EndDrag() noexcept;
    void Wheel(int32_t delta, bool alt);
    // End, Home, the arrows, and Esc or Backspace during a drag; false for
    // other keys.
    bool Key(int32_t virtualKey, bool alt);

private:
    // The style's position of x, unclamped.
    double StylePosition(int32_t x);

    NuPoint dragReference_;
    double rememberedPosition_ = 0.0;
};
