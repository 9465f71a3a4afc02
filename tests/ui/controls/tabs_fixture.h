#pragma once
// Tab sets and selectors on the headless window system under a fixed style:
// tab borders L = R = 4 with an overlap of 2, no frames, colour 1 from a
// field, and a record of the tab frames it was asked to draw.

#include <gtest/gtest.h>

#include <vector>

#include "core/color.h"
#include "core/event.h"
#include "core/event_processor.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"
#include "ui/window/std_metric.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_tabs_test {

class TabsStyle : public NuTestStyle {
public:
    struct Frame {
        NuRect rect;
        bool selected;
    };
    int32_t GetMetric(NuStdMetric metric) override {
        switch (metric) {
        case NuStdMetric::TabSetLeftSize:
            return left;
        case NuStdMetric::TabSetRightSize:
            return right;
        case NuStdMetric::TabSetOverlapSize:
            return overlap;
        default:
            return NuTestStyle::GetMetric(metric);
        }
    }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == 1 ? base : NuColor{0, 0, 0, 0};
        return color;
    }
    void DrawTab(NuControl*, NuDrawer& drawer, const NuRect& rect, bool selected) override {
        frames.push_back(Frame{rect, selected});
        clips.push_back(drawer.GetClipRect());
    }

    int32_t left = 4;
    int32_t right = 4;
    int32_t overlap = 2;
    NuColor base{0, 0, 0, 255};
    std::vector<Frame> frames;
    std::vector<NuRect> clips;
};

// Counts change notifications and the tab indices queued.
class SelectionRecorder : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++changes; }
    void OnTab(NuOnItemParams<int32_t>* params) { tabs.push_back(params->item); }
    int changes = 0;
    std::vector<int32_t> tabs;
};

inline NuSystemEvent Event(int32_t kind, int32_t x, int32_t y, int32_t key = 0) {
    NuSystemEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.key = key;
    return event;
}

constexpr int32_t kLeftArrow = 0x25;
constexpr int32_t kRightArrow = 0x27;

class TabsTest : public ::testing::Test {
protected:
    TabsTest() { NuSetWindows(&windows); }
    ~TabsTest() override {
        NuGetEventProcessor().ExecuteEvents();
        NuSetWindows(nullptr);
    }

    TabsStyle* style = new TabsStyle();
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, style, system};
};

}  // namespace nu_tabs_test
