#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/exception.h"
#include "core/string.h"
#include "io/stream.h"

// Runs body and checks that it throws NuException with this message and code
// and an empty context.
template <typename F>
::testing::AssertionResult ThrowsNu(F&& body, const std::string& message, int32_t code) {
    try {
        body();
    } catch (const NuException& e) {
        const std::string got = NuToStdString(e.GetMessageText());
        if (got != message || e.GetCode() != code || !e.GetContext().IsEmpty())
            return ::testing::AssertionFailure()
                   << "threw \"" << got << "\" code " << e.GetCode() << " context \""
                   << NuToStdString(e.GetContext()) << "\"";
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "threw something else";
    }
    return ::testing::AssertionFailure() << "did not throw";
}

// A stream that implements only Read, GetPosition and GetSize over fixed
// bytes, so every other operation is the base's. Reads deliver at most
// chunk bytes each.
class ByteSource : public NuStream {
public:
    explicit ByteSource(std::string bytes, int32_t chunk = 1 << 30)
        : bytes_(std::move(bytes)), chunk_(chunk) {}

    int32_t Read(void* buffer, int32_t count) override {
        ++reads;
        const int64_t left = static_cast<int64_t>(bytes_.size()) - position_;
        const int32_t n = static_cast<int32_t>(std::min<int64_t>({int64_t(count), left, int64_t(chunk_)}));
        if (n <= 0)
            return 0;
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += n;
        return n;
    }
    int64_t GetPosition() override { return position_; }
    int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }

    int reads = 0;

private:
    std::string bytes_;
    int32_t chunk_;
    int64_t position_ = 0;
};

// A stream that implements only Write, recording the bytes and the calls.
class ByteSink : public NuStream {
public:
    void Write(const void* data, int32_t count) override {
        writes.push_back(count);
        if (count > 0)
            bytes.append(static_cast<const char*>(data), static_cast<size_t>(count));
    }

    std::string bytes;
    std::vector<int32_t> writes;
};
