#pragma once

#include <cstdint>

#include "ui/window/control.h"
#include "ui/window/style.h"

// A fixed style for layout and routing tests: metric 0 is 4, scale 1 (or
// what a test sets), and per control type a frame thickness and a minimal
// client size from a small table. It has no renderer.
class NuTestStyle : public NuStyle {
public:
    struct TypeEntry {
        int32_t type;
        int32_t frameX;
        int32_t frameY;
        int32_t minimalWidth;
        int32_t minimalHeight;
    };

    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? 4 : 0; }
    int32_t ScaleX(int32_t value) override { return static_cast<int32_t>(value * scaleX); }
    int32_t ScaleY(int32_t value) override { return static_cast<int32_t>(value * scaleY); }
    int32_t AddFrameSize(NuControl* control, bool vertical, int32_t extent) override {
        const TypeEntry& e = Entry(control->GetControlType());
        return extent + 2 * (vertical ? e.frameY : e.frameX);
    }
    int32_t RemoveFrameSize(NuControl* control, bool vertical, int32_t extent) override {
        const TypeEntry& e = Entry(control->GetControlType());
        return extent - 2 * (vertical ? e.frameY : e.frameX);
    }
    void GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) override {
        const TypeEntry& e = Entry(control->GetControlType());
        width = e.minimalWidth;
        height = e.minimalHeight;
    }
    void ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                            int32_t& outerHeight, bool inner) override {
        (void)inner;
        outerWidth = AddFrameSize(control, false, width);
        outerHeight = AddFrameSize(control, true, height);
    }

    // Types: 0 spacer and 4 plain control without frame or minimum; 3 a
    // framed panel (2 and 1 pixels); 7 a type with a minimal client size.
    static const TypeEntry& Entry(int32_t type) {
        static const TypeEntry table[] = {
            {0, 0, 0, 0, 0},
            {3, 2, 1, 0, 0},
            {4, 0, 0, 0, 0},
            {7, 1, 1, 30, 12},
        };
        for (const TypeEntry& e : table)
            if (e.type == type)
                return e;
        return table[0];
    }

    double scaleX = 1.0;
    double scaleY = 1.0;
};
