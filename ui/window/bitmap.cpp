/*
 * Frees a bitmap's cached variants, each recursively, then its pixels.
 */
#include "ui/window/bitmap.h"

NuBitmap::~NuBitmap() {
    for (NuBitmap*& variant : variants_) {
        delete variant;
        variant = nullptr;
    }
    delete[] pixels_;
}
