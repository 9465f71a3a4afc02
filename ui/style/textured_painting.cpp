/*
 * Paints controls from the looks of the style and works out the caption and content geometry that
 * goes with them. PaintControl chooses a look by control type; framed types go on through
 * DrawFrameLook to DrawCaptionText, progress bars and trackers through DrawSlider. What a control
 * holds, such as a check state or a progress value, comes from a table of callbacks shared by all
 * styles, and a callback is tested for null before use. Rectangles have inclusive edges and,
 * during painting, count from the control's top left corner.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/array.h"
#include "core/content_data.h"
#include "ui/draw/drawer.h"
#include "ui/style/stml.h"
#include "ui/style/textured_style.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_shortening.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/std_metric.h"

namespace {

// One table for the whole program, built on first use, so it can be set before a style exists.
NuTexturedStyle::CaptionPanelServices& Services() noexcept {
    static NuTexturedStyle::CaptionPanelServices services;
    return services;
}

// Edges are inclusive: left equal to right is still one pixel wide.
bool IsEmpty(const NuRect& r) noexcept { return r.right < r.left || r.bottom < r.top; }

}  // namespace

void NuTexturedStyle::SetCaptionPanelServices(const CaptionPanelServices& services) noexcept {
    Services() = services;
}

const NuTexturedStyle::CaptionPanelServices& NuTexturedStyle::GetCaptionPanelServices() noexcept {
    return Services();
}

// Returns a pointer into this style, or null for a control type without captions or a caption type
// outside small to large.
NuCaptionLook* NuTexturedStyle::GetCaptionLook(int32_t type, int32_t captionType) noexcept {
    if (captionType < kCaptionTypeSmall || captionType > kCaptionTypeLarge)
        return nullptr;
    NuFrameLook* look = nullptr;
    switch (type) {
    case kControlTypeWindow: look = &Window; break;
    case kControlTypePanel: look = &Panel; break;
    case kControlTypeControl:
    case kControlTypeListBox:
    case kControlTypeTreeControl: look = &Control; break;
    case kControlTypeEdit:
    case kControlTypeSwitcher: look = &Edit; break;
    case kControlTypeMenu: look = &Menu; break;
    default: return nullptr;
    }
    return &look->Captions[captionType - 1];
}

int32_t NuTexturedStyle::GetCaptionHeight(int32_t type, int32_t caption, bool withoutBorder) {
    const NuCaptionLook* c = GetCaptionLook(type, caption);
    if (c == nullptr)
        return 0;
    return withoutBorder ? c->CaptionHeight : c->CaptionHeight + c->TopBorder;
}

void NuTexturedStyle::GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) {
    width = 0;
    int32_t bx, by;
    GetFrameSize(control->GetControlType(), false, bx, by);
    const NuCaptionLook* c = GetCaptionLook(control->GetControlType(), control->GetCaptionType());
    // The frame height counts once beside a caption and twice without one: caption 24 and by 3
    // give 27, no caption gives 6.
    height = c != nullptr ? c->CaptionHeight + by : 2 * by;
}

// Bit 1 works the other way round from the rest: level 0 applies while it is clear, whereas levels
// 1 to 3 apply while bits 2, 4 and 8 are set. The factors multiply, so s = 10 gives level 0 times
// level 1 times level 3.
float NuTexturedStyle::StateAlphaFactor(uint8_t s) const noexcept {
    float f = (s & 1) != 0 ? 1.0f : GetAlphaLevel(0);
    if ((s & 2) != 0)
        f *= GetAlphaLevel(1);
    if ((s & 4) != 0)
        f *= GetAlphaLevel(2);
    if ((s & 8) != 0)
        f *= GetAlphaLevel(3);
    return f;
}

void NuTexturedStyle::DrawCaptionText(NuControl* control, NuDrawer& drawer) {
    NuCaptionLook* c = GetCaptionLook(control->GetControlType(), control->GetCaptionType());
    if (c == nullptr)
        return;
    const uint8_t s = drawer.GetVisualState();
    NuColor color = c->CaptionTextColor;
    const float alpha = color.alpha * StateAlphaFactor(s);
    // Clamped as a float first, since converting an out-of-range float to an integer type is
    // undefined.
    color.alpha = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, alpha)));
    // With an image height of 24, a top border of 2 and a bottom border of 3 the band spans rows 2
    // to 20.
    NuRect band{c->ContentLeftBorder + c->CaptionTextOffset, c->ContentTopBorder,
                control->GetEffectiveWidth() - 1 - c->ContentRightBorder,
                c->CaptionImageHeight - 1 - c->ContentBottomBorder};
    // The title ends before the caption buttons, with the gap it keeps on
    // its left.
    if (Services().captionButtonsLeft != nullptr) {
        // INT32_MAX means that there are no buttons to avoid. With buttons starting at 180 and a
        // text offset of 4, the band ends at 175 at the latest.
        const int32_t buttons = Services().captionButtonsLeft(*control);
        if (buttons != INT32_MAX)
            band.right = std::min(band.right, buttons - 1 - c->CaptionTextOffset);
    }
    if (IsEmpty(band))
        return;
    // A markup caption takes the place of the plain one, which is then not read.
    if (const NuContentData* content = control->GetCaptionContent())
        if (NuSTML* document = content->GetSTML()) {
            document->Draw(drawer, band, false, c->CaptionFont, &color);
            return;
        }
    const NuString text = control->GetCaption();
    if (text.IsEmpty())
        return;
    NuFont* font = GetStdFont(c->CaptionFont, control, s);
    if (font == nullptr)
        return;
    const uint8_t flags = static_cast<uint8_t>(kNuTextSingleLine | kNuTextVerticalCentre |
                                               (c->CenterText != 0 ? kNuTextCentre : kNuTextLeft));
    drawer.AlignedTextOut(font, band, NuShortenTextToWidth(font, text, band.right - band.left + 1), flags, color,
                          c->CaptionTextOp);
}

// Draws the body and, for a control with a caption, the caption image and its text. The caption's
// lower edge is counted from 0, so rect has to start at the control's top, as it does in
// PaintControl.
void NuTexturedStyle::DrawFrameLook(NuFrameLook& look, NuControl* control, NuDrawer& drawer, NuRect& rect,
                                    uint8_t s) {
    const int32_t captionType = control->GetCaptionType();
    NuCaptionLook* c = captionType >= kCaptionTypeSmall && captionType <= kCaptionTypeLarge
                           ? &look.Captions[captionType - 1]
                           : nullptr;
    if (c == nullptr) {
        DrawStateImageSet(look.Image, drawer, rect, s);
        return;
    }
    const NuRect band{rect.left, rect.top, rect.right, c->CaptionImageHeight - 1};
    // Zero paints the body over the full rectangle and the caption on top of it. Otherwise the
    // body starts below the caption image, and rect.top moves there for the caller too.
    if (c->BackgroundUnderCaption == 0) {
        DrawStateImageSet(look.Image, drawer, rect, s);
        DrawStateImageSetTop(*c, drawer, band, s);
    } else {
        DrawStateImageSetTop(*c, drawer, band, s);
        rect.top = c->CaptionImageHeight;
        DrawStateImageSet(look.Image, drawer, rect, s);
    }
    DrawCaptionText(control, drawer);
}

// Draws the stretch from a to b, given as fractions of the track, with the selector and the rest
// with the plain image. Both are drawn over the full track and cut by the clip, so their textures
// do not squeeze as the value moves. The positions leave out rect.left, so rect has to start at 0.
void NuTexturedStyle::DrawSlider(NuSliderLook& look, NuDrawer& drawer, NuControl* control, double a, double b,
                                 NuRect rect, uint8_t s) {
    // The clip changes below; the guard puts the saved one back on return, and the narrower clips
    // are kept within it.
    NuDrawerClipGuard restore(drawer);
    const NuRect clip = restore.GetSaved();
    if (const int32_t vb = ShownValueButtonWidth(look, control, rect.right - rect.left + 1); vb > 0) {
        // vb pixels wide, as GetTrackerValueButtonRect gives it.
        DrawStateImageSet(look.ValueButton, drawer, NuRect{rect.right - vb + 1, rect.top, rect.right, rect.bottom}, s);
        // Leaves one free column: with right 199 and vb 40 the button takes 160 to 199 and the
        // track ends at 158.
        rect.right -= vb + 1;
    }
    const int32_t border = look.BorderSize;
    const int32_t span = rect.right - 2 * border - rect.left;
    // For a track of 0 to 100 with border 5 the span is 90, so a = 0 and b = 0.5 give 5 and 50.
    const int32_t x1 = static_cast<int32_t>(span * a) + border;
    const int32_t x2 = static_cast<int32_t>(span * b) + border;
    auto drawClipped = [&](NuStateImageSet& set, const NuRect& limit) {
        if (IsEmpty(limit))
            return;
        drawer.SetClipRect(limit);
        DrawStateImageSet(set, drawer, rect, s);
    };
    const int32_t top = std::max(rect.top, clip.top);
    const int32_t bottom = std::min(rect.bottom, clip.bottom);
    // With an overlay the selector is drawn over the complete image. Otherwise the image is left
    // out beneath it, so a translucent selector does not let it show through.
    if (look.SelectorOverlay != 0) {
        DrawStateImageSet(look.Image, drawer, rect, s);
    } else {
        if (x1 > clip.left)
            drawClipped(look.Image, NuRect{std::max(rect.left, clip.left), top, std::min(x1 - 1, clip.right), bottom});
        if (x2 < clip.right)
            drawClipped(look.Image,
                        NuRect{std::max(x2 + 1, clip.left), top, std::min(rect.right, clip.right), bottom});
    }
    drawClipped(look.Selector, NuRect{std::max(x1, clip.left), top, std::min(x2, clip.right), bottom});
}

void NuTexturedStyle::PaintControl(NuControl* control, NuDrawer& drawer) {
    const int32_t type = control->GetControlType();
    if (type == kControlTypeEmpty || type == kControlTypeNoBackground)
        return;
    const uint8_t s = control->GetVisualState();
    drawer.SetClipRect(drawer.GetClipRect());
    const int32_t w = control->GetEffectiveWidth();
    const int32_t h = control->GetEffectiveHeight();
    NuRect r{0, 0, w - 1, h - 1};
    switch (type) {
    case kControlTypeWindow:
        DrawFrameLook(Window, control, drawer, r, s);
        if (control->IsResizableX() || control->IsResizableY()) {
            NuColor shape = drawer.GetStyleColor(kStdColorShape);
            // Full alpha becomes 256 * 180 >> 8 = 180. The grip is placed by w and h, not by r,
            // whose top DrawFrameLook may have moved.
            shape.alpha = static_cast<uint8_t>(((shape.alpha + 1) * 180) >> 8);
            // The grip's triangle (w - 7, h - 3), (w - 3, h - 3), (w - 3, h - 7)
            // row by row: a polygon's edge tables would allocate every paint.
            for (int32_t row = 0; row <= 4; ++row)
                drawer.FillRectangle(NuRect{w - 3 - row, h - 7 + row, w - 3, h - 7 + row}, shape, kNuColorOpAlphablend);
        }
        break;
    case kControlTypePanel: DrawFrameLook(Panel, control, drawer, r, s); break;
    case kControlTypeControl:
    case kControlTypeListBox:
    case kControlTypeTreeControl: DrawFrameLook(Control, control, drawer, r, s); break;
    case kControlTypeEdit:
    case kControlTypeSwitcher: DrawFrameLook(Edit, control, drawer, r, s); break;
    case kControlTypeMenu: DrawFrameLook(Menu, control, drawer, r, s); break;
    case kControlTypeButton: DrawStateImageSet(Button.Image, drawer, r, s); break;
    case kControlTypeCaptionButton: DrawStateImageSet(CaptionButton.Image, drawer, r, s); break;
    case kControlTypeCheckBox: {
        bool radio = false;
        int32_t state = 0;
        NuBitmap* image = nullptr;
        uint8_t alpha = 255;
        if (Services().checkBox != nullptr)
            Services().checkBox(*control, radio, state, image, alpha);
        NuCheckLook& look = radio ? RadioButton : CheckBox;
        DrawStateImageSet(look.Image, drawer, r, s);
        const NuRect mark{0, 0, GetMetric(NuStdMetric::CheckBoxIconSize), h - 1};
        if (image != nullptr) {
            drawer.AlignedBitBlt(mark, image, NuRect{0, 0, image->GetWidth() - 1, image->GetHeight() - 1}, 0, alpha,
                                 kNuColorOpAlphablend);
        } else {
            // A state other than 0 and 2 counts as on.
            NuStateImageSet& set = state == 0 ? look.Off : state == 2 ? look.Grayed : look.On;
            DrawStateImageSetFitted(set, drawer, mark, 0, s);
        }
        break;
    }
    case kControlTypeProgressBar: {
        double fraction = 0.0;
        if (Services().progress != nullptr)
            Services().progress(*control, fraction);
        DrawSlider(ProgressBar, drawer, control, 0.0, fraction, r, s);
        break;
    }
    case kControlTypeTabSet: DrawStateImageSet(TabSet.Image, drawer, r, s); break;
    case kControlTypeMenuBar: DrawStateImageSet(MenuBar.Image, drawer, r, s); break;
    case kControlTypeTracker: {
        int32_t count = 0;
        double a = 0.0, b = 0.0;
        bool valueButton = false;
        if (Services().values != nullptr)
            Services().values(*control, count, a, b, valueButton);
        // Two values mark the stretch between them, one value the stretch from the start: count 1
        // with a = 0.3 draws 0 to 0.3. Any other count passes 0 for both ends.
        DrawSlider(Tracker, drawer, control, count == 2 ? a : 0.0, count == 2 ? b : count == 1 ? a : 0.0, r, s);
        break;
    }
    case kControlTypeRotator:
    case kControlTypeKnob: DrawRotary(control, drawer, s); break;
    case kControlTypeHScrollBar:
    case kControlTypeVScrollBar: DrawScrollBar(control, drawer, r, s); break;
    default: break;
    }
}

void NuTexturedStyle::GetContentRects(NuControl* control, NuRect& outer, NuRect& inner) {
    // The value layout is asked first, and the base class serves only when it declines.
    if (!GetValueContentRects(control, outer, inner))
        NuBaseStyle::GetContentRects(control, outer, inner);
    const int32_t type = control->GetControlType();
    // The type indexes ContentBorders below, so values outside the table leave here.
    if (type < 0 || type >= kControlTypeCount)
        return;
    if (type == kControlTypeKnob) {
        // The area beside the knob graphic: the title and value never meet
        // the disc.
        const int32_t left = KnobSquare(control).right + 1 + ScaleX(4);
        outer.left = std::max(outer.left, left);
        inner.left = std::max(inner.left, left);
    }
    const ContentBorder& b = ContentBorders[type];
    for (NuRect* r : {&outer, &inner}) {
        // Both edges move by the same offset, so the rectangles shift and keep their size.
        r->left += b.ContentOffsetX;
        r->right += b.ContentOffsetX;
        r->top += b.ContentOffsetY;
        r->bottom += b.ContentOffsetY;
    }
}

void NuTexturedStyle::OffsetPressedContent(NuControl* control, NuRect& rect) {
    const int32_t type = control->GetControlType();
    if (type != kControlTypeButton && type != kControlTypeCaptionButton)
        return;
    // The content moves only while bit 8 is set; a ContentMoveX of 1 then takes a span of 10 to 50
    // to 11 to 51.
    if ((control->GetVisualState() & 8) == 0)
        return;
    const NuButtonLook& look = type == kControlTypeButton ? Button : CaptionButton;
    rect.left += look.ContentMoveX;
    rect.right += look.ContentMoveX;
    rect.top += look.ContentMoveY;
    rect.bottom += look.ContentMoveY;
}

void NuTexturedStyle::DrawCheckMark(NuControl* control, NuDrawer& drawer, int32_t state, const NuRect& rect) {
    (void)control;
    NuBitmap& icon = state == 0 ? CheckIcons.IconOff : state == 2 ? CheckIcons.IconGrayed : CheckIcons.IconOn;
    // Without pixels there is nothing to stretch, and the source rectangle would end before it
    // starts.
    if (icon.GetWidth() <= 0 || icon.GetHeight() <= 0)
        return;
    const float alpha = CheckIconAlpha * StateAlphaFactor(drawer.GetVisualState());
    const uint8_t a = static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, alpha)));
    drawer.StretchBlt(rect, &icon, NuRect{0, 0, icon.GetWidth() - 1, icon.GetHeight() - 1}, a, kNuColorOpAlphablend);
}

void NuTexturedStyle::UpdateInvertedContent(NuControl* control) {
    NuBaseStyle::UpdateInvertedContent(control);
    const bool hasLook = GetCaptionLook(control->GetControlType(), control->GetCaptionType()) != nullptr;
    // A control that has no caption look but still carries caption data goes on, so the callback
    // hears of it with hasLook false.
    if (!hasLook && control->GetAttachedData().Find(kCaptionInstanceTag) == nullptr)
        return;
    if (Services().update != nullptr)
        Services().update(*this, *control, hasLook);
}

NuButton* NuTexturedStyle::GetSpecialCaptionButton(NuControl* control, NuCaptionButton* descriptor) {
    (void)control;
    if (descriptor == nullptr)
        return nullptr;
    NuObject* tag = descriptor->GetAttachedData().GetObject(kSpecialButtonTag);
    // The cast is unchecked, so only a SpecialCaptionButtonTag may be stored under this tag.
    return tag != nullptr ? static_cast<SpecialCaptionButtonTag*>(tag)->Button : nullptr;
}

void NuTexturedStyle::ReleaseControlData(NuControl* control) {
    if (control->GetAttachedData().Find(kCaptionInstanceTag) == nullptr)
        return;
    // An installed callback takes over the release, and nothing is removed here after it; only
    // without one is the entry taken out directly.
    if (Services().release != nullptr)
        Services().release(*this, *control);
    else
        control->GetAttachedData().Remove(kCaptionInstanceTag);
}
