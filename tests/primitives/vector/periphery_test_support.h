#pragma once
// Test drivers for the periphery kernels: every source and destination
// offset within 32 bytes (element steps plus a few that break the element's
// own alignment), lengths 0 to 70 and a few large ones, out of place and in
// place, compared bit for bit with a plain scalar rule and with guard bytes
// around every vector; and memory that can be made read-only, to prove that
// a kernel leaves unchanged data unwritten.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "tests/primitives/vector/signal_test_util.h"

namespace nu_periphery_test {

struct C16 {
    int16_t re, im;
};
struct C32 {
    float re, im;
};
struct C64 {
    double re, im;
};

// The parts of a complex vector, without a member access through a pointer
// that may be misaligned on purpose.
inline const int16_t* Re(const C16* z) { return reinterpret_cast<const int16_t*>(z); }
inline int16_t* Re(C16* z) { return reinterpret_cast<int16_t*>(z); }
inline const float* Re(const C32* z) { return reinterpret_cast<const float*>(z); }
inline float* Re(C32* z) { return reinterpret_cast<float*>(z); }
inline const double* Re(const C64* z) { return reinterpret_cast<const double*>(z); }
inline double* Re(C64* z) { return reinterpret_cast<double*>(z); }

inline std::vector<int32_t> PassLengths()
{
    std::vector<int32_t> v;
    for (int32_t n = 0; n <= 70; ++n)
        v.push_back(n);
    for (int32_t n : {127, 128, 129, 1000, 4099})
        v.push_back(n);
    return v;
}

template <typename E>
std::vector<size_t> PassOffsets()
{
    std::vector<size_t> v;
    for (size_t o = 0; o < 32; o += sizeof(E))
        v.push_back(o);
    for (size_t o : {1u, 2u, 3u, 6u})
        if (o % sizeof(E) != 0)
            v.push_back(o);
    return v;
}

template <typename E>
E LoadE(const uint8_t* p)
{
    E e;
    std::memcpy(&e, p, sizeof e);
    return e;
}

template <typename E>
void StoreE(uint8_t* p, const E& e)
{
    std::memcpy(p, &e, sizeof e);
}

template <typename E>
std::string Hex(const E& e)
{
    std::ostringstream os;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&e);
    for (size_t i = sizeof(E); i-- > 0;)
        os << std::hex << (b[i] >> 4) << (b[i] & 15);
    return os.str();
}

enum class Layout { OutOfPlace, InPlace, Both };

// One run of run(const E* src, E* dst, int32_t n) on n elements of the pool
// from `start`, the source at byte offset so past a 64-byte boundary and the
// destination at doff (in place: the source itself), checked element by
// element against ref and for writes outside the vector.
template <typename E, class Run, class Ref>
::testing::AssertionResult CheckOneRun(const std::vector<E>& pool, size_t start, int32_t n, size_t so,
                                       size_t doff, bool inPlace, Run& run, Ref& ref)
{
    const size_t bytes = sizeof(E) * static_cast<size_t>(n);
    nu_test::GuardedBytes src(bytes, so), dst(bytes, inPlace ? so : doff);
    uint8_t* in = inPlace ? dst.Data() : src.Data();
    std::vector<E> input(n), want(n);
    for (int32_t i = 0; i < n; ++i) {
        input[i] = pool[(start + i) % pool.size()];
        StoreE(in + sizeof(E) * i, input[i]);
        want[i] = ref(input[i]);
    }
    run(reinterpret_cast<const E*>(in), reinterpret_cast<E*>(dst.Data()), n);
    const char* form = inPlace ? "in place" : "out of place";
    if (!dst.GuardsIntact() || !src.GuardsIntact())
        return ::testing::AssertionFailure() << form << ": bytes outside the vector written, n " << n << " src+"
                                             << so << " dst+" << doff;
    for (int32_t i = 0; i < n; ++i) {
        const E got = LoadE<E>(dst.Data() + sizeof(E) * i);
        if (std::memcmp(&got, &want[i], sizeof(E)) != 0)
            return ::testing::AssertionFailure() << form << ": element " << i << " of " << n << " (src+" << so
                                                 << " dst+" << doff << "): input " << Hex(input[i]) << " got "
                                                 << Hex(got) << " want " << Hex(want[i]);
        if (!inPlace && std::memcmp(src.Data() + sizeof(E) * i, &input[i], sizeof(E)) != 0)
            return ::testing::AssertionFailure() << "source changed at " << i << " of " << n;
    }
    return ::testing::AssertionSuccess();
}

// Every length and offset pair out of place, every offset in place. The pool
// is cycled from a start that moves with the run, so each of its values meets
// every lane position, head and tail.
template <typename E, class Run, class Ref>
::testing::AssertionResult CheckElementwise(const std::vector<E>& pool, Run run, Ref ref,
                                            Layout layout = Layout::Both)
{
    const std::vector<size_t> offsets = PassOffsets<E>();
    for (int32_t n : PassLengths()) {
        for (size_t so : offsets) {
            if (layout != Layout::InPlace) {
                for (size_t doff : offsets) {
                    const size_t start = (static_cast<size_t>(n) * 31 + so * 7 + doff) % pool.size();
                    auto r = CheckOneRun(pool, start, n, so, doff, false, run, ref);
                    if (!r)
                        return r;
                }
            }
            if (layout != Layout::OutOfPlace) {
                const size_t start = (static_cast<size_t>(n) * 17 + so * 5) % pool.size();
                auto r = CheckOneRun(pool, start, n, so, so, true, run, ref);
                if (!r)
                    return r;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Pages that can be made read-only: a kernel that writes to them while
// protected faults.
class ReadOnlyPages {
public:
    explicit ReadOnlyPages(size_t bytes);
    ~ReadOnlyPages();
    ReadOnlyPages(const ReadOnlyPages&) = delete;
    ReadOnlyPages& operator=(const ReadOnlyPages&) = delete;

    uint8_t* Data() { return m_data; }
    size_t Size() const { return m_size; }
    void Protect(bool readOnly);

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// Runs kernel(ptr, n) in place on a copy of values at each offset (by default
// every one) and each length up to values.size() with the memory read-only:
// it must write nothing.
template <typename E, class Kernel>
void RunOnReadOnly(const std::vector<E>& values, Kernel kernel, std::vector<size_t> offsets = PassOffsets<E>())
{
    ReadOnlyPages pages(sizeof(E) * values.size() + 64);
    for (size_t off : offsets) {
        for (size_t n = 1; n <= values.size(); ++n) {
            pages.Protect(false);
            uint8_t* p = pages.Data() + off;
            for (size_t i = 0; i < n; ++i)
                StoreE(p + sizeof(E) * i, values[i]);
            pages.Protect(true);
            kernel(reinterpret_cast<E*>(p), static_cast<int32_t>(n));
            pages.Protect(false);
        }
    }
}

} // namespace nu_periphery_test
