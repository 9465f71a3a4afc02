#pragma once

#include <cstdint>
#include <cstring>

#include "io/stream.h"

// Small helpers shared by the stream readers of the audio files.

// Reads up to count bytes in pieces a stream read can take; returns the
// number placed (fewer only at the end of the data).
int64_t NuReadAudioBytes(NuStream& stream, void* buffer, int64_t count);

// Bytes between the position and the end of the stream (0 when past it).
int64_t NuBytesLeft(NuStream& stream);

// Moves forward by an unsigned chunk length, never backward.
void NuSkipForward(NuStream& stream, uint64_t count);

inline bool NuIsChunkId(const uint8_t* bytes, const char* id) noexcept
{
    return std::memcmp(bytes, id, 4) == 0;
}

inline uint32_t NuLoadLE32(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint16_t NuLoadLE16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t NuLoadBE32(const uint8_t* p) noexcept
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint16_t NuLoadBE16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
