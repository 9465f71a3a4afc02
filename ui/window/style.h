#pragma once

#include "core/event_target.h"
#include "core/string.h"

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

    NuWindows* GetWindows() const noexcept { return windows_; }
    const NuString& GetFolder() const noexcept { return folder_; }

protected:
    NuRenderer* renderer_ = nullptr;
    NuWindows* windows_ = nullptr;
    NuString folder_;
};
