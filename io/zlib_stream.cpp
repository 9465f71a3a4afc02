/*
 * Runs zlib between a caller and a target stream, in pieces of kPiece bytes on the compressed
 * side. Open sets up one direction; Write and Finish deflate into the target, while Read fetches
 * compressed pieces from it and inflates straight into the caller's buffer. Two members carry the
 * state: Finish drops zlib_ but keeps target_, which is how Close tells a finished writer from an
 * unfinished one.
 */
#include "io/zlib_stream.h"

#include <atomic>

#include <zlib.h>

#include "core/exception.h"
#include "core/string_format.h"

namespace {

std::atomic<int64_t> gInflateLimit{NuZLibStream::kDefaultInflateLimit};

[[noreturn]] void ThrowInvalidContent(int32_t code) {
    throw NuException(NuTranslate("Source compressed stream has invalid content."), code);
}

[[noreturn]] void ThrowNotOpen(bool forWriting) {
    throw NuException(NuTranslate(forWriting ? "ZLIB stream is not open for writing."
                                             : "ZLIB stream is not open for reading."),
                      kNuErrorStream);
}

}  // namespace

NuZLibStream::NuZLibStream() noexcept = default;

NuZLibStream::~NuZLibStream() { Release(); }

// The end function must match the init function Open used, so compressing_ must not change while
// zlib_ is set.
void NuZLibStream::Release() noexcept {
    if (zlib_) {
        if (compressing_)
            deflateEnd(zlib_.get());
        else
            inflateEnd(zlib_.get());
        zlib_.reset();
    }
    target_ = nullptr;
}

int32_t NuZLibStream::QualityToLevel(int32_t quality) noexcept {
    // Quality 100 gives 99 / 10 = 9 and 55 gives 5. The 64-bit subtraction cannot overflow, even
    // for the lowest int32_t.
    const int64_t level = (int64_t(quality) - 1) / 10;
    return level < 0 ? 0 : level > 9 ? 9 : static_cast<int32_t>(level);
}

void NuZLibStream::SetInflateLimit(int64_t bytes) noexcept {
    gInflateLimit.store(bytes < 0 ? 0 : bytes, std::memory_order_relaxed);
}

int64_t NuZLibStream::GetInflateLimit() noexcept { return gInflateLimit.load(std::memory_order_relaxed); }

void NuZLibStream::Open(NuStream* target, bool compress, int32_t quality) {
    Close();
    compressing_ = compress;
    ended_ = false;
    uncompressed_ = 0;
    limit_ = GetInflateLimit();
    if (!target)
        return;

    // Held locally until init has succeeded: after a throw zlib_ is still null, so Release does
    // not end a state that was never set up.
    std::unique_ptr<z_stream_s> zlib(new z_stream_s());
    if (compress) {
        if (deflateInit(zlib.get(), QualityToLevel(quality)) != Z_OK)
            throw NuException(NuTranslate("Could not initialize deflating."), kNuErrorOpen);
    } else {
        if (inflateInit(zlib.get()) != Z_OK)
            throw NuException(NuTranslate("Could not initialize inflating."), kNuErrorOpen);
    }
    zlib_ = std::move(zlib);
    target_ = target;
}

void NuZLibStream::Close() {
    if (!target_)
        return;
    if (compressing_ && zlib_)
        throw NuException(NuTranslate("ZLIB stream has not been terminated."), kNuErrorStream);
    Release();
}

void NuZLibStream::Write(const void* data, int32_t count) {
    if (count <= 0)
        return;
    if (!compressing_ || !zlib_)
        ThrowNotOpen(true);
    z_stream_s& z = *zlib_;
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(count);
    uint8_t* output = buffer_ + kPiece;
    // A completely filled piece means deflate may have more to give, so the loop ends only when
    // room is left over.
    do {
        z.next_out = output;
        z.avail_out = kPiece;
        if (deflate(&z, Z_NO_FLUSH) == Z_STREAM_ERROR)
            ThrowNotOpen(true);
        const int32_t produced = kPiece - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            target_->Write(output, produced);
    } while (z.avail_out == 0);
    uncompressed_ += count;
}

void NuZLibStream::Finish() {
    if (!compressing_ || !zlib_)
        ThrowNotOpen(true);
    z_stream_s& z = *zlib_;
    z.next_in = nullptr;
    z.avail_in = 0;
    uint8_t* output = buffer_ + kPiece;
    int result;
    do {
        z.next_out = output;
        z.avail_out = kPiece;
        result = deflate(&z, Z_FINISH);
        if (result == Z_STREAM_ERROR)
            ThrowNotOpen(true);
        const int32_t produced = kPiece - static_cast<int32_t>(z.avail_out);
        if (produced > 0)
            target_->Write(output, produced);
    } while (z.avail_out == 0 && result != Z_STREAM_END);
    // target_ stays set, so Flush still works and Close succeeds, while a second Finish or a later
    // Write throws.
    deflateEnd(&z);
    zlib_.reset();
}

int32_t NuZLibStream::Read(void* buffer, int32_t count) {
    if (count <= 0)
        return 0;
    if (compressing_ || !target_)
        ThrowNotOpen(false);
    if (ended_)
        return 0;
    z_stream_s& z = *zlib_;
    // Inflate at most one byte past the ceiling: enough to tell that it was passed.
    int32_t wanted = count;
    // With a limit of 100 and 90 bytes delivered, a read of 50 asks for 11. An eleventh byte makes
    // the total 101 and throws; data ending at exactly 100 passes.
    if (limit_ - uncompressed_ < int64_t(wanted))
        wanted = static_cast<int32_t>(limit_ - uncompressed_ + 1);
    z.next_out = static_cast<Bytef*>(buffer);
    z.avail_out = static_cast<uInt>(wanted);
    do {
        // Input left over from an earlier Read is used up before the source is asked again.
        if (z.avail_in == 0) {
            const int32_t n = target_->Read(buffer_, kPiece);
            if (n < 1)
                ThrowInvalidContent(kNuErrorGeneral);  // cut before the end marker
            z.next_in = buffer_;
            z.avail_in = static_cast<uInt>(n);
        }
        const int result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        // Z_BUF_ERROR only means that no progress was possible with the input at hand; the next
        // round can fetch more.
        if (result != Z_OK && result != Z_BUF_ERROR)
            ThrowInvalidContent(kNuErrorStream);
    } while (z.avail_out > 0);

    const int32_t produced = wanted - static_cast<int32_t>(z.avail_out);
    uncompressed_ += produced;
    if (uncompressed_ > limit_) {
        NuStringFormat format(NuTranslate("Decompressed data is larger than the limit of {0} bytes."));
        format.AddInteger(limit_);
        throw NuException(format.ToString(), kNuErrorStream);
    }
    return produced;
}

NuStream* NuZLibStream::GetSubstream() { return target_; }

// Close does not reset the count; the next Open does.
int64_t NuZLibStream::GetPosition() { return uncompressed_; }

NuStream& NuZLibStream::Target() {
    if (!target_)
        ThrowNotOpen(compressing_);
    return *target_;
}

void NuZLibStream::Flush() { Target().Flush(); }

bool NuZLibStream::IsEndOfStream() { return Target().IsEndOfStream(); }
