/*
 * Reads and skips stream data by 64-bit lengths, cutting reads into 32-bit pieces and holding
 * skips to the bytes that are left.
 */
#include "audio/reader_support.h"

int64_t NuReadAudioBytes(NuStream& stream, void* buffer, int64_t count)
{
    constexpr int64_t kPiece = int64_t(1) << 30;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // A count of 3 GiB goes out as three reads of 2^30 bytes, each within int32_t.
        const int32_t want = static_cast<int32_t>(count - done < kPiece ? count - done : kPiece);
        const int32_t got = stream.Read(out + done, want);
        if (got <= 0)
            break;
        done += got;
        if (got < want)
            break;
    }
    return done;
}

int64_t NuBytesLeft(NuStream& stream)
{
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return left > 0 ? left : 0;
}

void NuSkipForward(NuStream& stream, uint64_t count)
{
    // A skip past the end stops at the end, where the next read finds nothing.
    const int64_t left = NuBytesLeft(stream);
    // Compared as unsigned, so a count above 2^63 cannot turn into a negative offset.
    const uint64_t move = count > uint64_t(left) ? uint64_t(left) : count;
    if (move > 0)
        stream.Seek(static_cast<int64_t>(move), NuStream::kSeekCurrent);
}
