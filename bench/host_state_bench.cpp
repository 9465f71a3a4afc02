// The host state of the test library's stand-in: a save and a restore
// (what getChunk and setChunk do), beside a plain deflate and inflate of
// the same document text, with the compression ratio.

#include <benchmark/benchmark.h>

#include "bench/zlib_reference.h"
#include "plugin/host_state.h"
#include "tests/plugin/host/test_library/stand_in_plugin.cpp"

namespace {

void BM_HostStateSaveAndLoad(benchmark::State& state) {
    NuStandInPlugin source;
    source.SetValueDirect(NuStandInPlugin::kGain, 0.125);
    NuStandInPlugin target;
    size_t bytes = 0;
    for (auto _ : state) {
        NuMemoryBlockRef block = NuHostState::Save(source);
        NuHostState::Load(target, block->GetData(), block->GetSize());
        bytes = block->GetSize();
        benchmark::DoNotOptimize(target.GetValue(NuStandInPlugin::kGain));
    }
    state.counters["state_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HostStateSaveAndLoad);

void BM_PlainDeflateAndInflate(benchmark::State& state) {
    NuStandInPlugin plugin;
    plugin.SetValueDirect(NuStandInPlugin::kGain, 0.125);
    NuMeasureZlibReference(state, plugin, "ratio");
}
BENCHMARK(BM_PlainDeflateAndInflate);

}  // namespace
