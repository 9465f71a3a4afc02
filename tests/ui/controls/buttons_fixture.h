#pragma once

// A shown 300 x 200 window on the headless window system under the fixed
// test style, with real window messages for the mouse and the keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/content_data.h"
#include "core/event.h"
#include "core/event_processor.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/window/native_window.h"
#include "ui/window/std_metric.h"
#include "ui/window/window.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_buttons_test {

constexpr uint32_t kMouseMove = 512;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;
constexpr uint32_t kKeyDown = 256;
constexpr uint32_t kKeyUp = 257;
constexpr uintptr_t kEnter = 13;
constexpr uintptr_t kSpace = 32;
constexpr int32_t kIconSize = 13;

// A one-line caption.
inline NuContentDataRef Caption(const char* text) { return NuContentData::CreateFromString(NuString(text), 24); }

// Points hit a control inside its own rectangle; the check-box mark takes
// kIconSize pixels.
class ButtonsStyle : public NuTestStyle {
public:
    bool HitTestControl(NuControl* control, int32_t x, int32_t y) override {
        const NuRect own = control->GetOwnRect();
        return x >= own.left && x <= own.right && y >= own.top && y <= own.bottom;
    }
    int32_t GetMetric(NuStdMetric metric) override {
        return metric == NuStdMetric::CheckBoxIconSize ? kIconSize : NuTestStyle::GetMetric(metric);
    }
};

// Records clicks with the state the handler saw.
class ClickRecorder : public NuEventTarget {
public:
    void OnClick(NuOnClickParams* params) {
        points.push_back(NuPoint{params->x, params->y});
        if (probe)
            seen.push_back(probe());
    }
    void OnNotify(NuOnNotifyParams* params) {
        (void)params;
        ++changes;
    }
    std::vector<NuPoint> points;
    std::vector<int> seen;
    int (*probe)() = nullptr;
    int changes = 0;
};

class ShownWindow : public ::testing::Test {
protected:
    // The style may be a test's own kind of buttons style.
    explicit ShownWindow(ButtonsStyle* given = new ButtonsStyle())
        : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)), style(given) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("buttons"), 0, 0, 0, 300, 200);
        root.SetWindowFlag(NuControl::kAutoSaveState, false);
        root.SetMinClientSize(300, 200);
    }
    ~ShownWindow() override {
        root.Hide();
        root.DestroyChildren(0);
        NuNativeWindow::DestroyFrame(frame);
        system->Drain();
        NuSetWindows(nullptr);
        NuTakeEventsPending();
        NuGetEventProcessor().ExecuteEvents();
    }
    // Places the control and shows the window.
    void Open() {
        root.SetParentHandle(frame, 0);
        root.Open();
    }
    static void Place(NuControl& control, int32_t x, int32_t y, int32_t width, int32_t height) {
        control.SetPosition(x, y);
        control.SetSize(width, height);
    }
    static intptr_t Point(int32_t x, int32_t y) {
        return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                     static_cast<uint16_t>(x));
    }
    NuWindowMessageAnswer Send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return system->Deliver(root, message, wParam, lParam);
    }
    void Press(int32_t x, int32_t y) {
        system->SetMouse(NuPoint{x, y}, 0x1);
        Send(kMouseMove, 0x1, Point(x, y));
        Send(kLeftDown, 0x1, Point(x, y));
    }
    void Release(int32_t x, int32_t y) {
        system->SetMouse(NuPoint{x, y}, 0x1);
        Send(kMouseMove, 0x1, Point(x, y));
        system->SetMouse(NuPoint{x, y}, 0);
        Send(kLeftUp, 0, Point(x, y));
    }
    void Key(uint32_t message, uintptr_t key) { Send(message, key, 0); }
    // Dispatches what the window system queued and runs the queued events.
    void Pump() {
        NuQueuedMessage message;
        while (system->Peek(message))
            system->Dispatch(message);
        NuGetEventProcessor().ExecuteEvents();
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    ButtonsStyle* style;
    NuWindows windows{nullptr, style, system};
    NuWindow root;
};

}  // namespace nu_buttons_test
