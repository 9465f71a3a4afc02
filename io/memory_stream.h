#pragma once

#include <cstdint>

#include "core/memory_block.h"
#include "io/stream.h"

// A growable stream over a shared, reference-counted NuMemoryBlock. Several
// streams may share one block; the first write gives the writer its own
// copy. A stream laid over borrowed bytes (AttachData) is a read-only view
// of them: a write first copies them into a block of its own.
class NuMemoryStream : public NuStream {
public:
    // The most bytes a memory stream holds (1 GiB).
    static constexpr int64_t kMaxSize = int64_t(1) << 30;

    NuMemoryStream();
    ~NuMemoryStream() override;

    // Releases the block and starts over with a new empty one.
    void Clear();
    // Lays the stream over size bytes the caller keeps alive and unchanged
    // while the stream uses them; position 0.
    void AttachData(const void* data, int32_t size);
    // Shares the block (one more reference); its whole size is the data;
    // position 0. Null gives an empty stream.
    void AttachBlock(NuMemoryBlock* block);
    // The block with one more reference, for the caller to release. Its size
    // is the capacity, which may exceed the length.
    NuMemoryBlock* GetBlock() const noexcept;
    // Shrinks the capacity to the length (a length of 0 is Clear).
    void Compact();

    int32_t GetLength() const noexcept { return length_; }
    int32_t GetCapacity() const noexcept { return static_cast<int32_t>(block_->GetSize()); }
    // The bytes of the stream (length bytes are valid).
    const uint8_t* GetData() const noexcept { return block_->GetData(); }

    // The capacity after growing from capacity to hold required bytes:
    // required itself from 0, else capacity doubled until it is enough,
    // never past kMaxSize. Throws "Memory stream cannot hold more than 1 GiB."
    // (code 256) when required exceeds kMaxSize.
    static int64_t GrowCapacity(int64_t capacity, int64_t required);

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    // Unlike the base, stores zero bytes as characters.
    int32_t ReadLine(char* buffer, int32_t size) override;
    // Clamps the new position to 0..length.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override { return position_; }
    void Flush() override {}
    bool IsEndOfStream() override { return position_ >= length_; }
    int64_t GetSize() override { return length_; }

    // The byte at the position.
    virtual uint8_t* GetCurrentData();

private:
    // Gives the stream a block of its own, with owned bytes, before a change.
    void MakePrivate();
    // Replaces the block by a new reference, adjusting length and position.
    void SetBlock(NuMemoryBlock* adopted, int32_t length) noexcept;

    NuMemoryBlock* block_;
    int32_t length_ = 0;
    int32_t position_ = 0;
};
