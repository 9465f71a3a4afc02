// The steps of a window's full layout that the size passes do not cover, and
// the threads a debug build records on a GUI lock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// A child of fixed size: its minimal size is what it is given.
class Fixed : public NuControl {
public:
    Fixed(NuControl* parent, int32_t width, int32_t height) : NuControl(parent), w_(width), h_(height) {}
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        width = w_;
        height = h_;
    }
    // No direction may stretch, so a window with this control as its contents gets a fixed size.
    uint8_t GetStretchDirections() override { return 0; }

private:
    int32_t w_;
    int32_t h_;
};

class LayoutSteps : public ::testing::Test {
protected:
    // The window is not opened here: opening runs the first layout, and the tests must add their
    // controls or set flags before that.
    LayoutSteps() {
        NuSetWindows(&windows);
        NuWindow::Create(window, nullptr, NuString("steps"), 0, 0, 0, 200, 100);
        window.GetFlags().moveToScreenCenter = false;
        window.GetFlags().autoSaveState = false;
    }
    ~LayoutSteps() override {
        window.Hide();
        NuSetWindows(nullptr);
    }

    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, nullptr, system};
    NuWindow window{nullptr, NuString("steps")};
};

}  // namespace

TEST_F(LayoutSteps, AClientControlIsPlacedInTheRoomLeftWithItsBordersAndRatios) {
    // It lets the window keep any size; its ratios decide its own.
    struct Stretching : NuControl {
        using NuControl::NuControl;
        uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    };
    auto* client = new Stretching(&window, NuString("client"));
    client->SetSize(50, 20);
    client->SetLayoutBorder(4, 2);
    // With ratio 0 the client keeps its own width of 50; with 100 it fills the room between the
    // borders, 200 - 2 * 4 = 192. The vertical ratio is 0 in both rows, so the height stays 20 and
    // y is centred: (100 - 20) / 2 = 40.
    const struct {
        int32_t ratioX;
        int32_t x;
        int32_t y;
        int32_t width;
    } rows[] = {
        {0, 4, 40, 50},
        {100, 4, 40, 192},
    };
    window.SetClientControl(client);
    window.Open();
    window.Resize(200, 100);
    for (const auto& row : rows) {
        client->SetLayoutRatio(row.ratioX, 0);
        // Set again in each round, as a layout with a ratio changes the stored size.
        client->SetSize(50, 20);
        window.LayoutWindow();
        ASSERT_EQ(window.GetWidth(), 200);
        EXPECT_EQ(client->GetX(), row.x) << row.ratioX;
        EXPECT_EQ(client->GetY(), row.y) << row.ratioX;
        EXPECT_EQ(client->GetWidth(), row.width) << row.ratioX;
        EXPECT_EQ(client->GetHeight(), 20) << row.ratioX;
    }
}

TEST_F(LayoutSteps, TheFirstLayoutTakesTheStretchDirectionsFromTheContentsOnce) {
    auto* fixed = new Fixed(&window, 80, 40);
    window.SetClientControl(fixed);
    window.Open();
    EXPECT_FALSE(window.IsResizableX());
    EXPECT_FALSE(window.IsResizableY());
    EXPECT_EQ(window.HitTest(2, 20), 0) << "no border to drag";
    // Overrides by hand what the first layout took from the fixed contents, to show that the next
    // layout does not take it again.
    window.SetResizable(true, false);
    window.LayoutWindow();
    EXPECT_TRUE(window.IsResizableX()) << "later layouts leave them";
    window.ResetMinimalSizes();
    EXPECT_FALSE(window.IsResizableX()) << "until the minimal sizes are asked for again";
}

namespace {

// Prefers a larger size than it needs, and records its adapt passes.
class Adapting : public Fixed {
public:
    // The minimal size is 10 x 10 and the preferred one 40 x 30, so the width tells which pass
    // sized a control. The controls of a window share one order list, which must outlive them.
    Adapting(NuControl* parent, std::vector<NuControl*>& order) : Fixed(parent, 10, 10), order_(order) {}
    void GetPreferredSize(int32_t& width, int32_t& height) override {
        width = 40;
        height = 30;
    }
    void AdaptSize() override {
        // Recorded before the base call. An inner control that appears ahead of its parent was
        // therefore visited before the parent's AdaptSize began.
        order_.push_back(this);
        Fixed::AdaptSize();
    }

private:
    std::vector<NuControl*>& order_;
};

}  // namespace

TEST_F(LayoutSteps, AWindowThatAsksAdaptsItsChildrenOnceDepthFirst) {
    for (const bool asked : {false, true}) {
        // A new window for each round, because the adapt pass is tracked by a flag of the window.
        NuWindow other(nullptr, NuString("adapting"));
        NuWindow::Create(other, nullptr, NuString(), 0, 0, 0, 200, 100);
        other.GetFlags().moveToScreenCenter = false;
        other.GetFlags().autoSaveState = false;
        // A window asks for the pass by having this flag false when it opens; the pass then sets
        // it.
        other.GetFlags().sizesComputed = !asked;
        std::vector<NuControl*> order;
        auto* outer = new Adapting(&other, order);
        auto* inner = new Adapting(outer, order);
        outer->SetSize(5, 5);
        inner->SetSize(5, 5);
        other.Open();
        if (!asked) {
            EXPECT_TRUE(order.empty());
            EXPECT_EQ(inner->GetWidth(), 10) << "only the minimal size";
            other.Hide();
            continue;
        }
        EXPECT_EQ(order, (std::vector<NuControl*>{inner, outer}));
        EXPECT_EQ(inner->GetWidth(), 40);
        EXPECT_EQ(inner->GetHeight(), 30);
        EXPECT_TRUE(other.GetFlags().sizesComputed);
        // Made too small again: a second adapt pass would bring back 40, while the plain layout
        // raises 5 just to the minimum of 10.
        inner->SetSize(5, 5);
        other.LayoutWindow();
        EXPECT_EQ(order.size(), 2u) << "once per window";
        EXPECT_EQ(inner->GetWidth(), 10);
        other.Hide();
    }
}

namespace {

// Cuts the window's top-left corner off its shape, or leaves the mask empty.
class ShapingStyle : public NuStyle {
public:
    // Coverage is 0 where x + y is below 10, so (2, 2) with a sum of 4 is cut off and (100, 50)
    // stays. Returning early leaves the mask as it came, without a size.
    void FillWindowShape(NuWindow* window, NuAlphaMask& mask) override {
        ++calls;
        if (!cutCorner)
            return;
        mask.Create(window->GetEffectiveWidth(), window->GetEffectiveHeight());
        for (int32_t y = 0; y < mask.GetHeight(); ++y)
            for (int32_t x = 0; x < mask.GetWidth(); ++x)
                mask.SetCoverage(x, y, x + y < 10 ? 0 : 255);
    }
    bool cutCorner = true;
    int calls = 0;
};

}  // namespace

TEST_F(LayoutSteps, TheStylesShapeBecomesTheNativeRegionUnlessEmptyOrABitmapIsTheBackground) {
    // The columns are two inputs and two results: whether the style is asked for a shape, and
    // whether the point (2, 2) is still in the window. With a background bitmap the style is not
    // asked, so its cut has no effect.
    const struct {
        bool cutCorner;
        bool background;
        bool asked;
        bool cornerShown;
    } rows[] = {
        {true, false, true, false},
        {false, false, true, true},
        {true, true, false, true},
    };
    NuBitmap picture(NuSize{200, 100}, false);
    new Fixed(&window, 200, 100);
    // One window throughout: each opening makes a new native window, which
    // has no shape of an earlier one.
    for (const auto& row : rows) {
        ShapingStyle style;
        style.cutCorner = row.cutCorner;
        window.SetStyle(&style);
        window.SetBackgroundBitmap(row.background ? &picture : nullptr);
        window.Open();
        EXPECT_EQ(style.calls > 0, row.asked) << row.cutCorner << row.background;
        EXPECT_EQ(system->IsInShape(window, 2, 2), row.cornerShown) << row.cutCorner << row.background;
        EXPECT_TRUE(system->IsInShape(window, 100, 50));
        window.Hide();
        // The style is a local of this round, so the window must let go of it before the round
        // ends.
        window.SetBackgroundBitmap(nullptr);
        window.SetStyle(nullptr);
    }
}

TEST(GUILockThreads, DebugBuildsRecordEachThreadThatTakesTheLockOnce) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds record nothing";
#endif
    NuERWLock lock;
    {
        NuSyncLocker write(&lock, NuERWLock::kWrite, kNuWaitForever);
        NuSyncLocker nested(&lock, NuERWLock::kRead, kNuWaitForever);
    }
    uint32_t worker = 0;
    std::thread other([&] {
        worker = NuCurrentThreadId();
        NuSyncLocker read(&lock, NuERWLock::kRead, kNuWaitForever);
    });
    // After the join the worker's id can be read without a race.
    other.join();
    {
        NuSyncLocker again(&lock, NuERWLock::kRead, kNuWaitForever);
    }
    // Three scopes took the lock from two threads, recorded in the order of their first taking.
    ASSERT_EQ(lock.GetRecordedThreadCount(), 2);
    EXPECT_EQ(lock.GetRecordedThread(0), NuCurrentThreadId());
    EXPECT_EQ(lock.GetRecordedThread(1), worker);
}
