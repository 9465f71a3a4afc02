/*
 * Hands out one resized copy per image and pixel size, made on first request and kept for the life
 * of the process, so callers never release what they get.
 */
#include "editor/scaled_image.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"

NuBitmap* NuScaledImage(NuBitmap* image, NuControl& control) {
    if (image == nullptr || image->IsEmpty())
        return image;
    const int32_t width = control.ScaleX(image->GetWidth());
    const int32_t height = control.ScaleY(image->GetHeight());
    if (width < 1 || height < 1 || (width == image->GetWidth() && height == image->GetHeight()))
        return image;
    // Editors of two instances may be built on two threads.
    static std::mutex mutex;
    static std::map<std::tuple<const NuBitmap*, int32_t, int32_t>, std::unique_ptr<NuBitmap>> copies;
    std::lock_guard<std::mutex> hold(mutex);
    // The lookup adds an empty entry at first. It is filled only after the resize has succeeded,
    // so a throw leaves it null and the next call tries again.
    std::unique_ptr<NuBitmap>& copy = copies[std::make_tuple(image, width, height)];
    if (copy == nullptr) {
        auto scaled = std::make_unique<NuBitmap>();
        scaled->Assign(*image);
        scaled->Resize(NuSize{width, height});
        copy = std::move(scaled);
    }
    return copy.get();
}
