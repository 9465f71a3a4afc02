#pragma once

#include <cstdint>

#include "ui/controls/control_value.h"
#include "ui/controls/value_drag.h"

class NuRepeaterButton;
class NuXMLItem;

// The value's text with two step buttons, "Up" and "Down", at its right;
// meant for values with a few choices, which a click offers as a menu.
class NuSwitcher : public NuControlValue {
public:
    NuSwitcher(NuControl* parent, const NuString& identifier, NuValue* value = nullptr, bool ownsValue = false);

    uint8_t GetStretchDirections() override;          // 4
    void GetHelpText(NuXMLItem& item) override;       // 15
    bool HasTypeHelp() override;                      // 16
    bool ProcessEvent(const NuSystemEvent& event) override;  // 22
    int32_t GetCursor(int32_t x, int32_t y) override; // 28

    // The step buttons' click handlers (also the Up and Down keys): one
    // increment up or down.
    void OnUp();
    void OnDown();
    void ShowButtons(bool show);
    // The wheel: whole notches through the value's stepping.
    void StepWheel(int32_t delta);

    NuRepeaterButton* GetUpButton() const noexcept { return up_; }
    NuRepeaterButton* GetDownButton() const noexcept { return down_; }

private:
    void StepOnce(int32_t direction);

    NuRepeaterButton* up_ = nullptr;
    NuRepeaterButton* down_ = nullptr;
};

// The smallest value control: the value's text over a faint value bar in
// an edit-like field. Dragged vertically; a value with few choices may be
// clicked for its menu (menu on click) or stepped through cyclically
// (step on click).
class NuValueButton : public NuControlValue {
public:
    // Click modes: kind options A and B of the value-control flags.
    static constexpr uint8_t kMenuOnClick = kKindOptionA;
    static constexpr uint8_t kStepOnClick = kKindOptionB;
    // Values with more choices get no menu on click.
    static constexpr int32_t kMaximumMenuChoices = 19;
    static constexpr uint8_t kValueBar = 50;

    NuValueButton(NuControl* parent, const NuString& identifier, NuValue* value = nullptr, bool ownsValue = false);

    uint8_t GetStretchDirections() override;          // 4
    void GetHelpText(NuXMLItem& item) override;       // 15
    bool HasTypeHelp() override;                      // 16
    bool ProcessEvent(const NuSystemEvent& event) override;  // 22
    int32_t GetCursor(int32_t x, int32_t y) override; // 28

    bool IsMenuOnClick() const noexcept { return HasValueFlag(kMenuOnClick); }
    void SetMenuOnClick(bool on) noexcept { SetValueFlag(kMenuOnClick, on); }
    bool IsStepOnClick() const noexcept { return HasValueFlag(kStepOnClick); }
    void SetStepOnClick(bool on) noexcept { SetValueFlag(kStepOnClick, on); }

    NuValueDrag& GetDrag() noexcept { return drag_; }

private:
    NuValueDrag drag_{*this};
};
