#include "ui/raster/bitmap_routines.h"
#include "ui/raster/raster_routines.h"

// Each family array lists its routines in colour-operation order:
// Alphablend, Modulate, Copy, Overlay, Color, Invert, Add, Subtract,
// Lighten, Darken, Difference, IncContrast, DecContrast, LightenByContrast,
// DarkenByContrast, AddAndOverflow. A null family draws nothing.
const NuRasterRoutines kNuRasterRoutines = {
    /* fillRectangle */ &kNuFillRectangleRoutines,
    /* bitBlt */ &kNuBitBltRoutines,
    /* patBlt */ &kNuPatBltRoutines,
    /* alphaMask */ &kNuAlphaMaskRoutines,
    /* lineTo */ &kNuLineToRoutines,
    /* lineToF */ &kNuLineToFRoutines,
    /* stretchBlt */ &kNuStretchBltRoutines,
    /* stretchBltH */ &kNuStretchBltHRoutines,
    /* stretchBltV */ &kNuStretchBltVRoutines,
    /* rectangle */ &kNuRectangleRoutines,
    /* roundRectangle */ &kNuRoundRectangleRoutines,
    /* fillRoundRectangle */ &kNuFillRoundRectangleRoutines,
    /* circle */ &kNuCircleRoutines,
    /* fillCircle */ &kNuFillCircleRoutines,
    /* polyLine */ &kNuPolyLineRoutines,
    /* fillPolygon */ &kNuFillPolygonRoutines,
    /* textOut */ &kNuTextOutRoutines,
};
