#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "ui/controls/control_value.h"
#include "ui/controls/value_drag.h"

class NuXMLItem;

// The plain rotary control: the style draws the value as the angle of a
// knob; the caption is the value's text. Dragged vertically, wheeled and
// keyed; a single value only.
class NuRotator : public NuControlValue {
public:
    NuRotator(NuControl* parent, const NuString& identifier, NuValue* value = nullptr, bool ownsValue = false);

    bool ProcessEvent(const NuSystemEvent& event) override;  // 22
    void GetHelpText(NuXMLItem& item) override;       // 15
    bool HasTypeHelp() override;                      // 16
    void PaintContent(NuDrawer& drawer) override;     // 13
    int32_t GetCursor(int32_t x, int32_t y) override; // 28

    NuValueDrag& GetDrag() noexcept { return drag_; }

    // The help of both rotary controls.
    static void FillRotaryHelp(NuControlValue& control, NuXMLItem& item);

private:
    NuValueDrag drag_{*this};
};

// The rotary control with a title: beside the knob graphic the title sits
// above the value's text. A "normal" font shows the title in bold.
class NuKnob : public NuControlValue {
public:
    NuKnob(NuControl* parent, const NuString& identifier, NuValue* value = nullptr, bool ownsValue = false);
    ~NuKnob() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;  // 2
    uint8_t GetStretchDirections() override;                        // 4
    void PaintContent(NuDrawer& drawer) override;                   // 13
    void GetHelpText(NuXMLItem& item) override;                     // 15
    bool HasTypeHelp() override;                                    // 16
    bool ProcessEvent(const NuSystemEvent& event) override;         // 22
    int32_t GetCursor(int32_t x, int32_t y) override;               // 28

    // The title record becomes (a private copy of) content, one line and
    // centred; the knob repaints.
    void SetTitle(const NuContentDataRef& content);
    NuContentDataRef GetTitle();

    NuValueDrag& GetDrag() noexcept { return drag_; }
    // A press at x lies right of the knob graphic (which is as wide as the
    // control is high) and inside the control: it asks for typed text.
    bool IsBesideKnob(int32_t x, int32_t y);

private:
    // The title as drawn and measured: a "normal" control font turns bold.
    NuContentDataRef ShownTitle();

    NuContentDataRef title_;
    NuValueDrag drag_{*this};
};
