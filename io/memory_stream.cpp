#include "io/memory_stream.h"

#include <cstring>

#include "core/exception.h"

namespace {

[[noreturn]] void ThrowTooLarge(int32_t code) {
    throw NuException(NuTranslate("Memory stream cannot hold more than 1 GiB."), code);
}

}  // namespace

NuMemoryStream::NuMemoryStream() : block_(NuMemoryBlock::Create()) {}

NuMemoryStream::~NuMemoryStream() { NuMemoryBlock::Release(block_); }

void NuMemoryStream::SetBlock(NuMemoryBlock* adopted, int32_t length) noexcept {
    NuMemoryBlock::Release(block_);
    block_ = adopted;
    length_ = length;
    position_ = 0;
}

void NuMemoryStream::Clear() { SetBlock(NuMemoryBlock::Create(), 0); }

void NuMemoryStream::AttachData(const void* data, int32_t size) {
    if (size < 0)
        throw NuException(NuTranslate("Invalid memory stream size."), kNuErrorInvalidArgument);
    if (size > kMaxSize)
        ThrowTooLarge(kNuErrorInvalidArgument);
    NuMemoryBlock* block = NuMemoryBlock::Create();
    block->GetBuffer().Borrow(size > 0 ? data : nullptr, static_cast<uint32_t>(size));
    SetBlock(block, size);
}

void NuMemoryStream::AttachBlock(NuMemoryBlock* block) {
    if (!block) {
        Clear();
        return;
    }
    if (block->GetSize() > kMaxSize)
        ThrowTooLarge(kNuErrorInvalidArgument);
    // Count the new reference first: the block may be our own.
    block->AddReference();
    SetBlock(block, static_cast<int32_t>(block->GetSize()));
}

NuMemoryBlock* NuMemoryStream::GetBlock() const noexcept { return block_->AddReference(); }

void NuMemoryStream::MakePrivate() {
    const NuByteBuffer& current = block_->GetBuffer();
    if (block_->GetReferenceCount() <= 1 && !current.IsBorrowed())
        return;
    // Build the copy before letting go of the shared block.
    NuMemoryBlockRef copy(NuMemoryBlock::Create());
    copy->GetBuffer().Assign(current.GetData(), current.GetSize());
    NuMemoryBlock::Release(block_);
    block_ = copy.Detach();
}

void NuMemoryStream::Compact() {
    if (length_ <= 0) {
        Clear();
        return;
    }
    if (block_->GetSize() == static_cast<uint32_t>(length_))
        return;
    MakePrivate();
    block_->GetBuffer().Resize(static_cast<uint32_t>(length_));
}

int64_t NuMemoryStream::GrowCapacity(int64_t capacity, int64_t required) {
    if (required > kMaxSize)
        ThrowTooLarge(kNuErrorStream);
    if (required <= capacity)
        return capacity;
    if (capacity <= 0)
        return required;
    while (capacity < required)
        capacity *= 2;
    return capacity < kMaxSize ? capacity : kMaxSize;
}

void NuMemoryStream::Write(const void* data, int32_t count) {
    if (count <= 0)
        return;
    int64_t required = int64_t(position_) + count;
    if (required < length_)
        required = length_;
    // Checked before anything changes, so a refused write leaves the stream as it was.
    const int64_t capacity = GrowCapacity(block_->GetSize(), required);
    MakePrivate();
    if (capacity > block_->GetSize())
        block_->GetBuffer().Resize(static_cast<uint32_t>(capacity));
    std::memmove(block_->GetData() + position_, data, static_cast<size_t>(count));
    position_ += count;
    if (position_ > length_)
        length_ = position_;
}

int32_t NuMemoryStream::Read(void* buffer, int32_t count) {
    if (count <= 0)
        return 0;
    int32_t n = count;
    if (int64_t(position_) + count > length_)
        n = length_ - position_;
    if (n <= 0)
        return 0;
    std::memcpy(buffer, block_->GetData() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int32_t NuMemoryStream::ReadLine(char* buffer, int32_t size) {
    if (size < 1)
        return kLineBufferFull;
    int32_t stored = 0;
    if (position_ >= length_) {
        buffer[0] = 0;
        return kLineEndOfStream;
    }
    const uint8_t* data = block_->GetData();
    while (position_ < length_) {
        if (stored >= size - 1) {
            buffer[stored] = 0;
            return kLineBufferFull;
        }
        const uint8_t byte = data[position_++];
        if (byte == '\n')
            break;
        if (byte == '\r')
            continue;
        buffer[stored++] = static_cast<char>(byte);
        if (stored == size - 1 && position_ < length_) {
            buffer[stored] = 0;
            return kLineBufferFull;
        }
    }
    buffer[stored] = 0;
    return kLineRead;
}

void NuMemoryStream::Seek(int64_t offset, int32_t origin) {
    // Positions stay below 2^31, so clamping the offset first keeps the sum exact.
    const int64_t kLimit = int64_t(1) << 40;
    if (offset > kLimit)
        offset = kLimit;
    if (offset < -kLimit)
        offset = -kLimit;
    int64_t position;
    switch (origin) {
    case kSeekBegin:
        position = offset;
        break;
    case kSeekCurrent:
        position = position_ + offset;
        break;
    case kSeekEnd:
        position = length_ + offset;
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    if (position < 0)
        position = 0;
    if (position > length_)
        position = length_;
    position_ = static_cast<int32_t>(position);
}

uint8_t* NuMemoryStream::GetCurrentData() { return block_->GetData() + position_; }
