/*
 * Puts counting versions of the allocate and release hooks into the shared hook table, checks
 * which requests reach them, and then tests the default functions directly. SetUp clears the
 * counters before installing the hooks, and TearDown restores the defaults, which the later test
 * of the table expects to find. Both counting hooks forward to the default functions, so blocks
 * from either route belong to the same heap.
 */
#include "core/memory_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/exception.h"
#include "tests/support/sanitizers.h"

namespace {

int gAllocations = 0;
int gReleases = 0;
void* gReleased = nullptr;

void* CountingAllocate(std::size_t size) {
    ++gAllocations;
    return NuMemoryAllocate(size);
}

void CountingRelease(void* pointer) {
    ++gReleases;
    gReleased = pointer;
    NuMemoryRelease(pointer);
}

class MemoryHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        gAllocations = gReleases = 0;
        gReleased = nullptr;
        // Starting from the defaults keeps the entries that are not replaced, such as reallocate,
        // valid.
        NuMemoryHooks hooks = NuDefaultMemoryHooks();
        hooks.allocate = &CountingAllocate;
        hooks.release = &CountingRelease;
        NuSetMemoryHooks(hooks);
    }
    void TearDown() override { NuSetMemoryHooks(NuDefaultMemoryHooks()); }
};

}  // namespace

TEST_F(MemoryHooksTest, ReallocatingNullToZeroDoesNothing) {
    EXPECT_EQ(NuMemoryReallocate(nullptr, 0), nullptr);
    EXPECT_EQ(gReleases, 0);
    EXPECT_EQ(gAllocations, 0);
}

TEST_F(MemoryHooksTest, ReallocatingToZeroGoesThroughTheReleaseHook) {
    // Allocated past the hook, so the single release counted below can come only from the
    // reallocation.
    void* block = NuMemoryAllocate(32);
    EXPECT_EQ(NuMemoryReallocate(block, 0), nullptr);
    EXPECT_EQ(gReleases, 1);
    EXPECT_EQ(gReleased, block);
}

TEST_F(MemoryHooksTest, ReallocatingNullGoesThroughTheAllocateHook) {
    void* block = NuMemoryReallocate(nullptr, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(gAllocations, 1);
    std::memset(block, 0xAB, 16);
    NuHookRelease(block);
    EXPECT_EQ(gReleases, 1);
}

TEST_F(MemoryHooksTest, ReallocationKeepsTheContents) {
    char* block = static_cast<char*>(NuHookAllocate(4));
    std::memcpy(block, "abcd", 4);
    // Growing from 4 to 4096 bytes may move the block, so the old pointer must be replaced by the
    // result.
    block = static_cast<char*>(NuHookReallocate(block, 4096));
    EXPECT_EQ(std::memcmp(block, "abcd", 4), 0);
    EXPECT_EQ(gAllocations, 1);  // a real block is resized on the heap, not reallocated by hooks
    NuHookRelease(block);
}

TEST(NuMemoryHooks, DefaultsAndTheirFailures) {
    NuMemoryHooks hooks = NuGetMemoryHooks();
    EXPECT_EQ(hooks.allocate, &NuMemoryAllocate);
    EXPECT_EQ(hooks.release, &NuMemoryRelease);
    EXPECT_EQ(hooks.reallocate, &NuMemoryReallocate);
    ASSERT_NE(hooks.spare1, nullptr);
    hooks.spare1();
    hooks.spare2();

    // A request for zero bytes still yields a real pointer, which has to be released.
    void* empty = NuMemoryAllocate(0);
    EXPECT_NE(empty, nullptr);
    NuMemoryRelease(empty);

    try {
        // Unlike free, the default release function rejects null with an exception.
        NuMemoryRelease(nullptr);
        FAIL();
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), "NULL cannot be released.");
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

#if !NU_TEST_ADDRESS_SANITIZER && !NU_TEST_THREAD_SANITIZER
// Sanitizer allocators abort on impossible sizes instead of returning null.
TEST(NuMemoryHooks, ExhaustionThrowsOutOfMemoryAndKeepsTheBlock) {
    const std::size_t impossible = SIZE_MAX / 2;
    try {
        NuMemoryAllocate(impossible);
        FAIL();
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), "Out of memory.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    char* block = static_cast<char*>(NuMemoryAllocate(8));
    std::memcpy(block, "kept", 5);
    // The failed call must leave the old block allocated, since it is read and released
    // afterwards.
    EXPECT_THROW(NuMemoryReallocate(block, impossible), NuException);
    EXPECT_STREQ(block, "kept");
    NuMemoryRelease(block);
}
#endif
