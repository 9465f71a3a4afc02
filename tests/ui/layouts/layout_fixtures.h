#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

// A fixed style: layout spacing, frame thickness and scale from fields.
class LayoutTestStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? spacing : 0; }
    int32_t AddFrameSize(NuControl*, bool, int32_t value) override { return value + 2 * frame; }
    int32_t RemoveFrameSize(NuControl*, bool, int32_t value) override { return value - 2 * frame; }
    int32_t ScaleX(int32_t value) override { return static_cast<int32_t>(value * scale); }
    int32_t ScaleY(int32_t value) override { return static_cast<int32_t>(value * scale); }

    int32_t spacing = 4;
    int32_t frame = 0;
    double scale = 1.0;
};

// A control with chosen stretch directions and, when plastic, a fixed
// aspect: the client width is aspect times the client height.
class LayoutTestControl : public NuControl {
public:
    explicit LayoutTestControl(NuControl* parent) : NuControl(parent) {}

    uint8_t GetStretchDirections() override { return stretch; }
    int32_t ComputePlasticSize(bool vertical, int32_t extent) override {
        if (aspect == 0)
            return NuControl::ComputePlasticSize(vertical, extent);
        ++plasticCalls;
        return vertical ? extent * aspect : extent / aspect;
    }

    uint8_t stretch = 3;
    int32_t aspect = 0;
    int32_t plasticCalls = 0;
};

// One window-system holder with the test style for the whole program, so
// layouts find their style as in a window.
class LayoutEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        style_ = new LayoutTestStyle();
        windows_ = std::make_unique<NuWindows>(nullptr, style_, new NuWindowSystemHeadless());
        NuSetWindows(windows_.get());
    }
    void TearDown() override {
        NuSetWindows(nullptr);
        windows_.reset();
        style_ = nullptr;
    }
    static LayoutTestStyle& Style() { return *style_; }

private:
    static inline LayoutTestStyle* style_ = nullptr;
    std::unique_ptr<NuWindows> windows_;
};

// Each test starts from the standard test style (spacing 4, no frame,
// scale 1).
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ResetStyle(); }
    void TearDown() override { ResetStyle(); }
    static void ResetStyle() {
        LayoutTestStyle& style = LayoutEnvironment::Style();
        style.spacing = 4;
        style.frame = 0;
        style.scale = 1.0;
    }
    static LayoutTestStyle& Style() { return LayoutEnvironment::Style(); }

    // A child of the owner with a fixed current and minimal size.
    LayoutTestControl* Box(int32_t width, int32_t height, int32_t ratioX = 0, int32_t ratioY = 0) {
        auto* control = new LayoutTestControl(&owner);
        control->SetSize(width, height);
        control->SetMinimalSize(width, height);
        control->SetLayoutRatio(ratioX, ratioY);
        return control;
    }

    NuControl owner;
};

inline bool operator==(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const NuRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

struct PlacedBox {
    int32_t x, y, width, height;
};

inline void ExpectPlaced(const NuControl& control, const PlacedBox& expected, const char* what) {
    EXPECT_EQ(control.GetX(), expected.x) << what;
    EXPECT_EQ(control.GetY(), expected.y) << what;
    EXPECT_EQ(control.GetWidth(), expected.width) << what;
    EXPECT_EQ(control.GetHeight(), expected.height) << what;
}

inline bool operator==(const NuLayout::Accumulators& a, const NuLayout::Accumulators& b) {
    return a.consumedWidth == b.consumedWidth && a.consumedHeight == b.consumedHeight &&
           a.remainingWidth == b.remainingWidth && a.remainingHeight == b.remainingHeight &&
           a.spareLeft == b.spareLeft && a.spareTop == b.spareTop && a.spareRight == b.spareRight &&
           a.spareBottom == b.spareBottom;
}

inline std::ostream& operator<<(std::ostream& out, const NuLayout::Accumulators& a) {
    return out << "consumed " << a.consumedWidth << "x" << a.consumedHeight << " remaining " << a.remainingWidth
               << "x" << a.remainingHeight << " spare l" << a.spareLeft << " t" << a.spareTop << " r"
               << a.spareRight << " b" << a.spareBottom;
}

// Runs the body and returns the message of the NuException it throws
// (empty when none); the code goes to *code when given.
template <typename F>
NuString ThrownMessage(F&& body, int32_t* code = nullptr) {
    try {
        body();
    } catch (const NuException& error) {
        if (code != nullptr)
            *code = error.GetCode();
        return error.GetMessageText();
    }
    return NuString();
}
