// Level 3 of the double copy: the byte copying of level 2.
#include "primitives/vector/vector_copy.h"

NuSPStatus NuVectorCopyDoubleLevel3(const double* source, double* destination, int32_t n)
{
    return NuVectorCopyDoubleLevel2(source, destination, n);
}
