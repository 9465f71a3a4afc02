// The rotary controls, switchers and value buttons, each bound to a
// floating-point, an integer and an enumeration value.
#include <cmath>
#include <cstring>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/value_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/switcher.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"

namespace {

constexpr int32_t kArrow = 9;
constexpr NuColor kKnobFace{0x70, 0x68, 0x60, 255};
constexpr NuColor kPointer{0x40, 0xC0, 0xF0, 255};

// The gallery style with a bold face for font 1, a round knob with a
// pointer for the rotary types (leaving a gap of 60 degrees at the
// bottom), arrow icons, and an edit-like field for switchers.
class KnobsStyle : public NuControlsGalleryStyle {
public:
    KnobsStyle() {
        for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "Z:/usr/share/fonts/truetype/dejavu/"}) {
            const NuString path = NuString(folder) + NuString("DejaVuSans-Bold.ttf");
            if (!NuFile::Exists(path))
                continue;
            try {
                bold_.LoadFromFile(path);
                bold_.SetSize(-12, 0);
            } catch (const NuException&) {
                bold_.Close();
            }
            break;
        }
        MakeArrow(left_, false);
        MakeArrow(right_, true);
    }
    NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState) override {
        if (font == kStdFontBold && bold_.IsOpen())
            return &bold_;
        return NuControlsGalleryStyle::GetStdFont(font, control, visualState);
    }
    NuBitmap* GetStdIcon(int32_t icon, NuControl*, uint8_t) override {
        return icon == kStdIconLeft ? &left_ : (icon == kStdIconRight ? &right_ : nullptr);
    }
    void OffsetPressedContent(NuControl* control, NuRect& rect) override {
        switch (control->GetControlType()) {
        case kControlTypeKnob:
            rect.left += control->GetEffectiveHeight() + 2;
            break;
        case kControlTypeRotator:
            rect.top = rect.bottom - 13;
            break;
        default:
            break;
        }
    }
    void PaintControl(NuControl* control, NuDrawer& drawer) override {
        const int32_t type = control->GetControlType();
        if (type == kControlTypeSwitcher) {
            drawer.FillRectangle(control->GetOwnRect(), kColors[8], kNuColorOpCopy);
            drawer.Rectangle(control->GetOwnRect(), kColors[6], kNuColorOpCopy);
            return;
        }
        if (type != kControlTypeKnob && type != kControlTypeRotator) {
            NuControlsGalleryStyle::PaintControl(control, drawer);
            return;
        }
        // The knob graphic: a square as high as the knob, or the rotator's
        // area above its caption strip.
        const int32_t side = type == kControlTypeKnob ? control->GetEffectiveHeight()
                                                      : control->GetEffectiveHeight() - 14;
        const NuPoint centre{type == kControlTypeKnob ? side / 2 : control->GetEffectiveWidth() / 2, side / 2};
        const int32_t radius = side / 2 - 1;
        drawer.FillCircle(centre, radius, kKnobFace, kNuColorOpCopy);
        drawer.Circle(centre, radius, kColors[6], kNuColorOpCopy);
        double p = 0.0;
        if (auto* value = dynamic_cast<NuControlValue*>(control); value != nullptr && value->GetValue() != nullptr)
            p = value->GetValue()->GetNormalised();
        const double pi = 3.14159265358979323846, gap = pi / 6;
        const double a = (2 * pi - 2 * gap) * p + gap - pi / 2;
        const double reach = 0.65 * radius;
        const NuPoint tip{centre.x + int32_t(std::lround(-std::cos(a) * reach)),
                          centre.y + int32_t(std::lround(-std::sin(a) * reach))};
        drawer.MoveTo(centre);
        drawer.LineTo(tip, kPointer, kNuColorOpCopy);
        drawer.FillCircle(tip, 2, kPointer, kNuColorOpCopy);
    }

private:
    // A filled triangle pointing left or right on a transparent square.
    static void MakeArrow(NuBitmap& bitmap, bool right) {
        bitmap.Create(NuSize{kArrow, kArrow}, false);
        const uint32_t ink = 0xFFF0F0F0u, clear = 0;
        for (int32_t y = 0; y < kArrow; ++y) {
            const int32_t reach = kArrow / 2 - std::abs(y - kArrow / 2);
            for (int32_t x = 0; x < kArrow; ++x) {
                const int32_t along = right ? x : kArrow - 1 - x;
                bitmap.GetRow(y)[x] = along <= 2 * reach && along >= 1 ? ink : clear;
            }
        }
    }

    NuFont bold_;
    NuBitmap left_;
    NuBitmap right_;
};

KnobsStyle& GetKnobsStyle() {
    // Never destroyed, as the gallery style: its fonts must not outlive the
    // module's font library at exit.
    static KnobsStyle* style = new KnobsStyle();
    return *style;
}

// The values of one row: a gain in dB, a count and a range mode.
struct RowValues {
    NuValue* number;
    NuValue* integer;
    NuValue* enumeration;
};

RowValues MakeValues(double gain, int count, int mode) {
    auto* number = new NuValueDouble(NuValueDouble::ValueRef<double>::Own(gain), -24, 24);
    number->SetFormat(NuString("{+0.1} dB"));
    auto* integer = new NuValueInt(NuValueInt::ValueRef<int>::Own(count), 1, 16);
    auto* enumeration = new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Own(mode));
    return RowValues{number, integer, enumeration};
}

NuPanel* AddRow(NuControl& root, NuLayout& rows, const char* id) {
    auto* row = new NuPanel(&root, NuString(id), false);
    row->SetLayoutRatio(100, 0);
    row->SetLayoutSpace(6);
    new NuLayoutHorizontal(row);
    rows.AddControl(row);
    return row;
}

void Place(NuControl& row, NuControl* control, int32_t width, int32_t height, double scale) {
    width = static_cast<int32_t>(width * scale);
    height = static_cast<int32_t>(height * scale);
    control->SetMinClientSize(width, height);
    control->SetSize(width, height);
    control->SetLayoutRatio(0, 0);
    control->SetLayoutSpace(8);
    row.GetLayoutAt(row.GetLayoutCount() - 1)->AddControl(control);
}

void BuildKnobs(NuWindow& root) {
    root.SetStyle(&GetKnobsStyle());
    NuAddKnobControls(root, 1.0);
}

}  // namespace

void NuAddKnobControls(NuWindow& root, double scale) {
    new NuLayoutOccupyBorder(&root, 8, 8, 8, 8);
    auto* rows = new NuLayoutVertical(&root);
    const char* const titles[] = {"Gain", "Bands", "Range"};

    NuPanel* knobs = AddRow(root, *rows, "knobs");
    RowValues values = MakeValues(6.0, 4, 1);
    NuValue* const knobValues[] = {values.number, values.integer, values.enumeration};
    for (int32_t i = 0; i < 3; ++i) {
        auto* knob = new NuKnob(knobs, NuString("knob") + NuString::FromInteger(i, 10, 0, ' '), knobValues[i], true);
        knob->SetTitle(NuContentData::CreateFromString(NuString(titles[i]), 0));
        // The style's knob is as wide as its image and grows in height with
        // the size factor on its own.
        Place(*knobs, knob, static_cast<int32_t>(128 * scale), 34, 1.0);
    }

    NuPanel* rotators = AddRow(root, *rows, "rotators");
    values = MakeValues(-12.0, 16, 4);
    NuValue* const rotatorValues[] = {values.number, values.integer, values.enumeration};
    for (int32_t i = 0; i < 3; ++i)
        Place(*rotators,
              new NuRotator(rotators, NuString("rotator") + NuString::FromInteger(i, 10, 0, ' '), rotatorValues[i],
                            true),
              80, 50, scale);

    NuPanel* switchers = AddRow(root, *rows, "switchers");
    values = MakeValues(0.0, 1, 2);
    NuValue* const switcherValues[] = {values.number, values.integer, values.enumeration};
    for (int32_t i = 0; i < 3; ++i)
        Place(*switchers,
              new NuSwitcher(switchers, NuString("switcher") + NuString::FromInteger(i, 10, 0, ' '),
                             switcherValues[i], true),
              128, 18, scale);

    NuPanel* buttons = AddRow(root, *rows, "valuebuttons");
    values = MakeValues(18.0, 12, 3);
    NuValue* const buttonValues[] = {values.number, values.integer, values.enumeration};
    for (int32_t i = 0; i < 3; ++i) {
        auto* button = new NuValueButton(buttons, NuString("valuebutton") + NuString::FromInteger(i, 10, 0, ' '),
                                         buttonValues[i], true);
        button->SetStepOnClick(i == 2);
        Place(*buttons, button, 128, 18, scale);
    }
}

void NuRegisterKnobWindows(NuWindowCatalogue& c) {
    // Background, the first knob's face below its pointer, a switcher's
    // field, and the first value button's bar (shape colour at opacity 50
    // over the field) beside the field beyond the bar at +18 of -24..24.
    c.Add("controls.knobs", 490, 170, NuWindowCatalogue::Rooted(BuildKnobs),
          {{2, 2, NuWindowCatalogue::kBackground},
           {18, 32, kKnobFace},
           {12, 113, NuControlsGalleryStyle::kColors[8]},
           {12, 145, NuColor{0x42, 0x42, 0x42, 255}},
           {130, 145, NuControlsGalleryStyle::kColors[8]}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
