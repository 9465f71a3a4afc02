#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/string.h"
#include "ui/controls/button.h"

class NuXMLItem;

// How a colour is handed to a colour control: Bind names an outside colour
// the control then edits in place, Value writes a colour into the one in
// use, Own returns the control to its own colour.
struct NuColorBinding {
    NuColor value{0, 0, 0, 255};
    NuColor* target = nullptr;
    bool set = false;

    static NuColorBinding Bind(NuColor* colour) noexcept { return NuColorBinding{NuColor{0, 0, 0, 255}, colour, true}; }
    static NuColorBinding Value(const NuColor& colour) noexcept { return NuColorBinding{colour, nullptr, true}; }
    static NuColorBinding Own() noexcept { return NuColorBinding{}; }
};

inline bool NuSameColor(const NuColor& a, const NuColor& b) noexcept {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The colour a control shows: its own, or an outside one it is bound to.
class NuColorHolder {
public:
    explicit NuColorHolder(const NuColor& initial = NuColor{0, 0, 0, 255}) noexcept : own_(initial) {}
    NuColorHolder(const NuColorHolder&) = delete;
    NuColorHolder& operator=(const NuColorHolder&) = delete;

    const NuColor& Get() const noexcept { return *current_; }
    bool IsBound() const noexcept { return current_ != &own_; }
    // True when the colour in use or which one is in use changed.
    bool Apply(const NuColorBinding& binding) noexcept;

private:
    NuColor own_;
    NuColor* current_ = &own_;
};

// A button whose face is a colour.
class NuColorButton : public NuButton {
public:
    NuColorButton(NuControl* parent, const NuString& identifier, const NuColorBinding& colour);
    ~NuColorButton() override;

    void LoadFromXml(const NuXMLItem& item) override;                // 1
    void GetMinimalSize(int32_t& width, int32_t& height) override;    // 2
    void PaintContent(NuDrawer& drawer) override;                     // 13
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // Under the window's lock; repaints when the colour or binding changed.
    void SetColor(const NuColorBinding& colour);
    NuColor GetColor();
    bool IsBound() const noexcept { return colour_.IsBound(); }

protected:
    NuColorHolder colour_;
};

// The bottom OK ("buttonok", modal value 1) and Cancel ("buttoncancel", 2)
// bar of a control shown as a dialog, laid out before its other layouts;
// unless noDefault both are the window's default buttons.
void NuAddDialogButtons(NuControl& control, bool noDefault);
