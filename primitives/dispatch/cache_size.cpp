#include "primitives/dispatch/cache_size.h"

#include <atomic>

#include "primitives/dispatch/cpuid_provider.h"

namespace {
constexpr uint32_t KiB = 1024;
constexpr uint32_t MiB = 1024 * 1024;
} // namespace

const NuSPCacheDescriptor NuSPCacheDescriptors[56] = {
    {0xEC, 24 * MiB},
    {0xEB, 18 * MiB},
    {0x4D, 16 * MiB},
    {0xEA, 12 * MiB}, {0x4C, 12 * MiB},
    {0xE4, 8 * MiB}, {0xDE, 8 * MiB}, {0x4B, 8 * MiB}, {0x47, 8 * MiB},
    {0x4E, 6 * MiB}, {0x4A, 6 * MiB},
    {0xE3, 4 * MiB}, {0xDD, 4 * MiB}, {0xD8, 4 * MiB}, {0x49, 4 * MiB}, {0x29, 4 * MiB}, {0x46, 4 * MiB},
    {0x48, 3 * MiB},
    {0xE2, 2 * MiB}, {0xDC, 2 * MiB}, {0xD7, 2 * MiB}, {0xD2, 2 * MiB},
    {0x25, 2 * MiB}, {0x7D, 2 * MiB}, {0x85, 2 * MiB}, {0x45, 2 * MiB},
    {0xD6, 1 * MiB}, {0xD1, 1 * MiB}, {0x23, 1 * MiB}, {0x87, 1 * MiB},
    {0x7C, 1 * MiB}, {0x78, 1 * MiB}, {0x84, 1 * MiB}, {0x44, 1 * MiB},
    {0xD0, 512 * KiB}, {0x22, 512 * KiB}, {0x7B, 512 * KiB}, {0x80, 512 * KiB}, {0x86, 512 * KiB},
    {0x3E, 512 * KiB}, {0x7F, 512 * KiB}, {0x83, 512 * KiB}, {0x43, 512 * KiB},
    {0x3D, 384 * KiB},
    {0x21, 256 * KiB}, {0x7A, 256 * KiB}, {0x82, 256 * KiB}, {0x3C, 256 * KiB}, {0x3F, 256 * KiB}, {0x42, 256 * KiB},
    {0x3A, 192 * KiB},
    {0x79, 128 * KiB}, {0x39, 128 * KiB}, {0x3B, 128 * KiB}, {0x41, 128 * KiB},
    {0, 0},
};

// Size code c: (c >> 4) << ((c & 15) + 18) bytes.
const uint8_t NuSPCacheDescriptorTable[44][2] = {
    {0xEC, 0xC3},
    {0xEB, 0x93},
    {0x4D, 0x83},
    {0xEA, 0x63}, {0x4C, 0x63},
    {0xE4, 0x43}, {0xDE, 0x43}, {0x4B, 0x43}, {0x47, 0x43},
    {0x4E, 0x33}, {0x4A, 0x33},
    {0xE3, 0x23}, {0xDD, 0x23}, {0xD8, 0x23}, {0x49, 0x23}, {0x29, 0x23}, {0x46, 0x23},
    {0x48, 0x32},
    {0xE2, 0x13}, {0xDC, 0x13}, {0xD7, 0x13}, {0xD2, 0x13}, {0x25, 0x13}, {0x7D, 0x13}, {0x85, 0x13}, {0x45, 0x13},
    {0xD6, 0x12}, {0xD1, 0x12}, {0x23, 0x12}, {0x87, 0x12}, {0x7C, 0x12}, {0x78, 0x12}, {0x84, 0x12}, {0x44, 0x12},
    {0xD0, 0x11}, {0x22, 0x11}, {0x7B, 0x11}, {0x80, 0x11}, {0x86, 0x11}, {0x3E, 0x11}, {0x7F, 0x11}, {0x83, 0x11},
    {0x43, 0x11},
    {0, 0},
};

namespace {

// 1 = not yet asked. The size is published before the status.
std::atomic<int32_t> s_status{1};
std::atomic<int32_t> s_size{0};

int32_t QueryLeaf4()
{
    int32_t largest = 0;
    for (uint32_t sub = 0; sub < 32; ++sub) {
        uint32_t a, b, c, d;
        NuSPCpuid(&a, &b, &c, &d, 4, sub);
        const uint32_t type = a & 0x1F;
        if (type == 0)
            break;
        if (type == 2)
            continue;
        const uint32_t ways = (b >> 22) + 1;
        const uint32_t partitions = ((b >> 12) & 0x3FF) + 1;
        const uint32_t line = (b & 0xFFF) + 1;
        const uint32_t sets = c + 1;
        const int32_t size = static_cast<int32_t>(ways * partitions * line * sets);
        if (size > largest)
            largest = size;
    }
    return largest;
}

} // namespace

NuSPStatus NuSPGetCacheSize(int32_t* size)
{
    if (!size)
        return NuSPStsNullPtr;
    int32_t status = s_status.load(std::memory_order_acquire);
    if (status == 1) {
        int32_t found = 0;
        const int32_t maxLeaf = NuSPMaxCPUIDLeaf();
        if (!NuSPHasCPUID() || maxLeaf < 2 || !NuSPIsGenuineIntel()) {
            status = NuSPStsUnsupportedCPU;
        } else if (maxLeaf >= 4) {
            found = QueryLeaf4();
            status = found > 0 ? NuSPStsOk : NuSPStsCacheSizeUnknown;
        } else {
            found = NuSPLookupCacheDescriptors(NuSPCacheDescriptors);
            status = found >= 0 ? NuSPStsOk : NuSPStsCacheSizeUnknown;
        }
        if (status != NuSPStsOk)
            found = 0;
        s_size.store(found, std::memory_order_relaxed);
        s_status.store(status, std::memory_order_release);
    }
    *size = s_size.load(std::memory_order_relaxed);
    return static_cast<NuSPStatus>(status);
}

bool NuSPLargestCacheSize(int32_t* size)
{
    uint32_t a, b, c, d;
    NuSPCpuid(&a, &b, &c, &d, 0, 0);
    if (b != 0x756E6547u || d != 0x49656E69u || c != 0x6C65746Eu)
        return false;
    NuSPCpuid(&a, &b, &c, &d, 2, 0);
    if ((a & 0xFF) != 1)
        return false;
    uint8_t bytes[15];
    int count = 0;
    const uint32_t regs[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        if ((regs[i] & 0x80000000u) || regs[i] == 0)
            continue;
        for (int k = i == 0 ? 1 : 0; k < 4; ++k)
            bytes[count++] = static_cast<uint8_t>(regs[i] >> (8 * k));
    }
    if (count == 0)
        return false;
    for (const auto& entry : NuSPCacheDescriptorTable) {
        if (entry[0] == 0)
            break;
        for (int k = 0; k < count; ++k) {
            if (entry[0] == bytes[k]) {
                *size = static_cast<int32_t>(uint32_t(entry[1] >> 4) << ((entry[1] & 15) + 18));
                return true;
            }
        }
    }
    return false;
}

namespace nu_sp_detail {
void ResetCacheQuery()
{
    s_status.store(1, std::memory_order_relaxed);
    s_size.store(0, std::memory_order_relaxed);
}
} // namespace nu_sp_detail
