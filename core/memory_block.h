#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// A byte buffer that owns its data (heap) or borrows bytes it must never
// free or resize.
class NuByteBuffer {
public:
    NuByteBuffer() noexcept = default;
    ~NuByteBuffer();
    NuByteBuffer(const NuByteBuffer&) = delete;
    NuByteBuffer& operator=(const NuByteBuffer&) = delete;

    uint8_t* GetData() const noexcept { return data_; }
    uint32_t GetSize() const noexcept { return size_; }
    bool IsBorrowed() const noexcept { return (flags_ & kBorrowed) != 0; }

    // Copies the bytes into owned storage (size 0 frees the data).
    void Assign(const void* data, uint32_t size);
    // Lays the buffer over bytes the caller keeps alive.
    void Borrow(const void* data, uint32_t size) noexcept;
    // Takes ownership of data allocated with std::malloc/std::realloc.
    void Adopt(void* data, uint32_t size) noexcept;
    // Changes the size keeping the leading bytes; a borrowed buffer becomes
    // an owned copy first. New bytes are not initialised.
    void Resize(uint32_t size);
    // Frees owned data; the buffer becomes empty and owned.
    void Free() noexcept;

private:
    static constexpr uint8_t kBorrowed = 1;
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    uint8_t flags_ = 0;
};

// The shared, reference-counted byte block through which texts, codec
// output, memory-stream data and clipboard data travel. Holders keep a
// pointer and give it back with Release.
class NuMemoryBlock {
public:
    // A new empty block with reference count 1.
    static NuMemoryBlock* Create();
    // One more reference; returns the block.
    NuMemoryBlock* AddReference() noexcept;
    // Drops the holder's reference (null does nothing) and nulls the holder;
    // the last reference frees the block and its owned data.
    static void Release(NuMemoryBlock*& holder) noexcept;

    uint32_t GetReferenceCount() const noexcept { return references_.load(std::memory_order_acquire); }
    NuByteBuffer& GetBuffer() noexcept { return buffer_; }
    const NuByteBuffer& GetBuffer() const noexcept { return buffer_; }
    uint8_t* GetData() const noexcept { return buffer_.GetData(); }
    uint32_t GetSize() const noexcept { return buffer_.GetSize(); }

    NuMemoryBlock(const NuMemoryBlock&) = delete;
    NuMemoryBlock& operator=(const NuMemoryBlock&) = delete;

private:
    NuMemoryBlock() noexcept = default;
    ~NuMemoryBlock() = default;

    std::atomic<uint32_t> references_{1};
    NuByteBuffer buffer_;
};

// Scoped holder of one block reference (adopts the reference it is given).
class NuMemoryBlockRef {
public:
    NuMemoryBlockRef() noexcept = default;
    explicit NuMemoryBlockRef(NuMemoryBlock* adopted) noexcept : block_(adopted) {}
    NuMemoryBlockRef(const NuMemoryBlockRef& other) noexcept
        : block_(other.block_ ? other.block_->AddReference() : nullptr) {}
    NuMemoryBlockRef(NuMemoryBlockRef&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    ~NuMemoryBlockRef() { NuMemoryBlock::Release(block_); }

    NuMemoryBlockRef& operator=(NuMemoryBlockRef other) noexcept {
        NuMemoryBlock* held = block_;
        block_ = other.block_;
        other.block_ = held;
        return *this;
    }

    NuMemoryBlock* Get() const noexcept { return block_; }
    NuMemoryBlock* operator->() const noexcept { return block_; }
    explicit operator bool() const noexcept { return block_ != nullptr; }
    // Hands the reference to the caller.
    NuMemoryBlock* Detach() noexcept {
        NuMemoryBlock* held = block_;
        block_ = nullptr;
        return held;
    }
    void Reset(NuMemoryBlock* adopted = nullptr) noexcept {
        NuMemoryBlock::Release(block_);
        block_ = adopted;
    }

private:
    NuMemoryBlock* block_ = nullptr;
};
