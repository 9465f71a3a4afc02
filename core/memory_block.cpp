#include "core/memory_block.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/exception.h"

NuByteBuffer::~NuByteBuffer() { Free(); }

void NuByteBuffer::Free() noexcept {
    if (!IsBorrowed())
        std::free(data_);
    data_ = nullptr;
    size_ = 0;
    flags_ = 0;
}

void NuByteBuffer::Assign(const void* data, uint32_t size) {
    if (size == 0) {
        Free();
        return;
    }
    // Build the copy first so the source may be this buffer's own bytes.
    void* copy = std::malloc(size);
    if (!copy)
        NuThrowOutOfMemory();
    std::memcpy(copy, data, size);
    Free();
    data_ = static_cast<uint8_t*>(copy);
    size_ = size;
}

void NuByteBuffer::Borrow(const void* data, uint32_t size) noexcept {
    Free();
    data_ = static_cast<uint8_t*>(const_cast<void*>(data));
    size_ = size;
    flags_ = kBorrowed;
}

void NuByteBuffer::Adopt(void* data, uint32_t size) noexcept {
    Free();
    data_ = static_cast<uint8_t*>(data);
    size_ = data ? size : 0;
}

void NuByteBuffer::Resize(uint32_t size) {
    if (size == 0) {
        Free();
        return;
    }
    if (IsBorrowed()) {
        void* copy = std::malloc(size);
        if (!copy)
            NuThrowOutOfMemory();
        if (data_)
            std::memcpy(copy, data_, size < size_ ? size : size_);
        data_ = static_cast<uint8_t*>(copy);
        size_ = size;
        flags_ = 0;
        return;
    }
    void* grown = std::realloc(data_, size);
    if (!grown)
        NuThrowOutOfMemory();
    data_ = static_cast<uint8_t*>(grown);
    size_ = size;
}

NuMemoryBlock* NuMemoryBlock::Create() {
    NuMemoryBlock* block = new (std::nothrow) NuMemoryBlock();
    if (!block)
        NuThrowOutOfMemory();
    return block;
}

NuMemoryBlock* NuMemoryBlock::AddReference() noexcept {
    references_.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void NuMemoryBlock::Release(NuMemoryBlock*& holder) noexcept {
    NuMemoryBlock* block = holder;
    holder = nullptr;
    if (!block)
        return;
    // A count that would drop below 1 ends the block.
    if (block->references_.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        delete block;
}
