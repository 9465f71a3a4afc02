// Pixel rectangles of processor level 3.
#include "primitives/vector/image_rect_body.h"

NU_DEFINE_IMAGE_FILL_LEVEL(3)
NU_DEFINE_IMAGE_COPY_LEVEL(3)
