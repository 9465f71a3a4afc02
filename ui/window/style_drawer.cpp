/*
 * Answers a drawer's questions about icons, fonts, colours and scale by asking a style, passing on
 * the control and visual state taken when the drawer was built. Without a style the answers are
 * null, a zero colour or the unscaled length, so painting code can run unbound.
 */
#include "ui/window/style_drawer.h"

#include "core/color.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

template <typename Base>
NuDrawerUsingStyle<Base>::NuDrawerUsingStyle(NuControl* control) : control_(control) {
    // A null control leaves the drawer as the default constructor would, without a style.
    if (control == nullptr)
        return;
    // The window's style, else the window system's default style.
    style_ = control->GetStyle();
    visualState_ = control->GetVisualState();
    if (control->GetFlags().textShadow && style_ != nullptr)
        this->SetTextShadow(style_->GetTextShadowAlpha(control));
}

template <typename Base>
NuBitmap* NuDrawerUsingStyle<Base>::GetStdIcon(int32_t index) {
    return style_ != nullptr ? style_->GetStdIcon(index, control_, visualState_) : nullptr;
}

template <typename Base>
NuBitmap* NuDrawerUsingStyle<Base>::GetStdBitmap(int32_t index) {
    return style_ != nullptr ? style_->GetStdBitmap(index, control_, visualState_) : nullptr;
}

template <typename Base>
NuFont* NuDrawerUsingStyle<Base>::GetStdFont(int32_t index) {
    if (style_ == nullptr)
        return nullptr;
    // -1: the control's own font.
    if (index == -1)
        index = control_ != nullptr ? control_->GetFont() : 0;
    return style_->GetStdFont(index, control_, visualState_);
}

template <typename Base>
NuColor NuDrawerUsingStyle<Base>::GetStdColor(int32_t index) {
    NuColor color{0, 0, 0, 0};
    if (style_ != nullptr)
        style_->GetColor(color, index, control_, visualState_);
    return color;
}

template <typename Base>
NuColor NuDrawerUsingStyle<Base>::GetStyleColor(int32_t index) {
    // The table entry itself: no control, and a state that scales nothing.
    NuColor color{0, 0, 0, 0};
    if (style_ != nullptr)
        style_->GetColor(color, index, nullptr, 1);
    return color;
}

template <typename Base>
NuColor NuDrawerUsingStyle<Base>::GetStateColor() {
    // Only the lowest bit of the state decides: state 3 gives entry 10, state 2 gives entry 11.
    return GetStyleColor((visualState_ & 1) != 0 ? 10 : 11);
}

template <typename Base>
int32_t NuDrawerUsingStyle<Base>::ScaleX(int32_t length) {
    return style_ != nullptr ? style_->ScaleX(length) : length;
}

template <typename Base>
int32_t NuDrawerUsingStyle<Base>::ScaleY(int32_t length) {
    return style_ != nullptr ? style_->ScaleY(length) : length;
}

// The member bodies are visible only here and the header declares this instantiation extern, so
// using another base needs its own line here.
template class NuDrawerUsingStyle<NuDrawerToNuBitmap>;
