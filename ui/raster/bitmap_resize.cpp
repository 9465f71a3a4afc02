// The bitmap's resize, built on the Copy instance of the both-axes stretch.

#include <utility>

#include "ui/graphics/bitmap.h"
#include "ui/raster/bitmap_routines.h"

// Replaces the image by a stretched copy of itself, built in a separate bitmap and then swapped in
// member by member. The same size returns at once, and a new bitmap that comes out empty skips the
// stretch.
void NuBitmap::Resize(NuSize size) {
    if (size.width == width_ && size.height == height_)
        return;
    NuBitmap scaled;
    if (size.width == 0 && size.height == 0) {
        scaled.Assign(*this);
    } else {
        scaled.Create(size, true);
        if (!scaled.IsEmpty() && !IsEmpty()) {
            // A palette image is sampled through its colours.
            NuBitmap expanded;
            const NuBitmap* source = this;
            if (hasPalette_) {
                expanded.Assign(*this);
                expanded.ExpandPalette();
                source = &expanded;
            }
            // Right and bottom edges are inclusive on both sides: a source 4 pixels wide spans 0.0
            // to 3.0.
            NuStretchRectBilinear(scaled, NuRect{0, 0, size.width - 1, size.height - 1}, *source, 0.0f, 0.0f,
                                  static_cast<float>(width_ - 1), static_cast<float>(height_ - 1),
                                  NuColor{0, 0, 0, 255});
        }
    }
    // The stretch may read this bitmap's own pixels, so they are given up only now that the result
    // is finished.
    Free();
    std::swap(width_, scaled.width_);
    std::swap(height_, scaled.height_);
    std::swap(hasPalette_, scaled.hasPalette_);
    std::swap(pixels_, scaled.pixels_);
    std::swap(systemBitmap_, scaled.systemBitmap_);
    std::swap(alphaSystemBitmap_, scaled.alphaSystemBitmap_);
    ResetClipRectangles();
}
