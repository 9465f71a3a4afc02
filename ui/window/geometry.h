#pragma once

#include <cstdint>

// A point in pixels.
struct NuPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// A rectangle in pixels; whether right and bottom are inside depends on
// the operation that fills it (the work area is inclusive).
struct NuRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A size in pixels.
struct NuSize {
    int32_t width = 0;
    int32_t height = 0;
};

// A point with fractional coordinates (the pens of MoveToF and LineToF).
struct NuPointF {
    double x = 0.0;
    double y = 0.0;
};
