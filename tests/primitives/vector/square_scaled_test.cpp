/*
 * Checks the scaled integer squaring functions against an exact 64-bit model: square, multiply by
 * 2^-s, round half to even, saturate to the output type. ScaleExact does the scaling and rounding,
 * and the Rule functions square their input before it and saturate after it. One test runs whole
 * input ranges over a wide span of scale factors on a contiguous vector, and a second passes
 * smaller pools and selected factors to CheckElementwise. The last compares with literal results,
 * which do not depend on the model.
 */
#include "primitives/vector/square_scaled.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// q times 2^-s, rounded half to even, as an exact integer (|q| < 2^33);
// results beyond any 16-bit range come back as +-2^40.
int64_t ScaleExact(int64_t q, int32_t s)
{
    // Zero has to leave here: the large left shift below picks its sign with q > 0 and would turn
    // 0 into -2^40, which a signed result saturates to -32768.
    if (s == 0 || q == 0)
        return q;
    if (s < 0) {
        // Widening before the negation matters for kMin, whose negative does not fit in 32 bits.
        const int64_t k = -int64_t(s);
        // A nonzero q shifted by more than 20 is at least 2^21 in magnitude, beyond every output
        // range, so the exact value no longer matters. Up to 20 the product stays below 2^53.
        if (k > 20)
            return q > 0 ? (int64_t(1) << 40) : -(int64_t(1) << 40);
        return q * (int64_t(1) << k);
    }
    // This also keeps the shift below within the width of int64_t for factors such as kMax.
    if (s >= 40)
        return 0; // |q| / 2^s below one half
    const int64_t unit = int64_t(1) << s;
    // Division truncates toward zero, so negatives are rounded away from it by hand to get the
    // floor. That leaves r in [0, unit). For q = -5, s = 1: k = -3, r = 1 equals half, and k is
    // odd, so it becomes -2, the even neighbour of -2.5.
    int64_t k = q >= 0 ? q / unit : -((-q + unit - 1) / unit); // floor
    const int64_t r = q - k * unit, half = unit / 2;
    if (r > half || (r == half && (k & 1)))
        ++k;
    return k;
}

int64_t Saturate(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

uint8_t Rule8u(uint8_t x, int32_t s) { return uint8_t(Saturate(ScaleExact(int64_t(x) * x, s), 0, 255)); }
int16_t Rule16s(int16_t x, int32_t s) { return int16_t(Saturate(ScaleExact(int64_t(x) * x, s), 0, 32767)); }
uint16_t Rule16u(uint16_t x, int32_t s) { return uint16_t(Saturate(ScaleExact(int64_t(x) * x, s), 0, 65535)); }
C16 Rule16sc(C16 z, int32_t s)
{
    // Both parts need 64 bits: for (-32768, -32768) the imaginary part is 2^31, one more than
    // int32_t holds.
    const int64_t re = int64_t(z.re) * z.re - int64_t(z.im) * z.im, im = 2 * int64_t(z.re) * z.im;
    return {int16_t(Saturate(ScaleExact(re, s), -32768, 32767)), int16_t(Saturate(ScaleExact(im, s), -32768, 32767))};
}

std::vector<int32_t> AllScales()
{
    std::vector<int32_t> v;
    // The range runs past the factors where results settle at zero or at the limits, and the extra
    // values reach both ends of int32_t.
    for (int32_t s = -40; s <= 70; ++s)
        v.push_back(s);
    for (int32_t s : {kMin, kMin + 1, -1000, 1000, kMax - 1, kMax})
        v.push_back(s);
    return v;
}

std::vector<C16> ComplexValues()
{
    std::vector<C16> v = {{0, 0},     {1, 1},      {3, 4},   {-3, 4},         {3, 1},        {-32768, -32768},
                          {-32768, 0}, {0, -32768}, {32767, 32767}, {-32768, 32767}, {-32768, -32767}, {1, 0},
                          {0, 1},     {-1, 1},     {181, 181}, {255, 256}};
    uint32_t r = 12345;
    for (int i = 0; i < 4000; ++i) {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        // The two shifts add up to 15, so a strongly reduced real part comes with a nearly
        // full-size imaginary part and the reverse.
        const int shift = (r >> 28) & 15; // magnitudes of every size
        v.push_back({int16_t(int16_t(r) >> shift), int16_t(int16_t(r >> 16) >> (15 - shift))});
    }
    return v;
}

// Every input value at every scale factor, on one contiguous vector.
TEST(SquareScaled, EveryValueAndScaleMatchesTheResultRule)
{
    std::vector<uint8_t> in8(256), out8(256);
    for (int i = 0; i < 256; ++i)
        in8[i] = uint8_t(i);
    std::vector<int16_t> in16s(65536), out16s(65536);
    std::vector<uint16_t> in16u(65536), out16u(65536);
    for (int i = 0; i < 65536; ++i) {
        in16s[i] = int16_t(i - 32768);
        in16u[i] = uint16_t(i);
    }
    const std::vector<C16> inc = ComplexValues();
    std::vector<C16> outc(inc.size());
    for (int32_t s : AllScales()) {
        NuVectorSquare8uScaled(in8.data(), out8.data(), 256, s);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(out8[i], Rule8u(in8[i], s)) << "8u x " << i << " s " << s;
        NuVectorSquare16sScaled(in16s.data(), out16s.data(), 65536, s);
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(out16s[i], Rule16s(in16s[i], s)) << "16s x " << in16s[i] << " s " << s;
        NuVectorSquare16uScaled(in16u.data(), out16u.data(), 65536, s);
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(out16u[i], Rule16u(in16u[i], s)) << "16u x " << i << " s " << s;
        // The function takes interleaved parts, but its length counts complex elements.
        NuVectorSquare16scScaled(&inc[0].re, &outc[0].re, int32_t(inc.size()), s);
        for (size_t i = 0; i < inc.size(); ++i) {
            const C16 want = Rule16sc(inc[i], s);
            ASSERT_TRUE(outc[i].re == want.re && outc[i].im == want.im)
                << "16sc (" << inc[i].re << ", " << inc[i].im << ") s " << s << " got (" << outc[i].re << ", "
                << outc[i].im << ") want (" << want.re << ", " << want.im << ")";
        }
    }
}

// One scale factor of every computation path, at every alignment and
// length, out of place and in place.
TEST(SquareScaled, EveryPathAtEveryAlignment)
{
    const std::vector<uint8_t> p8 = {0, 1, 2, 3, 4, 12, 15, 16, 17, 181, 182, 221, 222, 254, 255, 8, 7};
    // The factors include both sides of turning points: at 16, 181 gives 32761 / 65536, which
    // rounds to 0, and 182 gives 33124 / 65536, which rounds to 1. At -9 every nonzero input
    // saturates.
    for (int32_t s : {0, 2, 5, 12, 16, 20, -3, -7, -9}) {
        EXPECT_TRUE(CheckElementwise<uint8_t>(
            p8, [&](const uint8_t* a, uint8_t* b, int32_t n) { NuVectorSquare8uScaled(a, b, n, s); },
            [&](uint8_t x) { return Rule8u(x, s); }))
            << "8u s " << s;
    }
    const std::vector<int16_t> p16s = {0, 1, -1, 3, -3, 181, -182, 32767, -32768, 1000, -1000, 46, 255, -256};
    for (int32_t s : {0, 1, 2, 7, 30, 31, 40, -1, -15, -16, kMin}) {
        EXPECT_TRUE(CheckElementwise<int16_t>(
            p16s, [&](const int16_t* a, int16_t* b, int32_t n) { NuVectorSquare16sScaled(a, b, n, s); },
            [&](int16_t x) { return Rule16s(x, s); }))
            << "16s s " << s;
    }
    const std::vector<uint16_t> p16u = {0, 1, 181, 182, 255, 256, 46340, 46341, 65535, 65534, 61303, 61304, 512, 767};
    for (int32_t s : {0, 2, 9, 16, 17, 22, 23, 32, 33, -1, -4, -16}) {
        EXPECT_TRUE(CheckElementwise<uint16_t>(
            p16u, [&](const uint16_t* a, uint16_t* b, int32_t n) { NuVectorSquare16uScaled(a, b, n, s); },
            [&](uint16_t x) { return Rule16u(x, s); }))
            << "16u s " << s;
    }
    std::vector<C16> pc = ComplexValues();
    // Keeps the 16 hand-picked values and the first 7 generated ones.
    pc.resize(23);
    for (int32_t s : {0, 1, 2, 9, 31, 32, -1, -9, -17}) {
        EXPECT_TRUE(CheckElementwise<C16>(
            pc, [&](const C16* a, C16* b, int32_t n) { NuVectorSquare16scScaled(Re(a), Re(b), n, s); },
            [&](C16 z) { return Rule16sc(z, s); }))
            << "16sc s " << s;
    }
}

TEST(SquareScaled, ExamplesOfTheRoundingAndSaturation)
{
    struct U8 {
        int32_t s;
        uint8_t x, want;
    };
    // Ties show the even rule: 4 at s = 5 is 16 / 32 = 0.5 and gives 0, and 12 is 144 / 32 = 4.5
    // and gives 4.
    const U8 u8[] = {{0, 15, 225}, {0, 16, 255}, {0, 255, 255}, {4, 3, 1},     {4, 2, 0},   {5, 4, 0},
                     {5, 12, 4},   {10, 255, 64}, {16, 181, 0}, {16, 182, 1},   {-7, 1, 128}, {-7, 2, 255},
                     {kMin, 1, 255}, {kMin, 0, 0}};
    for (const U8& c : u8) {
        uint8_t out;
        NuVectorSquare8uScaled(&c.x, &out, 1, c.s);
        // Without the cast, a uint8_t would print as a character.
        EXPECT_EQ(out, c.want) << "8u " << int(c.x) << " s " << c.s;
    }
    struct S16 {
        int32_t s;
        int16_t x, want;
    };
    const S16 s16[] = {{0, -32768, 32767}, {1, 3, 4}, {30, -32768, 1}, {31, -32768, 0}, {-15, 1, 32767}, {-15, 0, 0}};
    for (const S16& c : s16) {
        int16_t out;
        NuVectorSquare16sScaled(&c.x, &out, 1, c.s);
        EXPECT_EQ(out, c.want) << "16s " << c.x << " s " << c.s;
    }
    struct U16 {
        int32_t s;
        uint16_t x, want;
    };
    const U16 u16[] = {{0, 255, 65025}, {0, 256, 65535}, {16, 256, 1},    {16, 255, 1},     {32, 46340, 0},
                       {32, 46341, 1},  {33, 65535, 0},  {-1, 181, 65522}, {-1, 182, 65535}};
    for (const U16& c : u16) {
        uint16_t out;
        NuVectorSquare16uScaled(&c.x, &out, 1, c.s);
        EXPECT_EQ(out, c.want) << "16u " << c.x << " s " << c.s;
    }
    struct SC {
        int32_t s;
        C16 x, want;
    };
    // For (3, 1) at s = 2 the real part is 8 / 4 = 2 and the imaginary part 6 / 4 = 1.5, a tie
    // that goes up to 2.
    const SC sc[] = {{0, {3, 4}, {-7, 24}}, {0, {-32768, -32768}, {0, 32767}}, {1, {1, 1}, {0, 1}},
                     {2, {1, 1}, {0, 0}},   {2, {3, 1}, {2, 2}},              {31, {-32768, -32768}, {0, 1}},
                     {32, {-32768, 5}, {0, 0}}, {kMax, {7, 7}, {0, 0}},        {-17, {-32768, -32767}, {32767, 32767}},
                     // 2*re*im = 2^31 here: doubled once more it still saturates upwards.
                     {-1, {-32768, -32768}, {0, 32767}}};
    for (const SC& c : sc) {
        C16 out;
        NuVectorSquare16scScaled(&c.x.re, &out.re, 1, c.s);
        EXPECT_EQ(out.re, c.want.re) << "16sc s " << c.s;
        EXPECT_EQ(out.im, c.want.im) << "16sc s " << c.s;
    }
}

} // namespace
