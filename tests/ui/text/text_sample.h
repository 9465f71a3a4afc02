#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "ui/text/font.h"
#include "ui/window/window.h"

// The text sample window: alignments, justification, a single line and a
// large text with its shadow, each in a box of its own over a plain
// background, drawn with DejaVu Sans.
constexpr int32_t kNuTextSampleWidth = 420;
constexpr int32_t kNuTextSampleHeight = 260;
constexpr NuColor kNuTextSampleBackground{0x80, 0x78, 0x70, 255};

struct NuTextSampleBox {
    NuRect rect;
    const char* text;
    uint8_t flags;
    bool large;
};

// The boxes of the sample, in drawing order.
const std::vector<NuTextSampleBox>& NuTextSampleBoxes();

class NuTextSampleWindow : public NuWindow {
public:
    // The fonts and boxes grow with factor (a style's size factor).
    explicit NuTextSampleWindow(double factor = 1.0);
    ~NuTextSampleWindow() override;
    void Paint(NuDrawer& drawer) override;
    // Whether DejaVu Sans was found and opened.
    bool HasFonts() const noexcept { return normal_.IsOpen() && large_.IsOpen(); }

private:
    double factor_;
    NuFont normal_;
    NuFont large_;
};

// At factor, the window's size and everything in it are factor times
// larger.
std::unique_ptr<NuWindow> NuMakeTextSample(double factor = 1.0);
