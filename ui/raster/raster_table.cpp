#include "ui/raster/raster_routines.h"

// Each family lists its routines in colour-operation order: Alphablend,
// Modulate, Copy, Overlay, Color, Invert, Add, Subtract, Lighten, Darken,
// Difference, IncContrast, DecContrast, LightenByContrast,
// DarkenByContrast, AddAndOverflow. Families without routines yet are
// left empty, and draw nothing.
const NuRasterRoutines kNuRasterRoutines = {
    /* fillRectangle */ {},
    /* bitBlt */ {},
    /* patBlt */ {},
    /* alphaMask */ {},
    /* lineTo */ {},
    /* lineToF */ {},
    /* stretchBlt */ {},
    /* stretchBltH */ {},
    /* stretchBltV */ {},
    /* rectangle */ {},
    /* roundRectangle */ {},
    /* fillRoundRectangle */ {},
    /* circle */ {},
    /* fillCircle */ {},
    /* polyLine */ {},
    /* fillPolygon */ {},
};
