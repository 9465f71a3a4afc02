// The edits of the controls gallery: single-line, masked, multi-line and
// combo edits in one column, with a horizontal and a vertical scroll bar.
#include "tests/ui/controls/controls_gallery.h"

#include "ui/controls/edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/draw/drawer.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"

namespace {

// The style's frame under the control's own content, and the frames of
// the scroll bars inside it, as the painting pass will draw them.
template <typename Base>
class Shown : public Base {
public:
    using Base::Base;
    void Paint(NuDrawer& drawer) override {
        NuStyle* style = this->GetStyle();
        if (style != nullptr)
            style->PaintControl(this, drawer);
        this->PaintContent(drawer);
        for (int32_t i = 0; style != nullptr && i < this->GetChildCount(); ++i) {
            NuControl* child = this->GetChild(i);
            if (dynamic_cast<NuScrollBar*>(child) == nullptr || !child->IsVisible())
                continue;
            NuDrawer view(&drawer, child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight());
            style->PaintControl(child, view);
        }
    }
};

// Heights in the style's units: a multi-line edit shows as many lines at
// every scale.
template <typename Edit>
Edit* Sized(Edit* edit, int32_t height) {
    if (NuStyle* style = edit->GetStyle())
        height = style->ScaleY(height);
    edit->SetSize(220, height);
    edit->SetMinimalSize(220, height);
    return edit;
}

}  // namespace

void AddGalleryEdits(NuControl& parent) {
    auto* column = new NuControl(&parent, NuString("editcolumn"));
    column->SetControlType(0);
    column->SetLayoutBorder(8, 8);
    if (parent.GetLayoutCount() > 0)
        parent.GetLayoutAt(parent.GetLayoutCount() - 1)->AddControl(column);
    auto* layout = new NuLayoutVertical(column);

    auto* single = Sized(new Shown<NuEdit>(column, NuString("single"), NuString("Single-line edit"), false), 20);
    single->SetCursorPosition(6);
    single->SetSelection(0, 6);
    layout->AddControl(single);

    auto* masked = Sized(new Shown<NuEdit>(column, NuString("masked"), NuString("secret"), false), 20);
    masked->SetMaskCharacter(u'*');
    layout->AddControl(masked);

    auto* hint = Sized(new Shown<NuEdit>(column, NuString("hint"), NuString(), false), 20);
    hint->SetHintText(NuString("Type a name"));
    layout->AddControl(hint);

    auto* multi = Sized(new Shown<NuMultiLineEdit>(column, NuString("multi"),
                                                   NuString("First line\nSecond line of the note\nThird\nFourth"
                                                            "\nFifth\nSixth"),
                                                   false),
                        64);
    multi->SetWrapLines(false);
    multi->SetLayoutRatio(100, 0);
    layout->AddControl(multi);

    auto* combo = Sized(new Shown<NuComboEdit>(column, NuString("combo"), NuString("Medium")), 20);
    combo->AddItem(NuString("Low"));
    combo->AddItem(NuString("Medium"));
    combo->AddItem(NuString("High"));
    layout->AddControl(combo);

    auto* horizontal =
        new Shown<NuScrollBar>(column, NuString("hbar"), NuScrollBar::kHorizontal, 0, 100, 30, 25, 1);
    const int32_t thickness = horizontal->GetStyle() != nullptr ? horizontal->GetStyle()->ScaleY(14) : 14;
    horizontal->SetSize(220, thickness);
    horizontal->SetMinimalSize(220, thickness);
    layout->AddControl(horizontal);
}
