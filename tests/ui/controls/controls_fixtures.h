/*
 * Gives control tests a style with adjustable fields and a headless window system, so that
 * expected positions can be worked out by hand. ControlsTest installs a holder made from both
 * before the test body runs and removes it afterwards. In between, a test can change the style's
 * fields, make input with MouseEvent and read back the bars that DrawSplitter recorded.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/array.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

// A fixed style for the control tests: no frames, scale factors from
// fields, splitter bars 4 pixels wide and 3 high, and a record of the
// splitter bars it was asked to paint.
class ControlsTestStyle : public NuStyle {
public:
    struct Bar {
        NuRect rect;
        int32_t direction;
        bool pressed;
    };

    int32_t GetMetric(NuStdMetric metric) override {
        switch (metric) {
        case NuStdMetric::VSplitterSize:
            return vsplitter;
        case NuStdMetric::HSplitterSize:
            return hsplitter;
        default:
            return 0;
        }
    }
    int32_t AddFrameSize(NuControl*, bool, int32_t value) override { return value; }
    int32_t RemoveFrameSize(NuControl*, bool, int32_t value) override { return value; }
    void ClientToWindowSize(NuControl*, int32_t width, int32_t height, int32_t& outerWidth, int32_t& outerHeight,
                            bool) override {
        outerWidth = width;
        outerHeight = height;
    }
    // Rounds to the nearest pixel for values from zero up, halves going upwards: 3 at a factor of
    // 1.5 is 4.5, and adding 0.5 gives 5.
    int32_t ScaleX(int32_t value) override { return static_cast<int32_t>(value * scaleX + 0.5); }
    int32_t ScaleY(int32_t value) override { return static_cast<int32_t>(value * scaleY + 0.5); }
    void GetDefaultControlSize(NuControl*, int32_t& width, int32_t& height) override {
        width = 0;
        height = 0;
    }
    void DrawSplitter(NuControl*, NuDrawer&, const NuRect& rect, int32_t direction, bool pressed) override {
        bars.Append(Bar{rect, direction, pressed});
    }

    int32_t vsplitter = 4;
    int32_t hsplitter = 3;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // Grows by one with every DrawSplitter call, in call order; the style does not empty it
    // between paints.
    NuArray<Bar> bars;
};

inline NuSystemEvent MouseEvent(int32_t kind, int32_t x, int32_t y) {
    NuSystemEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

// Each test gets a window-system holder with a fresh test style.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() { NuSetWindows(&windows); }
    // Runs before the member windows is destroyed, so the holder is unregistered while it still
    // exists.
    ~ControlsTest() override { NuSetWindows(nullptr); }

    // style and system must stay declared before windows: members are built in declaration order,
    // and windows takes both pointers.
    ControlsTestStyle* style = new ControlsTestStyle();
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, style, system};
};
