/*
 * Maps a band type to its resource name and hands out the icons, which live in one static array.
 * The first request loads the whole array under a once flag. The control-aware variant passes the
 * plain icon and its name on to the style, which supplies the image for that control.
 */
#include "editor/band_type_images.h"

#include <mutex>

#include "core/exception.h"
#include "ui/style/base_style.h"
#include "ui/window/control.h"

namespace {

void LoadResource(NuBitmap& image, const NuString& resource) { image.LoadTGA(resource, false); }

}  // namespace

NuString NuBandTypeImageResource(int32_t type) {
    // Types 3 and 5 share a name, as do 4 and 6: type 5 yields "eqlowpass" just like type 3.
    static const char* const kNames[kNuBandTypeImages] = {"peak",     "lowshelf", "highshelf", "lowpass", "highpass",
                                                          "lowpass",  "highpass", "bandpass",  "notch"};
    if (type < 0 || type >= kNuBandTypeImages)
        return NuString();
    return NuString("eq") + NuString(kNames[type]);
}

void NuLoadBandTypeImages(NuBitmap* images, int32_t count, NuBandTypeLoader load) {
    for (int32_t type = 0; type < count && type < kNuBandTypeImages; ++type) {
        // A filled icon is skipped, so calling again with the same array retries just the empty
        // ones.
        if (!images[type].IsEmpty())
            continue;
        NuGuardBoundary("Load band image", [&]() { load(images[type], NuBandTypeImageResource(type)); });
    }
}

NuBitmap* NuBandTypeImage(int32_t type) {
    static NuBitmap images[kNuBandTypeImages];
    static std::once_flag once;
    std::call_once(once, [] { NuLoadBandTypeImages(images, kNuBandTypeImages, &LoadResource); });
    return type >= 0 && type < kNuBandTypeImages ? &images[type] : nullptr;
}

NuBitmap* NuBandTypeImage(int32_t type, NuControl& shownIn) {
    return NuBaseStyle::PackageImageFor(shownIn.GetStyle(), NuBandTypeImage(type), NuBandTypeImageResource(type));
}
