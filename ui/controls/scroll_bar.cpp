#include "ui/controls/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "core/erw_lock.h"
#include "core/narrow.h"
#include "io/xml_item.h"
#include "ui/controls/caption_panel.h"
#include "ui/controls/edit_support.h"
#include "ui/input/system_event.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

using namespace NuEditSupport;

namespace {

// Programs with scroll bars get their textured look and mouse handling.
const bool valueLooksInstalled = (NuInstallCaptionPanels(), true);

}  // namespace

NuScrollBar::NuScrollBar(NuControl* parent, const NuString& identifier, int32_t orientation, int32_t minimum,
                         int32_t maximum, int32_t position, int32_t pageSize, int32_t step)
    : NuControl(parent, identifier), position_(position), pageSize_(pageSize), minimum_(minimum),
      maximum_(maximum), step_(step) {
    SetOrientation(orientation);
    ApplyStyleSize();
    const int32_t clamped = Clamped(position_, minimum_, maximum_, pageSize_);
    if (clamped != position_) {
        position_ = clamped;
        Invalidate();
    }
}

int32_t NuScrollBar::SaturatedAdd(int64_t a, int64_t b) noexcept {
    return NuNarrowToInt32(a + b);
}

int32_t NuScrollBar::Clamped(int64_t position, int32_t minimum, int32_t maximum, int32_t pageSize) noexcept {
    if (position < minimum)
        return minimum;
    const int64_t last = int64_t(maximum) - pageSize + 1;
    if (position + pageSize - 1 > maximum)
        position = last;
    // The lower bound wins when the page is larger than the range.
    return NuNarrowToInt32(std::max<int64_t>(position, minimum));
}

void NuScrollBar::ApplyStyleSize() {
    NuStyle* style = GetStyle();
    if (style == nullptr)
        return;
    int32_t width = 0, height = 0;
    style->GetDefaultControlSize(this, width, height);
    if (width > 0 && height > 0)
        SetSize(width, height);
}

void NuScrollBar::SetOrientation(int32_t orientation) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (orientation == kHorizontal) {
        SetControlType(kControlTypeHorizontal);
        SetLayoutRatio(100, 0);
    } else {
        SetControlType(kControlTypeVertical);
        SetLayoutRatio(0, 100);
    }
    ApplyStyleSize();
}

void NuScrollBar::SetPosition(int32_t position, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const int32_t clamped = Clamped(position, minimum_, maximum_, pageSize_);
    if (clamped == position_)
        return;
    position_ = clamped;
    Invalidate();
    if (notify)
        NotifyChange();
}

void NuScrollBar::SetRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    minimum_ = minimum;
    maximum_ = maximum;
    const int64_t span = int64_t(maximum) - minimum + 1;
    pageSize_ = static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(span, pageSize), 0, INT32_MAX));
    const int64_t last = int64_t(maximum) - pageSize_ + 1;
    position_ = static_cast<int32_t>(std::max<int64_t>(minimum, std::min<int64_t>(last, position)));
    SetEnabled(int64_t(minimum) + pageSize_ <= maximum);
    Invalidate();
    if (notify)
        NotifyChange();
}

void NuScrollBar::Reset(bool notify) {
    SetRange(0, 100, 0, 100, notify);
    SetEnabled(false);
}

bool NuScrollBar::ProcessEvent(const NuSystemEvent& event) {
    NuStyle* style = GetStyle();
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
    case NuSystemEvent::LeftUp:
        if (style != nullptr)
            style->ProcessScrollBarMouse(this, event);
        return true;
    case NuSystemEvent::MouseMove:
        if (!IsLeftHeld())
            break;
        if (style != nullptr)
            style->ProcessScrollBarMouse(this, event);
        return true;
    case NuSystemEvent::MouseWheel: {
        const int32_t d = event.value;
        const double k = std::abs(d) >= 120 ? d / 120.0 : double((d > 0) - (d < 0));
        const double exact = step_ * k;
        const double whole = std::floor(exact);
        const int64_t amount = static_cast<int64_t>(whole) + (exact - whole >= 0.5 ? 1 : 0);
        // The wheel turned away from the user scrolls a vertical bar
        // towards its start.
        SetPosition(SaturatedAdd(position_, IsHorizontal() ? amount : -amount), true);
        return true;
    }
    case NuSystemEvent::KeyDown:
        switch (event.key) {
        case kKeyPageUp: PageUp(true); return true;
        case kKeyPageDown: PageDown(true); return true;
        case kKeyEnd: End(true); return true;
        case kKeyHome: Home(true); return true;
        case kKeyLeft:
        case kKeyDown: LineDown(true); return true;
        case kKeyUp:
        case kKeyRight: LineUp(true); return true;
        default: break;
        }
        break;
    case NuSystemEvent::KeyUp:
        if (event.key >= kKeyPageUp && event.key <= kKeyDown)
            return true;
        break;
    default:
        break;
    }
    return NuControl::ProcessEvent(event);
}

int32_t NuScrollBar::GetCursor(int32_t x, int32_t y) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    NuStyle* style = GetStyle();
    return style != nullptr ? style->GetScrollBarCursor(this, x, y) : 0;
}

void NuScrollBar::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // Only the low 8 bits count.
    SetOrientation(static_cast<uint8_t>(ReadIntegerOr(item, "vertical", 1)) != 0 ? kVertical : kHorizontal);
    minimum_ = ReadIntegerOr(item, "mmin", minimum_);
    maximum_ = ReadIntegerOr(item, "mmax", maximum_);
    pageSize_ = ReadIntegerOr(item, "pagesize", pageSize_);
    step_ = ReadIntegerOr(item, "increase", step_);
    position_ = ReadIntegerOr(item, "position", position_);
}

bool NuScrollBar::SaveState(NuXMLItem& element) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    NuControl::SaveState(element);
    element.SetAttribute(NuString("mmin"), NuString::FromInteger(minimum_));
    element.SetAttribute(NuString("mmax"), NuString::FromInteger(maximum_));
    element.SetAttribute(NuString("pos"), NuString::FromInteger(position_));
    element.SetAttribute(NuString("pagesize"), NuString::FromInteger(pageSize_));
    return true;
}

void NuScrollBar::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    NuControl::LoadState(element);
    const int32_t page = ReadIntegerOr(element, "pagesize", pageSize_);
    const int32_t position = ReadIntegerOr(element, "pos", position_);
    const int32_t maximum = ReadIntegerOr(element, "mmax", maximum_);
    const int32_t minimum = ReadIntegerOr(element, "mmin", minimum_);
    SetRange(minimum, maximum, position, page, false);
}

int32_t NuScrollBar::FittedArrowSize(int32_t arrowSize) const noexcept {
    return std::clamp(arrowSize, 0, std::max(0, GetLength()));
}

void NuScrollBar::ComputeThumb(int32_t arrowSize, int32_t minimalThumb) {
    arrowSize = FittedArrowSize(arrowSize);
    const int64_t units = int64_t(maximum_) - minimum_ + 1;
    double s = 0.0, e = 1.0;
    if (units > 0) {
        s = std::clamp(double(int64_t(position_) - minimum_) / double(units), 0.0, 1.0);
        e = std::clamp(double(int64_t(position_) + pageSize_ - minimum_) / double(units), 0.0, 1.0);
    }
    // A bar no longer than its arrows has an empty track at its first arrow.
    const double track = std::max<int64_t>(0, int64_t(GetLength()) - 2 * int64_t(arrowSize));
    s *= track;
    e *= track;
    if (minimalThumb > e - s + 1) {
        const double d = (minimalThumb - (e - s + 1)) / 2;
        e += d;
        s -= d;
        if (s < 0) {
            e += -s;
            s = 0;
        }
        if (e > track) {
            s -= e - track;
            e = track;
        }
        s = std::max(s, 0.0);
    }
    const auto rounded = [arrowSize](double v) {
        const double whole = std::floor(v);
        return static_cast<int32_t>(int64_t(whole) + (v - whole >= 0.5 ? 1 : 0) + arrowSize);
    };
    thumbStart_ = rounded(s);
    thumbEnd_ = rounded(e);
}

int32_t NuScrollBar::ProcessMouse(int32_t arrowSize, const NuSystemEvent& event) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    arrowSize = FittedArrowSize(arrowSize);
    const int32_t length = GetLength();
    const NuPoint origin = GetWindowOffset();
    const int64_t along = IsHorizontal() ? int64_t(event.x) - origin.x : int64_t(event.y) - origin.y;
    const int32_t p = static_cast<int32_t>(std::clamp<int64_t>(along, 0, std::max(0, length - 1)));
    const auto pageTowards = [this, p] {
        if (p >= thumbStart_)
            PageDown(true);
        else
            PageUp(true);
    };
    // A release ends a drag only: scrolling on it too would step twice per
    // click.
    if (thumbDrag_ == 0 && event.kind != NuSystemEvent::LeftUp) {
        if (p < arrowSize) {
            LineUp(true);
            return 1;
        }
        if (p > length - arrowSize) {
            LineDown(true);
            return 1;
        }
        if (p < thumbStart_ || p > thumbEnd_) {
            grabOffset_ = -1;
            pageTowards();
            return 1;
        }
    }
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
        thumbDrag_ = 1;
        grabOffset_ = p - thumbStart_;
        return 1;
    case NuSystemEvent::LeftUp:
        grabOffset_ = -1;
        thumbDrag_ = 0;
        return 1;
    case NuSystemEvent::MouseMove: {
        if (grabOffset_ < 0) {
            pageTowards();
            return 1;
        }
        const int64_t track = int64_t(length) - 2 * int64_t(arrowSize);
        if (track <= 0)
            return 0;
        // The zoomer's unit count times a pixel offset needs 64 bits.
        const int64_t units = int64_t(maximum_) - minimum_ + 1;
        // Beyond a track's length either way the position is clamped anyway.
        const int64_t offset = std::clamp<int64_t>(int64_t(p) - grabOffset_ - arrowSize, -track, track);
        const int64_t position = minimum_ + units * offset / track;
        SetPosition(NuNarrowToInt32(position), true);
        return 1;
    }
    default:
        return 0;
    }
}
