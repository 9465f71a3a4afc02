// Steady repaints of the whole editor reuse what the first paints made: the
// copies of the analyser's and the equalizer's data live in the graphs, and
// the window keeps its back buffer.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/editor/realtime_editor_fixture.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sanitizers.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/window_descriptor.h"

namespace nu_editor_test {
namespace {

class EditorAllocationTest : public WholeEditorTest {};

TEST_F(EditorAllocationTest, SteadyRepaintsAllocateNothingAndKeepTheBackBuffer) {
    if (NU_TEST_ADDRESS_SANITIZER || NU_TEST_THREAD_SANITIZER)
        GTEST_SKIP() << "the sanitizer's allocator is not counted";
    Open();
    auto* renderer = dynamic_cast<NuRenderer_NuBitmap*>(window_->GetStyle()->GetRenderer(window_));
    ASSERT_NE(renderer, nullptr);
    NuMSWindowsWindowDescriptor* descriptor = window_->GetWindowDescriptor();
    ASSERT_NE(descriptor, nullptr);
    const NuBitmap& buffer = descriptor->backBuffer;
    ASSERT_FALSE(buffer.IsEmpty());

    // Audio through the product, so every graph has something to show.
    std::vector<float> in[2], out[2];
    for (int32_t c = 0; c < 2; ++c) {
        in[c] = nu_analysis_test::Sine(440.0 * (c + 1), 48000.0, 256);
        out[c].assign(256, 0.0f);
    }
    const auto play = [&] {
        for (int32_t block = 0; block < 8; ++block) {
            float* inputs[NuAudioPlugin::kMaxPositions] = {in[0].data(), in[1].data()};
            float* outputs[NuAudioPlugin::kMaxPositions] = {out[0].data(), out[1].data()};
            plugin_->ProcessHostBuffers(inputs, outputs, 256, true);
        }
    };
    // The warm-up: whatever the first paints build, they build now.
    for (int32_t i = 0; i < 3; ++i) {
        play();
        Tick();
        Repaint(*window_);
    }
    const int64_t creations = renderer->GetBackBufferCreations();
    const uint32_t* pixels = buffer.GetPixels();
    int64_t allocations = 0;
    for (int32_t i = 0; i < 100; ++i) {
        NuAllocationCounter counter;
        Tick();
        Repaint(*window_);
        allocations += counter.GetCount();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(renderer->GetBackBufferCreations(), creations);
    EXPECT_EQ(buffer.GetPixels(), pixels);
}

}  // namespace
}  // namespace nu_editor_test
