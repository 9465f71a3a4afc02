#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/event.h"
#include "core/string.h"
#include "ui/controls/bindable.h"
#include "ui/controls/control_content.h"

class NuXMLItem;

// The push button: plain, switching (toggle), a member of a radio group
// that shares one integer, the default button of its window (Enter), or a
// button that ends its modal window with a modal value. It clicks on the
// release of the mouse over it or of Enter; Space does nothing.
class NuButton : public NuControlContent {
public:
    NuButton(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
             const NuHandlerNoAdditionals* clickHandler = nullptr);
    ~NuButton() override;

    // The six standard buttons: 0 "Ok", 1 "Cancel", 2 "Close", 3 "Yes",
    // 4 "No", 5 "Process", each with its icon and modal value; any other
    // kind gives an empty button without modal value. Owned by the parent.
    static NuButton* NuButtonStandard(NuControl* parent, const NuString& identifier, int32_t kind);

    // --- Virtual operations.
    void LoadFromXml(const NuXMLItem& item) override;
    uint8_t GetVisualState() override;
    void Paint(NuDrawer& drawer) override;
    uint32_t HandleWindowDrag(const NuSystemEvent& event) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;
    void PaintContent(NuDrawer& drawer) override;
    // Centres a record of its own.
    void OnContentChanged(NuContentDataRef* field) override;
    // The switched content while switched and given, else the content.
    void GetContent(NuContentDataRef& content) override;
    NuContentDataRef GetContent() {
        NuContentDataRef content;
        GetContent(content);
        return content;
    }
    // The click: a switchable button switches and notifies its change, the
    // click event is queued, and a modal value ends the window.
    virtual void OnClick(int32_t x, int32_t y);
    virtual void OnMouseDown(int32_t x, int32_t y);
    // Clicks when the release lies over the button.
    virtual void OnMouseUp(int32_t x, int32_t y);
    virtual void OnKeyDown(int32_t x, int32_t y);
    virtual void OnKeyActivate(int32_t x, int32_t y);

    // --- State.
    // With a group: the group value equals this button's switched value.
    bool IsSwitched();
    bool IsDrawnPressed();
    // Without a group: stores the value. With a group the value is not
    // used: the button is selected, or, selected already and unswitchable,
    // the group gets the unswitched value.
    void SetSwitched(bool value);
    void BindSwitched(const NuBindable<bool>& state);
    void SetUnswitchedValue(int32_t value);
    int32_t GetUnswitchedValue() const noexcept { return unswitchedValue_; }
    void SetSwitchedValue(int32_t value);
    int32_t GetSwitchedValue() const noexcept { return switchedValue_; }
    // Emphasised, and activated by Enter anywhere in its window.
    void SetDefault();
    bool IsDefault() const noexcept { return buttonFlags_.isDefault; }
    bool IsSwitchable() const noexcept { return buttonFlags_.switchable; }
    void SetSwitchable(bool on) noexcept { buttonFlags_.switchable = on; }
    bool IsUnswitchable() const noexcept { return buttonFlags_.unswitchable; }
    void SetUnswitchable(bool on) noexcept { buttonFlags_.unswitchable = on; }
    void SetFaintBackground(bool on) noexcept { buttonFlags_.faintBackground = on; }
    // The style's button background (the default), or none.
    void SetShowBackground(bool on);
    void SetNoOverlay(bool on) noexcept { buttonFlags_.noOverlay = on; }
    bool IsPressedByMouse() const noexcept { return buttonFlags_.pressedByMouse; }
    bool IsPressedByKey() const noexcept { return buttonFlags_.pressedByKey; }
    int32_t GetModalValue() const noexcept { return modalValue_; }
    void SetModalValue(int32_t value) noexcept { modalValue_ = value; }
    int32_t GetBackgroundColor() const noexcept { return backgroundColor_; }
    void SetBackgroundColor(int32_t index) noexcept { backgroundColor_ = index; }

    // The content shown while switched (with the has-switched-content flag).
    void SetSwitchedContent(const NuContentDataRef& content);
    const NuContentDataRef& GetSwitchedContent() const noexcept { return switchedContent_; }

    // --- Radio groups: buttons that share one integer form a ring. Joins
    // the ring of member (null: a ring of its own) with the group variable
    // and this button's switched value. The variable outlives the ring.
    void JoinGroup(int32_t* groupValue, int32_t switchedValue, NuButton* member = nullptr);
    int32_t* GetGroupValue() const noexcept { return groupValue_; }
    NuButton* GetNextInGroup() const noexcept { return nextInGroup_; }

    NuEvent<NuOnClickParams> click;

protected:
    struct ButtonFlags {
        bool switchable = false;
        bool unswitchable = false;
        bool hasSwitchedContent = false;
        bool isDefault = false;
        bool pressedByMouse = false;
        bool pressedByKey = false;
        bool faintBackground = false;
        bool noOverlay = false;
    };
    void InitDefaults();
    // The style's point test (window coordinates).
    bool ContainsWindowPoint(int32_t x, int32_t y);
    void LeaveGroup() noexcept;
    // Callers hold the locks.
    const NuContentDataRef& ShownContent() const noexcept;
    ButtonFlags buttonFlags_;

private:
    NuContentDataRef switchedContent_;
    NuBoundState<bool> switched_{false};
    int32_t* groupValue_ = nullptr;
    int32_t switchedValue_ = 0;
    int32_t unswitchedValue_ = -1;
    NuButton* nextInGroup_ = nullptr;
    int32_t backgroundColor_ = 1;
    int32_t modalValue_ = 0;
};

// A large button: an icon, a bold title and an explanatory line.
class NuButtonWithInfo : public NuButton {
public:
    // icon: a standard icon, or -1 for none.
    NuButtonWithInfo(NuControl* parent, const NuString& identifier, const NuString& title, const NuString& info,
                     int32_t icon);
};

// A button that repeats its click while held: at once, after 200 ms, then
// each interval 0.9 times the previous one, down to 40 ms.
class NuRepeaterButton : public NuButton {
public:
    static constexpr int32_t kMinimumInterval = 40;
    static constexpr int32_t kInitialDelay = 200;

    NuRepeaterButton(NuControl* parent, const NuString& identifier, const NuContentDataRef& content);

    void OnTimer() override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnKeyDown(int32_t x, int32_t y) override;
    void OnKeyActivate(int32_t x, int32_t y) override;
    int32_t GetCurrentInterval() const noexcept { return interval_; }

private:
    void StartRepeat(int32_t x, int32_t y);
    void StopRepeat();
    int32_t interval_ = 0;
};
