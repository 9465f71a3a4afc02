// Forward and inverse real-FFT drivers of every level. Each level's driver
// runs the same steps with the routines of its own kernel set; the record
// must have been built by that level.

#include "primitives/fft/fft.h"

namespace {

// The work buffer a transform of this record uses: the caller's one from
// its first 32-byte boundary, or one of its own (freed by the destructor).
class WorkBuffer {
public:
    // When workBytes is zero or less, both pointers stay null and Ready still returns true, so
    // Place() may hand null to a kernel that needs no memory. Moving a caller's buffer up to the
    // boundary can skip as many as 31 bytes: an address ending in 0x24 moves to 0x40 and loses 28.
    WorkBuffer(const NuFFTLevelKernels& k, const NuFFTSpec* spec, uint8_t* buffer) : m_kernels(k)
    {
        if (spec->workBytes <= 0)
            return;
        if (buffer) {
            m_place = NuFFTAlign32(buffer);
        } else {
            m_owned = k.allocate(spec->workBytes);
            m_place = m_owned;
        }
    }
    // Only memory from allocate is released. A caller's buffer sets m_place alone and stays the
    // caller's.
    ~WorkBuffer()
    {
        if (m_owned)
            m_kernels.release(m_owned);
    }
    // A copy would hold the same m_owned and release it a second time.
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

    // False when a buffer was needed and could not be allocated.
    bool Ready(const NuFFTSpec* spec) const { return spec->workBytes <= 0 || m_place; }
    void* Place() const { return m_place; }

private:
    const NuFFTLevelKernels& m_kernels;
    void* m_owned = nullptr;
    void* m_place = nullptr;
};

// The order of the tests decides the result: spec is tested before its fields are read, and a
// record of another level gives the mismatch status even if source or destination is null as well.
NuSPStatus Check(int32_t level, const float* source, const float* destination, const NuFFTSpec* spec)
{
    if (!spec)
        return NuSPStsNullPtr;
    if (spec->tag != NuSPContextFFTSpec || spec->level != level)
        return NuSPStsContextMismatch;
    if (!source || !destination)
        return NuSPStsNullPtr;
    return NuSPStsOk;
}

NuSPStatus Forward(int32_t level, const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer)
{
    const NuSPStatus status = Check(level, source, destination, spec);
    if (status != NuSPStsOk)
        return status;
    const NuFFTLevelKernels& k = NuFFTKernelsOfLevel(level);
    const int32_t n = spec->order;
    const bool scaled = spec->scaleForward == 1;
    // Small orders finish here, before any work buffer exists, so they cannot fail for lack of
    // memory. The tables are indexed by n itself, since these kernels do the whole real transform.
    if (n <= k.smallRealMaxOrder) {
        k.small[NuFFTDirForward][scaled ? NuFFTSmallRealScaled : NuFFTSmallReal][n](source, destination,
                                                                                   spec->factor);
        return NuSPStsOk;
    }

    WorkBuffer work(k, spec, buffer);
    if (!work.Ready(spec))
        return NuSPStsMemAllocErr;

    // The N real values are treated as H complex points, even samples as real and odd samples as
    // imaginary parts. Order 10 gives N = 1024 and H = 512. The shift fits int32_t for orders up
    // to 30.
    const int32_t N = int32_t(1) << n;
    const int32_t H = N / 2;
    if (n <= 6) {
        // The index is n - 1 because the complex kernel sees H points: order 6 means 64 reals,
        // hence the 32-point kernel at index 5.
        k.small[NuFFTDirForward][scaled ? NuFFTSmallComplexScaled : NuFFTSmallComplex][n - 1](source, destination,
                                                                                            spec->factor);
    } else if (n <= k.onePassMaxOrder) {
        k.complexForward(source, destination, H, spec->radixTable, spec->bitReverse, work.Place());
        if (scaled)
            k.scale(spec->factor, destination, N);
    } else if (n <= k.directMaxOrder) {
        if (source == destination)
            k.bitReverseInPlace(destination, H, spec->bitReverse);
        else
            k.bitReverseCopy(source, destination, H, spec->bitReverse);
        // The stages expect permuted data, so one of the two reorderings above must come first.
        // The closing 1 asks for interleaved output; the steps below read destination[0] and
        // destination[1] as the real and imaginary part of point 0.
        k.radixForward(destination, H, spec->radixTable, work.Place(), 1);
        if (scaled)
            k.scale(spec->factor, destination, N);
    } else {
        // This path gets the whole record, and no scale call follows it here.
        k.largeForward(spec, source, destination, n - 1, work.Place());
    }

    // Bins 0 and N/2 of a real signal are both real, so they share the first two floats. A complex
    // point 0 of 3 + 2i gives 5 for bin 0 and 1 for bin N/2. Both inputs are saved first because
    // the first store overwrites one of them.
    const float y0 = destination[0];
    const float y1 = destination[1];
    destination[0] = y0 + y1;
    destination[1] = y0 - y1;
    k.postProcess(destination, H, 1, spec->postTable);
    return NuSPStsOk;
}

NuSPStatus Inverse(int32_t level, const float* source, float* destination, const NuFFTSpec* spec, uint8_t* buffer)
{
    const NuSPStatus status = Check(level, source, destination, spec);
    if (status != NuSPStsOk)
        return status;
    const NuFFTLevelKernels& k = NuFFTKernelsOfLevel(level);
    const int32_t n = spec->order;
    const bool scaled = spec->scaleInverse == 1;
    if (n <= k.smallRealMaxOrder) {
        k.small[NuFFTDirInverse][scaled ? NuFFTSmallRealScaled : NuFFTSmallReal][n](source, destination,
                                                                                   spec->factor);
        return NuSPStsOk;
    }

    WorkBuffer work(k, spec, buffer);
    if (!work.Ready(spec))
        return NuSPStsMemAllocErr;

    const int32_t N = int32_t(1) << n;
    const int32_t H = N / 2;
    // Undoes the packing of bins 0 and N/2 up to a factor of two: 5 and 1 become 6 and 4, twice
    // the 3 and 2 they came from. With the gain of H from an unscaled H-point inverse this makes N
    // in all. Reading both values first keeps in-place calls right.
    const float y0 = source[0];
    const float y1 = source[1];
    destination[0] = y0 + y1;
    destination[1] = y0 - y1;
    k.preProcess(source, destination, H, -1, spec->preTable);

    if (n <= 6) {
        k.small[NuFFTDirInverse][scaled ? NuFFTSmallComplexScaled : NuFFTSmallComplex][n - 1](
            destination, destination, spec->factor);
    } else if (n <= k.onePassMaxOrder) {
        // From preProcess on, the transform works in destination alone, so a separate source is
        // left as it was. Kernels such as NuFFTComplexInverseLevel4 run their stages in the work
        // area when both pointers match, so this call depends on Place().
        k.complexInverse(destination, destination, H, spec->radixTable, spec->bitReverse, work.Place());
        if (scaled)
            k.scale(spec->factor, destination, N);
    } else if (n <= k.directMaxOrder) {
        k.bitReverseInPlace(destination, H, spec->bitReverse);
        k.radixInverse(destination, H, spec->radixTable, work.Place(), 1);
        if (scaled)
            k.scale(spec->factor, destination, N);
    } else {
        k.largeInverse(spec, destination, destination, n - 1, work.Place());
    }
    return NuSPStsOk;
}

} // namespace

// L is pasted into the names and also passed to Check, so a function accepts only records of its
// own level. The Entry forms pass data as source and destination, which makes them the in-place
// calls.
#define NU_FFT_DRIVERS(L)                                                                                          \
    NuSPStatus NuFFTForwardRealLevel##L(const float* source, float* destination, const NuFFTSpec* spec,          \
                                        uint8_t* buffer)                                                           \
    {                                                                                                              \
        return Forward(L, source, destination, spec, buffer);                                                      \
    }                                                                                                              \
    NuSPStatus NuFFTInverseRealLevel##L(const float* source, float* destination, const NuFFTSpec* spec,          \
                                        uint8_t* buffer)                                                           \
    {                                                                                                              \
        return Inverse(L, source, destination, spec, buffer);                                                      \
    }                                                                                                              \
    NuSPStatus NuFFTForwardRealEntryLevel##L(float* data, const NuFFTSpec* spec, uint8_t* buffer)                 \
    {                                                                                                              \
        return NuFFTForwardRealLevel##L(data, data, spec, buffer);                                                 \
    }                                                                                                              \
    NuSPStatus NuFFTInverseRealEntryLevel##L(float* data, const NuFFTSpec* spec, uint8_t* buffer)                 \
    {                                                                                                              \
        return NuFFTInverseRealLevel##L(data, data, spec, buffer);                                                 \
    }

NU_FFT_DRIVERS(0)
NU_FFT_DRIVERS(1)
NU_FFT_DRIVERS(2)
NU_FFT_DRIVERS(3)
NU_FFT_DRIVERS(4)
