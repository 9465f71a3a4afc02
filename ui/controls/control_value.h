#pragma once

#include <cstdint>

#include "core/owned_pointer.h"
#include "ui/graphics/geometry.h"
#include "ui/controls/control_content.h"

class NuValue;
struct NuSystemEvent;
class NuXMLItem;

// Builds the value a "value" or "maxvalue" element of a description
// defines (the control loader installs it; the element's "type" chooses
// the kind). Null: no value. None installed: descriptions create no values.
using NuValueElementCreator = NuValue* (*)(NuXMLItem* element);
void NuSetValueElementCreator(NuValueElementCreator creator) noexcept;
NuValueElementCreator NuGetValueElementCreator() noexcept;

// The base of the controls that edit a value object: a main value and, for
// an interval, a maximum value (the top limit; the main value is then the
// bottom limit). Every change through the operations below that took
// effect is followed by Actualise and one NotifyChange.
class NuControlValue : public NuControlContent {
public:
    // The value-control flag byte.
    static constexpr uint8_t kOwnsValue = 1;
    static constexpr uint8_t kOwnsMaxValue = 2;
    static constexpr uint8_t kMenuAllowed = 4;
    static constexpr uint8_t kTextEntryAllowed = 8;
    static constexpr uint8_t kRelativeDrag = 16;
    static constexpr uint8_t kKindOptionA = 32;
    static constexpr uint8_t kKindOptionB = 64;

    // Text layout of a caption shown from values: one line, centred both
    // ways; of the empty caption without a value: one line, left.
    static constexpr uint8_t kValueTextFlags = 25;
    static constexpr uint8_t kEmptyTextFlags = 24;

    NuControlValue(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue,
                   NuValue* maxValue = nullptr, bool ownsMaxValue = false);
    ~NuControlValue() override;

    void LoadFromXml(const NuXMLItem& item) override;  // 1
    // Wide enough for the widest text the values show over their range,
    // measured with the control's font at the style's scale (a rotary
    // control: its current text).
    void GetMinimalSize(int32_t& width, int32_t& height) override;  // 2
    void PaintContent(NuDrawer& drawer) override;      // 13
    // Rebuilds the caption from the values, keeping an interval ordered,
    // and repaints.
    void Actualise() override;                         // 14
    bool SaveState(NuXMLItem& element) override;       // 38
    void LoadState(const NuXMLItem& element) override; // 39

    NuValue* GetValue() const noexcept { return value_; }
    NuValue* GetMaxValue() const noexcept { return maxValue_; }
    uint8_t GetValueFlags() const noexcept { return valueFlags_; }
    bool HasValueFlag(uint8_t flag) const noexcept { return (valueFlags_ & flag) != 0; }
    void SetValueFlag(uint8_t flag, bool on) noexcept {
        valueFlags_ = on ? uint8_t(valueFlags_ | flag) : uint8_t(valueFlags_ & ~flag);
    }
    bool IsTextEntryAllowed() const noexcept { return HasValueFlag(kTextEntryAllowed); }
    // Off for values whose typed text would be dropped (a host parameter's
    // text converter).
    void SetTextEntryAllowed(bool on) noexcept { SetValueFlag(kTextEntryAllowed, on); }
    uint8_t GetValueBarOpacity() const noexcept { return valueBarOpacity_; }
    void SetValueBarOpacity(uint8_t opacity);

    // Binds another main value (an owned previous one is deleted, unless it
    // is the one given), then Actualise.
    void SetValueObject(NuValue* value, bool owned);
    // Steps the maximum value (second) or the main value by count.
    void StepValue(int32_t count, bool second = false);
    void ResetValues();
    // position is clamped to 0..1.
    void SetValue01(double position, bool second = false);
    // A single value with a finite list of choices.
    bool HasValueList();
    // Steps a value with a list of choices by delta, continuing at the
    // other end past either end.
    void StepChoice(int32_t delta);
    // Handlers of the value-entry window: apply the text, then Actualise
    // and notify whether or not the value changed.
    void OnValueEntered(const NuString& text);
    void OnMaxValueEntered(const NuString& text);
    // Handler of the value menu: index 0 or more is the chosen entry.
    void OnValueMenuResult(int32_t index);
    // A control made for a host parameter: the host restores its values,
    // so it stays out of window state; typedTextApplies false (a value
    // shown through the parameter's own text) switches text entry off.
    void SetForHostParameter(bool typedTextApplies);

    // A value control for a window's editor: kind 0 a labelled slider, 1 a
    // knob titled with the caption (in the window's last layout, a
    // two-column grid when it has none, covering both columns), 2 a
    // labelled value button; null for any other kind (the value, when
    // owned, is deleted then).
    static NuControlValue* CreateInWindow(NuControl& window, int32_t kind, const NuContentDataRef& caption,
                                          const NuString& identifier, NuValue* value, bool ownsValue);
    // As CreateInWindow, but kinds 0 and 1 both make a labelled slider.
    static NuControlValue* CreateInWindowSimple(NuControl& window, int32_t kind, const NuContentDataRef& caption,
                                                const NuString& identifier, NuValue* value, bool ownsValue);

    // The menu of the value's choices; nothing without a list of choices or
    // while menus are not allowed.
    void ShowStateMenu();
    // The typed-text entry of the main (second false) or the maximum value;
    // nothing without that value or while text entry is not allowed.
    void ShowValueEntry(bool second);
    // The menu and the entry window live in layers above the controls,
    // which install them; none installed: nothing opens.
    using StateMenuPresenter = void (*)(NuControlValue& control);
    using ValueEntryPresenter = void (*)(NuControlValue& control, bool second);
    static void SetStateMenuPresenter(StateMenuPresenter presenter) noexcept;
    static StateMenuPresenter GetStateMenuPresenter() noexcept;
    static void SetValueEntryPresenter(ValueEntryPresenter presenter) noexcept;
    static ValueEntryPresenter GetValueEntryPresenter() noexcept;

    // Whether the menu's choice is a list of states (a single value with at
    // least one step).
    bool HasStateMenu() { return HasValueList(); }
    // The pointer goes back to a control point during a relative drag; where
    // it cannot, the reference becomes the pointer's point.
    void HoldPointer(NuPoint& reference, int32_t x, int32_t y);
    // The modifier byte of an input event with the current key state.
    static uint8_t Modifiers(const NuSystemEvent& event);

    // The pop-ups the input handling opens; they live while they are shown.
    NuOwnedPointer<NuObject>& GetValueMenu() noexcept { return valueMenu_; }
    NuOwnedPointer<NuObject>& GetValueEntryWindow() noexcept { return valueEntryWindow_; }

    // The right edge of the value bar of a position in left..right: the
    // product rounded half up, limited to the span.
    static int32_t ValueBarRight(int32_t left, int32_t right, double position) noexcept;

    // The widest value text in pixels as the last minimal-size pass measured
    // it (0 before one); a field the style keeps for the text takes it.
    int32_t GetWidestTextWidth() const noexcept { return widestText_; }

protected:
    // Shared steps of the kinds' constructors: control type, the style's
    // default size for it, vertical ratio 0.
    void InitKind(int32_t controlType);
    // Actualise and NotifyChange when changed; callers hold the lock.
    void Changed(bool changed);
    // Appends one "controlitem" line to a help element.
    static void AddHelpLine(NuXMLItem& item, const char* line);
    // The value bar under the content, when it has an opacity; callers
    // hold the GUI lock.
    void PaintValueBar(NuDrawer& drawer);

private:
    void ApplyEnteredText(NuValue* value, const NuString& text);
    int32_t MeasureWidestText(NuDrawer& drawer);
    void DeleteOwnedValues() noexcept;

    NuValue* value_ = nullptr;
    NuValue* maxValue_ = nullptr;
    NuOwnedPointer<NuObject> valueMenu_;
    uint8_t valueBarOpacity_ = 0;
    NuOwnedPointer<NuObject> valueEntryWindow_;
    uint8_t valueFlags_ = kMenuAllowed | kTextEntryAllowed;
    int32_t widestText_ = 0;
};
