#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/event.h"
#include "core/event_target.h"
#include "core/string.h"
#include "core/tagged_table.h"
#include "ui/graphics/geometry.h"

class NuBitmap;
class NuContentData;
class NuContentDataRef;
class NuCursor;
class NuDrawer;
class NuERWLock;
class NuFont;
class NuHelpDocument;
class NuLayout;
class NuMSWindowsWindowDescriptor;
class NuStatic;
class NuStream;
class NuStyle;
class NuWindow;
class NuXMLItem;
struct NuColor;
template <typename T>
struct NuBindable;
struct NuSystemEvent;

// The base of every control and of every window: a node of a control tree
// with its geometry, its flags, its events and, on a top-level window, the
// window's own state (GUI lock, focus, timers, native window). A control
// owns its children. A NuWindow root becomes a top-level window through
// NuWindow::Create. Controls are touched only on the user-interface thread,
// under their window's GUI lock where said.
class NuControl : public NuEventTarget {
public:
    // Window settings (bits of SetWindowFlag, kept for the hosting code).
    static constexpr uint32_t kMoveToScreenCenter = 0x1;  // "movetoscreencenter"
    static constexpr uint32_t kAutoSaveState = 0x2;       // "autosavestate"
    static constexpr uint32_t kCloseOnEscape = 0x4;       // "closeonescape"
    static constexpr uint32_t kDefaultWindowFlags = kMoveToScreenCenter | kAutoSaveState | kCloseOnEscape;
    // The help bit of "showhelp": a help button in the caption.
    static constexpr int32_t kShowHelp = 8;
    static constexpr int32_t kUnlimited = 0x7FFFFFFF;
    // Stretch directions (GetStretchDirections).
    static constexpr uint8_t kStretchHorizontal = 0x1;
    static constexpr uint8_t kStretchVertical = 0x2;
    // Tag of the native-window record in the attachment table.
    static constexpr int32_t kNativeWindowTag = NuTaggedTable<16>::MakeTag('W', '3', 'W', 'D');
    // Control types the painting looks at: "empty" has no back buffer and
    // paints nothing; a "window" root keeps its pixels under a repaint.
    static constexpr int32_t kControlTypeEmpty = 0;
    static constexpr int32_t kControlTypeWindow = 2;

    // Single-bit state and options, in the order of the bit set.
    struct Flags {
        bool collapsed = false;
        bool collapsable = false;
        bool layoutPlaced = false;
        bool placedAsIs = false;
        bool windowShown = false;
        bool layoutSaveRatio = false;
        bool noRepaintOnPress = false;
        bool hotTracking = false;
        bool visible = true;
        bool showHelp = true;
        bool useParentHelp = false;
        bool leftButtonDown = false;
        bool middleButtonDown = false;
        bool rightButtonDown = false;
        bool enabled = true;
        bool tabStop = true;
        bool mouseOver = false;
        bool shownAsOwned = false;
        bool openRequested = false;
        bool closeOnEscape = true;
        bool stretchX = true;
        bool stretchY = true;
        bool dragMovable = true;
        bool hasNativeParent = false;
        bool dragOnBackgroundOnly = true;
        bool windowDragging = false;
        bool movingByMouse = false;
        bool autoDetectMinimalSize = true;
        bool useStyleSize = true;
        bool hasNativeWindow = false;
        bool independentEnable = false;
        bool overlayControl = false;
        bool keptByDestroyChildren = false;
        bool plastic = false;
        bool adaptSize = true;
        bool sizesComputed = true;
        bool plasticAdaptSize = false;
        bool moveToScreenCenter = true;
        bool autoSaveState = true;
        bool stateLoaded = false;
        bool saveWindowPos = true;
        bool enableSaveState = true;
        bool minimalSizesComputed = false;
        bool positionRestored = false;
        bool nativeOwnerFlag = false;
        bool styleDataAttached = false;
        bool saveSubControlState = true;
        bool paintingSuspended = false;
        bool showsPressedLook = true;
        bool stateSaveCondition = false;
        bool selfContainedHelp = false;
        bool styleVariant = false;
        bool closeOnFocusLoss = false;
        bool firesPressEvent = false;
        bool layoutDone = false;
        bool childrenEnabled = true;
        bool acceptsDrops = false;
        bool focusable = true;
        bool colorVariant = false;
        bool colorVariantToggle = false;
        bool noCaptureOnPress = false;
        bool timerRunning = false;
        bool shownModeless = false;
        bool saveWindowSize = true;
        // The free-children rule of the minimal size (scrollers clear it).
        bool freeChildren = true;
        // A clickable control shows the link pointer; off: the plain one.
        bool linkPointer = true;
        // The window has the keyboard focus (the cursor follows the
        // controls only then).
        bool windowActive = false;
        // The minimal-size pass sets the size to the minimum; copies the
        // minimum into the layout ratios.
        bool shrinkToMinimum = false;
        bool ratioFromMinimum = false;
        bool windowSizeSet = false;
        bool adapted = false;
        bool laidOut = false;
        bool taskbarButton = false;
        bool modalEnded = false;
        bool shownFlag = false;
        // The alternative size replaces the stored one (GetWidth).
        bool alternativeSize = false;
        // What the style reads: a window border frames the control with
        // the style's window-border metrics; the content is drawn inverted
        // when the first two differ; the text gets a shadow.
        bool windowBorder = false;
        bool invertedContent = false;
        bool temporaryInversion = false;
        bool textShadow = false;
        // Painting: a window whose every shown control repaints its whole
        // visible part at each paint; a control whose content pass is off.
        bool fullRepaint = false;
        bool noPaintContent = false;
        // Help pages: a control left out with its children; a large picture
        // for a control that is no window, panel or plain control; the
        // application's name as the section title.
        bool documented = true;
        bool pictured = false;
        bool applicationTitle = false;
        // Window operations: QueryClose asks before the window closes.
        bool confirmClose = false;
    };

    // Appends the control to the parent's children (none: a root).
    explicit NuControl(NuControl* parent = nullptr, const NuString& identifier = NuString());
    // Destroys the children, the layouts and state objects, and a window's
    // native window, and leaves the parent's list.
    ~NuControl() override;
    NuControl(const NuControl&) = delete;
    NuControl& operator=(const NuControl&) = delete;

    // Numbers of descriptions and state files: an optional "-" and the
    // digits up to the first other character; no digits give 0.
    static int32_t ParseLenientInteger(const NuString& text) noexcept;

    // --- Virtual operations, in slot order.
    virtual void LoadFromXml(const NuXMLItem& item);                              // 1
    virtual void GetMinimalSize(int32_t& width, int32_t& height);                  // 2
    virtual void GetPreferredSize(int32_t& width, int32_t& height);                // 3
    virtual uint8_t GetStretchDirections();                                        // 4
    virtual void AdaptSize();                                                      // 5
    virtual int32_t ComputePlasticSize(bool vertical, int32_t clientExtent);      // 6
    virtual void AdjustClientRects();                                              // 7
    virtual void Layout();                                                         // 8
    virtual void OnEmbeddedResize(const NuSize& oldSize, const NuSize& newSize);  // 9
    virtual void GetStdColor(NuColor& color, int32_t index);                       // 10
    virtual uint8_t GetVisualState();                                              // 11
    virtual void Paint(NuDrawer& drawer);                                          // 12
    virtual void PaintContent(NuDrawer& drawer);                                   // 13
    virtual void Actualise();                                                      // 14
    virtual void GetHelpText(NuXMLItem& item);                                     // 15
    virtual bool HasTypeHelp();                                                    // 16
    // A control asks its window; a window reaches the help window through
    // the help hooks (true: tell the user when there is no help).
    virtual void ShowHelp(bool tellWhenNone, NuControl* from);                    // 17
    virtual void NotifyChange();                                                   // 18
    virtual void NotifyChangeNow();                                                // 19
    virtual uint32_t PreviewEvent(NuControl* target, const NuSystemEvent& event);  // 20
    virtual uint32_t HandleWindowDrag(const NuSystemEvent& event);                 // 21
    // The control's own handling of an event; true when taken.
    virtual bool ProcessEvent(const NuSystemEvent& event);                         // 22
    virtual bool QueryClose();                                                     // 23
    virtual void OnCollapsedChange();                                              // 24
    // The native capture was taken away: the chain under the mouse is
    // cleared and the mouse tracked again.
    virtual void LoseMouseCapture();                                               // 25
    // The mouse came over the control (MouseEnter).
    virtual void CaptureMouse();                                                   // 26
    // The mouse left the control (MouseLeave), and its child under the mouse.
    virtual void ReleaseMouseCapture();                                            // 27
    // The cursor kind at a control point: border cursors of a window,
    // "link", or the parent's for a control that takes its parent's.
    virtual int32_t GetCursor(int32_t x, int32_t y);                              // 28
    virtual void OnClose();                                                        // 29
    // Shows the window over its owner and runs its modal loop (no GUI lock
    // held meanwhile); the modal value. owner: KeepOwner() keeps the current
    // owner, null clears it.
    virtual int32_t ShowModal(NuControl* owner = KeepOwner());                     // 30
    // The same without a loop: the window stays open until ended or closed.
    virtual void Show(NuControl* owner = KeepOwner());                             // 31
    // Begins resizing the window by the mouse from the given border code.
    virtual void MoveWindow(int32_t x, int32_t y, int32_t edges);                  // 32
    // On a window: begins moving it by the mouse from the grab point (window
    // coordinates). On a control inside a window: stores its position.
    virtual void SetPosition(int32_t x, int32_t y);                                // 33
    // Sets the size, not below the minimal size, and re-lays out a shown
    // window; a collapsed control keeps its stored size.
    virtual void SetSize(int32_t width, int32_t height);                           // 34
    // The border code of a window point: 1 left, 2 right, 4 top, 8 bottom.
    virtual int32_t HitTest(int32_t x, int32_t y);                                 // 35
    // Dropped files; true when taken. The base hands them to the parent.
    virtual bool OnDropFiles(const NuArray<NuString>& names);                      // 36
    // A tick of a timer started for this control (user-interface thread);
    // the base repaints the control.
    virtual void OnTimer();                                                        // 37
    virtual bool SaveState(NuXMLItem& element);                                    // 38
    virtual void LoadState(const NuXMLItem& element);                              // 39

    // --- Tree.
    NuControl* GetParent() const noexcept { return parent_; }
    NuControl& GetRoot() noexcept;
    int32_t GetChildCount() const noexcept { return children_.GetCount(); }
    NuControl* GetChild(int32_t index) const noexcept {
        return index >= 0 && index < children_.GetCount() ? children_[index] : nullptr;
    }
    const NuString& GetIdentifier() const noexcept { return identifier_; }
    const NuString& GetID() const noexcept { return identifier_; }
    // The top-level window of the tree; null while the root is no window.
    NuWindow* GetWindow() noexcept;
    // The window this control itself is, if any.
    NuWindow* GetOwnWindow() noexcept;
    // True for a top-level window (made by NuWindow::Create).
    bool IsWindowControl() const noexcept { return guiLock_ != nullptr; }

    // --- Flags.
    Flags& GetFlags() noexcept { return flags_; }
    const Flags& GetFlags() const noexcept { return flags_; }

    // --- Geometry. Positions are relative to the parent.
    int32_t GetX() const noexcept { return x_; }
    int32_t GetY() const noexcept { return y_; }
    // The size for the current state: the collapsed width and height when
    // collapsed and they are not 0 (each separately).
    // The stored size; with the state flag the alternative size where it is
    // not 0 (each separately).
    int32_t GetWidth() const noexcept {
        return flags_.alternativeSize && collapsedWidth_ != 0 ? collapsedWidth_ : width_;
    }
    int32_t GetHeight() const noexcept {
        return flags_.alternativeSize && collapsedHeight_ != 0 ? collapsedHeight_ : height_;
    }
    // The size on screen: the collapsed size when collapsed and not 0.
    int32_t GetEffectiveWidth() const noexcept {
        return flags_.collapsed && collapsedWidth_ != 0 ? collapsedWidth_ : GetWidth();
    }
    int32_t GetEffectiveHeight() const noexcept {
        return flags_.collapsed && collapsedHeight_ != 0 ? collapsedHeight_ : GetHeight();
    }
    // Size while collapsed; 0: the current size is used.
    int32_t GetCollapsedWidth() const noexcept { return collapsedWidth_; }
    int32_t GetCollapsedHeight() const noexcept { return collapsedHeight_; }
    void SetCollapsedSize(int32_t width, int32_t height) noexcept {
        collapsedWidth_ = width;
        collapsedHeight_ = height;
    }
    void SetAlternativeSize(int32_t width, int32_t height) noexcept { SetCollapsedSize(width, height); }
    bool GetStateFlag() const noexcept { return flags_.alternativeSize; }
    void SetStateFlag(bool on) noexcept { flags_.alternativeSize = on; }

    // "minclientsizex", "minclientsizey" (style units).
    int32_t GetMinClientWidth() const noexcept { return minClientWidth_; }
    int32_t GetMinClientHeight() const noexcept { return minClientHeight_; }
    void SetMinClientSize(int32_t width, int32_t height) noexcept {
        minClientWidth_ = width;
        minClientHeight_ = height;
    }
    // The minimal size of the latest size pass.
    int32_t GetMinimalWidth() const noexcept { return minimalWidth_; }
    int32_t GetMinimalHeight() const noexcept { return minimalHeight_; }
    void SetMinimalSize(int32_t width, int32_t height) noexcept {
        minimalWidth_ = width;
        minimalHeight_ = height;
    }
    // Set: the window layout keeps the size (raised to the minimal size)
    // instead of choosing the minimal size itself.
    bool IsWindowSizeSet() const noexcept { return flags_.windowSizeSet; }
    void SetWindowSizeSet(bool set) noexcept { flags_.windowSizeSet = set; }
    float GetAspectFactor() const noexcept { return aspectFactor_; }
    void SetAspectFactor(float factor) noexcept { aspectFactor_ = factor; }
    // The origin of the control in its window's client coordinates.
    NuPoint GetWindowOffset() const noexcept { return windowOffset_; }
    const NuRect& GetVisibleRect() const noexcept { return visibleRect_; }
    // The client area that limits the visible part of children no layout
    // places (a scroller's scrolled area); empty: the whole control.
    void SetUnplacedChildArea(const NuRect& area) noexcept { unplacedChildArea_ = area; }
    const NuRect& GetUnplacedChildArea() const noexcept { return unplacedChildArea_; }
    // What the layouts took of the client area at its last arrangement:
    // the strips at the left, top, right and bottom (all 0 before, and when
    // they took all of it).
    const NuRect& GetLayoutInsets() const noexcept { return layoutInsets_; }
    // The control's rectangle in its own coordinates.
    NuRect GetOwnRect() const noexcept { return NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}; }
    // The inclusive rectangle in the parent's frame.
    NuRect GetRectInParent() const noexcept;
    // Recomputes the control's offset in its window from its parent's
    // (layouts call it for each control they place).
    void UpdateWindowOffset() noexcept;

    // --- Settings.
    uint32_t GetWindowFlags() const noexcept;
    void SetWindowFlag(uint32_t flag, bool on) noexcept;
    int32_t GetShowHelp() const noexcept { return helpMarks_; }
    // Re-lays out when the value changed.
    void SetShowHelp(int32_t value);
    bool IsTimerRunning() const noexcept { return flags_.timerRunning; }
    void SetTimerRunning(bool running) noexcept { flags_.timerRunning = running; }
    bool IsVisible() const noexcept { return flags_.visible; }
    // Shows or hides the control; hiding a shown control tells it and its
    // visible children (NotifyHidden) and moves the focus on.
    void SetVisible(bool visible);
    // Collapses or expands a collapsable control.
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const noexcept { return flags_.collapsed; }
    bool IsTabStop() const noexcept { return flags_.tabStop; }
    void SetTabStop(bool on) noexcept { flags_.tabStop = on; }
    bool IsEnabledFlag() const noexcept { return flags_.enabled; }
    // Any thread: takes the write lock. A change repaints the control, is
    // passed to the linked control, and disabling moves a focus inside the
    // control on to the next control that can take it.
    void SetEnabled(bool on);
    int32_t GetControlType() const noexcept { return controlType_; }
    void SetControlType(int32_t type);
    // "button" (6) or "nobackground" (1); no lock, no repaint.
    void SetButtonLook(bool button) noexcept { controlType_ = button ? 6 : 1; }
    int32_t GetFont() const noexcept { return fontIndex_; }
    void SetFont(int32_t fontIndex);
    int32_t GetCaptionType() const noexcept { return captionType_; }
    void SetCaptionType(int32_t type);
    // A copy taken under the read lock.
    NuString GetCaption();
    // Rich content the style draws in place of the plain caption text
    // (markup); null: the plain text.
    virtual const NuContentData* GetCaptionContent() { return nullptr; }
    // Keeps the caption type. Texts are compared exactly, so a change of
    // letter case is a change.
    void SetCaption(const NuString& caption);
    // Stores text and type, retitles a native window and re-lays out; an
    // equal text and type change nothing.
    void SetCaption(const NuString& caption, int32_t captionType);
    const NuString& GetHelp() const noexcept { return help_; }
    void SetHelp(const NuString& help);
    // The link pointer over a control that acts on a click (on), or the
    // plain pointer (off).
    void SetPointerKind(bool link) noexcept { flags_.linkPointer = link; }
    // The control that follows this one's enabled and visible state (a
    // label made for it); not owned.
    NuControl* GetLinkedControl() const noexcept { return linkedControl_; }
    void SetLinkedControl(NuControl* control) noexcept { linkedControl_ = control; }

    // --- Labels and shared content (defined with the standard controls).
    // A static "<control's id>Label" showing content, added to this
    // container's last layout (a new two-column grid when there is none)
    // just before the control, which then stretches horizontally and takes
    // the label as its linked control.
    NuStatic* AddLabel(NuControl* control, const NuContentDataRef& content);
    // A content control gets a new reference to the shared record in place
    // of its own; neither laid out again nor repainted.
    void SetSharedContent(const NuContentDataRef& content);
    // A length in style units in pixels, by the window's style (the
    // default style when it has none).
    int32_t ScaleX(int32_t length);
    int32_t ScaleY(int32_t length);
    // The window's style; null: the window system's default style.
    NuStyle* GetStyle() noexcept;
    // Another style for the window's tree (null: the default style): the
    // style in use first lets go of what it keeps for the controls, and
    // the next full layout measures them again. Nothing for the style in
    // use.
    void SetStyle(NuStyle* style);
    // The style lets go of what it keeps for the control and its children
    // (caption panels, back buffers).
    void ReleaseStyleData();
    // The palette index the control paints its background with: a value
    // of its own or an outside variable it reads at each paint (defined
    // with the standard controls); the argument is kept beside it. Without
    // a source the style paints the control.
    void SetColorSource(const NuBindable<uint32_t>& source, int32_t argument);
    bool HasColorSource() const noexcept { return colorSource_ != nullptr; }
    uint32_t GetColorSourceIndex() const noexcept { return colorSource_ != nullptr ? *colorSource_ : 0; }
    int32_t GetColorSourceArgument() const noexcept { return colorSourceArgument_; }
    // The child that fills what the layouts leave ("clientlayout").
    NuControl* GetClientControl() const noexcept { return clientControl_; }
    void SetClientControl(NuControl* child) noexcept;

    // --- Tab order: a ring of the control and every descendant.
    NuControl* GetNextInTabOrder() const noexcept { return nextInTabOrder_; }
    NuControl* GetPreviousInTabOrder() const noexcept { return previousInTabOrder_; }
    void BuildTabOrder();

    // --- State tests.
    // The control and every ancestor visible and its effective size positive.
    bool IsShown() const noexcept;
    bool IsEnabled() const noexcept;
    bool CanTakeFocus();
    // The control is its window's focused control.
    bool IsFocused();
    // Backwards round the tab ring to the first control that can take the
    // focus; the control itself when none can, null at a broken ring.
    NuControl* FindPreviousFocusable();
    // The parent's grab link is this control and it has none of its own.
    bool IsCaptureHolder() const noexcept;
    bool IsMouseOver() const noexcept { return flags_.mouseOver; }
    bool IsLeftHeld() const noexcept { return flags_.leftButtonDown; }
    bool IsRightHeld() const noexcept { return flags_.rightButtonDown; }
    bool IsMiddleHeld() const noexcept { return flags_.middleButtonDown; }
    NuControl* GetFocusLink() const noexcept { return focusLink_; }
    NuControl* GetMouseOverChild() const noexcept { return mouseOverChild_; }
    NuControl* GetGrabChild() const noexcept { return captureChild_; }
    // The window's focused control (on any control of the tree).
    NuControl* GetFocus() noexcept;
    // The GUI lock of the control's window; null outside a window.
    NuERWLock* GetLock() noexcept;

    // --- Buttons: takes a listener back out of its window's list.
    void RemoveWindowListener(NuControl* control) noexcept;

    // --- Events.
    NuEvent<NuOnClickParams> leftClick;
    NuEvent<NuOnClickParams> rightClick;
    NuEvent<NuOnClickParams> middleClick;
    NuEvent<NuOnClickParams> leftPress;
    NuEvent<NuOnClickParams> leftDoubleClick;
    NuEvent<NuOnClickParams> rightDoubleClick;
    NuEvent<NuOnClickParams> middleDoubleClick;
    NuEvent<NuOnNotifyParams> notify;
    NuOnKeyboardShortcut keyboardShortcuts;
    // The close handlers (OnClose).
    NuEvent<NuOnNotifyParams> notify2;

    // --- Window operations and dragging by the mouse.
    static constexpr int32_t kBorderLeft = 1;
    static constexpr int32_t kBorderRight = 2;
    static constexpr int32_t kBorderTop = 4;
    static constexpr int32_t kBorderBottom = 8;
    // The owner argument of ShowModal and Show that keeps the current owner.
    static NuControl* KeepOwner() noexcept { return reinterpret_cast<NuControl*>(~uintptr_t(0)); }
    // Stores the position (parent coordinates; a window's screen position).
    void MoveTo(int32_t x, int32_t y) noexcept {
        x_ = x;
        y_ = y;
    }
    // The drag steps of the window's preview: a move or resize under way
    // follows the pointer (window coordinates); true while one runs.
    bool TrackWindowDrag(int32_t x, int32_t y);
    // Ends a move or resize; true when one ended.
    bool EndWindowDrag(int32_t x, int32_t y);
    uint8_t GetSizingEdges() const noexcept { return sizingEdges_; }
    // The rectangle of a resize by the mouse (screen); while moving, x and
    // y hold the grab point.
    struct SizingRect {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    const SizingRect& GetSizingRect() const noexcept { return sizingRect_; }
    uint8_t GetResizeBorder() const noexcept { return resizeBorder_; }
    void SetResizeBorder(uint8_t width) noexcept { resizeBorder_ = width; }
    // A bitmap painted as the whole background; such a window has no
    // resize border. Not owned.
    NuBitmap* GetBackgroundBitmap() const noexcept { return backgroundBitmap_; }
    void SetBackgroundBitmap(NuBitmap* bitmap) noexcept { backgroundBitmap_ = bitmap; }
    int32_t GetModalValue() const noexcept { return modalResult_; }
    NuControl* GetOwnerWindow() const noexcept { return ownerWindow_; }
    int32_t GetOwnedWindowCount() const noexcept { return ownedWindows_.GetCount(); }
    NuControl* GetOwnedWindow(int32_t index) const noexcept {
        return index >= 0 && index < ownedWindows_.GetCount() ? ownedWindows_[index] : nullptr;
    }
    // The work area of the monitor nearest to the control's centre (null:
    // the primary one), inclusive.
    static NuRect GetWorkArea(NuControl* control);
    NuRect GetWindowWorkArea() { return GetWorkArea(window_); }
    void StopTimer();
    NuPoint GetScreenCursorPosition();
    // The cursor in the control's coordinates.
    NuPoint GetMouseInControl();
    NuPoint GetScreenOrigin();
    void SetMouseOverChild(NuControl* child);
    void SetCaptureChain(NuControl* child);
    void CaptureFromHere();
    void ClearCaptureChain();
    void ReleaseCaptureChain();
    bool IsCaptureEnd();
    bool IsNativeWindowVisible();
    bool CanDragMove();
    // Inclusive screen rectangle.
    void SetWindowRect(const NuRect& rect);
    bool IsWindowMaximized();
    // False for a window embedded in a host window and for the windows it
    // shows as owned.
    bool CanMinimize();
    void DrawSizingFrame();
    void EraseSizingFrame();

    // --- Operations.
    // Sets the size; a window is marked as sized, re-laid out and its native
    // window resized, and a window embedded in a host window is told through
    // OnEmbeddedResize.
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
    // AdaptSize (slot 5) of every control of the subtree that has
    // "adaptsize", children before their parent, siblings in order.
    void ArrangeTree();
    // Layout of the control and, recursively, of every visible child.
    void RelayoutChildren();
    // The rectangle the layouts share out: inside the frame and below the
    // caption band, if any.
    NuRect GetLayoutArea();
    // The layouts' arrangement and the client control in what is left.
    void ArrangeLayouts();
    // Clears the help mark (the caption's help button) when neither the
    // control nor what it holds has help to show.
    void UpdateHelpMark();
    // Destroys the child controls from the index on (keeping those flagged
    // keptByDestroyChildren); true when the window's focus was among them.
    bool DestroyChildren(int32_t first);
    // The mouse position in the window's coordinates.
    NuPoint GetMousePosition();
    // The control's position within its root.
    // The identifiers of the control and its parents, outermost first,
    // joined with "_"; empty ones are left out, and with a maximal length of
    // 0 or more each is cut to that many leading characters.
    NuString GetIDPath(int32_t maximumLength) const;
    void GetIDPath(NuString& path, int32_t maximumLength) const { path = GetIDPath(maximumLength); }
    // Saves the control's area of a picture of its window as a PNG file in
    // folder under a free name made of its identifier path, and returns
    // the name; nothing (and an empty name) for an empty window image or a
    // control of no size.
    NuString SaveDocumentationImage(const NuBitmap& windowImage, const NuString& folder);
    // Saves the standard icon that the identifier names, painted by the
    // control's style at its natural size, as "<identifier path>_<identifier>"
    // in folder the same way, and returns the name (defined with the styles).
    NuString SaveDocumentationIcon(const NuString& identifier, const NuBitmap& windowImage, const NuString& folder);
    // A free picture name in folder: base + ".png", else base with 0, 1 and
    // so on before ".png"; the base is the identifier path without
    // separators (each identifier cut to 56 characters), with the suffix,
    // shortened so that folder and name stay within 250 characters.
    NuString GetFreeDocumentationName(const NuString& folder, const NuString& suffix) const;
    // Writes the picture as a PNG file of that name in folder.
    static void SaveDocumentationPicture(const NuBitmap& picture, const NuString& folder, const NuString& name);
    NuPoint GetPositionInRoot() const noexcept;
    // Repaint requests so far (what the window system was asked to paint).
    int32_t GetInvalidateCount() const noexcept { return invalidateCount_; }

    // --- Painting: fonts, invalidation and help marks.
    // The style's font for fontIndex in the current visual state.
    NuFont* GetStyleFont();
    // False for an empty rectangle or a window with painting suspended;
    // otherwise records the rectangle as pending and says whether that
    // added something new.
    bool IsRectPaintable(const NuRect& rect);
    // A shown window paints its invalid areas at once.
    void InvalidateNative();
    // Invalidate, then InvalidateNative.
    void Repaint();
    // The HTML sections of the control and its shown children for a
    // documentation page; pictures are cut from the window image into the
    // images folder, and type descriptions go into the document once.
    void WriteHelpPage(NuStream& stream, const NuBitmap& windowImage, const NuString& imagesFolder,
                       NuHelpDocument& document);
    // Called, in order, after the control and its children painted.
    NuEvent<NuOnNotifyParams> afterPaint;

    // --- Repaint bookkeeping (control coordinates, inclusive; empty when
    // right < left). Pending rectangles collect between paints; the clip
    // pass of a paint moves them into the repaint rectangle.
    const NuRect& GetPendingRepaintRect() const noexcept { return pendingRepaintRect_; }
    bool HasPendingRepaint() const noexcept { return hasPendingRepaint_; }
    const NuRect& GetRepaintRect() const noexcept { return repaintRect_; }
    bool IsRepaintNow() const noexcept { return repaintNow_; }
    // Adds a rectangle to the pending one; false when it was covered already.
    bool AddDirtyRect(const NuRect& rect) noexcept;
    // Records the whole control as pending (the window system does so for a
    // window before painting it).
    void MarkWholeForRepaint();
    // The clip pass: takes the pending rectangle (and the given one) as
    // this paint's repaint rectangle and hands the parts that meet each
    // shown child down to it.
    void CollectRepaint(const NuRect* rect);
    // Has every shown control of the subtree whose repaint flag is set
    // repainted in its repaint rectangle, parents before children.
    void PaintTree();
    // The control's offset inside its parent.
    NuPoint GetOffsetInParent() const noexcept { return NuPoint{x_, y_}; }
    // The table of attached objects (back buffers, the native-window record).
    NuTaggedTable<16>& GetAttachedData() noexcept { return attachedData_; }
    // The native-window record of a window; null before its first native
    // window.
    NuMSWindowsWindowDescriptor* GetWindowDescriptor() const noexcept;
    // The window's state file: <data folder>/<id>.winstate. Throws when
    // there is no module to give the data folder.
    NuString GetStateFilePath();
    // Writes the whole file through a temporary sibling, so an interrupted
    // write leaves the previous file; true when writing failed.
    bool SaveStateFile();
    // Parses the whole file first and applies it only when it parsed: 0
    // when applied, 1 when there is none or it is damaged (nothing changed
    // then).
    int32_t LoadStateFile();
    // Registers an object whose state is saved with the control; owned.
    void AddStateObject(NuObject* object);
    // Deletes every state object.
    void ClearStateObjects();
    int32_t GetStateObjectCount() const noexcept { return stateObjects_.GetCount(); }
    NuObject* GetStateObject(int32_t index) const noexcept { return stateObjects_[index]; }

    // --- Mouse.
    // The first visible child, in list order, whose area (the style's point
    // test) holds a window point; null when none.
    NuControl* HitTestChildren(int32_t x, int32_t y) noexcept;
    // HitTestChildren repeated downwards from the control: the deepest
    // control under a window point; the control itself when no child holds
    // it, null when the point lies outside the control.
    NuControl* FindChildAt(int32_t x, int32_t y) noexcept;
    // Enters and leaves controls as the window point moves; target: the
    // child under the point (null: looked up).
    void TrackMouse(int32_t x, int32_t y, NuControl* target);
    // The cursor for a control-relative point: a forced one, the arrow in
    // an inactive window, else GetCursor's.
    void UpdateCursor(int32_t x, int32_t y);
    // The cursor of the deepest control under the mouse, when the mouse
    // lies inside this control.
    void RefreshCursor();
    void TakeMouseGrab();
    void ReleaseMouseGrab();
    // Tells the control and its visible children that they left the screen.
    void NotifyHidden();
    // Brings the window (or the child window shown over it) to the front.
    void ActivateWindow();
    // The innermost child window shown over this control's window; null.
    NuControl* GetTopmostChildWindow() noexcept;
    bool HasNoWindowOver() noexcept { return GetTopmostChildWindow() == nullptr; }

    // --- Input: focus queries, listeners, forwarded events.
    // The kind of a keyboard shortcut that fires before the focused
    // control sees the key (PreviewEvent).
    static constexpr uint8_t kPreviewShortcut = 1;
    // The control lies on the focus path from the window to its focused
    // control.
    bool HasFocus();
    // Round the tab ring from the next control: the first that can take the
    // focus; the control itself when the walk returns to it, null without a
    // ring.
    NuControl* FindFirstFocusable();
    // Moves the mouse to a control point; nothing (false) in tablet mode.
    bool SetMousePosition(const NuPoint& point);
    // Process-wide: a touch screen moves no mouse pointer by program.
    static void SetTabletMode(bool on) noexcept;
    static bool IsTabletMode() noexcept;
    // Appends the control to its window's listeners: they see, in order,
    // the events that nothing of the window handled (HandleWindowDrag).
    void AddWindowListener();
    int32_t GetWindowListenerCount() noexcept;
    NuControl* GetWindowListener(int32_t index) noexcept;
    // Dropped files on the window: to the first control that takes files,
    // from the one under the mouse up; false when none takes them or a
    // window it owns is shown over it.
    bool DispatchDropFiles(const NuArray<NuString>& names);
    // Routes an event that this control received through another control,
    // possibly of another window; a mouse point moves into the target
    // window's coordinates.
    uint32_t TranslateEventToScreen(NuControl& target, const NuSystemEvent& event);

    // Takes dropped files (DispatchDropFiles looks for the first such
    // control from the one under the mouse up).
    bool AcceptsFiles() const noexcept { return flags_.acceptsDrops; }
    void SetAcceptsFiles(bool on) noexcept { flags_.acceptsDrops = on; }

    // --- Window sizing limits: resizable directions and the maximal size.
    bool IsResizableX() const noexcept { return flags_.stretchX; }
    bool IsResizableY() const noexcept { return flags_.stretchY; }
    void SetResizable(bool x, bool y) noexcept {
        flags_.stretchX = x;
        flags_.stretchY = y;
    }
    int32_t GetMaximalWidth() const noexcept { return maximalWidth_; }
    int32_t GetMaximalHeight() const noexcept { return maximalHeight_; }
    void SetMaximalSize(int32_t width, int32_t height) noexcept {
        maximalWidth_ = width;
        maximalHeight_ = height;
    }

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
    // The layout is placed before the others (a dialog's bottom bar).
    void MoveLayoutToFront(NuLayout* layout) {
        for (int32_t i = 1; i < layoutItems_.GetCount(); ++i)
            if (layoutItems_[i] == layout) {
                layoutItems_.RemoveAt(i);
                layoutItems_.Insert(0, layout);
                return;
            }
    }
    // The layout added last goes to position index of the list (clamped to
    // 0 .. count - 1); the layouts from there on move one place back.
    void MoveLastLayoutTo(int32_t index) {
        const int32_t count = layoutItems_.GetCount();
        if (count < 2)
            return;
        index = index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
        NuLayout* last = layoutItems_[count - 1];
        layoutItems_.RemoveAt(count - 1);
        layoutItems_.Insert(index, last);
    }
    // Deletes every layout (their children stay where they are).
    void ClearLayouts() noexcept;
    // The layout that places this control; null when none.
    NuLayout* GetPlacingLayout() const noexcept { return placingLayout_; }
    void SetPlacingLayout(NuLayout* layout) noexcept { placingLayout_ = layout; }
    // Set while a layout (or the parent's client slot) places the control.
    bool IsLayoutPlaced() const noexcept { return flags_.layoutPlaced; }
    void SetLayoutPlaced(bool on) noexcept { flags_.layoutPlaced = on; }
    // "plastic": the extent in one direction follows from the other.
    bool IsPlastic() const noexcept { return flags_.plastic; }
    void SetPlastic(bool on) noexcept { flags_.plastic = on; }
    // The collapsed flag itself, without notification.
    void SetCollapsedFlag(bool on) noexcept { flags_.collapsed = on; }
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

protected:
    // Size passes (shared by the minimal-size pass and AdaptSize).
    enum class SizePolicy { Minimal, Current };
    void ComputeSizes(SizePolicy policy);
    // The plastic aspect search of "plasticadaptsize".
    void ComputePlasticAdaptSize(int32_t& width, int32_t& height);
    void PreProcessEvent(const NuSystemEvent& event);
    uint32_t PostProcessEvent(const NuSystemEvent& event, uint32_t result);

private:
    // Links the control and its descendants after previous, depth first in
    // child order; the last one linked. Recursive, as the size passes are,
    // so that a layout allocates nothing.
    static NuControl* LinkTabOrderFrom(NuControl* control, NuControl* previous) noexcept;
    // Takes the control out of the tab ring its neighbours form.
    void UnlinkFromTabOrder() noexcept;
    friend class NuWindow;
    friend class NuLayout;
    void ReleaseLayoutData() noexcept;
    // The window part of LoadState: maximised, or a rectangle kept inside
    // the work area.
    void LoadWindowState(const NuXMLItem& element);
    void ClearRepaintTree() noexcept;

    using NativeRecord = NuMSWindowsWindowDescriptor;
    struct Timer {
        NuControl* control = nullptr;
        uint32_t milliseconds = 0;
        uintptr_t id = 0;
    };
    NativeRecord* GetNativeRecord() const noexcept;
    NativeRecord& EnsureNativeRecord();
    void ApplyTargetSize(int32_t width, int32_t height);
    void ClearMouseOverChain() noexcept;
    void QueueClick(NuEvent<NuOnClickParams>& event, const NuSystemEvent& ev);

    Flags flags_;
    NuTaggedTable<16> attachedData_;
    NuString identifier_;
    NuStyle* style_ = nullptr;
    NuArray<NuControl*> children_;
    NuControl* window_ = nullptr;
    NuArray<NuControl*> windowListeners_;
    NuControl* parent_ = nullptr;
    NuControl* nextInTabOrder_ = nullptr;
    NuControl* previousInTabOrder_ = nullptr;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t minimalWidth_ = 0;
    int32_t minimalHeight_ = 0;
    int32_t maximalWidth_ = kUnlimited;
    int32_t maximalHeight_ = kUnlimited;
    int32_t minClientWidth_ = 0;
    int32_t minClientHeight_ = 0;
    int32_t collapsedWidth_ = 0;
    int32_t collapsedHeight_ = 0;
    NuPoint windowOffset_;
    NuRect visibleRect_{0, 0, -1, -1};
    NuRect unplacedChildArea_{0, 0, -1, -1};
    uint32_t* colorSource_ = nullptr;
    uint32_t colorSourceValue_ = 0;
    int32_t colorSourceArgument_ = 0;
    NuRect layoutInsets_{0, 0, 0, 0};
    NuRect pendingRepaintRect_{0, 0, -1, -1};
    NuRect repaintRect_{0, 0, -1, -1};
    bool hasPendingRepaint_ = false;
    bool repaintNow_ = false;
    float aspectFactor_ = 1.0f;
    NuControl* clientControl_ = nullptr;
    NuString caption_;
    int32_t captionType_ = 0;
    int32_t controlType_ = 4;
    int32_t fontIndex_ = 0;
    int32_t helpMarks_ = 0;
    NuArray<NuObject*> stateObjects_;
    NuString help_;
    NuControl* focusedControl_ = nullptr;
    NuControl* focusLink_ = nullptr;
    NuControl* linkedControl_ = nullptr;
    NuControl* mouseOverChild_ = nullptr;
    NuControl* captureChild_ = nullptr;
    int32_t modalResult_ = 0;
    NuERWLock* guiLock_ = nullptr;
    // Window-level: timers by id and the controls waiting for a whole
    // repaint.
    NuArray<Timer> timers_;
    NuArray<NuControl*> wholeRepaints_;
    uintptr_t nextTimerId_ = 1;
    int32_t invalidateCount_ = 0;

    // --- Layout data.
    NuArray<NuLayout*> layoutItems_;
    NuLayout* placingLayout_ = nullptr;
    int32_t layoutRatioX_ = 100;
    int32_t layoutRatioY_ = 100;
    int32_t layoutBorderX_ = 0;
    int32_t layoutBorderY_ = 0;
    int32_t layoutSpace_ = 0;
    int16_t horizontalSpan_ = 1;
    int16_t verticalSpan_ = 1;
    uint8_t layoutPlacement_ = kPlaceLeft;

    // --- Window operations and dragging by the mouse.
    void ComputeSizingRect(int32_t px, int32_t py) noexcept;
    void ApplySizingRect();
    NuControl* ownerWindow_ = nullptr;
    NuArray<NuControl*> ownedWindows_;
    NuBitmap* backgroundBitmap_ = nullptr;
    SizingRect sizingRect_;
    uint8_t sizingEdges_ = 0;
    uint8_t resizeBorder_ = 6;
};

// A list of sibling pages (a tab set's): one shown, the others hidden.
class NuControlList : public NuArray<NuControl*> {
public:
    // Shows the control (none: hides all) and hides the others with their
    // window's immediate relayout suspended; then, when asked, relayouts
    // the parent of the control (of the first one when none is given).
    void ShowOnly(NuControl* control, bool relayout);
};

// SetEnabled for each control in order, each under its own window's write
// lock; a focus inside a disabled control goes to the first control of the
// tab ring from that control on that can take it.
void NuSetControlsEnabled(const NuArray<NuControl*>& controls, bool enabled);
// Actualise (slot 14) of every control of the list, in order.
void NuActualiseControls(const NuArray<NuControl*>& controls);

// What LoadFromXml hands each child element of a control's description to
// (the control loader installs it): the creator registered for the
// element's name makes the control or layout inside the parent; unknown
// names are skipped. None installed: child elements are skipped.
using NuChildElementLoader = void (*)(NuControl* parent, NuXMLItem* element);
void NuSetChildElementLoader(NuChildElementLoader loader) noexcept;
