#pragma once

#include <cstdint>

#include "core/event_target.h"
#include "core/string.h"
#include "ui/graphics/geometry.h"
#include "ui/window/std_metric.h"

struct NuColor;
class NuAlphaMask;
class NuBitmap;
class NuButton;
class NuCaptionButton;
class NuControl;
class NuCursor;
class NuDrawer;
class NuFont;
class NuRenderer;
class NuStream;
class NuWindow;
class NuWindows;
class NuXMLItem;
struct NuSystemEvent;

// What GetInfo tells about a style class.
struct NuStyleInfo {
    int32_t first = 0;
    int32_t second = 0;
    NuString className;
    NuString description;
    NuString credits;
};

// The look of windows and controls: fonts, colours, metrics, icons,
// cursors, frames, sizes, scale factors, painting and the renderer that
// makes the drawers. The operations here answer neutrally (no frame, no
// caption, scale 1, metric 0, nothing painted); the real styles derive.
// The virtual operations are in slot order.
class NuStyle : public NuEventTarget {
public:
    NuStyle() = default;
    ~NuStyle() override;
    NuStyle(const NuStyle&) = delete;
    NuStyle& operator=(const NuStyle&) = delete;

    virtual void GetInfo(NuStyleInfo& info);
    // The definition (a resource container) from a stream and back.
    virtual void LoadDefinition(NuStream& stream);
    virtual void SaveDefinition(NuStream& stream);
    // The folder member when set, else <common data>/NuStyles.
    virtual NuString GetStylesFolder();
    virtual void LoadConfiguration(NuXMLItem& configuration);
    virtual void SaveConfiguration(NuXMLItem& configuration);
    // Makes the style ready for the window system; stores it.
    virtual void Initialize(NuWindows* windows);
    // The style's configuration window; true when the style changed.
    virtual bool Configure(NuWindow* parent);
    virtual NuBitmap* GetStdIcon(int32_t icon, NuControl* control, uint8_t visualState);
    virtual NuBitmap* GetStdBitmap(int32_t bitmap, NuControl* control, uint8_t visualState);
    virtual NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState);
    // The mouse cursor of a standard cursor kind; null: none.
    virtual NuCursor* GetStdCursor(int32_t kind, NuControl* control, uint8_t visualState);
    virtual NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState);
    // One metric (the default spacing between laid-out controls first).
    virtual int32_t GetMetric(NuStdMetric metric);
    virtual uint8_t GetTextShadowAlpha(NuControl* control);
    // The rectangle's top goes below the caption when there is one.
    virtual void ExcludeCaption(NuControl* control, NuRect& rect);
    // Outer extent from a client extent and back (one direction).
    virtual int32_t AddFrameSize(NuControl* control, bool vertical, int32_t extent);
    virtual int32_t RemoveFrameSize(NuControl* control, bool vertical, int32_t extent);
    // Inside the outer and inside the inner frame, both below the caption.
    virtual void GetContentRects(NuControl* control, NuRect& outer, NuRect& inner);
    virtual bool HitTestControl(NuControl* control, int32_t x, int32_t y);
    virtual bool HitTestCaption(NuControl* control, int32_t x, int32_t y);
    // The minimal client size of the control's type.
    virtual void GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height);
    virtual void GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height);
    virtual void GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height);
    virtual NuButton* GetSpecialCaptionButton(NuControl* control, NuCaptionButton* descriptor);
    // Style units to pixels, truncated toward zero.
    virtual int32_t ScaleX(int32_t value);
    virtual int32_t ScaleY(int32_t value);
    // Outer size from a client size: the frames and the caption.
    virtual void ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                                    int32_t& outerHeight, bool inner);
    // Sets the style-dependent flags of the control before its layout.
    virtual void UpdateInvertedContent(NuControl* control);
    // First look at every event a window processes; non-zero ends it.
    virtual uint32_t PreviewEvent(NuControl* control, const NuSystemEvent& event);
    // The renderer that paints the style's controls (made on first use).
    virtual NuRenderer* GetRenderer(NuControl* control);
    // Frame and background of a control.
    virtual void PaintControl(NuControl* control, NuDrawer& drawer);
    virtual void ReleaseControlData(NuControl* control);
    // A hook of the window layout; no style uses it.
    virtual void AdjustWindowLayout(NuWindow* window, NuRect& rect);
    virtual void OffsetPressedContent(NuControl* control, NuRect& rect);
    virtual double GetTrackerPosition(NuControl* control, int32_t coordinate);
    virtual NuRect GetTrackerValueButtonRect(NuControl* control);
    virtual int32_t ProcessScrollBarMouse(NuControl* control, const NuSystemEvent& event);
    virtual int32_t GetScrollBarCursor(NuControl* control, int32_t x, int32_t y);
    virtual void DrawCheckMark(NuControl* control, NuDrawer& drawer, int32_t state, const NuRect& rect);
    virtual void DrawItemSelection(NuControl* control, NuDrawer& drawer, const NuRect& rect, uint32_t itemFlags,
                                   bool showSelector);
    virtual void DrawTreeExpander(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool expanded);
    virtual void DrawTreeLine(NuControl* control, NuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    virtual void DrawTab(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected);
    virtual void DrawMenuBarItem(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected,
                                 bool enabled);
    virtual void DrawSplitter(NuControl* control, NuDrawer& drawer, const NuRect& rect, int32_t direction,
                              bool pressed);
    // Caption height of a type and caption size; 0 without caption.
    virtual int32_t GetCaptionHeight(int32_t type, int32_t caption, bool windowBorder);
    // Frame thickness of a type, outer or inner.
    virtual void GetFrameSize(int32_t type, bool inner, int32_t& x, int32_t& y);
    // The shape of a window: the style creates the empty mask at the
    // window's size and covers what shows; left empty, the window stays a
    // rectangle.
    virtual void FillWindowShape(NuWindow* window, NuAlphaMask& mask);

    NuWindows* GetWindows() const noexcept { return windows_; }
    const NuString& GetFolder() const noexcept { return folder_; }
    void SetFolder(const NuString& folder) { folder_ = folder; }

protected:
    NuRenderer* renderer_ = nullptr;
    NuWindows* windows_ = nullptr;
    NuString folder_;
};
