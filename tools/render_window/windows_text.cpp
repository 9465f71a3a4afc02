// The text windows of the catalogue.
#include "tests/ui/text/text_sample.h"
#include "tools/render_window/window_catalogue.h"

// The sample appears at scales 1, 1.5 and 2, each built by a lambda that makes a fresh window when
// called.
void NuRegisterTextWindows(NuWindowCatalogue& c) {
    c.Add("text.sample", kNuTextSampleWidth, kNuTextSampleHeight, [] { return NuMakeTextSample(1.0); },
          {{2, 2, kNuTextSampleBackground}, {215, 66, kNuTextSampleBackground}, {417, 257, kNuTextSampleBackground}});
    // The far key pixel is worked out from the already truncated size, so it stays two pixels
    // inside the last column and row.
    for (const double factor : {1.5, 2.0}) {
        const int32_t width = static_cast<int32_t>(kNuTextSampleWidth * factor);
        const int32_t height = static_cast<int32_t>(kNuTextSampleHeight * factor);
        c.Add(NuWindowCatalogue::NameAtScale("text.sample", factor).c_str(), width, height,
              [factor] { return NuMakeTextSample(factor); },
              {{2, 2, kNuTextSampleBackground}, {width - 3, height - 3, kNuTextSampleBackground}});
    }
}
