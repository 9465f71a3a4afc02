#pragma once

#include <cstdint>

#include "ui/window/control.h"

// A horizontal or vertical scroll bar over an integer range: a page of
// units starting at the position, moved by the step, a page, or the thumb.
// The style draws it and reads the mouse on it.
class NuScrollBar : public NuControl {
public:
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 0;
    static constexpr int32_t kControlTypeHorizontal = 12;  // "hscrollbar"
    static constexpr int32_t kControlTypeVertical = 13;    // "vscrollbar"

    // orientation: 1 horizontal, anything else vertical. The position is
    // clamped into the range; nothing is notified.
    NuScrollBar(NuControl* parent, const NuString& identifier, int32_t orientation, int32_t minimum,
                int32_t maximum, int32_t position, int32_t pageSize, int32_t step);

    void LoadFromXml(const NuXMLItem& item) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    void SetOrientation(int32_t orientation);
    bool IsHorizontal() const noexcept { return GetControlType() == kControlTypeHorizontal; }

    using NuControl::SetPosition;
    // Keeps minimum <= position and position + page - 1 <= maximum, the
    // minimum winning; repaints and, with notify, notifies on a change.
    void SetPosition(int32_t position, bool notify);
    void LineUp(bool notify) { SetPosition(SaturatedAdd(position_, -int64_t(step_)), notify); }
    void LineDown(bool notify) { SetPosition(SaturatedAdd(position_, step_), notify); }
    void PageUp(bool notify) { SetPosition(SaturatedAdd(position_, -int64_t(pageSize_)), notify); }
    void PageDown(bool notify) { SetPosition(SaturatedAdd(position_, pageSize_), notify); }
    void Home(bool notify) { SetPosition(minimum_, notify); }
    void End(bool notify) { SetPosition(maximum_, notify); }
    // The page is cut to the range; the bar is enabled only when the page
    // does not cover the whole range. With notify it always notifies.
    void SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize, bool notify);
    // The range 0..100 with a full page, disabled.
    void Reset(bool notify);

    int32_t GetPosition() const noexcept { return position_; }
    int32_t GetPageSize() const noexcept { return pageSize_; }
    int32_t GetMinimum() const noexcept { return minimum_; }
    int32_t GetMaximum() const noexcept { return maximum_; }
    int32_t GetStep() const noexcept { return step_; }
    void SetStep(int32_t step) noexcept { step_ = step; }

    // Thumb span along the track in pixels (the style computes it when it
    // draws the bar) and the thumb drag the style's mouse handling keeps.
    int32_t GetThumbStart() const noexcept { return thumbStart_; }
    int32_t GetThumbEnd() const noexcept { return thumbEnd_; }
    void SetThumb(int32_t start, int32_t end) noexcept {
        thumbStart_ = start;
        thumbEnd_ = end;
    }
    int32_t GetGrabOffset() const noexcept { return grabOffset_; }
    void SetGrabOffset(int32_t offset) noexcept { grabOffset_ = offset; }
    bool IsThumbDragging() const noexcept { return thumbDrag_ != 0; }
    void SetThumbDragging(bool dragging) noexcept { thumbDrag_ = dragging ? 1 : 0; }
    // The bar's length along its direction (collapse-aware).
    int32_t GetLength() const noexcept { return IsHorizontal() ? GetEffectiveWidth() : GetEffectiveHeight(); }
    // The thumb's pixel span from the range, page and position, for the
    // style's arrow size and shortest thumb; always inside the track.
    void ComputeThumb(int32_t arrowSize, int32_t minimalThumb);
    // One mouse event (left down, left up, move): a press on an arrow
    // steps, on the track pages, on the thumb starts a drag; 1 when the
    // event was used.
    int32_t ProcessMouse(int32_t arrowSize, const NuSystemEvent& event);

private:
    // Sums of outside numbers stay inside 32 bits.
    static int32_t SaturatedAdd(int64_t a, int64_t b) noexcept;
    static int32_t Clamped(int64_t position, int32_t minimum, int32_t maximum, int32_t pageSize) noexcept;
    void ApplyStyleSize();
    // A style's arrow size within 0..length.
    int32_t FittedArrowSize(int32_t arrowSize) const noexcept;

    int32_t position_ = 0;
    int32_t pageSize_ = 0;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
    int32_t step_ = 1;
    int32_t thumbStart_ = 0;
    int32_t thumbEnd_ = 0;
    int32_t grabOffset_ = -1;
    int32_t thumbDrag_ = 0;
};
