#include <benchmark/benchmark.h>

#include "core/memory_block.h"
#include "core/string.h"

// Literals are used in place: nothing is copied or counted.
static void BM_StringFromLiteral(benchmark::State& state) {
    for (auto _ : state) {
        NuString s("a literal text of some length");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_StringFromLiteral);

// Copies share the block: one atomic increment and decrement.
static void BM_StringCopyShared(benchmark::State& state) {
    NuString owned = NuString::FromNarrow("an owned text of some length");
    for (auto _ : state) {
        NuString copy(owned);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StringCopyShared);

// Repeated appends grow the block in powers of two.
static void BM_StringAppend(benchmark::State& state) {
    for (auto _ : state) {
        NuString s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s += "x";
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringAppend)->Arg(64)->Arg(4096);

static void BM_StringToUTF8(benchmark::State& state) {
    NuString s;
    for (int i = 0; i < 256; ++i)
        s += NuString(u"ab\u00e9\u20ac");
    for (auto _ : state) {
        NuMemoryBlock* block = s.ToUTF8(true);
        benchmark::DoNotOptimize(block->GetData());
        NuMemoryBlock::Release(block);
    }
}
BENCHMARK(BM_StringToUTF8);
