#pragma once

// Small helpers shared by the codec and text-stream tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory_block.h"
#include "core/string.h"
#include "core/exception.h"
#include "io/stream.h"

namespace nu_text_test {

using Bytes = std::vector<uint8_t>;
using Units = std::u16string;

inline NuString Wide(const Units& units) { return NuString(units.data(), static_cast<int32_t>(units.size())); }

inline Units UnitsOf(const NuString& s) {
    Units u;
    for (int32_t i = 0; i < s.GetLength(); ++i)
        u.push_back(s.GetChar(i));
    return u;
}

// Takes the block's bytes and releases it.
inline Bytes TakeBytes(NuMemoryBlock* block) {
    Bytes bytes(block->GetData(), block->GetData() + block->GetSize());
    NuMemoryBlock::Release(block);
    return bytes;
}

// A block holding a copy of the bytes (the caller releases it).
inline NuMemoryBlockRef BlockOf(const Bytes& bytes) {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return block;
}

// A source that hands out at most `chunk` bytes per read and counts reads;
// optionally it fails with a NuException or -1 once its data is used up.
class ChunkedSource : public NuStream {
public:
    enum class AtEnd { Zero, MinusOne, Throw };

    ChunkedSource(Bytes data, int32_t chunk, AtEnd atEnd = AtEnd::Zero)
        : data_(std::move(data)), chunk_(chunk), atEnd_(atEnd) {}

    int32_t Read(void* buffer, int32_t count) override {
        ++reads;
        if (position_ >= data_.size()) {
            if (atEnd_ == AtEnd::Throw)
                throw NuException(NuString("source failed"), 256);
            return atEnd_ == AtEnd::MinusOne ? -1 : 0;
        }
        size_t n = std::min<size_t>({size_t(count), size_t(chunk_), data_.size() - position_});
        std::memcpy(buffer, data_.data() + position_, n);
        position_ += n;
        return static_cast<int32_t>(n);
    }
    size_t GetConsumed() const { return position_; }

    int reads = 0;

private:
    Bytes data_;
    size_t position_ = 0;
    int32_t chunk_;
    AtEnd atEnd_;
};

// A target that records every write separately.
class RecordingTarget : public NuStream {
public:
    void Write(const void* data, int32_t count) override {
        if (failing)
            throw NuException(NuString("target failed"), 256);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        writes.emplace_back(p, p + count);
    }
    Bytes All() const {
        Bytes all;
        for (const Bytes& w : writes)
            all.insert(all.end(), w.begin(), w.end());
        return all;
    }

    std::vector<Bytes> writes;
    bool failing = false;
};

}  // namespace nu_text_test
