// Pixel rectangles of the generic level: byte loops, row by row.
#include "primitives/vector/image_rect.h"
#include "primitives/vector/image_rect_checks.h"

// Copies one byte at a time, so neither pointer needs any alignment; padding between the end of a
// row and the next step stays untouched.
NuSPStatus NuImageCopy8u4Level0(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                                int32_t destinationStep, NuImageSize size)
{
    int64_t rowBytes, total;
    const NuSPStatus status = NuImageCheck(source, destination, size, rowBytes, total);
    if (status != NuSPStsOk)
        return status;
    for (int32_t y = 0; y < size.height; ++y) {
        // The offset is formed in 64 bits because padded steps can carry it past int32_t: row
        // 60000 at step 40000 starts 2400000000 bytes in.
        const uint8_t* s = source + int64_t(y) * sourceStep;
        uint8_t* d = destination + int64_t(y) * destinationStep;
        for (int64_t i = 0; i < rowBytes; ++i)
            d[i] = s[i];
    }
    return NuSPStsOk;
}

NuSPStatus NuImageFill8u4Level0(const uint8_t* value, uint8_t* destination, int32_t destinationStep, NuImageSize size)
{
    int64_t rowBytes, total;
    const NuSPStatus status = NuImageCheck(value, destination, size, rowBytes, total);
    if (status != NuSPStsOk)
        return status;
    for (int32_t y = 0; y < size.height; ++y) {
        uint8_t* d = destination + int64_t(y) * destinationStep;
        // rowBytes is a multiple of 4, so i & 3 restarts the value at each pixel; byte 5 takes
        // value[1].
        for (int64_t i = 0; i < rowBytes; ++i)
            d[i] = value[i & 3];
    }
    return NuSPStsOk;
}
