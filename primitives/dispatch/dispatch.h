#pragma once
// Operation dispatch: every public signal primitive is one entry that reads
// the processor level and calls that level's implementation from a table of
// five, with the caller's arguments unchanged.
//
// Adding a dispatched operation NuVectorFoo:
//  1. Its public signature is in primitives/dispatch/catalogue.h: a function
//     type NuVectorFooFn and the entry's declaration. Add both there if the
//     operation is new.
//  2. Declare the level implementations in the family's header (for example
//     primitives/vector/foo.h), each of type NuVectorFooFn:
//         NuSPStatus NuVectorFooLevel0(const float* source, float* destination, int32_t n);
//         ... NuVectorFooLevel4(...)
//  3. Write each one in primitives/vector/foo_level<N>.cpp. Files ending
//     _level0.cpp .. _level4.cpp are compiled with that level's instruction
//     set (-msse2, -msse3, -mssse3, -msse4.1, -mavx). Each implementation
//     checks its own arguments (null pointers, then lengths, then tags) and
//     writes nothing when a check fails. Levels that share an implementation
//     simply put the same function in several slots.
//  4. Define the entry in primitives/vector/foo.cpp (plain flags):
//         NuSPStatus NuVectorFoo(const float* source, float* destination, int32_t n)
//         {
//             static constexpr NuSPLevelTable<NuVectorFooFn> kTable = {{
//                 NuVectorFooLevel0, NuVectorFooLevel1, NuVectorFooLevel2,
//                 NuVectorFooLevel3, NuVectorFooLevel4}};
//             return NuSPDispatch(kTable, source, destination, n);
//         }
//  5. Implementations never call public entries; where one operation uses
//     another it calls that operation's implementation of its own level.
//
// Rules for level files: keep helpers in an anonymous namespace (or static)
// so the linker can never pick an AVX-compiled copy of an inline function for
// a lower level; do not instantiate shared header templates there beyond the
// standard headers' trivially inlined ones.
//
// Tests: NuSPForceCPULevel (primitives/dispatch/cpu_level.h) forces a level,
// NuSPSetCPUIDProvider (cpuid_provider.h) presents any processor, and
// tests/primitives/dispatch/sp_test_support.h has scoped forms of both plus a
// scoped MXCSR of 0x1F80 for bit-exact tests.

#include <cstdint>
#include <utility>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/dispatch/status.h"

template <typename Fn>
struct NuSPLevelTable {
    Fn* level[NuSPLevelCount];
};

template <typename Fn, typename... Args>
inline NuSPStatus NuSPDispatch(const NuSPLevelTable<Fn>& table, Args&&... args)
{
    return table.level[NuSPCPULevel()](std::forward<Args>(args)...);
}
