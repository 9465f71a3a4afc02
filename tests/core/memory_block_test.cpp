/*
 * Checks a reference-counted block of bytes and the buffer inside it. Create hands out the first
 * reference, AddReference and Release adjust the count, and NuMemoryBlockRef ties one reference to
 * a scope. The buffer either borrows the caller's bytes or owns a copy, and changes from one to
 * the other as it is resized or assigned.
 */
#include "core/memory_block.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

TEST(NuMemoryBlock, StartsEmptyWithOneReference) {
    NuMemoryBlock* block = NuMemoryBlock::Create();
    EXPECT_EQ(block->GetReferenceCount(), 1u);
    EXPECT_EQ(block->GetSize(), 0u);
    EXPECT_EQ(block->GetData(), nullptr);
    EXPECT_FALSE(block->GetBuffer().IsBorrowed());

    NuMemoryBlock* second = block->AddReference();
    EXPECT_EQ(second, block);
    EXPECT_EQ(block->GetReferenceCount(), 2u);
    // Release takes the pointer by reference and nulls it, so a holder can't go on using what it
    // gave up.
    NuMemoryBlock::Release(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(block->GetReferenceCount(), 1u);
    NuMemoryBlock::Release(block);
    NuMemoryBlock* none = nullptr;
    NuMemoryBlock::Release(none);  // a null holder does nothing
}

TEST(NuByteBuffer, OwnsCopiesAndNeverFreesBorrowedBytes) {
    static const uint8_t kBytes[] = {1, 2, 3, 4};
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    NuByteBuffer& buffer = block->GetBuffer();

    buffer.Borrow(kBytes, 4);
    EXPECT_TRUE(buffer.IsBorrowed());
    EXPECT_EQ(buffer.GetData(), kBytes);

    // Growing borrowed bytes copies them first.
    buffer.Resize(6);
    EXPECT_FALSE(buffer.IsBorrowed());
    EXPECT_NE(buffer.GetData(), kBytes);
    EXPECT_EQ(std::memcmp(buffer.GetData(), kBytes, 4), 0);

    buffer.Assign(kBytes + 1, 2);
    EXPECT_EQ(buffer.GetSize(), 2u);
    EXPECT_EQ(buffer.GetData()[0], 2);
    // The buffer holds {2, 3} and the source points at the 3 inside it, so the byte must be read
    // before the old storage goes.
    buffer.Assign(buffer.GetData() + 1, 1);  // from its own bytes
    EXPECT_EQ(buffer.GetData()[0], 3);

    buffer.Resize(0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
    buffer.Borrow(kBytes, 4);  // released at the end while borrowed: not freed
}

TEST(NuMemoryBlockRef, HoldsOneReference) {
    NuMemoryBlockRef a(NuMemoryBlock::Create());
    {
        NuMemoryBlockRef b(a);
        EXPECT_EQ(a->GetReferenceCount(), 2u);
        // Moving passes b's reference on, so the count stays 2 instead of rising to 3.
        NuMemoryBlockRef c(std::move(b));
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(a->GetReferenceCount(), 2u);
    }
    EXPECT_EQ(a->GetReferenceCount(), 1u);
    // Detach gives up the pointer without dropping its reference, so raw must be released by hand.
    NuMemoryBlock* raw = a.Detach();
    EXPECT_FALSE(a);
    NuMemoryBlock::Release(raw);
}

TEST(NuMemoryBlock, CountsHoldAcrossThreads) {
    NuMemoryBlock* block = NuMemoryBlock::Create();
    block->GetBuffer().Assign("data", 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([block] {
            for (int i = 0; i < 20000; ++i) {
                NuMemoryBlock* mine = block->AddReference();
                if (std::memcmp(mine->GetData(), "data", 4) != 0)
                    ADD_FAILURE();
                NuMemoryBlock::Release(mine);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // The 160000 add and release pairs cancel out, leaving the creator's reference, which kept the
    // block alive throughout.
    EXPECT_EQ(block->GetReferenceCount(), 1u);
    NuMemoryBlock::Release(block);
}
