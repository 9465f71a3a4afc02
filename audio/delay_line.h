#pragma once

#include <cstdint>

#include "audio/array_queue.h"

// Stretches or squeezes the first `oldLength` floats of x in place to
// `newLength` floats by linear interpolation; x must hold the larger of the
// two. x[0] stays; the last sample moves to the new end.
void NuStretchLinear(float* x, int32_t oldLength, int32_t newLength) noexcept;

namespace NuAudioFilters {

template <typename T>
class Delay;

// A ring delay line. Its length is the ring's count; GetStart() is the
// current position (the oldest sample). A length change stretches the
// content instead of discarding it.
template <>
class Delay<float> : public NuSampleRing {
public:
    // Allocations of at least this many samples are shrunk with the length.
    static constexpr int32_t kShrinkFrom = 1250000;

    Delay() noexcept = default;
    Delay(const Delay& other);
    Delay(Delay&& other) noexcept;
    Delay& operator=(const Delay& other);
    Delay& operator=(Delay&& other) noexcept;
    ~Delay() override;

    int32_t GetLength() const noexcept { return count_; }
    // Sets the length to max(1, n); false when it already was that.
    bool SetLength(int32_t n);
    // In place: each sample is exchanged with the ring sample at the
    // position, which then advances (wrapping at the length). The output is
    // the input delayed by the length. A line without length passes the
    // samples through.
    void Process(float* buffer, int32_t n) noexcept;
    // The same from input into output; both may be the same array (but must
    // not overlap otherwise).
    void Process(const float* input, float* output, int32_t n) noexcept;
    // Sets every delayed sample to 0 (length and position stay).
    void Clear() noexcept;
    // Every sample held now comes out as silence, where it stands; what
    // goes in afterwards comes out as it went in. Writes nothing now, so a
    // line of any length is silenced at once.
    void SilenceHeld() noexcept { silent_ = count_; }
    // The held samples, from the oldest, still to come out as silence.
    int32_t GetSilentCount() const noexcept { return silent_; }

private:
    // Writes the silence still owed into the ring, before its content moves.
    void MakeSilent() noexcept;

    int32_t silent_ = 0;
};

}  // namespace NuAudioFilters
