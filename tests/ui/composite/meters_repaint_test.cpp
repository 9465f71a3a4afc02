// The meters repaint only what moved: after an update the screen matches a
// whole repaint pixel for pixel, while a box whose text stayed is not
// painted again.
#include <gtest/gtest.h>

// Native only: the headless meters window replaces the program's window
// holder and reads the fonts from the Linux folder, which the Windows
// build's real windows after it cannot survive.
#if !defined(_WIN32)

#include <memory>
#include <vector>

#include "tools/render_window/meters_window.h"
#include "ui/controls/button.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/window_system_headless.h"

namespace {

class MetersRepaint : public ::testing::Test, public NuHeadlessMetersWindow {
protected:
    MetersRepaint() : window_(&GetWindow()) {
        // The window comes fed with full-scale levels; start from nothing so
        // that the maxima can rise.
        for (NuPeakMeter::Item* meter : window_->GetState().meters)
            if (meter != nullptr)
                meter->ResetMaximum();
    }
    NuWindowSystemHeadless& System() { return GetSystem(); }
    void Paint(bool whole) {
        if (whole)
            window_->Invalidate();
        Repaint();
    }
    // The screen's pixels, row by row.
    std::vector<uint32_t> Screen() {
        const NuBitmap* screen = System().GetScreenSnapshot(*window_);
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return {};
        const uint32_t* pixels = screen->GetPixels();
        return std::vector<uint32_t>(pixels, pixels + int64_t(screen->GetWidth()) * screen->GetHeight());
    }
    void Feed(double level, double reduction) {
        NuPeakMeter::SharedState& shared = window_->GetState();
        for (int32_t c = 0; c < NuPeakMeter::kChannelCount; ++c) {
            shared.levels[0].AddValue(c, level * (1.0 - 0.05 * c), 64);
            shared.levels[2].AddValue(c, level * 0.4, 64);
            shared.levels[3].AddValue(c, reduction, 64);
        }
    }

    NuMetersWindow* window_;
};

}  // namespace

TEST_F(MetersRepaint, AnUpdateShowsWhatAWholeRepaintShows) {
    Paint(true);
    // Rising levels (new maxima, new box texts), then falling ones below
    // the maxima (bars only), then nothing new at all.
    const struct {
        double level, reduction;
    } steps[] = {{0.3, 0.9}, {0.8, 0.6}, {0.5, 0.7}, {0.2, 0.8}, {0.0, 1.0}, {0.0, 1.0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        Feed(step.level, step.reduction);
        Paint(false);
        const std::vector<uint32_t> updated = Screen();
        window_->Invalidate();
        System().Update(*window_);
        System().Drain();
        EXPECT_TRUE(updated == Screen());
    }
}

TEST_F(MetersRepaint, ABoxIsPaintedAgainOnlyWhenItsTextChanges) {
    Feed(0.8, 0.6);
    Paint(true);
    NuPeakMeter::PeakMeter& input = *window_->GetPanel().input;
    NuButton* box = input.GetMaximumBox();
    ASSERT_NE(box, nullptr);
    const std::vector<uint32_t> before = Screen();
    // Below the maximum: the bars move, the box keeps its text.
    Feed(0.4, 0.9);
    const int32_t invalidated = box->GetInvalidateCount();
    Paint(false);
    EXPECT_EQ(box->GetInvalidateCount(), invalidated);
    EXPECT_NE(before, Screen()) << "the bars moved";
    // A new maximum marks the box.
    Feed(1.0, 0.5);
    Paint(false);
    EXPECT_GT(box->GetInvalidateCount(), invalidated);
}

#endif  // !defined(_WIN32)
