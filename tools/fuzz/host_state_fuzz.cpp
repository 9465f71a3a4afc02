// Arbitrary bytes as a host's saved state: the VST 2 chunk (one block) and
// the VST 3 stream (pieces of a size taken from the input). Bytes that are
// refused must leave the instance exactly as it was; accepted ones must
// save and restore again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/exception.h"
#include "plugin/host_state.h"
#include "tests/plugin/host/test_library/stand_in_plugin.cpp"

namespace {

std::vector<uint8_t> Saved(NuStandInPlugin& plugin) {
    NuMemoryBlockRef block = NuHostState::Save(plugin);
    return std::vector<uint8_t>(block->GetData(), block->GetData() + block->GetSize());
}

void Prepare(NuStandInPlugin& plugin) {
    plugin.SetValueDirect(NuStandInPlugin::kGain, 0.125);
    plugin.SetValueDirect(NuStandInPlugin::kSteps, 0.7);
    plugin.SetValueDirect(NuStandInPlugin::kMode, 1.0);
    plugin.SetValueDirect(NuStandInPlugin::kSwitch, 0.0);
}

// One load attempt; aborts when a refused state changed the instance or an
// accepted one does not survive a second round.
template <typename Load>
void Check(NuStandInPlugin& plugin, Load&& load) {
    Prepare(plugin);
    const std::vector<uint8_t> before = Saved(plugin);
    bool accepted = true;
    try {
        load();
    } catch (const NuException&) {
        accepted = false;
    }
    const std::vector<uint8_t> after = Saved(plugin);
    if (!accepted) {
        if (after != before)
            std::abort();
        return;
    }
    NuStandInPlugin second;
    NuHostState::Load(second, after.data(), static_cast<int64_t>(after.size()));
    if (Saved(second) != after)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NuStandInPlugin* plugin = new NuStandInPlugin();
    Check(*plugin, [&] { NuHostState::Load(*plugin, size == 0 ? nullptr : data, static_cast<int64_t>(size)); });
    if (size == 0)
        return 0;
    // The stream form: pieces of 1 to 256 bytes, chosen by the first byte.
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    Check(*plugin, [&] {
        NuHostStateReader reader;
        for (size_t at = 1; at < size; at += piece) {
            const size_t n = size - at < piece ? size - at : piece;
            reader.Append(data + at, static_cast<int32_t>(n));
        }
        reader.Load(*plugin);
    });
    return 0;
}
