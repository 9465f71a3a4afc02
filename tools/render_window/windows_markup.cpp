// The markup windows of the catalogue.
#include "tests/ui/stml/markup_sample.h"
#include "tools/render_window/window_catalogue.h"

// Registers the markup sample at three sizes, each with a builder callback and a list of points
// paired with colours. At factor 1 the list covers details inside the sample as well as its
// corners.
void NuRegisterMarkupWindows(NuWindowCatalogue& c) {
    // The corners, the three bullets, the indicator's bar and the empty part of it.
    c.Add("markup.sample", kNuMarkupSampleWidth, kNuMarkupSampleHeight, [] { return NuMakeMarkupSample(1.0); },
          {{2, 2, kNuMarkupSampleBackground},
           {kNuMarkupSampleWidth - 3, kNuMarkupSampleHeight - 3, kNuMarkupSampleBackground},
           {16, 122, NuColor{62, 204, 250, 255}},
           {14, 143, NuColor{250, 250, 250, 255}},
           {18, 164, NuColor{62, 62, 250, 255}},
           {100, 235, NuColor{56, 174, 28, 255}},
           {250, 235, kNuMarkupSampleBackground}});
    for (const double factor : {1.5, 2.0}) {
        const int32_t width = static_cast<int32_t>(kNuMarkupSampleWidth * factor);
        const int32_t height = static_cast<int32_t>(kNuMarkupSampleHeight * factor);
        // Just the corner points are carried over, since they follow from width and height. The
        // inner points above are fixed positions for factor 1.
        c.Add(NuWindowCatalogue::NameAtScale("markup.sample", factor).c_str(), width, height,
              [factor] { return NuMakeMarkupSample(factor); },
              {{2, 2, kNuMarkupSampleBackground}, {width - 3, height - 3, kNuMarkupSampleBackground}});
    }
}
