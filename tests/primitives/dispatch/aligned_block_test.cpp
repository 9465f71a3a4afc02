/*
 * Checks the aligned allocators by watching what they ask of the heap. A LoggedHeap at the top of
 * a test points the shared NuSPHeapFunctions table at HeapLog, whose static fields then record the
 * latest request, result and release. The test calls the allocator and compares the block it got
 * with those records. The guard has to exist before the first allocation and outlive the last
 * free, because its destructor puts the saved table back.
 */
#include "primitives/dispatch/aligned_block.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "primitives/vector/aligned_malloc.h"

namespace {

struct HeapLog {
    static void* lastAllocated;
    static size_t lastRequest;
    static void* lastReleased;
    static int allocations;
    static void* Allocate(size_t bytes)
    {
        ++allocations;
        lastRequest = bytes;
        return lastAllocated = std::malloc(bytes);
    }
    static void* Fail(size_t bytes)
    {
        lastRequest = bytes;
        return nullptr;
    }
    static void Release(void* p)
    {
        lastReleased = p;
        std::free(p);
    }
};
void* HeapLog::lastAllocated;
size_t HeapLog::lastRequest;
void* HeapLog::lastReleased;
int HeapLog::allocations;

class LoggedHeap {
public:
    LoggedHeap() : m_saved(NuSPHeapFunctions)
    {
        NuSPHeapFunctions.allocate = HeapLog::Allocate;
        NuSPHeapFunctions.release = HeapLog::Release;
        // The other HeapLog fields keep their values from earlier tests, so a test that reads one
        // must set it or allocate first.
        HeapLog::allocations = 0;
    }
    ~LoggedHeap() { NuSPHeapFunctions = m_saved; }

private:
    NuSPHeapFunctionTable m_saved;
};

TEST(NuSPAlignedMalloc, BlocksAreAlignedAndRecordTheHeapPointer)
{
    LoggedHeap heap;
    for (int32_t size : {1, 31, 32, 33, 4096}) {
        uint8_t* block = static_cast<uint8_t*>(NuSPAlignedMalloc(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u) << size;
        EXPECT_EQ(HeapLog::lastRequest, size_t(size) + 40);
        void* stored;
        std::memcpy(&stored, block - 8, sizeof stored);
        EXPECT_EQ(stored, HeapLog::lastAllocated);
        const ptrdiff_t gap = block - static_cast<uint8_t*>(stored);
        EXPECT_GE(gap, 8);
        // Eight bytes hold the heap pointer and rounding up to 32 adds at most 31, hence 39. A
        // heap address 16 past a boundary can only give a gap of 16, as 48 would break this limit.
        EXPECT_LE(gap, 39);
        std::memset(block, 0xEE, size_t(size)); // the whole requested size is ours
        NuSPAlignedFree(block);
        EXPECT_EQ(HeapLog::lastReleased, stored);
    }
}

TEST(NuSPAlignedMalloc, SizesBelowOneNeverTouchTheHeap)
{
    LoggedHeap heap;
    EXPECT_EQ(NuSPAlignedMalloc(0), nullptr);
    EXPECT_EQ(NuSPAlignedMalloc(-1), nullptr);
    EXPECT_EQ(NuSPMalloc(0), nullptr);
    EXPECT_EQ(NuSPMallocLevel4(-5), nullptr);
    EXPECT_EQ(HeapLog::allocations, 0);
    HeapLog::lastReleased = nullptr;
    NuSPAlignedFree(nullptr);
    NuSPFree(nullptr);
    NuSPFreeLevel4(nullptr);
    EXPECT_EQ(HeapLog::lastReleased, nullptr);
}

TEST(NuSPAlignedMalloc, HugeSizeIsWidenedBeforeTheMargin)
{
    LoggedHeap heap;
    NuSPHeapFunctions.allocate = HeapLog::Fail;
    EXPECT_EQ(NuSPAlignedMalloc(INT32_MAX), nullptr); // heap failure gives null
    // In 32 bits this sum would overflow; as size_t it is 2147483687.
    EXPECT_EQ(HeapLog::lastRequest, size_t(INT32_MAX) + 40);
}

TEST(NuSPMalloc, EitherFreeReleasesEitherBlock)
{
    LoggedHeap heap;
    void* a = NuSPMalloc(100);
    void* heapA = HeapLog::lastAllocated;
    void* b = NuSPMallocLevel4(100);
    void* heapB = HeapLog::lastAllocated;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 32, 0u);
    // The frees are crossed on purpose, and the log must show the heap's own pointer rather than
    // the aligned one passed in.
    NuSPFreeLevel4(a);
    EXPECT_EQ(HeapLog::lastReleased, heapA);
    NuSPFree(b);
    EXPECT_EQ(HeapLog::lastReleased, heapB);
}

} // namespace
