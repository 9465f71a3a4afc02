// The minimal-size and "adaptsize" passes over control trees under the
// fixed test style.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/spacer.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// A control with a fixed own minimum; a plastic one answers its other
// extent from a table of its own.
class Fixed : public NuControl {
public:
    Fixed(NuControl* parent, int32_t width, int32_t height) : NuControl(parent), width_(width), height_(height) {}
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        width = width_;
        height = height_;
        ++minimalCalls;
    }
    int32_t ComputePlasticSize(bool vertical, int32_t extent) override {
        if (!GetFlags().plastic)
            return NuControl::ComputePlasticSize(vertical, extent);
        // An area of about 2400 pixels: the other extent for this one.
        return extent > 0 ? 2400 / extent : 2400;
    }
    uint8_t GetStretchDirections() override { return stretch; }
    int32_t width_;
    int32_t height_;
    int minimalCalls = 0;
    uint8_t stretch = kStretchHorizontal | kStretchVertical;
};

class FixedWindow : public NuWindow {
public:
    using NuWindow::NuWindow;
    uint8_t GetStretchDirections() override { return directions; }
    uint8_t directions = kStretchHorizontal | kStretchVertical;
};

class SizePasses : public ::testing::Test {
protected:
    SizePasses() { NuSetWindows(&windows); }
    ~SizePasses() override { NuSetWindows(nullptr); }

    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, new NuWindowSystemHeadless()};
};

}  // namespace

TEST_F(SizePasses, AControlWithoutLayoutsTakesItsOwnOrTheStylesMinimumPlusTheFrame) {
    const struct {
        int32_t controlType;
        int32_t ownWidth, ownHeight;
        int32_t minClientWidth, minClientHeight;
        int32_t width, height;
    } rows[] = {
        // Type 7: frame 1 and 1, style minimum 30 x 12.
        {7, 40, 5, 0, 0, 42, 14},
        {7, 10, 20, 0, 0, 32, 22},
        {7, 0, 0, 35, 3, 37, 14},
        // Type 3: frame 2 and 1, no style minimum.
        {3, 10, 20, 0, 0, 14, 22},
        {4, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        NuControl root;
        auto* control = new Fixed(&root, row.ownWidth, row.ownHeight);
        control->SetControlType(row.controlType);
        control->SetMinClientSize(row.minClientWidth, row.minClientHeight);
        NuWindow::ComputeMinimalSizes(*control);
        EXPECT_EQ(control->GetMinimalWidth(), row.width) << row.controlType << " " << row.ownWidth;
        EXPECT_EQ(control->GetMinimalHeight(), row.height) << row.controlType << " " << row.ownWidth;
        // The size grows to the minimum.
        EXPECT_EQ(control->GetWidth(), row.width);
        EXPECT_EQ(control->GetHeight(), row.height);
    }
}

TEST_F(SizePasses, AnInvisibleChildAddsNothingButGetsItsOwnMinimum) {
    NuControl root;
    auto* shown = new Fixed(&root, 20, 10);
    shown->SetPosition(5, 5);
    auto* hidden = new Fixed(&root, 200, 100);
    hidden->SetPosition(50, 50);
    hidden->SetVisible(false);
    NuWindow::ComputeMinimalSizes(root);
    EXPECT_EQ(hidden->GetMinimalWidth(), 200);
    EXPECT_EQ(hidden->GetMinimalHeight(), 100);
    EXPECT_EQ(hidden->minimalCalls, 1);
    EXPECT_EQ(root.GetMinimalWidth(), 25);
    EXPECT_EQ(root.GetMinimalHeight(), 15);
    // An overlay floats and keeps its size.
    auto* overlay = new Fixed(&root, 300, 300);
    overlay->GetFlags().overlayControl = true;
    overlay->SetSize(7, 7);
    NuWindow::ComputeMinimalSizes(root);
    EXPECT_EQ(root.GetMinimalWidth(), 25);
    EXPECT_EQ(overlay->GetWidth(), 7);
    EXPECT_EQ(overlay->GetMinimalWidth(), 300);
}

TEST_F(SizePasses, APlasticClientWithEqualGrowthTakesTheWidthFirstCandidate) {
    const struct {
        int32_t minClientWidth, minClientHeight;
        int32_t clientWidth, clientHeight;
        int32_t width, height;
    } rows[] = {
        // A: h 30, w 2400/30 = 80 (growth 110); B: w 30, h 80 (growth
        // 110): equal, so B.
        {0, 0, 30, 30, 30, 80},
        // rw 100: A: h 40, w max(60, 100) = 100 (growth 40); B: w 100,
        // h 24 -> max(24, 0) (growth 24): B.
        {100, 0, 60, 40, 100, 24},
        // rh 80: A: h 80, w 30 -> 30 (growth 30); B: w 60, h max(40, 80)
        // (growth 60 + 0): A.
        {0, 80, 60, 40, 30, 80},
    };
    for (const auto& row : rows) {
        NuControl root;
        root.SetMinClientSize(row.minClientWidth, row.minClientHeight);
        auto* client = new Fixed(&root, row.clientWidth, row.clientHeight);
        client->GetFlags().plastic = true;
        root.SetClientControl(client);
        NuWindow::ComputeMinimalSizes(root);
        EXPECT_EQ(root.GetMinimalWidth(), row.width) << row.minClientWidth << " " << row.minClientHeight;
        EXPECT_EQ(root.GetMinimalHeight(), row.height) << row.minClientWidth << " " << row.minClientHeight;
    }
}

namespace {

// A "plasticadaptsize" control whose other extent keeps an area (text that
// wraps), or, when it cannot grow, stays one fixed size.
class AspectSearched : public NuControl {
public:
    AspectSearched(NuControl* parent, int32_t area) : NuControl(parent), area_(area) {}
    using NuControl::ComputePlasticAdaptSize;
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        width = 10;
        height = 10;
    }
    int32_t ComputePlasticSize(bool vertical, int32_t extent) override {
        EXPECT_TRUE(GetFlags().plastic) << "plastic only while the search runs";
        ++calls;
        if (area_ == 0)
            return vertical ? 300 : 40;
        return extent > 0 ? area_ / extent : area_;
    }
    int32_t area_;
    int calls = 0;
};

}  // namespace

TEST_F(SizePasses, ThePlasticAspectSearchMovesTheWorseCandidateFourTimes) {
    // On a 1600 x 900 work area (r = 16/9 times the aspect factor) from the
    // minimal 10 x 10. The first rows bisect between the narrow candidate
    // and the full work width; 2400 at factor 2 hits a middle that equals
    // a candidate once; area 0 cannot grow and hits it every time; given
    // sizes above the result are kept.
    const NuRect area{0, 0, 1599, 899};
    NuWindowSystem::SetWorkAreaOverride(&area);
    const struct {
        int32_t area;
        float aspect;
        int32_t givenWidth, givenHeight;
        int32_t width, height;
    } rows[] = {
        {120000, 1.0f, 0, 0, 138, 869},  {120000, 2.0f, 0, 0, 1600, 75}, {120000, 0.5f, 0, 0, 75, 1600},
        {60000, 1.0f, 0, 0, 74, 810},    {60000, 2.0f, 0, 0, 135, 444},  {2400, 1.0f, 0, 0, 218, 11},
        {2400, 2.0f, 0, 0, 200, 12},     {2400, 0.5f, 0, 0, 109, 22},    {0, 1.0f, 0, 0, 300, 40},
        {0, 1.0f, 500, 60, 500, 60},     {2400, 1.0f, 250, 5, 250, 11},
    };
    for (const auto& row : rows) {
        NuControl root;
        auto* control = new AspectSearched(&root, row.area);
        control->SetAspectFactor(row.aspect);
        int32_t width = row.givenWidth;
        int32_t height = row.givenHeight;
        control->ComputePlasticAdaptSize(width, height);
        EXPECT_EQ(width, row.width) << row.area << " " << row.aspect;
        EXPECT_EQ(height, row.height) << row.area << " " << row.aspect;
        EXPECT_FALSE(control->GetFlags().plastic);
        EXPECT_LE(control->calls, 3 + 4 * 4);
    }
    NuWindowSystem::SetWorkAreaOverride(nullptr);
}

TEST_F(SizePasses, APlasticControlWithoutItsOwnRuleFails) {
    NuControl root;
    auto* client = new NuControl(&root);
    client->GetFlags().plastic = true;
    root.SetClientControl(client);
    try {
        NuWindow::ComputeMinimalSizes(root);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Service \"compute plastic control size\" is not implemented."));
        EXPECT_EQ(e.GetCode(), kNuErrorNotImplemented);
    }
}

TEST_F(SizePasses, ATopLevelWindowThatCannotStretchGetsExactlyItsMinimum) {
    const struct {
        uint8_t directions;
        int32_t width, height;
    } rows[] = {
        {NuControl::kStretchHorizontal | NuControl::kStretchVertical, 500, 400},
        {NuControl::kStretchVertical, 120, 400},
        {NuControl::kStretchHorizontal, 500, 90},
        {0, 120, 90},
    };
    for (const auto& row : rows) {
        FixedWindow window;
        NuWindow::Create(window, nullptr, NuString("sized"), 0, 0, 0, 500, 400);
        window.SetWindowSizeSet(true);
        window.SetMinClientSize(120, 90);
        window.directions = row.directions;
        window.LayoutWindow();
        EXPECT_EQ(window.GetWidth(), row.width) << row.directions;
        EXPECT_EQ(window.GetHeight(), row.height) << row.directions;
        EXPECT_EQ(window.GetMinimalWidth(), 120);
    }
}

TEST_F(SizePasses, ASpacerFollowsTheStyleScale) {
    style->scaleX = 1.5;
    style->scaleY = 1.5;
    NuControl root;
    auto* spacer = new NuSpacer(&root, NuString("gap"), 10, 0);
    NuWindow::ComputeMinimalSizes(*spacer);
    EXPECT_EQ(spacer->GetMinimalWidth(), 15);
    EXPECT_EQ(spacer->GetMinimalHeight(), 0);
    EXPECT_EQ(spacer->GetControlType(), 0);
    EXPECT_EQ(spacer->GetLayoutRatioX(), 0) << "a fixed block in a layout";
    EXPECT_EQ(spacer->GetLayoutRatioY(), 0);
    EXPECT_EQ(spacer->GetIdentifier(), NuString("gap"));
}

TEST_F(SizePasses, AdaptSizeGrowsAWindowToItsChildrensCurrentSizes) {
    NuWindow window;
    NuWindow::Create(window, nullptr, NuString("adapt"), 0, 0, 0, 10, 10);
    window.SetWindowSizeSet(true);
    auto* client = new Fixed(&window, 50, 40);
    window.SetClientControl(client);
    client->SetSize(120, 90);
    window.AdaptSize();
    EXPECT_EQ(window.GetWidth(), 120);
    EXPECT_EQ(window.GetHeight(), 90);
    EXPECT_EQ(window.GetMinimalWidth(), 120);
    // The minimal-size pass looks at the client's minimum instead.
    NuWindow::ComputeMinimalSizes(window);
    EXPECT_EQ(window.GetMinimalWidth(), 50);
    EXPECT_EQ(window.GetMinimalHeight(), 40);
    EXPECT_EQ(window.GetWidth(), 120) << "the pass never shrinks a window whose size was set";

    // The window layout runs the pass once, on its first layout.
    NuWindow fresh;
    NuWindow::Create(fresh, nullptr, NuString("adapt once"), 0, 0, 0, 10, 10);
    fresh.SetWindowSizeSet(true);
    auto* child = new Fixed(&fresh, 5, 5);
    fresh.SetClientControl(child);
    child->SetSize(70, 60);
    fresh.LayoutWindow();
    EXPECT_EQ(fresh.GetWidth(), 70);
    EXPECT_EQ(fresh.GetHeight(), 60);

    // A window takes its client's stretch directions: a client that cannot
    // stretch keeps the window at its minimum.
    NuWindow rigid;
    NuWindow::Create(rigid, nullptr, NuString("rigid"), 0, 0, 0, 300, 300);
    rigid.SetWindowSizeSet(true);
    auto* fixed = new Fixed(&rigid, 40, 30);
    fixed->stretch = NuControl::kStretchVertical;
    rigid.SetClientControl(fixed);
    rigid.LayoutWindow();
    EXPECT_EQ(rigid.GetWidth(), 40);
    EXPECT_EQ(rigid.GetHeight(), 300);
    EXPECT_EQ(fixed->GetWidth(), 40) << "the client fills what the window leaves";
    EXPECT_EQ(fixed->GetHeight(), 300);
}

TEST_F(SizePasses, AContainerOfOnlySideBandsLosesTheLastSpareGaps) {
    // A 40-pixel left band consumes 44 with 4 spare on its right side.
    const struct {
        bool client;
        bool freeChild;
        int32_t width, height;
    } rows[] = {
        {false, false, 40, 20},
        {true, false, 54, 20},
        {false, true, 49, 20},
    };
    for (const auto& row : rows) {
        NuControl root;
        auto* band = new NuLayoutLeft(&root);
        auto* child = new Fixed(&root, 40, 20);
        band->AddControl(child);
        if (row.client) {
            auto* client = new Fixed(&root, 10, 10);
            root.SetClientControl(client);
        }
        if (row.freeChild) {
            auto* free = new Fixed(&root, 5, 5);
            free->SetPosition(0, 0);
        }
        NuWindow::ComputeMinimalSizes(root);
        EXPECT_EQ(root.GetMinimalWidth(), row.width) << row.client << row.freeChild;
        EXPECT_EQ(root.GetMinimalHeight(), row.height) << row.client << row.freeChild;
    }
}
