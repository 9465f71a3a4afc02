#pragma once

#include "core/event_target.h"
#include "core/string.h"
#include "ui/window/std_metric.h"

class NuControl;
class NuRenderer;
class NuWindows;

// The look of windows and controls. This is the interface's start: its
// construction, destruction and preparation for a window system; the
// styles themselves add the rest.
class NuStyle : public NuEventTarget {
public:
    NuStyle() = default;
    ~NuStyle() override;
    NuStyle(const NuStyle&) = delete;
    NuStyle& operator=(const NuStyle&) = delete;

    // Makes the style ready for the window system; stores it.
    virtual void Initialize(NuWindows* windows);

    // One metric; 0 here.
    virtual int32_t GetMetric(NuStdMetric metric);
    // The value plus (minus) twice the frame thickness of the control in
    // that direction: outer from inner (inner from outer). No frame here.
    virtual int32_t AddFrameSize(NuControl* control, bool vertical, int32_t value);
    virtual int32_t RemoveFrameSize(NuControl* control, bool vertical, int32_t value);
    // The value times the size factor, truncated toward zero; unchanged here.
    virtual int32_t ScaleX(int32_t value);
    virtual int32_t ScaleY(int32_t value);

    NuWindows* GetWindows() const noexcept { return windows_; }
    const NuString& GetFolder() const noexcept { return folder_; }

protected:
    NuRenderer* renderer_ = nullptr;
    NuWindows* windows_ = nullptr;
    NuString folder_;
};
