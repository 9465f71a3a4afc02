#include "primitives/vector/vector_arith.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorAddConstInPlace(float value, float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorAddConstInPlaceFn> kTable = {{
        NuVectorAddConstInPlaceLevel0, NuVectorAddConstInPlaceLevel1, NuVectorAddConstInPlaceLevel2,
        NuVectorAddConstInPlaceLevel2, NuVectorAddConstInPlaceLevel4}};
    return NuSPDispatch(kTable, value, vector, n);
}

NuSPStatus NuVectorAddConst(const float* source, float value, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorAddConstFn> kTable = {{
        NuVectorAddConstLevel0, NuVectorAddConstLevel1, NuVectorAddConstLevel2,
        NuVectorAddConstLevel3, NuVectorAddConstLevel4}};
    return NuSPDispatch(kTable, source, value, destination, n);
}

NuSPStatus NuVectorAddInPlace(const float* source, float* sum, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorAddInPlaceFn> kTable = {{
        NuVectorAddInPlaceLevel0, NuVectorAddInPlaceLevel1, NuVectorAddInPlaceLevel2,
        NuVectorAddInPlaceLevel2, NuVectorAddInPlaceLevel4}};
    return NuSPDispatch(kTable, source, sum, n);
}

NuSPStatus NuVectorAdd(const float* first, const float* second, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorAddFn> kTable = {{
        NuVectorAddLevel0, NuVectorAddLevel1, NuVectorAddLevel2, NuVectorAddLevel2, NuVectorAddLevel4}};
    return NuSPDispatch(kTable, first, second, destination, n);
}

NuSPStatus NuVectorSubInPlace(const float* subtrahend, float* difference, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorSubInPlaceFn> kTable = {{
        NuVectorSubInPlaceLevel0, NuVectorSubInPlaceLevel1, NuVectorSubInPlaceLevel2,
        NuVectorSubInPlaceLevel2, NuVectorSubInPlaceLevel4}};
    return NuSPDispatch(kTable, subtrahend, difference, n);
}

NuSPStatus NuVectorSub(const float* subtrahend, const float* minuend, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorSubFn> kTable = {{
        NuVectorSubLevel0, NuVectorSubLevel1, NuVectorSubLevel2, NuVectorSubLevel2, NuVectorSubLevel4}};
    return NuSPDispatch(kTable, subtrahend, minuend, destination, n);
}

NuSPStatus NuVectorMulConstInPlace(float value, float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorMulConstInPlaceFn> kTable = {{
        NuVectorMulConstInPlaceLevel0, NuVectorMulConstInPlaceLevel1, NuVectorMulConstInPlaceLevel2,
        NuVectorMulConstInPlaceLevel3, NuVectorMulConstInPlaceLevel4}};
    return NuSPDispatch(kTable, value, vector, n);
}

NuSPStatus NuVectorAddProduct(const float* first, const float* second, float* accumulator, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorAddProductFn> kTable = {{
        NuVectorAddProductLevel0, NuVectorAddProductLevel0, NuVectorAddProductLevel0,
        NuVectorAddProductLevel0, NuVectorAddProductLevel4}};
    return NuSPDispatch(kTable, first, second, accumulator, n);
}

NuSPStatus NuVectorSquare(const float* source, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorSquareFn> kTable = {{
        NuVectorSquareLevel0, NuVectorSquareLevel1, NuVectorSquareLevel2,
        NuVectorSquareLevel3, NuVectorSquareLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}

NuSPStatus NuVectorSquareInPlace(float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorSquareInPlaceFn> kTable = {{
        NuVectorSquareInPlaceLevel0, NuVectorSquareInPlaceLevel1, NuVectorSquareInPlaceLevel2,
        NuVectorSquareInPlaceLevel3, NuVectorSquareInPlaceLevel4}};
    return NuSPDispatch(kTable, vector, n);
}
