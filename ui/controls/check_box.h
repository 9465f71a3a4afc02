#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/content_data.h"
#include "core/string.h"
#include "ui/controls/bindable.h"
#include "ui/controls/control_content.h"

class NuBitmap;
class NuCheckBoxGroup;
class NuXMLItem;

// The check box: a caption right of a check mark the style paints. Off
// (0), on (1) or, when three-state, grayed (2); the state is the box's own
// byte or an outside byte it is bound to. It changes on the press of the
// mouse or of Enter; Space does nothing.
class NuCheckBox : public NuControlContent {
public:
    NuCheckBox(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
               const NuBindable<int8_t>& state = NuBindable<int8_t>::Own());
    ~NuCheckBox() override;

    // --- Virtual operations.
    void LoadFromXml(const NuXMLItem& item) override;
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    // The style's mark in the icon strip, the caption right of it.
    void PaintContent(NuDrawer& drawer) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // The click: off and on in turn, or off, on, grayed with three states;
    // the change notification is queued even when nothing changed.
    void Toggle();
    // Sets or binds the state; in a group any change switches this box on
    // and the others off.
    void BindState(const NuBindable<int8_t>& state);
    int8_t GetState();
    int32_t GetDefaultState() const noexcept { return defaultState_; }
    void SetDefaultState(int32_t state) noexcept { defaultState_ = state; }
    bool IsThreeState() const noexcept { return threeState_; }
    void SetThreeState(bool on);
    // The image and alpha the style draws for state 0, 1 or 2 (null: its
    // own mark); throws for any other state.
    NuBitmap* GetStateImage(int32_t state, uint8_t& alpha);
    // Not owned; alpha is the image's opacity.
    void SetStateImage(int32_t state, NuBitmap* image, uint8_t alpha);
    NuCheckBoxGroup* GetGroup() const noexcept { return group_; }

    // The pixels left of the caption where the mark goes.
    int32_t GetIconSize();
    // The content rectangle with its left edge moved past the mark.
    NuRect GetCaptionRect();

private:
    friend class NuCheckBoxGroup;
    static int8_t Clamp(int32_t state, int32_t highest) noexcept;

    int32_t defaultState_ = 0;
    NuBoundState<int8_t> state_{0};
    NuCheckBoxGroup* group_ = nullptr;
    NuBitmap* images_[3] = {nullptr, nullptr, nullptr};
    uint8_t alphas_[3] = {255, 255, 255};
    bool threeState_ = false;
};

// A check box whose caption is a bold title and an explanatory line.
class NuCheckBoxWithInfo : public NuCheckBox {
public:
    NuCheckBoxWithInfo(NuControl* parent, const NuString& identifier, const NuString& title, const NuString& info,
                       const NuBindable<int8_t>& state = NuBindable<int8_t>::Own());
};

// Check boxes of which only the one switched on last is on. The group
// holds no box: a box leaves it when destroyed, and a group that goes
// first unlinks its boxes.
class NuCheckBoxGroup {
public:
    NuCheckBoxGroup() = default;
    ~NuCheckBoxGroup();
    NuCheckBoxGroup(const NuCheckBoxGroup&) = delete;
    NuCheckBoxGroup& operator=(const NuCheckBoxGroup&) = delete;

    // Appends the box and links it to the group. When the group has a
    // selected box the new one is switched off; else, when it is on, it
    // becomes the selected one.
    void Add(NuCheckBox* box);
    void Remove(NuCheckBox* box) noexcept;
    int32_t GetCount() const noexcept { return boxes_.GetCount(); }
    NuCheckBox* GetAt(int32_t index) const noexcept { return boxes_[index]; }
    NuCheckBox* GetSelected() const noexcept { return selected_; }

private:
    friend class NuCheckBox;
    NuArray<NuCheckBox*> boxes_;
    NuCheckBox* selected_ = nullptr;
};
