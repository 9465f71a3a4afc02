/*
 * Keeps a window (position and page size) inside a range of doubles and mirrors it on a child
 * scroll bar that counts in whole units. Zooming, moving and loading change the raw fields first
 * and then call UpdateScrollBar, which clamps them, refreshes the bar and buttons, writes the
 * outputs and notifies if asked. Input on the bar travels the other way, through
 * OnScrollBarChange, which turns units back into a position. The fields are changed under the
 * control's write lock, which UpdateScrollBar takes again inside its callers, so it has to be
 * re-entrant.
 */
#include "ui/controls/zoomer.h"

#include <algorithm>
#include <cmath>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/edit_support.h"
#include "ui/controls/scroll_bar.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"

using namespace NuEditSupport;

namespace {

constexpr int64_t kUnitSpan = int64_t(NuZoomer::kUnits) + 1;  // 2^30
// Keeps comparisons against a page equal to the range from flickering.
constexpr double kTiny = 2.3e-308;

// Units of a double, clamped before the conversion so that no value
// (infinite, huge) is converted out of range.
int64_t ClampedUnits(double units) noexcept {
    // Written as a negated comparison so that NaN, like zero and negative values, ends up as 0.
    // The upper cap of 2^30 still fits the int32_t the scroll bar takes.
    if (!(units > 0.0))
        return 0;
    return units >= double(kUnitSpan) ? kUnitSpan : static_cast<int64_t>(units);
}

// A non-finite value from outside keeps the current one.
double Finite(double value, double current) noexcept { return std::isfinite(value) ? value : current; }

// The current value serves as the attribute's default, so a state without the name roughly keeps
// it. Non-finite text is dropped later, in SetRange.
double ReadStateNumber(const NuXMLItem& element, const char* name, double current) {
    return element.GetAttribute(NuString(name), NuString::FromDouble(current, 6)).ToDouble();
}

}  // namespace

NuZoomer::NuZoomer(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {
    SetControlType(kControlTypeEmpty);
    // Without a style, or with one that reports no positive size, the control keeps the size it
    // had.
    if (NuStyle* style = GetStyle()) {
        int32_t width = 0, height = 0;
        style->GetDefaultControlSize(this, width, height);
        if (width > 0 && height > 0)
            SetSize(width, height);
    }
}

NuZoomer::NuZoomer(NuControl* parent, const NuString& identifier, int32_t orientation, double minimum,
                   double maximum, int32_t buttons, double minimalPage)
    : NuControl(parent, identifier), minimum_(minimum), maximum_(maximum), minimalPage_(minimalPage),
      position_(minimum), pageSize_(maximum - minimum) {
    SetTabStop(false);
    SetControlType(kControlTypeEmpty);
    CreateChildren(orientation, buttons);
    // Brings the new bar and buttons in line with the fields. As the page equals the range here,
    // the zoom-out and default buttons start disabled.
    UpdateScrollBar(false);
}

void NuZoomer::CreateChildren(int32_t orientation, int32_t buttons) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const bool horizontal = orientation == kHorizontal;
    // The numbers are placeholders: both callers of CreateChildren go on to UpdateScrollBar, which
    // sets the real range, page and step.
    scrollBar_ = new NuScrollBar(this, NuString("ScrollBar"),
                                 horizontal ? NuScrollBar::kHorizontal : NuScrollBar::kVertical, 0, 100, 0, 10, 1);
    scrollBar_->SetLayoutPlacement(0);
    scrollBar_->GetFlags().useParentHelp = true;
    scrollBar_->notify.AddMethodHandler(this, &NuZoomer::OnScrollBarChange);
    SetClientControl(scrollBar_);
    // Outermost first: each side layout takes its strip from what the
    // earlier ones left.
    struct Spec {
        int32_t bit;
        const char* identifier;
        uint32_t icon;
        void (NuZoomer::*handler)(NuOnClickParams*);
        NuButton* NuZoomer::*field;
    };
    // With all three buttons in a horizontal zoomer the order from left to right is bar, zoom in,
    // zoom out, default, because the first entry takes the rightmost strip.
    static const Spec kSpecs[] = {
        {kButtonDefault, "ZoomDefault", 43, &NuZoomer::OnDefaultClick, &NuZoomer::defaultButton_},
        {kButtonZoomOut, "ZoomOut", 42, &NuZoomer::OnZoomOutClick, &NuZoomer::zoomOutButton_},
        {kButtonZoomIn, "ZoomIn", 41, &NuZoomer::OnZoomInClick, &NuZoomer::zoomInButton_},
    };
    for (const Spec& spec : kSpecs) {
        // A button that was not asked for leaves its field null, which UpdateScrollBar tests
        // before enabling anything.
        if ((buttons & spec.bit) == 0)
            continue;
        NuButton* button = CreateButton(spec.identifier, spec.icon, spec.handler);
        NuLayout* side = horizontal ? static_cast<NuLayout*>(new NuLayoutRight(this))
                                    : static_cast<NuLayout*>(new NuLayoutBottom(this));
        side->AddControl(button);
        this->*spec.field = button;
    }
}

NuButton* NuZoomer::CreateButton(const char* identifier, uint32_t icon, void (NuZoomer::*handler)(NuOnClickParams*)) {
    auto* button = new NuButton(this, NuString(identifier), NuContentData::CreateFromIcon(icon, 0));
    button->click.AddMethodHandler(this, handler);
    button->GetFlags().useParentHelp = true;
    button->SetControlType(1);
    button->SetTabStop(false);
    button->SetLayoutPlacement(0);
    return button;
}

void NuZoomer::UpdateScrollBar(bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const double range = maximum_ - minimum_;
    // The page is cut to the range first and raised to the minimal page last, so the minimal page
    // wins when the range is smaller than it.
    pageSize_ = std::max(minimalPage_, std::min(pageSize_, range));
    // The lower bound is applied last, so a page larger than the range leaves the position at the
    // minimum instead of before it.
    position_ = std::max(minimum_, std::min(position_, maximum_ - pageSize_));
    // An empty range would divide by zero; scale 1 gives finite units instead.
    const double scale = std::fabs(range) < 1e-50 ? 1.0 : 1.0 / range;
    // Rounded to the nearest unit and never below one. In a range of 0 to 1, a page of 0.25 is
    // 268435455.75 units and becomes 268435456.
    const double pageUnits = std::floor(std::max(1.0, pageSize_ * scale * kUnits) + 0.5);
    const int64_t page = ClampedUnits(pageUnits);
    // Truncated, while the page is rounded; the std::min below keeps position plus page within
    // 2^30 units.
    const int64_t positionUnits = ClampedUnits((position_ - minimum_) * scale * kUnits);
    if (scrollBar_ != nullptr) {
        // Written without the bar's own notification; the bar enables itself
        // while the page stays below 2^30 units.
        scrollBar_->SetRange(0, kUnits, static_cast<int32_t>(std::min(positionUnits, kUnitSpan - page)),
                             static_cast<int32_t>(page), false);
        // The step follows the page, so scrolling gets finer as the user zooms in: a page of 0.25
        // in 0 to 1 gives 0.15 * 0.25, or 40265318 units.
        scrollBar_->SetStep(static_cast<int32_t>(ClampedUnits(stepFraction_ * pageSize_ * scale * kUnits)));
    }
    if (zoomInButton_ != nullptr)
        zoomInButton_->SetEnabled(pageSize_ > minimalPage_ + kTiny);
    // Shared by two buttons, since neither zooming out nor showing the whole range has an effect
    // once the page fills the range.
    const bool canZoomOut = range - kTiny > pageSize_;
    if (zoomOutButton_ != nullptr)
        zoomOutButton_->SetEnabled(canZoomOut);
    if (defaultButton_ != nullptr)
        defaultButton_->SetEnabled(canZoomOut);
    // The outputs are written even without notification, and before NotifyChange, so that a
    // listener reading them sees the new window.
    if (positionOutput_ != nullptr)
        *positionOutput_ = position_;
    if (endOutput_ != nullptr)
        *endOutput_ = position_ + pageSize_;
    if (notify) {
        NotifyChange();
        if (linkedView_ != nullptr)
            linkedView_->Invalidate();
    }
}

void NuZoomer::ZoomIn(bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // Uses the old page, so it must come before the page shrinks. With factor 0.8 the window 0 to
    // 1 becomes 0.1 to 0.9, and the middle stays at 0.5.
    position_ += (1.0 - zoomFactor_) * pageSize_ / 2.0;
    pageSize_ *= zoomFactor_;
    UpdateScrollBar(notify);
}

void NuZoomer::ZoomOut(bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // The mirror order of ZoomIn: the page grows first and the shift uses the new page, so 0.1 to
    // 0.9 goes back to 0 to 1.
    pageSize_ /= zoomFactor_;
    position_ -= (1.0 - zoomFactor_) * pageSize_ / 2.0;
    UpdateScrollBar(notify);
}

void NuZoomer::ZoomInAt(double centre, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // A centre that is not finite falls back to the middle of the window, which makes this the
    // same as ZoomIn.
    centre = Finite(centre, position_ + pageSize_ / 2.0);
    // The distance from window start to centre shrinks by the same factor as the page. For window
    // 0 to 1 and centre 0.25 the start moves to 0.05, and 0.2 of the new 0.8 page is again a
    // quarter.
    position_ = centre - (centre - position_) * zoomFactor_;
    pageSize_ *= zoomFactor_;
    UpdateScrollBar(notify);
}

void NuZoomer::ZoomOutAt(double centre, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    centre = Finite(centre, position_ + pageSize_ / 2.0);
    pageSize_ /= zoomFactor_;
    position_ = centre - (centre - position_) / zoomFactor_;
    UpdateScrollBar(notify);
}

void NuZoomer::SetZoom(double fraction, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // Taken before the page changes. In a range of 0 to 1, fraction 0.5 turns window 0.2 to 0.4
    // into 0.05 to 0.55; near an edge the clamp moves the centre.
    const double centre = position_ + pageSize_ / 2.0;
    pageSize_ = Finite((maximum_ - minimum_) * fraction, pageSize_);
    position_ = centre - pageSize_ / 2.0;
    UpdateScrollBar(notify);
}

void NuZoomer::ZoomToDefault() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    pageSize_ = maximum_ - minimum_;
    position_ = minimum_;
    UpdateScrollBar(true);
}

void NuZoomer::SetRange(double minimum, double maximum, double position, double pageSize, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    minimum_ = Finite(minimum, minimum_);
    maximum_ = Finite(maximum, maximum_);
    // Two finite bounds can still lie too far apart, as -1e308 and 1e308 do; the range then
    // collapses to the minimum so that no infinity reaches the unit arithmetic.
    if (!std::isfinite(maximum_ - minimum_))
        maximum_ = minimum_;
    position_ = Finite(position, position_);
    pageSize_ = Finite(pageSize, pageSize_);
    UpdateScrollBar(notify);
}

void NuZoomer::SetWindowPosition(double position, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    position_ = Finite(position, position_);
    UpdateScrollBar(notify);
}

void NuZoomer::SetPageSize(double pageSize, bool notify) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    pageSize_ = Finite(pageSize, pageSize_);
    UpdateScrollBar(notify);
}

void NuZoomer::ScrollBy(int64_t direction, bool notify) {
    if (scrollBar_ == nullptr)
        return;
    NuSyncLocker lock(LockOf(*scrollBar_), NuERWLock::kWrite, kNuWaitForever);
    // Formed in 64 bits: position and step each reach 2^30.
    const int64_t target = int64_t(scrollBar_->GetPosition()) + direction * scrollBar_->GetStep();
    // Moves the bar, not position_; the bar's change notification leads to OnScrollBarChange,
    // which derives position_ from it. The clamp makes the narrowing to 32 bits lossless.
    scrollBar_->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(target, 0, kUnits)), notify);
}

void NuZoomer::ScrollBack(bool notify) { ScrollBy(-1, notify); }

void NuZoomer::ScrollForward(bool notify) { ScrollBy(1, notify); }

void NuZoomer::OnScrollBarChange() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (scrollBar_ == nullptr)
        return;
    // The inverse of the conversion in UpdateScrollBar. The update that follows writes the bar
    // without its notification, so this handler is not called in a loop.
    position_ = minimum_ + (maximum_ - minimum_) * double(scrollBar_->GetPosition()) / double(kUnits);
    UpdateScrollBar(true);
}

void NuZoomer::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // Only the low eight bits count, so 256 reads as horizontal; a missing attribute means
    // vertical.
    const bool vertical = static_cast<uint8_t>(ReadIntegerOr(item, "vertical", 1)) != 0;
    NuString text;
    struct Number {
        const char* name;
        double* field;
    };
    // An absent or non-finite attribute leaves its field alone. The order of the list does not
    // matter, because clamping waits for the final UpdateScrollBar.
    for (const Number& number : {Number{"mmin", &minimum_}, Number{"mmax", &maximum_},
                                 Number{"minpagesize", &minimalPage_}, Number{"pagesize", &pageSize_},
                                 Number{"position", &position_}})
        if (ReadText(item, number.name, text))
            *number.field = Finite(text.ToDouble(), *number.field);
    if (!std::isfinite(maximum_ - minimum_))
        maximum_ = minimum_;
    // A description read twice keeps its first children.
    if (scrollBar_ == nullptr)
        CreateChildren(vertical ? kVertical : kHorizontal, kButtonZoomIn | kButtonZoomOut | kButtonDefault);
    else
        scrollBar_->SetOrientation(vertical ? NuScrollBar::kVertical : NuScrollBar::kHorizontal);
    UpdateScrollBar(false);
}

void NuZoomer::GetHelpText(NuXMLItem& item) {
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuString("Zoomer"));
    item.SetAttribute(NuString("control"),
                      NuString("Zoomer provides a simple way to zoom and move in an enlargeable view. "));
    for (const char* line : {"<control>Plus (+) button</control> zooms-in.",
                             "<control>Minus (-) button</control> zooms-out.",
                             "<control>Slash (/) button</control> zooms to default ratio, which typically means "
                             "full zoom-out."})
        item.AddSubItem(NuString("controlitem"))->SetText(NuString(line));
}

bool NuZoomer::HasTypeHelp() { return true; }

bool NuZoomer::SaveState(NuXMLItem& element) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    NuControl::SaveState(element);
    element.SetAttribute(NuString("mmin"), NuString::FromDouble(minimum_, 12));
    element.SetAttribute(NuString("mmax"), NuString::FromDouble(maximum_, 12));
    // The saved state calls the position "pos", as LoadState expects, while the description read
    // by LoadFromXml calls it "position".
    element.SetAttribute(NuString("pos"), NuString::FromDouble(position_, 12));
    element.SetAttribute(NuString("pagesize"), NuString::FromDouble(pageSize_, 12));
    return true;
}

void NuZoomer::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    NuControl::LoadState(element);
    const double page = ReadStateNumber(element, "pagesize", pageSize_);
    const double position = ReadStateNumber(element, "pos", position_);
    const double maximum = ReadStateNumber(element, "mmax", maximum_);
    const double minimum = ReadStateNumber(element, "mmin", minimum_);
    // The four values go in together: a saved page of 5 in 0 to 10 would be cut to 1 if it were
    // clamped against a current range of 0 to 1.
    SetRange(minimum, maximum, position, page, false);
}
