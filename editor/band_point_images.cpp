/*
 * Loads and tints the band pictures once, then hands them out by band index, plain or drawn for a
 * control's style. The loader is passed in as a function, so the loop does not depend on where the
 * pictures come from.
 */
#include "editor/band_point_images.h"

#include <mutex>
#include <vector>

#include "core/exception.h"
#include "editor/equalizer_graphs.h"
#include "ui/style/base_style.h"
#include "ui/window/control.h"

namespace {

void LoadResource(NuBitmap& image, const NuString& resource) { image.LoadTGA(resource, false); }

}  // namespace

void NuLoadBandPointImages(NuBitmap* images, int32_t count, NuBandPointLoader load) {
    NuGuardBoundary("Load point image", [&]() {
        for (int32_t i = 0; i < count; ++i) {
            load(images[i], NuString("eqeqpoint") + NuString::FromInteger(i + 1));
            images[i].Colorize(NuBandColor(i));
        }
    });
}

NuBitmap* NuBandPointImage(int32_t band) {
    static NuBitmap images[kNuBandPointImages];
    // Two instances may build editors on two threads; a failure is not
    // retried.
    static std::once_flag once;
    // The guard inside the loading keeps a failure from leaving this call; std::call_once would
    // otherwise count the call as not done and run it again next time.
    std::call_once(once, [] { NuLoadBandPointImages(images, kNuBandPointImages, &LoadResource); });
    return band >= 0 && band < kNuBandPointImages ? &images[band] : nullptr;
}

NuBitmap* NuBandPointImage(int32_t band, NuControl& shownIn) {
    // This call both triggers the loading and checks the range, so the band is a valid index into
    // kNames further down.
    NuBitmap* plain = NuBandPointImage(band);
    if (plain == nullptr)
        return nullptr;
    // Made once: a steady repaint of the points allocates nothing.
    static const std::vector<NuString> kNames = [] {
        std::vector<NuString> names;
        for (int32_t i = 0; i < kNuBandPointImages; ++i)
            names.push_back(NuString("eqeqpoint") + NuString::FromInteger(i + 1));
        return names;
    }();
    return NuBaseStyle::PackageImageFor(shownIn.GetStyle(), plain, kNames[static_cast<size_t>(band)],
                                        NuBandColor(band));
}
