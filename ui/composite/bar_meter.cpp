/*
 * Builds a bar control and draws its value ranges by handing a freshly made geometry to the
 * drawing functions of NuBarMeterRanges. With text asked for, a child button is placed to the
 * right or at the bottom, and its click goes through OnTextClick to textEvent. Painting reads the
 * limits, the pitch and the range list as they stand at that moment.
 */
#include "ui/composite/bar_meter.h"

#include <algorithm>

#include "core/content_data.h"
#include "ui/controls/button.h"
#include "ui/controls/control_content.h"
#include "ui/window/layout.h"

NuBarMeter::NuBarMeter(NuControl* parent, const NuString& identifier, bool withText, bool horizontal,
                       int32_t font, int32_t textWidth, int32_t textHeight)
    : NuControl(parent, identifier) {
    SetTabStop(false);
    SetControlType(1);
    // Without text no button and no layout are made here, so textButton_ stays null and
    // GetTextButton returns null.
    if (!withText)
        return;
    textButton_ = new NuButton(this, NuString("text"), NuContentData::CreateFromString(NuString(), 24));
    textButton_->SetControlType(1);
    textButton_->SetFont(font);
    textButton_->SetLayoutRatio(0, 0);
    // One dimension is fixed per orientation: beside the bar the text has a given width and keeps
    // its own least height, below the bar it is the other way round.
    if (horizontal) {
        textButton_->SetMinClientSize(textWidth, textButton_->GetMinClientHeight());
        (new NuLayoutRight(this))->AddControl(textButton_);
    } else {
        textButton_->SetMinClientSize(textButton_->GetMinClientWidth(), textHeight);
        (new NuLayoutBottom(this))->AddControl(textButton_);
    }
    textButton_->click.AddMethodHandler(this, &NuBarMeter::OnTextClick);
}

NuBarMeter::~NuBarMeter() = default;

void NuBarMeter::OnTextClick() { textEvent.Call(this); }

void NuBarMeter::GetMinimalSize(int32_t& width, int32_t& height) {
    width = 10;
    height = 10;
}

uint8_t NuBarMeter::GetStretchDirections() { return kStretchHorizontal | kStretchVertical; }

void NuBarMeter::AddRange(Range* range) {
    // Paint order is append order; the storage grows by powers of two.
    if (ranges_.size() == ranges_.capacity())
        ranges_.reserve(ranges_.empty() ? 1 : ranges_.size() * 2);
    ranges_.push_back(range);
}

NuBarMeterRanges::Geometry NuBarMeter::MakeGeometry() {
    NuBarMeterRanges::Geometry geometry;
    geometry.minimum = minimum_;
    geometry.maximum = maximum_;
    geometry.content = NuControlContent::ClientRectOf(*this);
    // The pitch is in style units: the cells grow with the scale.
    const NuRect& r = geometry.content;
    // The longer side chooses the axis, and equal sides take ScaleY. A content rectangle from 0,0
    // to 199,19 compares 199 with 19 and so scales the pitch with ScaleX. The lower bound of 1
    // keeps a pitch that scales to 0 from giving cells without size.
    geometry.cellSize = std::max(1, r.right - r.left > r.bottom - r.top ? ScaleX(segmentPitch_) : ScaleY(segmentPitch_));
    return geometry;
}

void NuBarMeter::DrawBar(NuDrawer& drawer, double from, double to, const NuColor& color) {
    NuBarMeterRanges::DrawBar(MakeGeometry(), drawer, from, to, color);
}

void NuBarMeter::PaintContent(NuDrawer& drawer) {
    NuBarMeterRanges::PaintContent(MakeGeometry(), drawer, ranges_.data(), GetRangeCount());
}
