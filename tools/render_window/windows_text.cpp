// The text windows of the catalogue.
#include "tests/ui/text/text_sample.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterTextWindows(NuWindowCatalogue& c) {
    c.Add("text.sample", kNuTextSampleWidth, kNuTextSampleHeight, NuMakeTextSample,
          {{2, 2, kNuTextSampleBackground}, {215, 66, kNuTextSampleBackground}, {417, 257, kNuTextSampleBackground}});
}
