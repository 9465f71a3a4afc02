/*
 * Turns the elements of a style definition into the look structures that painting uses. Values
 * pass down from the set element to the state element to the single image, and a level names just
 * what it changes. The look readers call ReadStateImageSet for a textured part, which calls
 * ReadStateImage per state, and that calls ReadTextureLayer per bitmap. Bitmaps are recoloured
 * here, at load time, towards the style's main colours, so these colours and the resize factors
 * must be set before reading starts.
 */
#include <algorithm>
#include <cmath>

#include "core/color_hsv.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "ui/style/style_values.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/renderer.h"

using NuStyleValues::ParseDecimal;

namespace {

// The fallback travels as decimal text through the same parser, so -5 comes back as -5. Text such
// as "abc" gives 0, not the fallback.
int32_t Decimal(const NuXMLItem& item, const char* name, int32_t fallback) {
    return ParseDecimal(item.GetAttribute(NuString(name), NuString::FromInteger(fallback)));
}

int32_t Decimal(const NuXMLItem& item, const NuString& name, int32_t fallback) {
    return ParseDecimal(item.GetAttribute(name, NuString::FromInteger(fallback)));
}

uint8_t ReadFill(const NuXMLItem& item, const char* name, uint8_t fallback) {
    const NuString text = item.GetAttribute(NuString(name), NuString());
    return text.IsEmpty() ? fallback : static_cast<uint8_t>(NuBitmapFillFromText(text));
}

int32_t ReadOp(const NuXMLItem& item, const char* name, int32_t fallback) {
    const NuString text = item.GetAttribute(NuString(name), NuString());
    return text.IsEmpty() ? fallback : static_cast<int32_t>(NuColorOpFromText(text));
}

float ReadFloat(const NuXMLItem& item, const char* name, double fallback) {
    return static_cast<float>(NuStyleValues::ReadReal(item, name, fallback));
}

// Moves c towards the hue (and saturation) of the main colour by weight w.
void MoveTowards(NuColor& c, const NuColor& main, int32_t w, bool withSaturation) noexcept {
    uint8_t mainHue, mainSaturation, mainValue, hue, saturation, value;
    NuRGBToHSV(main, mainHue, mainSaturation, mainValue);
    NuRGBToHSV(c, hue, saturation, value);
    NuColor nc = c;
    // The value stays that of c, so a dark colour stays dark and only its tint moves.
    NuHSVToRGB(nc, mainHue, withSaturation ? mainSaturation : saturation, value);
    // A weighted mean in which w runs from 0 to 255: moving 100 towards 200 with w 128 gives
    // (25600 + 12700) >> 8 = 149. The alpha of c is left alone.
    c.red = static_cast<uint8_t>((nc.red * w + c.red * (255 - w)) >> 8);
    c.green = static_cast<uint8_t>((nc.green * w + c.green * (255 - w)) >> 8);
    c.blue = static_cast<uint8_t>((nc.blue * w + c.blue * (255 - w)) >> 8);
}

// Indexed by texture state, like the alpha names below and the States of a set; a change of order
// in one would pair elements with the wrong state.
const char* const kStateNames[kTextureStateCount] = {"normal",    "focused",   "hl",      "focusedhl",
                                                     "clicked",   "clickedhl", "disabled"};
const char* const kStateAlphaNames[kTextureStateCount] = {"normalalpha",   "Focusedalpha",   "HLalpha",
                                                          "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha",
                                                          "Disabledalpha"};

}  // namespace

// A missing attribute falls back to the matching field of defaults, which is how a layer inherits
// from its state. Some callers pass the same object as out and defaults, so the result is built in
// p and stored at the end.
void NuTexturedStyle::ReadTextureParams(NuTextureParams& out, NuXMLItem& item, const NuTextureParams& defaults) {
    NuTextureParams p = defaults;
    p.MinW = Decimal(item, "minw", defaults.MinW);
    p.MinH = Decimal(item, "minh", defaults.MinH);
    p.HCorner = Decimal(item, "hcorner", defaults.HCorner);
    p.VCorner = Decimal(item, "vcorner", defaults.VCorner);
    p.VFill = ReadFill(item, "vfill", defaults.VFill);
    p.HFill = ReadFill(item, "hfill", defaults.HFill);
    p.Fill = ReadFill(item, "fill", defaults.Fill);
    for (int32_t i = 0; i < 4; ++i) {
        const NuString name = NuString::Concat(NuString("changecolortomain"), NuString::FromInteger(i));
        p.ChangeColorToMain[i] = static_cast<uint8_t>(Decimal(item, name, defaults.ChangeColorToMain[i]));
    }
    p.ColorizeWithSaturation =
        static_cast<int8_t>(Decimal(item, "colorizewithsaturation", defaults.ColorizeWithSaturation));
    out = p;
}

// Built in a local like ReadTextureParams, because ReadStateImageSet passes one object as both out
// and defaults.
void NuTexturedStyle::ReadStateImageAttributes(NuStateImage& out, NuXMLItem& item, const NuStateImage& defaults) {
    NuStateImage a;
    a.CopyAttributes(defaults);
    a.Width = Decimal(item, "width", defaults.Width);
    a.Height = Decimal(item, "height", defaults.Height);
    a.MinimalSizeByCorners = static_cast<uint8_t>(Decimal(item, "minimalsizebycorners", defaults.MinimalSizeByCorners));
    a.CornerSize = Decimal(item, "cornersize", defaults.CornerSize);
    a.Op = ReadOp(item, "op", defaults.Op);
    a.Alpha = static_cast<uint8_t>(Decimal(item, "alpha", defaults.Alpha));
    a.Color = NuStyleValues::ReadColor(item, "color", defaults.Color);
    a.RectangleColor = NuStyleValues::ReadColor(item, "rectanglecolor", defaults.RectangleColor);
    a.RectangleBorderX = Decimal(item, "rectangleborderx", defaults.RectangleBorderX);
    a.RectangleBorderY = Decimal(item, "rectanglebordery", defaults.RectangleBorderY);
    a.Gradient = Decimal(item, "Gradient", defaults.Gradient);
    out.CopyAttributes(a);
}

// Reads one state: its own attributes and parameters first, then a layer for each image child. The
// parameters are written back into defaults for the layers to inherit, so the caller has to hand
// in a copy that may be changed.
void NuTexturedStyle::ReadStateImage(NuStateImage& state, NuXMLItem& item, StateDefaults& defaults) {
    ReadStateImageAttributes(state, item, defaults.attributes);
    ReadTextureParams(defaults.params, item, defaults.params);
    const int32_t present = state.Present;
    state.Clear();
    state.Present = present;
    NuXMLItem::Iterator images(&item, NuString("image"));
    while (NuXMLItem* child = images.Next()) {
        NuTextureLayer* layer = state.AddLayer();
        ReadTextureLayer(*layer, *child, defaults);
    }
    // Once there is a layer, the size is that of the first bitmap, whatever the width and height
    // attributes say.
    if (NuTextureLayer* first = state.GetLayer(0)) {
        state.Width = first->Bitmap.GetWidth();
        state.Height = first->Bitmap.GetHeight();
    }
    state.Present = 1;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t amount = defaults.params.ChangeColorToMain[i];
        if (amount == 0)
            continue;
        const NuColor& main = GetMainColor(i);
        // Scales the amount by the main colour's alpha. The + 1 lets alpha 255 keep the full
        // amount: 256 * 128 >> 8 = 128.
        const int32_t w = ((main.alpha + 1) * amount) >> 8;
        const bool withSaturation = defaults.params.ColorizeWithSaturation != 0;
        // A main colour acts on the result of the ones before it, so the order of the four
        // matters.
        MoveTowards(state.Color, main, w, withSaturation);
        MoveTowards(state.RectangleColor, main, w, withSaturation);
    }
}

void NuTexturedStyle::ReadTextureLayer(NuTextureLayer& layer, NuXMLItem& item, const StateDefaults& defaults) {
    ReadTextureParams(layer.Params, item, defaults.params);
    NuTextureParams& p = layer.Params;
    // Leaves at least one pixel between the two corners: hcorner 8 with minw 10 gives minw 17.
    if (p.MinW <= 2 * p.HCorner)
        p.MinW = 2 * p.HCorner + 1;
    if (p.MinH <= 2 * p.VCorner)
        p.MinH = 2 * p.VCorner + 1;
    LoadImage(layer.Bitmap, item.GetRequiredAttribute(NuString("id")), false);

    bool changed = false;
    const float contrast = ReadFloat(item, "changecontrast", 1.0);
    const float brightness = ReadFloat(item, "changebrightness", 0.0);
    // The tolerance is far below the spacing of floats near 1, so in effect only a contrast of
    // exactly 1 together with a brightness of 0 skips the work.
    if (std::fabs(contrast - 1.0f) >= 1e-20f || std::fabs(brightness) >= 1e-20f) {
        // Both are passed on a scale where 255 stands for 1.0: contrast 1.5 becomes 382 and
        // brightness 0.1 becomes 25, the fraction being cut off.
        layer.Bitmap.AdjustContrastBrightness(static_cast<int32_t>(contrast * 255.0f),
                                              static_cast<int32_t>(brightness * 255.0f));
        changed = true;
    }
    const float saturation = ReadFloat(item, "changesaturation", 0.0);
    const float factor = ReadFloat(item, "multiplysaturation", 1.0);
    if (std::fabs(saturation) >= 1e-20f || std::fabs(factor - 1.0f) >= 1e-20f) {
        layer.Bitmap.AdjustSaturation(static_cast<int32_t>(saturation), factor);
        changed = true;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t amount = p.ChangeColorToMain[i];
        if (amount == 0)
            continue;
        const NuColor& main = GetMainColor(i);
        NuColor tint = main;
        // The strength travels in the alpha of the tint, by the same sum as in ReadStateImage:
        // main alpha 127 and amount 255 give 127.
        tint.alpha = static_cast<uint8_t>(((main.alpha + 1) * amount) >> 8);
        if (p.ColorizeWithSaturation != 0)
            layer.Bitmap.ColorizeHueSaturation(tint);
        else
            layer.Bitmap.Colorize(tint);
        changed = true;
    }
    // The pixels were edited after LoadImage, so the renderer, if there is one, is told of the
    // change; untouched bitmaps skip this.
    if (changed)
        if (NuRenderer* renderer = GetRenderer(nullptr))
            renderer->UpdateBitmap(layer.Bitmap);
}

// The attributes on the set's own element become the defaults for its states. The normal state is
// required; another state without an element is cleared, and its alpha is still read.
void NuTexturedStyle::ReadStateImageSet(NuStateImageSet& set, NuXMLItem& item) {
    StateDefaults d;
    ReadTextureParams(d.params, item, d.params);
    ReadStateImageAttributes(d.attributes, item, d.attributes);
    {
        // ReadStateImage overwrites the parameters it is given, so a state gets its own copy; with
        // a shared one, an hcorner set on normal would leak into focused.
        StateDefaults copy(d);
        ReadStateImage(set.States[kTextureStateNormal], *item.GetRequiredSubItem(NuString("normal")), copy);
        set.StateAlpha[kTextureStateNormal] = static_cast<uint8_t>(Decimal(item, "normalalpha", 255));
    }
    for (int32_t s = 1; s < kTextureStateCount; ++s) {
        if (NuXMLItem* child = item.FindSubItem(NuString(kStateNames[s]))) {
            StateDefaults copy(d);
            ReadStateImage(set.States[s], *child, copy);
        } else {
            set.States[s].Clear();
        }
        set.StateAlpha[s] = static_cast<uint8_t>(Decimal(item, kStateAlphaNames[s], 255));
    }
    set.BorderX = Decimal(item, "borderx", 0);
    set.BorderY = Decimal(item, "bordery", 0);
    set.ContentOffsetX = Decimal(item, "contentoffsetx", 0);
    set.ContentOffsetY = Decimal(item, "contentoffsety", 0);
}

void NuTexturedStyle::ReadCaption(NuCaptionLook& caption, NuXMLItem& item) {
    ReadStateImageSet(caption, item);
    // GetCachedAttribute takes no name: it relies on the HasAttribute call just before, so no
    // other lookup may come between the two.
    caption.CaptionTextColor = item.HasAttribute(NuString("captiontextcolor"))
                                   ? NuColor::FromHexText(item.GetCachedAttribute())
                                   : NuColor{255, 255, 255, 255};
    caption.CaptionTextOp = ReadOp(item, "captiontextop", kNuColorOpAlphablend);
    const NuString font = item.GetAttribute(NuString("captionfont"), NuString());
    caption.CaptionFont = font.IsEmpty() ? kStdFontNormal : NuStdFontFromText(font);
    // Scaled by the style's vertical resize factor and cut to whole pixels: 25 at 1.5 gives 37.
    caption.CaptionHeight =
        static_cast<int32_t>(ParseDecimal(item.GetRequiredAttribute(NuString("captionheight"))) * GetResizeY());
    caption.TopBorder = Decimal(item, "topborder", 0);
    caption.CaptionImageHeight =
        static_cast<int32_t>(Decimal(item, "captionimageheight", caption.CaptionHeight) * GetResizeY());
    caption.ContentTopBorder = Decimal(item, "contenttopborder", 0);
    caption.ContentBottomBorder = Decimal(item, "contentbottomborder", 0);
    caption.ContentLeftBorder = Decimal(item, "contentleftborder", 0);
    caption.ContentRightBorder = Decimal(item, "contentrightborder", 0);
    caption.CaptionTextOffset = Decimal(item, "captiontextoffset", 0);
    caption.BackgroundUnderCaption = Decimal(item, "backgroundundercaption", 0);
    caption.CenterText = Decimal(item, "centertext", 1);
}

// The slots follow the caption types: GetCaptionLook finds a caption at captionType - 1, so small,
// normal and large must stay in this order.
void NuTexturedStyle::ReadFrameLook(NuFrameLook& look, NuXMLItem& element) {
    ReadStateImageSet(look.Image, *element.GetRequiredSubItem(NuString("image")));
    ReadCaption(look.Captions[0], *element.GetRequiredSubItem(NuString("smallcaption")));
    ReadCaption(look.Captions[1], *element.GetRequiredSubItem(NuString("normalcaption")));
    ReadCaption(look.Captions[2], *element.GetRequiredSubItem(NuString("largecaption")));
}

void NuTexturedStyle::ReadButtonLook(NuButtonLook& look, NuXMLItem& element) {
    ReadStateImageSet(look.Image, *element.GetRequiredSubItem(NuString("image")));
    look.ContentMoveX = Decimal(element, "contentmovex", 0);
    look.ContentMoveY = Decimal(element, "contentmovey", 0);
}

void NuTexturedStyle::ReadSliderLook(NuSliderLook& look, NuXMLItem& element) {
    ReadStateImageSet(look.Image, *element.GetRequiredSubItem(NuString("image")));
    ReadStateImageSet(look.Selector, *element.GetRequiredSubItem(NuString("selector")));
    look.SelectorOverlay = Decimal(element, "selectoroverlay", 0);
    look.BorderSize = Decimal(element, "bordersize", 0);
    look.EnableValueButton = Decimal(element, "enablevaluebutton", 0);
    // Without the value button its element is neither needed nor read, and look.ValueButton keeps
    // what it had.
    if (look.EnableValueButton != 0) {
        ReadStateImageSet(look.ValueButton, *element.GetRequiredSubItem(NuString("valuebutton")));
        if (NuTextureLayer* first = look.ValueButton.States[kTextureStateNormal].GetLayer(0))
            first->Params.MinW = static_cast<int32_t>(first->Params.MinW * GetResizeX());
    }
}

void NuTexturedStyle::ReadScrollBarLook(NuScrollBarLook& look, NuXMLItem& element) {
    ReadStateImageSet(look.Image, *element.GetRequiredSubItem(NuString("image")));
    ReadStateImageSet(look.Locator, *element.GetRequiredSubItem(NuString("locator")));
    // The arrows are drawn for the style's scale: their room grows with it.
    look.ArrowSize = static_cast<int32_t>(ParseDecimal(element.GetRequiredAttribute(NuString("arrowsize"))) *
                                          std::min(GetResizeX(), GetResizeY()));
    // The shortest thumb too: the plain drawing (the last layer; the first
    // may be one for a larger scale) at the style's scale.
    const NuStateImage& normal = look.Locator.States[kTextureStateNormal];
    // With several layers the last one's height is scaled by the smaller factor: 12 at factors 1.5
    // and 2 gives 18. Without a second layer, the height that ReadStateImage took from the first
    // bitmap serves.
    const NuTextureLayer* plain = normal.GetLayerCount() > 1 ? normal.GetLayer(normal.GetLayerCount() - 1) : nullptr;
    look.LocatorSize = plain != nullptr ? static_cast<int32_t>(plain->Bitmap.GetHeight() *
                                                               std::min(GetResizeX(), GetResizeY()))
                                        : normal.Height;
}

void NuTexturedStyle::ReadStripLook(NuStripLook& look, NuXMLItem& element) {
    ReadStateImageSet(look.Image, *element.GetRequiredSubItem(NuString("image")));
    ReadStateImageSet(look.Item, *element.GetRequiredSubItem(NuString("item")));
    ReadStateImageSet(look.SelectedItem, *element.GetRequiredSubItem(NuString("selecteditem")));
}

void NuTexturedStyle::ReadRotaryLook(NuRotaryLook& look, NuXMLItem& element) {
    // Unlike in a strip, the parts here are optional, and a missing one leaves its set in the look
    // untouched.
    if (NuXMLItem* image = element.FindSubItem(NuString("image")))
        ReadStateImageSet(look.Image, *image);
    if (NuXMLItem* selector = element.FindSubItem(NuString("selector")))
        ReadStateImageSet(look.Selector, *selector);
    if (NuXMLItem* button = element.FindSubItem(NuString("valuebutton")))
        ReadStateImageSet(look.ValueButton, *button);
    look.BaseAngle = element.GetAttribute(NuString("baseangle"), NuString("0.785398")).ToDouble();
    look.SelectorRatio = element.GetAttribute(NuString("selectorratio"), NuString("0.5")).ToDouble();
}
