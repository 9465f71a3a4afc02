// What the textured style reads from the value controls and scroll bars.
#include "core/erw_lock.h"
#include "ui/controls/caption_panel.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/tracker.h"
#include "ui/values/value.h"
#include "ui/values/value_number.h"

namespace {

// A value's normalised position, kept inside 0..1 (a NaN counts as 0).
double Unit(const NuValue* value) {
    // A missing value also gives 0. A position of 1.2 becomes 1 and -0.1 becomes 0; a NaN fails
    // the first comparison and so takes the 0 branch.
    const double v = value != nullptr ? value->GetNormalised() : 0.0;
    return v >= 0.0 ? (v <= 1.0 ? v : 1.0) : 0.0;
}

// Returns false for a control that is not a value control and then leaves the outputs untouched,
// so the caller must test the result before reading them.
bool ValuePositions(NuControl& control, int32_t& count, double& a, double& b, bool& valueButton) {
    auto* value = dynamic_cast<NuControlValue*>(&control);
    if (value == nullptr)
        return false;
    // The count is 0 without a main value, even if a maximum value exists, 1 for a single value
    // and 2 for an interval.
    count = value->GetValue() == nullptr ? 0 : value->GetMaxValue() == nullptr ? 1 : 2;
    a = Unit(value->GetValue());
    b = Unit(value->GetMaxValue());
    // The cast is needed because the flag is a kind option: the same bit can mean something else
    // on another kind of control.
    valueButton = dynamic_cast<NuTracker*>(&control) != nullptr && value->HasValueFlag(NuTracker::kTextField);
    return true;
}

template <typename Number>
bool Symmetric(const NuValue* value) {
    const auto* number = dynamic_cast<const Number*>(value);
    // A range of -12 to 12 passes; 0 to 12 fails, and so does 0 to 0, as the minimum must be below
    // zero. A null value or another number type fails the cast.
    return number != nullptr && number->GetMinimum() < 0 && number->GetMinimum() == -number->GetMaximum();
}

bool Bipolar(NuControl& control) {
    auto* value = dynamic_cast<NuControlValue*>(&control);
    // An interval is never bipolar, whatever its ranges are.
    if (value == nullptr || value->GetMaxValue() != nullptr)
        return false;
    const NuValue* v = value->GetValue();
    return Symmetric<NuValueDouble>(v) || Symmetric<NuValueFloat>(v) || Symmetric<NuValueInt>(v);
}

bool ScrollThumb(NuControl& control, int32_t arrowSize, int32_t minimalThumb, int32_t& start, int32_t& end,
                 bool& dragging) {
    auto* bar = dynamic_cast<NuScrollBar*>(&control);
    if (bar == nullptr)
        return false;
    // The thumb is computed with the style's sizes before its ends are read, so start and end
    // match the current range.
    bar->ComputeThumb(arrowSize, minimalThumb);
    start = bar->GetThumbStart();
    end = bar->GetThumbEnd();
    dragging = bar->IsThumbDragging();
    return true;
}

int32_t ScrollMouse(NuControl& control, int32_t arrowSize, int32_t minimalThumb, const NuSystemEvent& event) {
    auto* bar = dynamic_cast<NuScrollBar*>(&control);
    if (bar == nullptr)
        return 0;
    // The thumb of the current range: the bar may not have been drawn
    // since the range changed.
    bar->ComputeThumb(arrowSize, minimalThumb);
    return bar->ProcessMouse(arrowSize, event);
}

int32_t ValueTextWidth(NuControl& control) {
    auto* value = dynamic_cast<NuControlValue*>(&control);
    return value != nullptr ? value->GetWidestTextWidth() : 0;
}

}  // namespace

// Sets these five callbacks and leaves the other members of services as they are. The callbacks
// take a plain control and do the type check themselves, so the style needs no knowledge of the
// control classes.
void NuFillValueLookServices(NuTexturedStyle::CaptionPanelServices& services) noexcept {
    services.values = ValuePositions;
    services.bipolar = Bipolar;
    services.scrollThumb = ScrollThumb;
    services.scrollMouse = ScrollMouse;
    services.valueTextWidth = ValueTextWidth;
}
