// The markup windows of the catalogue.
#include "tests/ui/stml/markup_sample.h"
#include "tools/render_window/window_catalogue.h"

void NuRegisterMarkupWindows(NuWindowCatalogue& c) {
    // The corners, the three bullets, the indicator's bar and the empty part of it.
    c.Add("markup.sample", kNuMarkupSampleWidth, kNuMarkupSampleHeight, NuMakeMarkupSample,
          {{2, 2, kNuMarkupSampleBackground},
           {kNuMarkupSampleWidth - 3, kNuMarkupSampleHeight - 3, kNuMarkupSampleBackground},
           {16, 122, NuColor{62, 204, 250, 255}},
           {14, 143, NuColor{250, 250, 250, 255}},
           {18, 164, NuColor{62, 62, 250, 255}},
           {100, 235, NuColor{56, 174, 28, 255}},
           {250, 235, kNuMarkupSampleBackground}});
}
