// Pixel rectangles of processor level 2.
#include "primitives/vector/image_rect_body.h"

NU_DEFINE_IMAGE_FILL_LEVEL(2)
NU_DEFINE_IMAGE_COPY_LEVEL(2)
