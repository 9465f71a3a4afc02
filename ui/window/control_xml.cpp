// The attributes every control and window reads from its description.
#include <algorithm>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/graphics/color_op.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"

namespace {

// While this is null, LoadFromXml reads the attributes but skips the child elements.
NuChildElementLoader gChildLoader = nullptr;

// Typed access to one element's attributes. It keeps a reference, so the element must outlive it.
class Attributes {
public:
    explicit Attributes(const NuXMLItem& item) : item_(item) {}
    // False when absent.
    bool Text(const char* name, NuString& value) const {
        // The default is a control character, which tells an absent attribute from one that is
        // present but empty.
        static const NuString kAbsent(u"\x01");
        value = item_.GetAttribute(NuString(name), kAbsent);
        return !(value == kAbsent);
    }
    // Leaves value untouched when the attribute is absent; text without leading digits counts as
    // present and yields 0.
    bool Integer(const char* name, int32_t& value) const {
        NuString text;
        if (!Text(name, text))
            return false;
        value = NuControl::ParseLenientInteger(text);
        return true;
    }
    // An absent attribute keeps the flag as it was. The text is parsed as a number, so "1" sets
    // the flag, while "true" has no digits, parses as 0 and clears it.
    void Flag(const char* name, bool& flag) const {
        int32_t value = 0;
        if (Integer(name, value))
            flag = value != 0;
    }

private:
    const NuXMLItem& item_;
};

}  // namespace

// Reads an optional minus and the digits after it, then stops: "-12px" gives -12, "abc" and empty
// text give 0. Leading spaces or a plus sign end the parse at once, also with 0.
int32_t NuControl::ParseLenientInteger(const NuString& text) noexcept {
    int32_t i = 0;
    bool negative = false;
    if (i < text.GetLength() && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    // Longer digit runs stay at the largest value instead of wrapping.
    int64_t value = 0;
    for (; i < text.GetLength() && text.GetChar(i) >= u'0' && text.GetChar(i) <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text.GetChar(i) - u'0'), 0x7FFFFFFF);
    // The digits were capped at 2147483647, so the negated value fits as well; the lowest result
    // is -2147483647.
    return static_cast<int32_t>(negative ? -value : value);
}

// Applies the attributes in a fixed order; an absent one leaves the control's value alone, with
// showhelp as the exception. Position and size are written straight to the fields, whereas
// visibility, font, caption and similar go through their setters.
void NuControl::LoadFromXml(const NuXMLItem& item) {
    const Attributes a(item);
    NuString text;
    int32_t value = 0;
    if (a.Text("id", text))
        identifier_ = text;
    if (a.Integer("visible", value))
        SetVisible(value != 0);
    if (a.Text("controltype", text)) {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        controlType_ = NuControlTypeFromText(text);
        Invalidate();
    }
    if (a.Integer("enabled", value))
        SetEnabled(value != 0);
    a.Flag("tabstop", flags_.tabStop);
    if (a.Text("font", text))
        SetFont(NuStdFontFromText(text));
    if (a.Integer("posx", value))
        x_ = value;
    if (a.Integer("posy", value))
        y_ = value;
    if (a.Integer("sizex", value))
        width_ = value;
    if (a.Integer("sizey", value))
        height_ = value;
    if (a.Integer("minclientsizex", value))
        minClientWidth_ = value;
    if (a.Integer("minclientsizey", value))
        minClientHeight_ = value;
    a.Flag("autodetectminimalsize", flags_.autoDetectMinimalSize);
    a.Flag("overlaycontrol", flags_.overlayControl);
    a.Flag("adaptsize", flags_.adaptSize);
    a.Flag("plastic", flags_.plastic);
    a.Flag("plasticadaptsize", flags_.plasticAdaptSize);
    a.Flag("collapsable", flags_.collapsable);
    if (a.Integer("collapsed", value))
        SetCollapsed(value != 0);
    // The setter takes both axes, so each attribute passes the other axis's current value along
    // and either one can appear alone.
    if (a.Integer("layoutratiox", value))
        SetLayoutRatio(value, layoutRatioY_);
    if (a.Integer("layoutratioy", value))
        SetLayoutRatio(layoutRatioX_, value);
    if (a.Integer("layoutborderx", value))
        SetLayoutBorder(value, layoutBorderY_);
    if (a.Integer("layoutbordery", value))
        SetLayoutBorder(layoutBorderX_, value);
    // Takes effect when the control already has a parent, so it must be attached before its
    // description is loaded.
    if (a.Integer("clientlayout", value) && value != 0 && parent_ != nullptr)
        parent_->SetClientControl(this);
    // An unknown identifier throws and leaves the later attributes unread.
    if (a.Text("layoutplacement", text))
        layoutPlacement_ = NuAlignmentFromText(text);
    a.Flag("layoutsaveratio", flags_.layoutSaveRatio);
    if (a.Text("caption", text))
        SetCaption(text, 2);
    if (a.Text("captiontype", text))
        SetCaptionType(NuCaptionTypeFromText(text));
    // Help is on by default: an absent attribute counts as 1. A value of 0 does not clear the
    // mark, it just refrains from adding it.
    if (!a.Integer("showhelp", value))
        value = 1;
    if (value != 0)
        SetShowHelp(helpMarks_ | kShowHelp);
    if (a.Text("help", text))
        SetHelp(text);
    a.Flag("useparenthelp", flags_.useParentHelp);
    a.Flag("closeonescape", flags_.closeOnEscape);
    a.Flag("movetoscreencenter", flags_.moveToScreenCenter);
    a.Flag("autosavestate", flags_.autoSaveState);
    a.Flag("savewindowpos", flags_.saveWindowPos);
    a.Flag("savewindowsize", flags_.saveWindowSize);
    a.Flag("enablesavestate", flags_.enableSaveState);
    a.Flag("savesubcontrolstate", flags_.saveSubControlState);
    // The children come last, so the loader sees a control whose own attributes are already
    // applied.
    if (gChildLoader == nullptr)
        return;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        NuXMLItem* child = item.GetSubItemAt(i);
        if (child != nullptr && !child->GetNameRef().IsEmpty())
            gChildLoader(this, child);
    }
}

void NuSetChildElementLoader(NuChildElementLoader loader) noexcept { gChildLoader = loader; }
