#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/text/font.h"
#include "ui/window/window.h"

// The markup sample window: paragraphs in every alignment, justified text,
// bullets, a table with sized, unsized and autosize cells, inline icons and
// an indicator, one document laid out in a margin over a plain background,
// drawn with DejaVu Sans.
constexpr int32_t kNuMarkupSampleWidth = 440;
constexpr int32_t kNuMarkupSampleHeight = 400;
constexpr int32_t kNuMarkupSampleMargin = 10;
constexpr NuColor kNuMarkupSampleBackground{0x70, 0x68, 0x60, 255};

// The sample's markup text.
const char* NuMarkupSampleText();

class NuMarkupSampleWindow : public NuWindow {
public:
    // The fonts, icons and margins grow with factor (a style's size factor).
    explicit NuMarkupSampleWindow(double factor = 1.0);
    ~NuMarkupSampleWindow() override;
    void Paint(NuDrawer& drawer) override;
    bool HasFonts() const noexcept { return normal_.IsOpen() && bold_.IsOpen(); }
    NuSTML& GetDocument() noexcept { return document_; }
    // The rectangle the document is laid out and painted in.
    NuRect GetDocumentRect() const noexcept;
    // Answers the sample's fonts, colours and icons over another drawer.
    class SampleDrawer;

private:
    friend class SampleDrawer;
    double factor_;
    NuFont normal_;
    NuFont bold_;
    NuBitmap icons_[3];
    NuSTML document_;
};

// At factor, the window's size and everything in it are factor times
// larger.
std::unique_ptr<NuWindow> NuMakeMarkupSample(double factor = 1.0);
