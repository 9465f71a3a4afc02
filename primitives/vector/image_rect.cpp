/*
 * Offers the public rectangle copy and fill, each passing a table of its five level kernels to
 * NuSPDispatch and returning its status. The entries must stay in level order, 0 to 4. Steps and
 * size go through untouched, and the kernels do the checking.
 */
#include "primitives/vector/image_rect.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuImageCopy8u4(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                          int32_t destinationStep, NuImageSize size)
{
    static constexpr NuSPLevelTable<NuImageCopy8u4Fn> kTable = {{
        NuImageCopy8u4Level0, NuImageCopy8u4Level1, NuImageCopy8u4Level2,
        NuImageCopy8u4Level3, NuImageCopy8u4Level4}};
    return NuSPDispatch(kTable, source, sourceStep, destination, destinationStep, size);
}

NuSPStatus NuImageFill8u4(const uint8_t* value, uint8_t* destination, int32_t destinationStep, NuImageSize size)
{
    static constexpr NuSPLevelTable<NuImageFill8u4Fn> kTable = {{
        NuImageFill8u4Level0, NuImageFill8u4Level1, NuImageFill8u4Level2,
        NuImageFill8u4Level3, NuImageFill8u4Level4}};
    return NuSPDispatch(kTable, value, destination, destinationStep, size);
}
