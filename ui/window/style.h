#pragma once

#include <cstdint>

#include "core/event_target.h"
#include "core/string.h"
#include "ui/window/geometry.h"
#include "ui/window/std_metric.h"

struct NuColor;
class NuBitmap;
class NuControl;
class NuCursor;
class NuFont;
class NuRenderer;
class NuWindows;
struct NuSystemEvent;

// The look of windows and controls: frames, minimal sizes, metrics and
// scale factors, the first look at events, and the renderer that draws.
// The operations here answer neutrally (no frame, scale 1, metric 0); the
// styles themselves give the real values.
class NuStyle : public NuEventTarget {
public:
    NuStyle() = default;
    ~NuStyle() override;
    NuStyle(const NuStyle&) = delete;
    NuStyle& operator=(const NuStyle&) = delete;

    // Makes the style ready for the window system; stores it.
    virtual void Initialize(NuWindows* windows);
    // Icons, message images and fonts of the style (owned by it); null: none.
    virtual NuBitmap* GetStdIcon(int32_t icon, NuControl* control, uint8_t visualState);
    virtual NuBitmap* GetStdBitmap(int32_t bitmap, NuControl* control, uint8_t visualState);
    virtual NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState);
    // The mouse cursor of a standard cursor kind; null: none.
    virtual NuCursor* GetStdCursor(int32_t kind, NuControl* control, uint8_t visualState);
    // A colour of the style, adjusted to the control's visual state.
    virtual NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState);
    // One metric (the default spacing between laid-out controls first).
    virtual int32_t GetMetric(NuStdMetric metric);
    virtual uint8_t GetTextShadowAlpha(NuControl* control);
    // Outer extent from a client extent and back (one direction).
    virtual int32_t AddFrameSize(NuControl* control, bool vertical, int32_t extent);
    virtual int32_t RemoveFrameSize(NuControl* control, bool vertical, int32_t extent);
    // The minimal client size of the control's type.
    virtual void GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height);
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

    NuWindows* GetWindows() const noexcept { return windows_; }
    const NuString& GetFolder() const noexcept { return folder_; }

protected:
    NuRenderer* renderer_ = nullptr;
    NuWindows* windows_ = nullptr;
    NuString folder_;
};
