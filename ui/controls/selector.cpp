/*
 * Shows a set of choices as slots in a grid or a column, with one selected index that is kept in
 * step with an optional value. SetValue builds the items from the value's steps. Select, Actualise
 * and LoadState then bring the index into range and write it back to the value, but only Select
 * can notify. Painting and hit testing both get their slots from SlotRect, so what is drawn and
 * what is clicked agree. The slot helpers take no lock themselves and rely on their callers to
 * hold one.
 */
#include "ui/controls/selector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/controls/edit_support.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/controls/tab_set.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

using NuEditSupport::LockOf;

namespace {

// Rectangles include their right and bottom edges, so -1 there gives zero width and height, and no
// point can hit it.
constexpr NuRect kNoRect{0, 0, -1, -1};

// The factor counts in 256ths. The added 1 makes a base alpha of 255 return the factor itself: 256
// * 90 >> 8 = 90.
uint8_t ScaledAlpha(uint8_t alpha, uint32_t factor) noexcept {
    return static_cast<uint8_t>(((uint32_t(alpha) + 1) * factor) >> 8);
}

}  // namespace

NuSelector::NuSelector(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue)
    : NuControl(parent, identifier) {
    SetControlType(kControlTypeNoBackground);
    GetFlags().hotTracking = true;
    SetValue(value);
    options_ = Options{};
    // Must follow the reset of the options above, which would overwrite it.
    options_.ownsValue = ownsValue;
}

NuSelector::~NuSelector() {
    ReleaseValue();
    items_.Free();
}

void NuSelector::ReleaseValue() noexcept {
    // The pointer is cleared even when the value is not owned, so a repeated call deletes nothing.
    if (options_.ownsValue)
        delete value_;
    value_ = nullptr;
}

int32_t NuSelector::NearestStep(double position, int32_t count) noexcept {
    // Written as a negated comparison so that NaN also ends at step 0.
    if (count < 2 || !(position > 0.0))
        return 0;
    const double scaled = std::min(position, 1.0) * (count - 1);
    const double whole = std::floor(scaled);
    // Halves round up: with 5 steps, 0.6 scales to 2.4 and gives step 2, while 0.625 scales to 2.5
    // and gives step 3.
    const int32_t step = static_cast<int32_t>(whole) + (scaled - whole >= 0.5 ? 1 : 0);
    return std::min(step, count - 1);
}

// Moves the brightest channel by 40 towards the middle and scales the others in proportion, which
// keeps the hue: (200, 100, 50) becomes (160, 80, 40). Black has no proportions to keep and turns
// into the grey (40, 40, 40). The alpha is unchanged.
NuColor NuSelector::RaisedShade(const NuColor& base) noexcept {
    const int32_t peak = std::max({int32_t(base.red), int32_t(base.green), int32_t(base.blue)});
    const int32_t shade = peak < 128 ? peak + 40 : peak - 40;
    NuColor shifted = base;
    auto channel = [peak, shade](uint8_t value) {
        return static_cast<uint8_t>(peak == 0 ? shade : int32_t(value) * shade / peak);
    };
    shifted.red = channel(base.red);
    shifted.green = channel(base.green);
    shifted.blue = channel(base.blue);
    return shifted;
}

// --- Choices and selection.

void NuSelector::AddItem(const NuContentDataRef& content) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    NuContentDataRef copy = content;
    // MakeUnique copies the caller's record, so centring it touches nobody
    // else.
    copy.MakeUnique().SetAlignment(0);
    items_.Append(copy);
}

void NuSelector::SetValue(NuValue* value) {
    items_.Free();
    // Setting the same value again rebuilds the items without deleting it. The ownership option is
    // not touched, so it applies to the new value too.
    if (value_ != value)
        ReleaseValue();
    value_ = value;
    if (value != nullptr) {
        const int32_t steps = std::max(value->GetStepCount(), 0);
        for (int32_t i = 0; i < steps; ++i)
            AddItem(value->GetContentAtIndex(i));
        selected_.Set(NearestStep(value->GetNormalised(), steps));
    }
    Relayout();
}

void NuSelector::Select(const NuBindable<int32_t>& selection, bool notify) {
    if (!selected_.Apply(selection))
        return;
    const int32_t n = items_.GetCount();
    // Clamped before the value sees it, and notified last, so handlers find the index and the
    // value already matching. Without items the index is 0.
    selected_.Set(n == 0 ? 0 : std::clamp(selected_.Get(), 0, n - 1));
    if (value_ != nullptr)
        value_->SetFromIndex(selected_.Get());
    Invalidate();
    if (notify)
        NotifyChange();
}

// --- Geometry.

NuRect NuSelector::GetItemArea() {
    // The style's outer content rectangle is used unless there is no style or the rectangle stays
    // empty; then the whole control serves.
    if (NuStyle* style = GetStyle()) {
        NuRect outer = kNoRect;
        NuRect inner = kNoRect;
        style->GetContentRects(this, outer, inner);
        if (outer.right >= outer.left && outer.bottom >= outer.top)
            return outer;
    }
    return GetOwnRect();
}

int32_t NuSelector::Columns() const noexcept {
    const int32_t n = items_.GetCount();
    // A row length of 0 means one unbroken row. Vertical selectors also get the item count here,
    // but the code that places or measures them doesn't use it.
    return options_.vertical || options_.rowLength == 0 || n <= options_.rowLength ? n : options_.rowLength;
}

int32_t NuSelector::Rows() const noexcept {
    const int32_t columns = Columns();
    // Rounds up so that a partly filled last row counts: 7 items in 3 columns make 3 rows.
    return columns == 0 ? 0 : (items_.GetCount() + columns - 1) / columns;
}

namespace {

// Part index of length split into count parts whose sizes differ by at most
// one, the larger ones last: (start, size).
std::pair<int32_t, int32_t> Split(int32_t start, int32_t length, int32_t count, int32_t index) noexcept {
    int32_t size = 0;
    for (int32_t j = 0; j <= index; ++j) {
        // Dividing what is left by the parts left spreads the remainder and leaves no gap: length
        // 10 in 3 parts gives 3, then 7 / 2 = 3, then 4.
        size = length / (count - j);
        length -= size;
        if (j < index)
            start += size;
    }
    return {start, size};
}

}  // namespace

NuRect NuSelector::SlotRect(const NuRect& area, int32_t index) const noexcept {
    const int32_t n = items_.GetCount();
    // Also keeps an empty selector from reaching the divisions by the column and item counts.
    if (index < 0 || index >= n)
        return kNoRect;
    if (options_.vertical) {
        const auto [top, height] = Split(area.top, area.bottom - area.top + 1, n, index);
        return NuRect{area.left, top, area.right, top + height - 1};
    }
    const int32_t columns = Columns();
    // Items fill row by row: with 3 columns, index 4 lies in column 1 of row 1. A short last row
    // keeps the column widths and leaves its end empty.
    const auto [left, width] = Split(area.left, area.right - area.left + 1, columns, index % columns);
    const auto [top, height] = Split(area.top, area.bottom - area.top + 1, Rows(), index / columns);
    return NuRect{left, top, left + width - 1, top + height - 1};
}

NuRect NuSelector::GetItemRect(int32_t index) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    return SlotRect(GetItemArea(), index);
}

// Returns -1 outside all slots, which includes the empty end of a short last row.
int32_t NuSelector::SlotAt(const NuRect& area, int32_t x, int32_t y) const noexcept {
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        const NuRect r = SlotRect(area, i);
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return i;
    }
    return -1;
}

int32_t NuSelector::HitTestItem(int32_t x, int32_t y) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    return SlotAt(GetItemArea(), x, y);
}

void NuSelector::GetMinimalSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    int32_t widest = 0;
    int32_t tallest = 0;
    if (items_.GetCount() > 0) {
        NuMeasuringDrawer measuring(*this);
        if (NuDrawer* drawer = measuring.Get()) {
            for (const NuContentDataRef& item : items_) {
                int32_t w = 0;
                int32_t h = 0;
                drawer->MeasureContent(*item, item, w, h);
                widest = std::max(widest, w);
                tallest = std::max(tallest, h);
            }
        }
    }
    // Each slot gets 2 pixels beyond the largest content. Seven items in rows of 3, at most 40 by
    // 12, need 42 * 3 = 126 by 14 * 3 = 42. The products are formed in 64 bits so that they reach
    // the limit instead of overflowing.
    const int64_t n = items_.GetCount();
    auto limited = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, kLayoutValueLimit)); };
    width = limited(options_.vertical ? widest + 2 : (int64_t(widest) + 2) * Columns());
    const int64_t rows = options_.vertical ? n : std::max(Rows(), 1);
    height = limited((int64_t(tallest) + 2) * rows);
}

// --- Layout and painting.

void NuSelector::Actualise() {
    Invalidate();
    if (value_ == nullptr)
        return;
    const int32_t n = items_.GetCount();
    const int32_t step = NearestStep(value_->GetNormalised(), n);
    // With the step unchanged the value keeps its exact position; it is snapped to a step only
    // when the selection moves.
    if (step == selected_.Get())
        return;
    selected_.Set(n == 0 ? 0 : std::clamp(step, 0, n - 1));
    value_->SetFromIndex(selected_.Get());
    Invalidate();
}

void NuSelector::Layout() {
    Actualise();
    NuControl::Layout();
}

void NuSelector::PaintContent(NuDrawer& drawer) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    NuColor base{0, 0, 0, 0};
    GetStdColor(base, 1);
    const NuRect area = GetItemArea();
    if (options_.tintedBackground || IsFocused()) {
        NuColor tint = base;
        tint.alpha = ScaledAlpha(base.alpha, 15);
        drawer.FillRectangle(area, tint, kNuColorOpAlphablend);
    }
    const int32_t selected = selected_.Get();
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        const NuRect slot = SlotRect(area, i);
        const NuContentDataRef& item = items_[i];
        if (!options_.raisedSelection) {
            // The selected slot wins over the hovered one, so the two fills never add up.
            if (i == selected || i == hovered_) {
                NuColor fill = base;
                fill.alpha = ScaledAlpha(base.alpha, i == selected ? 90 : 30);
                drawer.FillRectangle(slot, fill, kNuColorOpAlphablend);
            }
            item->Paint(item, drawer, slot);
            continue;
        }
        if (i != selected) {
            item->Paint(item, drawer, slot);
            continue;
        }
        const NuColor shade = RaisedShade(base);
        // The middle row belongs to the upper half and the lower half starts one below, so no row
        // is blended twice. The swapped colours mirror the gradient.
        const int32_t middle = (slot.top + slot.bottom) / 2;
        drawer.FillRectangleGradient(NuRect{slot.left, slot.top, slot.right, middle}, base, shade, 0,
                                     kNuColorOpAlphablend);
        drawer.FillRectangleGradient(NuRect{slot.left, middle + 1, slot.right, slot.bottom}, shade, base, 0,
                                     kNuColorOpAlphablend);
        // The flag may hold only while the selected item paints. It is cleared on an exception as
        // well, or later painting would still find it set.
        GetFlags().colorVariant = true;
        try {
            item->Paint(item, drawer, slot);
        } catch (...) {
            GetFlags().colorVariant = false;
            throw;
        }
        GetFlags().colorVariant = false;
    }
}

// --- Input.

void NuSelector::UpdateHover(int32_t hovered) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    Invalidate();
}

bool NuSelector::ProcessEvent(const NuSystemEvent& event) {
    // Event positions are relative to the window, while the slots are in the control's own
    // coordinates.
    const NuPoint offset = GetWindowOffset();
    const int32_t x = event.x - offset.x;
    const int32_t y = event.y - offset.y;
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        const NuRect area = GetItemArea();
        if (x < area.left || x > area.right || y < area.top || y > area.bottom)
            break;
        {
            // This block releases the read lock before UpdateHover asks for the write lock.
            NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
            const int32_t item = SlotAt(area, x, y);
            if (item >= 0)
                Select(item, true);
        }
        UpdateHover(HitTestItem(x, y));
        return true;
    }
    case NuSystemEvent::MouseMove:
        UpdateHover(HitTestItem(x, y));
        return true;
    case NuSystemEvent::MouseLeave:
        if (hovered_ != -1)
            UpdateHover(-1);
        return true;
    case NuSystemEvent::KeyDown:
    case NuSystemEvent::KeyUp: {
        NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
        int32_t target = -1;
        if (!NuRowArrowKey(event, selected_.Get(), items_.GetCount(), target))
            break;
        // A negative target means the key was used but selects nothing.
        if (target >= 0)
            Select(target, true);
        return true;
    }
    default:
        break;
    }
    return NuControl::ProcessEvent(event);
}

int32_t NuSelector::GetCursor(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return kStdCursorLink;
}

// --- State.

bool NuSelector::SaveState(NuXMLItem& element) { return NuSaveSelectedState(*this, element, selected_.Get()); }

void NuSelector::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // A missing entry reads as the current index, so nothing changes. A saved 7 with only 4 items
    // becomes 3.
    const int32_t value = NuEditSupport::ReadIntegerOr(element, "selected", selected_.Get());
    if (value == selected_.Get())
        return;
    const int32_t n = items_.GetCount();
    selected_.Set(n == 0 ? 0 : std::clamp(value, 0, n - 1));
    if (value_ != nullptr)
        value_->SetFromIndex(selected_.Get());
    Invalidate();
}
