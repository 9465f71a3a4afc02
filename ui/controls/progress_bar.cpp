#include "ui/controls/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "core/content_data.h"
#include "core/decimal_text.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/text/font.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

NuProgressBar::NuProgressBar(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {
    SetControlType(kControlTypeProgressBar);
    SetTabStop(false);
    GetFlags().noRepaintOnPress = true;
    SetLayoutRatio(GetLayoutRatioX(), 0);
    if (NuStyle* style = GetStyle()) {
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
}

void NuProgressBar::GetMinimalSize(int32_t& width, int32_t& height) {
    NuControl::GetMinimalSize(width, height);
    // The percentage is drawn inside the bar: a line of its font inside the
    // frame.
    NuStyle* style = GetStyle();
    NuFont* font = style != nullptr ? GetStyleFont() : nullptr;
    if (font == nullptr)
        return;
    const int32_t own = GetEffectiveHeight();
    height = std::max(height, font->GetLineHeight() + own - style->RemoveFrameSize(this, true, own));
}

NuERWLock* NuProgressBar::GuiLock() noexcept {
    NuWindow* window = GetWindow();
    return window != nullptr && window->IsWindowControl() ? &window->GetGUILock() : nullptr;
}

void NuProgressBar::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    auto& element = const_cast<NuXMLItem&>(item);
    if (element.HasAttribute(NuString("mmin")))
        minimum_ = NuDecimalTextToDouble(element.GetCachedAttribute());
    if (element.HasAttribute(NuString("mmax")))
        maximum_ = NuDecimalTextToDouble(element.GetCachedAttribute());
    if (element.HasAttribute(NuString("value")))
        value_ = NuDecimalTextToDouble(element.GetCachedAttribute());
}

uint8_t NuProgressBar::GetStretchDirections() { return kStretchHorizontal; }

double NuProgressBar::GetPosition01(double value) {
    NuSyncLocker gui(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    if (maximum_ == minimum_)
        return 1.0;
    return (value - minimum_) / (maximum_ - minimum_);
}

double NuProgressBar::GetCurrentPosition01() { return GetPosition01(value_); }

int32_t NuProgressBar::Percent(double position01) noexcept {
    const double scaled = position01 * 100.0;
    if (!std::isfinite(scaled))
        return scaled > 0 ? 0x7FFFFFFF : (scaled < 0 ? -0x7FFFFFFF : 0);
    if (scaled >= 2147483647.0)
        return 0x7FFFFFFF;
    if (scaled <= -2147483647.0)
        return -0x7FFFFFFF;
    const double q = std::floor(scaled);
    return int32_t(q) + (scaled - q >= 0.5 ? 1 : 0);
}

void NuProgressBar::SetPosition(double value) {
    NuSyncLocker gui(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    if (value == value_)
        return;
    const double p0 = GetPosition01(value_);
    const double p1 = GetPosition01(value);
    value_ = value;
    if (Percent(p0) != Percent(p1)) {
        Invalidate();
        return;
    }
    const int32_t width = GetEffectiveWidth();
    const int32_t height = GetEffectiveHeight();
    const auto end = [width](double p) {
        const double x = double(width - 1) * p;
        return x >= 2147483647.0 ? 0x7FFFFFFF : (x <= -2147483647.0 ? -0x7FFFFFFF : int32_t(x));
    };
    int32_t x0 = end(p0), x1 = end(p1);
    if (x0 > x1) {
        const int32_t t = x0;
        x0 = x1;
        x1 = t;
    }
    InvalidateRect(NuRect{x0, 0, x1, height - 1});
}

void NuProgressBar::SetRange(double minimum, double maximum, double value) {
    NuSyncLocker gui(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    minimum_ = minimum;
    maximum_ = maximum;
    SetPosition(value);
    Invalidate();
}

void NuProgressBar::PaintContent(NuDrawer& drawer) {
    int32_t percent;
    {
        NuSyncLocker gui(GuiLock(), NuERWLock::kRead, kNuWaitForever);
        percent = Percent(GetPosition01(value_));
    }
    if (percent != shownPercent_ || shownText_.IsNull()) {
        NuString text = NuString::FromInteger(percent);
        text += "%";
        shownText_ = NuContentData::CreateFromString(text, 25);
        shownPercent_ = percent;
    }
    const NuContentDataRef content = shownText_;
    NuRect rect = GetOwnRect();
    if (NuStyle* style = GetStyle()) {
        const int32_t width = GetEffectiveWidth();
        const int32_t height = GetEffectiveHeight();
        const int32_t frameX = (width - style->RemoveFrameSize(this, false, width)) / 2;
        const int32_t frameY = (height - style->RemoveFrameSize(this, true, height)) / 2;
        rect = NuRect{frameX, frameY, width - 1 - frameX, height - 1 - frameY};
    }
    content->Paint(content, drawer, rect);
}

void NuProgressBar::GetHelpText(NuXMLItem& item) {
    if (!GetHelp().IsEmpty())
        item.SetAttribute(NuString("info"), GetHelp());
    item.SetAttribute(NuString("controlname"), NuTranslate(NuString("Progress-bar")));
    item.SetAttribute(NuString("control"),
                      NuTranslate(NuString("Progressbar shows state during a time consuming operation. The operation "
                                           "shall finish when the percentage reaches 100%.")));
}

bool NuProgressBar::HasTypeHelp() { return true; }
