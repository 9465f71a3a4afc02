#pragma once

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/event_target.h"
#include "core/string.h"
#include "ui/window/geometry.h"

class NuLayout;
class NuWindow;
struct NuSystemEvent;

// The base of every control: a node of a control tree with its size, its
// minimal sizes and the settings of the window it may become. A control
// owns its children; the root of a tree may be made a window
// (NuWindow::Create), which it then owns too. Controls are touched only on
// the user-interface thread, under their window's GUI lock where said.
class NuControl : public NuEventTarget {
public:
    // Window settings.
    static constexpr uint32_t kMoveToScreenCenter = 0x1;  // "movetoscreencenter"
    static constexpr uint32_t kAutoSaveState = 0x2;       // "autosavestate"
    static constexpr uint32_t kCloseOnEscape = 0x4;       // "closeonescape"
    static constexpr uint32_t kDefaultWindowFlags = kMoveToScreenCenter | kAutoSaveState | kCloseOnEscape;
    // The help bit that the "showhelp" attribute sets.
    static constexpr int32_t kShowHelp = 8;

    // Appends the control to the parent's children (none: a root).
    explicit NuControl(NuControl* parent = nullptr, const NuString& identifier = NuString());
    // Destroys the children, then the window (with its native window), and
    // leaves the parent's list.
    ~NuControl() override;
    NuControl(const NuControl&) = delete;
    NuControl& operator=(const NuControl&) = delete;

    // --- Tree.
    NuControl* GetParent() const noexcept { return parent_; }
    NuControl& GetRoot() noexcept;
    int32_t GetChildCount() const noexcept { return children_.GetCount(); }
    NuControl* GetChild(int32_t index) const noexcept {
        return index >= 0 && index < children_.GetCount() ? children_[index] : nullptr;
    }
    const NuString& GetIdentifier() const noexcept { return identifier_; }
    // The window of the tree's root; null while the tree is no window.
    NuWindow* GetWindow() noexcept;
    // The window this control itself is, if any.
    NuWindow* GetOwnWindow() const noexcept { return window_.get(); }

    // --- Geometry. Positions are relative to the parent.
    int32_t GetX() const noexcept { return x_; }
    int32_t GetY() const noexcept { return y_; }
    void SetPosition(int32_t x, int32_t y) noexcept {
        x_ = x;
        y_ = y;
    }
    // The size for the current state: the alternative width and height
    // when the state flag is set and they are not 0 (each separately).
    int32_t GetWidth() const noexcept { return stateFlag_ && alternativeWidth_ != 0 ? alternativeWidth_ : width_; }
    int32_t GetHeight() const noexcept {
        return stateFlag_ && alternativeHeight_ != 0 ? alternativeHeight_ : height_;
    }
    // Sets the stored size without any layout or notification.
    void SetSize(int32_t width, int32_t height) noexcept {
        width_ = width;
        height_ = height;
    }
    void SetAlternativeSize(int32_t width, int32_t height) noexcept {
        alternativeWidth_ = width;
        alternativeHeight_ = height;
    }
    bool GetStateFlag() const noexcept { return stateFlag_; }
    void SetStateFlag(bool on) noexcept { stateFlag_ = on; }

    // "minclientsizex", "minclientsizey".
    int32_t GetMinClientWidth() const noexcept { return minClientWidth_; }
    int32_t GetMinClientHeight() const noexcept { return minClientHeight_; }
    void SetMinClientSize(int32_t width, int32_t height) noexcept {
        minClientWidth_ = width;
        minClientHeight_ = height;
    }
    // The minimal size of the latest ComputeMinimalSizes pass.
    int32_t GetMinimalWidth() const noexcept { return minimalWidth_; }
    int32_t GetMinimalHeight() const noexcept { return minimalHeight_; }
    void SetMinimalSize(int32_t width, int32_t height) noexcept {
        minimalWidth_ = width;
        minimalHeight_ = height;
    }
    // Set: the window layout keeps the size (raised to the minimal size)
    // instead of choosing the minimal size itself.
    bool IsWindowSizeSet() const noexcept { return windowSizeSet_; }
    void SetWindowSizeSet(bool set) noexcept { windowSizeSet_ = set; }

    // --- Settings.
    uint32_t GetWindowFlags() const noexcept { return windowFlags_; }
    void SetWindowFlag(uint32_t flag, bool on) noexcept {
        windowFlags_ = on ? (windowFlags_ | flag) : (windowFlags_ & ~flag);
    }
    int32_t GetShowHelp() const noexcept { return showHelp_; }
    // Re-lays out when the value changed.
    void SetShowHelp(int32_t value);
    bool IsTimerRunning() const noexcept { return timerRunning_; }
    void SetTimerRunning(bool running) noexcept { timerRunning_ = running; }
    bool IsVisible() const noexcept { return visible_; }
    void SetVisible(bool visible) noexcept { visible_ = visible; }
    // Controls that take the keyboard focus in the tab order.
    bool IsTabStop() const noexcept { return tabStop_; }
    void SetTabStop(bool on) noexcept { tabStop_ = on; }
    // The next control of the tab-order ring; null before BuildTabOrder or
    // when the ring is empty.
    NuControl* GetNextInTabOrder() const noexcept { return tabNext_; }

    // --- Operations.
    // Sets the size; a window is marked as sized, re-laid out and its native
    // window resized, and a window embedded in a host window then asks for
    // the new size through RequestResize.
    void Resize(int32_t width, int32_t height);
    // Marks the control for repainting when it and its ancestors are
    // visible and its window is shown.
    void Invalidate();
    // Marks a rectangle of the control (its own coordinates, inclusive) for
    // repainting under the same conditions as Invalidate.
    void InvalidateRect(const NuRect& rect);
    // A shown window: the whole window layout; a visible control of a shown
    // window: a repaint and the layout of its children; otherwise nothing.
    void Relayout();
    // Links the tab-stop controls of this control and its children into one
    // ring, in tree order.
    void BuildTabOrder();
    // Destroys the child controls from the index on.
    void DestroyChildren(int32_t first);
    // The mouse position relative to the control.
    NuPoint GetMousePosition();
    // The control's position within its root.
    NuPoint GetPositionInRoot() const noexcept;
    // Repaint requests so far (what the window system was asked to paint).
    int32_t GetInvalidateCount() const noexcept { return invalidateCount_; }

    // --- Overridables.
    // Lays the children out; the base lays out every child in turn.
    virtual void Layout();
    // Called by Resize after an embedded window took a new size; nothing here.
    virtual void RequestResize(int32_t width, int32_t height);
    // A tick of a timer started for this control (user-interface thread).
    virtual void OnTimer();
    // A key or character event routed to this control; true when taken.
    virtual bool OnKeyEvent(const NuSystemEvent& event);
    // The minimal size of this control from its own minimum and its
    // children's (called bottom-up by NuWindow::ComputeMinimalSizes).
    virtual void ComputeMinimalSize();
    // Releases objects the control owns besides its children; nothing here.
    virtual void DestroyOwnedObjects();
    // The control's own handling of an event the window routes to it; true
    // when taken. Nothing here.
    virtual bool ProcessEvent(const NuSystemEvent& event);
    // The window lost the mouse capture; the mouse left the window.
    virtual void OnCaptureLost();
    virtual void OnMouseLeave();
    // Dropped files; true when taken. Nothing here.
    virtual bool OnDropFiles(const NuArray<NuString>& names);
    // Takes dropped files (DeliverDroppedFiles looks for the first such
    // control from the one under the mouse up).
    bool AcceptsFiles() const noexcept { return acceptsFiles_; }
    void SetAcceptsFiles(bool on) noexcept { acceptsFiles_ = on; }

    // --- Window sizing limits: resizable directions and the maximal size
    // (2^31-1: none).
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;
    bool IsResizableX() const noexcept { return resizableX_; }
    bool IsResizableY() const noexcept { return resizableY_; }
    void SetResizable(bool x, bool y) noexcept {
        resizableX_ = x;
        resizableY_ = y;
    }
    int32_t GetMaximalWidth() const noexcept { return maximalWidth_; }
    int32_t GetMaximalHeight() const noexcept { return maximalHeight_; }
    void SetMaximalSize(int32_t width, int32_t height) noexcept {
        maximalWidth_ = width;
        maximalHeight_ = height;
    }
    // The deepest visible control under a point of the window (root
    // coordinates); null outside the root.
    NuControl* FindChildAt(int32_t x, int32_t y) noexcept;

    // --- Layout data.
    // Ratios, borders and spaces are kept within this many pixels (or
    // weight units) either way, so no sum of a layout pass can overflow.
    static constexpr int32_t kLayoutValueLimit = 1000000;
    static constexpr int32_t ClampLayoutValue(int32_t value) noexcept {
        return value > kLayoutValueLimit ? kLayoutValueLimit : (value < -kLayoutValueLimit ? -kLayoutValueLimit : value);
    }
    // The layouts place the children in list order; the control owns them
    // and deletes them with its children or itself. A layout appends itself
    // on construction.
    int32_t GetLayoutCount() const noexcept { return layoutItems_.GetCount(); }
    NuLayout* GetLayoutAt(int32_t index) const noexcept {
        return index >= 0 && index < layoutItems_.GetCount() ? layoutItems_[index] : nullptr;
    }
    void AddLayout(NuLayout* layout) { layoutItems_.Append(layout); }
    // Deletes every layout (their children stay where they are).
    void ClearLayouts() noexcept;
    // The layout that places this control; null when none.
    NuLayout* GetPlacingLayout() const noexcept { return placingLayout_; }
    void SetPlacingLayout(NuLayout* layout) noexcept { placingLayout_ = layout; }
    // Set while a layout (or the parent's client slot) places the control.
    bool IsLayoutPlaced() const noexcept { return layoutPlaced_; }
    void SetLayoutPlaced(bool on) noexcept { layoutPlaced_ = on; }
    // "plastic": the extent in one direction follows from the other.
    bool IsPlastic() const noexcept { return plastic_; }
    void SetPlastic(bool on) noexcept { plastic_ = on; }
    // The collapsed flag itself, without notification.
    bool IsCollapsed() const noexcept { return collapsed_; }
    void SetCollapsedFlag(bool on) noexcept { collapsed_ = on; }
    // Size while collapsed; 0: the current size is used.
    int32_t GetCollapsedWidth() const noexcept { return collapsedWidth_; }
    int32_t GetCollapsedHeight() const noexcept { return collapsedHeight_; }
    void SetCollapsedSize(int32_t width, int32_t height) noexcept {
        collapsedWidth_ = width;
        collapsedHeight_ = height;
    }
    // The collapsed size when collapsed and not 0, else the current size.
    int32_t GetEffectiveWidth() const noexcept {
        return collapsed_ && collapsedWidth_ != 0 ? collapsedWidth_ : GetWidth();
    }
    int32_t GetEffectiveHeight() const noexcept {
        return collapsed_ && collapsedHeight_ != 0 ? collapsedHeight_ : GetHeight();
    }
    // "layoutratiox", "layoutratioy": 0 fixed, above 0 the stretch weight;
    // negative values are taken as 0 so no sum of weights can reach 0 by
    // cancelling out.
    int32_t GetLayoutRatioX() const noexcept { return layoutRatioX_; }
    int32_t GetLayoutRatioY() const noexcept { return layoutRatioY_; }
    void SetLayoutRatio(int32_t x, int32_t y) noexcept {
        layoutRatioX_ = ClampLayoutValue(x < 0 ? 0 : x);
        layoutRatioY_ = ClampLayoutValue(y < 0 ? 0 : y);
    }
    // "layoutborderx", "layoutbordery": margin on each side inside the cell.
    int32_t GetLayoutBorderX() const noexcept { return layoutBorderX_; }
    int32_t GetLayoutBorderY() const noexcept { return layoutBorderY_; }
    void SetLayoutBorder(int32_t x, int32_t y) noexcept {
        layoutBorderX_ = ClampLayoutValue(x);
        layoutBorderY_ = ClampLayoutValue(y);
    }
    // "layoutplacement": 1 left, 2 right, 4 top, 8 bottom; no bit of a
    // direction centres; left wins over right, top over bottom.
    static constexpr uint8_t kPlaceLeft = 1;
    static constexpr uint8_t kPlaceRight = 2;
    static constexpr uint8_t kPlaceTop = 4;
    static constexpr uint8_t kPlaceBottom = 8;
    uint8_t GetLayoutPlacement() const noexcept { return layoutPlacement_; }
    void SetLayoutPlacement(uint8_t placement) noexcept { layoutPlacement_ = placement; }
    // "space": extra pixels after the control in side and linear layouts.
    int32_t GetLayoutSpace() const noexcept { return layoutSpace_; }
    void SetLayoutSpace(int32_t space) noexcept { layoutSpace_ = ClampLayoutValue(space); }
    // "hspan", "vspan": grid cells covered.
    int16_t GetHorizontalSpan() const noexcept { return horizontalSpan_; }
    int16_t GetVerticalSpan() const noexcept { return verticalSpan_; }
    void SetSpans(int16_t horizontal, int16_t vertical) noexcept {
        horizontalSpan_ = horizontal;
        verticalSpan_ = vertical;
    }
    // The control's position within its window, from the parent's.
    NuPoint GetWindowOffset() const noexcept { return windowOffset_; }
    void UpdateWindowOffset() noexcept;
    // The stretch directions (bit 0 horizontal, bit 1 vertical): the OR of
    // the layouts' directions.
    virtual uint8_t GetStretchDirections();
    // The client extent in the other direction for a client extent (a
    // height when vertical); plastic controls override it, the base throws.
    virtual int32_t ComputePlasticSize(bool vertical, int32_t extent);

private:
    friend class NuWindow;

    void CollectTabStops(NuArray<NuControl*>& ring);

    NuControl* parent_ = nullptr;
    NuArray<NuControl*> children_;
    NuString identifier_;
    std::unique_ptr<NuWindow> window_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t alternativeWidth_ = 0;
    int32_t alternativeHeight_ = 0;
    int32_t minClientWidth_ = 0;
    int32_t minClientHeight_ = 0;
    int32_t minimalWidth_ = 0;
    int32_t minimalHeight_ = 0;
    bool windowSizeSet_ = false;
    bool stateFlag_ = false;
    bool timerRunning_ = false;
    bool visible_ = true;
    bool tabStop_ = false;
    bool acceptsFiles_ = false;
    bool resizableX_ = true;
    bool resizableY_ = true;
    int32_t maximalWidth_ = kUnlimited;
    int32_t maximalHeight_ = kUnlimited;
    uint32_t windowFlags_ = kDefaultWindowFlags;
    int32_t showHelp_ = 0;
    int32_t invalidateCount_ = 0;
    NuControl* tabNext_ = nullptr;

    // --- Layout data.
    friend class NuLayout;
    void ReleaseLayoutData() noexcept;

    NuArray<NuLayout*> layoutItems_;
    NuLayout* placingLayout_ = nullptr;
    NuPoint windowOffset_;
    int32_t collapsedWidth_ = 0;
    int32_t collapsedHeight_ = 0;
    int32_t layoutRatioX_ = 100;
    int32_t layoutRatioY_ = 100;
    int32_t layoutBorderX_ = 0;
    int32_t layoutBorderY_ = 0;
    int32_t layoutSpace_ = 0;
    int16_t horizontalSpan_ = 1;
    int16_t verticalSpan_ = 1;
    uint8_t layoutPlacement_ = kPlaceLeft;
    bool layoutPlaced_ = false;
    bool plastic_ = false;
    bool collapsed_ = false;
};
