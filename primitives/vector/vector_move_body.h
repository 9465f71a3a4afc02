#pragma once
// Moving for any overlap with 16-byte loads and aligned stores, in the
// direction that reads every source byte before it can be overwritten:
// downwards when the destination lies above the source, else upwards.
// Each block is loaded whole before it is stored. Included by the level
// files of levels 1 to 4 inside their anonymous namespace; Load is the
// level's unaligned load.

#include "primitives/vector/vector_access.h"

namespace {

template <__m128i (*Load)(const void*)>
void MoveBytes(const void* source, void* destination, int64_t bytes)
{
    const uint8_t* s = static_cast<const uint8_t*>(source);
    uint8_t* d = static_cast<uint8_t*>(destination);
    if (VAddr(d) == VAddr(s))
        return;
    if (VAddr(d) > VAddr(s)) {
        const uint8_t* se = s + bytes;
        uint8_t* de = d + bytes;
        while (bytes > 0 && VAddr(de) % 16 != 0) {
            *--de = *--se;
            --bytes;
        }
        while (bytes >= 64) {
            const __m128i a = Load(se - 16), b = Load(se - 32), c = Load(se - 48), e = Load(se - 64);
            VStoreA(de - 16, a);
            VStoreA(de - 32, b);
            VStoreA(de - 48, c);
            VStoreA(de - 64, e);
            se -= 64;
            de -= 64;
            bytes -= 64;
        }
        if (bytes >= 32) {
            const __m128i a = Load(se - 16), b = Load(se - 32);
            VStoreA(de - 16, a);
            VStoreA(de - 32, b);
            se -= 32;
            de -= 32;
            bytes -= 32;
        }
        if (bytes >= 16) {
            const __m128i a = Load(se - 16);
            VStoreA(de - 16, a);
            se -= 16;
            de -= 16;
            bytes -= 16;
        }
        while (bytes > 0) {
            *--de = *--se;
            --bytes;
        }
        return;
    }
    while (bytes > 0 && VAddr(d) % 16 != 0) {
        *d++ = *s++;
        --bytes;
    }
    while (bytes >= 64) {
        const __m128i a = Load(s), b = Load(s + 16), c = Load(s + 32), e = Load(s + 48);
        VStoreA(d, a);
        VStoreA(d + 16, b);
        VStoreA(d + 32, c);
        VStoreA(d + 48, e);
        s += 64;
        d += 64;
        bytes -= 64;
    }
    if (bytes >= 32) {
        const __m128i a = Load(s), b = Load(s + 16);
        VStoreA(d, a);
        VStoreA(d + 16, b);
        s += 32;
        d += 32;
        bytes -= 32;
    }
    if (bytes >= 16) {
        VStoreA(d, Load(s));
        s += 16;
        d += 16;
        bytes -= 16;
    }
    while (bytes > 0) {
        *d++ = *s++;
        --bytes;
    }
}

} // namespace
