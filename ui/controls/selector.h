#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/color.h"
#include "core/content_data.h"
#include "ui/controls/bindable.h"
#include "ui/window/control.h"

class NuValue;

// A segmented control: every choice in its own equal slot, side by side
// (or stacked when vertical), exactly one selected. The choices are added
// in code or are the steps of a bound value, which then follows the
// selection.
class NuSelector : public NuControl {
public:
    // A value with steps gives the choices; owned values are deleted with
    // the selector or when replaced.
    NuSelector(NuControl* parent, const NuString& identifier, NuValue* value = nullptr, bool ownsValue = false);
    ~NuSelector() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Layout() override;
    void PaintContent(NuDrawer& drawer) override;
    void Actualise() override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // Appends a centred private copy of the content; no repaint or relayout.
    void AddItem(const NuContentDataRef& content);
    // Replaces the choices by the value's steps (none for null) and selects
    // the step nearest to the value's position.
    void SetValue(NuValue* value);
    NuValue* GetValue() const noexcept { return value_; }
    // A value, an outside integer to bind to, or the return to the own
    // integer; a change clamps, sets a bound value's step and repaints.
    void Select(const NuBindable<int32_t>& selection, bool notify);
    void Select(int32_t index, bool notify) { Select(NuBindable<int32_t>::Value(index), notify); }
    int32_t GetSelected() const noexcept { return selected_.Get(); }

    // Slot rectangles, inclusive, control coordinates; {0, 0, -1, -1}
    // outside the choices.
    NuRect GetItemRect(int32_t index);
    int32_t HitTestItem(int32_t x, int32_t y);
    // The active rectangle the slots divide.
    NuRect GetItemArea();

    int32_t GetItemCount() const noexcept { return items_.GetCount(); }
    const NuContentDataRef& GetItem(int32_t index) const noexcept { return items_[index]; }
    int32_t GetHoveredItem() const noexcept { return hovered_; }

    bool OwnsValue() const noexcept { return options_.ownsValue; }
    bool IsVertical() const noexcept { return options_.vertical; }
    void SetVertical(bool on) noexcept { options_.vertical = on; }
    // Side by side choices wrap after this many a row (0: one row), so that
    // many pictured choices stay inside a narrow window.
    int32_t GetRowLength() const noexcept { return options_.rowLength; }
    void SetRowLength(int32_t length) noexcept { options_.rowLength = length < 0 ? 0 : length; }
    // The selected slot as a raised two-part gradient; hovering not shown.
    bool IsRaisedSelection() const noexcept { return options_.raisedSelection; }
    void SetRaisedSelection(bool on) noexcept { options_.raisedSelection = on; }
    // The background tint also without the focus.
    bool IsTintedBackground() const noexcept { return options_.tintedBackground; }
    void SetTintedBackground(bool on) noexcept { options_.tintedBackground = on; }

    // The selection nearest to a position 0..1 over count steps: halves go
    // up; 0 with fewer than two steps.
    static int32_t NearestStep(double position, int32_t count) noexcept;
    // The lighter or darker colour of the raised selection's middle.
    static NuColor RaisedShade(const NuColor& base) noexcept;

private:
    struct Options {
        bool ownsValue = false;
        bool vertical = false;
        bool raisedSelection = false;
        bool tintedBackground = false;
        int32_t rowLength = 0;
    };
    // Slots a row and rows of the horizontal arrangement.
    int32_t Columns() const noexcept;
    int32_t Rows() const noexcept;
    NuRect SlotRect(const NuRect& area, int32_t index) const noexcept;
    int32_t SlotAt(const NuRect& area, int32_t x, int32_t y) const noexcept;
    void UpdateHover(int32_t hovered);
    void ReleaseValue() noexcept;

    NuArray<NuContentDataRef> items_;
    NuBoundState<int32_t> selected_{0};
    int32_t hovered_ = -1;
    NuValue* value_ = nullptr;
    Options options_;
};
