/*
 * Checks a block processor that hands each block to ProcessBlock with a front and a back margin
 * and overlaps the resulting pieces. A margin holds zeros or earlier input, and the last front +
 * back samples of a piece wait in a tail for the next block. One subclass records its pieces to
 * show what was handed over; another smears them, and a plain model of the same steps gives the
 * expected bits. Tail and history link the blocks, so results depend on the order of the calls and
 * on the margins staying the same.
 */
#include "audio/overlap_add.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/exception.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

// Records every piece it is given and leaves it unchanged.
class RecordingOverlapAdd : public NuAudioOverlapAdd {
public:
    int calls = 0;
    std::vector<float> lastPiece;

protected:
    void ProcessBlock(float* samples, int32_t length) override {
        ++calls;
        // Copied, because the pointer leads into working memory that belongs to the processor and
        // is only good during the call.
        lastPiece.assign(samples, samples + length);
    }
};

// A block operation that spreads every sample over the whole piece, so the
// margins matter: a forward and a backward one-pole pass and a ramp gain.
void Smear(float* x, int32_t length) {
    // For a piece of 1, 0 the forward pass gives 1, 0.6 and the backward pass 1.18, 0.6; the ramp
    // of 1 and 1.5 then makes it 1.18, 0.9. The ramp depends on place and length, so a sample put
    // at the wrong offset changes its value.
    float state = 0.0f;
    for (int32_t i = 0; i < length; ++i) {
        state = 0.6f * state + x[i];
        x[i] = state;
    }
    // The backward pass starts from zero again; otherwise the end of the forward pass would leak
    // into the last sample.
    state = 0.0f;
    for (int32_t i = length - 1; i >= 0; --i) {
        state = 0.3f * state + x[i];
        x[i] = state * (1.0f + static_cast<float>(i) / static_cast<float>(length));
    }
}

// Calls the same function as the model, so the two can be compared bit by bit without any
// tolerance.
class SmearingOverlapAdd : public NuAudioOverlapAdd {
protected:
    void ProcessBlock(float* samples, int32_t length) override { Smear(samples, length); }
};

// The steps of the processor written out plainly.
struct Model {
    // A margin that is not padded with zeros is filled from history. The add flags choose whether
    // the tail and the new piece are summed where they overlap or only one of them is played.
    int32_t front = 0, back = 0;
    bool padFront = true, padBack = true, addFront = true, addBack = true;
    // The tail holds processed samples from the end of the last piece, while the history holds
    // unprocessed input.
    std::vector<float> tail, history;

    std::vector<float> Process(const std::vector<float>& in) {
        const int32_t n = static_cast<int32_t>(in.size());
        const int32_t L = front + back;
        std::vector<float> out(in.size(), 0.0f);
        // Returns before tail and history are touched, so a block that is too short plays as
        // silence and the next one continues as if it had never come.
        if (n < L)
            return out;
        if (static_cast<int32_t>(tail.size()) != L)
            tail.assign(L, 0.0f);
        // Only margins without padding need old input: front 16 and back 64 give 80 with both pads
        // off, 16 with only the front pad off.
        const int32_t H = (padFront ? 0 : front) + (padBack ? 0 : back);
        if (static_cast<int32_t>(history.size()) != H)
            history.assign(H, 0.0f);
        std::vector<float> work;
        if (padFront)
            work.assign(front, 0.0f);
        // History goes before the block even when it stands in for the back margin. The piece then
        // ends with the newest input, and its length is L + n in every case.
        work.insert(work.end(), history.begin(), history.end());
        work.insert(work.end(), in.begin(), in.end());
        if (padBack)
            work.insert(work.end(), back, 0.0f);
        EXPECT_EQ(static_cast<int32_t>(work.size()), L + n);
        Smear(work.data(), L + n);
        // Reaching back H samples stays inside the block, since H is at most L and n is at least L
        // here.
        if (H > 0)
            history.assign(in.end() - H, in.end());
        for (int32_t i = 0; i < n; ++i) {
            // Without addFront the front part plays the tail alone, while without addBack the back
            // part plays the new piece alone. Past L no tail is left to add.
            if (i < front)
                out[i] = addFront ? tail[i] + work[i] : tail[i];
            else if (i < L)
                out[i] = addBack ? tail[i] + work[i] : work[i];
            else
                out[i] = work[i];
        }
        // These L samples lie beyond the n just played and line up with the first L of the next
        // piece.
        tail.assign(work.begin() + n, work.begin() + n + L);
        return out;
    }
};

// The seed fixes the values, so two processors given the same seed and length see the same input.
std::vector<float> Noise(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = value(random);
    return x;
}

// Comparing bytes lets a NaN match itself and tells 0 from -0. The test for n == 0 comes first
// because the data pointer of an empty vector may be null, which memcmp must not be given.
bool SameBits(const float* a, const float* b, size_t n) { return n == 0 || std::memcmp(a, b, n * sizeof(float)) == 0; }

class OverlapAddTest : public NuSSEFlagTest {};

TEST_P(OverlapAddTest, WithoutMarginsEachBlockIsProcessedAndPassedThrough) {
    RecordingOverlapAdd processor;
    const std::vector<float> input = Noise(1000, 1);
    std::vector<float> output(input.size());
    size_t at = 0;
    // The sizes add up to the 1000 input samples. The empty block counts as a call too, hence the
    // 5 below.
    for (int32_t n : {0, 1, 37, 256, 706}) {
        processor.Process(output.data() + at, input.data() + at, n);
        ASSERT_EQ(processor.lastPiece.size(), static_cast<size_t>(n));
        EXPECT_TRUE(SameBits(processor.lastPiece.data(), input.data() + at, n));
        at += n;
    }
    EXPECT_EQ(processor.calls, 5);
    EXPECT_TRUE(SameBits(output.data(), input.data(), input.size()));
}

TEST_P(OverlapAddTest, IdentityWithDefaultsDelaysByFront) {
    struct Case {
        int32_t front, back;
    };
    for (const Case c : {Case{1, 0}, Case{7, 5}, Case{64, 64}, Case{300, 3}, Case{0, 16}}) {
        RecordingOverlapAdd processor;
        processor.SetFront(c.front);
        processor.SetBack(c.back);
        const int32_t L = c.front + c.back;
        const std::vector<float> input = Noise(20000, 2);
        std::vector<float> output(input.size());
        std::mt19937 random(c.front * 31 + c.back);
        std::uniform_int_distribution<int32_t> extra(0, 900);
        size_t at = 0;
        while (at < input.size()) {
            // At least L, since a shorter block would be silenced and break the delayed copy.
            int32_t n = L + extra(random);
            n = static_cast<int32_t>(std::min<size_t>(n, input.size() - at));
            // The remainder at the end may be too short to process; the comparison then stops at
            // the samples really played.
            if (n < L)
                break;
            processor.Process(output.data() + at, input.data() + at, n);
            at += n;
        }
        for (size_t i = 0; i < at; ++i) {
            // Where pieces overlap, one side is padding and adds 0, so the delayed samples come
            // back exactly. With front 0 nothing is delayed, whatever the back margin.
            const float expected = i < static_cast<size_t>(c.front) ? 0.0f : input[i - c.front];
            ASSERT_EQ(output[i], expected) << "front " << c.front << " back " << c.back << " at " << i;
        }
    }
}

TEST_P(OverlapAddTest, EveryFlagCombinationMatchesThePlainSteps) {
    struct Margins {
        int32_t front, back;
    };
    for (const Margins m : {Margins{0, 5}, Margins{7, 0}, Margins{13, 6}, Margins{32, 32}}) {
        for (int flags = 0; flags < 16; ++flags) {
            SmearingOverlapAdd processor;
            Model model;
            processor.SetFront(m.front);
            processor.SetBack(m.back);
            model.front = m.front;
            model.back = m.back;
            // Each bit of the counter drives one flag, so 0 to 15 covers all sixteen combinations.
            processor.padFront = model.padFront = (flags & 1) != 0;
            processor.padBack = model.padBack = (flags & 2) != 0;
            processor.addFront = model.addFront = (flags & 4) != 0;
            processor.addBack = model.addBack = (flags & 8) != 0;
            std::mt19937 random(flags * 7 + m.front);
            std::uniform_int_distribution<int32_t> size(0, 200);
            for (int block = 0; block < 40; ++block) {
                // Some blocks come shorter than the margins.
                const int32_t n = size(random);
                const std::vector<float> input = Noise(n, block + 100 * flags);
                // The fill value lies far from the expected output, so samples that the processor
                // failed to write would show.
                std::vector<float> output(n, 99.0f);
                processor.Process(output.data(), input.data(), n);
                const std::vector<float> expected = model.Process(input);
                ASSERT_TRUE(SameBits(output.data(), expected.data(), n))
                    << "flags " << flags << " front " << m.front << " back " << m.back << " block " << block;
            }
        }
    }
}

TEST_P(OverlapAddTest, BlockShorterThanTheMarginsIsSilentAndChangesNothing) {
    RecordingOverlapAdd skipping;
    RecordingOverlapAdd straight;
    for (RecordingOverlapAdd* p : {&skipping, &straight}) {
        p->SetFront(10);
        p->SetBack(6);
        // With the front taken from history, a short block that slipped into it would change the
        // next piece.
        p->padFront = false;
    }
    // The margins add up to 16, so the 15 samples of b fall short by just one.
    const std::vector<float> a = Noise(100, 3), b = Noise(15, 4), c = Noise(100, 5);
    std::vector<float> out1(100), out2(100), shortOut(15, 5.0f);
    skipping.Process(out1.data(), a.data(), 100);
    straight.Process(out2.data(), a.data(), 100);
    const int callsBefore = skipping.calls;
    skipping.Process(shortOut.data(), b.data(), 15);
    EXPECT_EQ(skipping.calls, callsBefore);
    for (float v : shortOut)
        EXPECT_EQ(v, 0.0f);
    skipping.Process(out1.data(), c.data(), 100);
    straight.Process(out2.data(), c.data(), 100);
    // Both processors saw a and then c; only one saw b in between, and the equal bits show that it
    // left no trace.
    EXPECT_TRUE(SameBits(out1.data(), out2.data(), 100));
}

TEST_P(OverlapAddTest, ChangingBackFrom0To64ClearsTailAndHistory) {
    SmearingOverlapAdd changed;
    changed.SetFront(16);
    changed.padFront = false;
    changed.padBack = false;
    std::vector<float> out(512);
    // Fills tail and history with signal at the old size of 16, so leftovers would differ from the
    // fresh processor after the change.
    for (int block = 0; block < 4; ++block) {
        const std::vector<float> in = Noise(512, 10 + block);
        changed.Process(out.data(), in.data(), 512);
    }
    changed.SetBack(64);

    SmearingOverlapAdd fresh;
    fresh.SetFront(16);
    fresh.SetBack(64);
    fresh.padFront = false;
    fresh.padBack = false;
    std::vector<float> expected(512);
    for (int block = 0; block < 3; ++block) {
        const std::vector<float> in = Noise(512, 20 + block);
        changed.Process(out.data(), in.data(), 512);
        fresh.Process(expected.data(), in.data(), 512);
        ASSERT_TRUE(SameBits(out.data(), expected.data(), 512)) << "block " << block;
    }
    // 16 + 64 = 80 for both: the tail covers both margins, and so does the history because both
    // pads are off.
    EXPECT_EQ(changed.GetTail().GetSize(), 80);
    EXPECT_EQ(changed.GetHistory().GetSize(), 80);
}

TEST_P(OverlapAddTest, EqualizerSettingsHandThePreviousFrontSamplesAndTheBlock) {
    // Front 16384 of history, no back margin, both adds on.
    RecordingOverlapAdd processor;
    processor.SetFront(16384);
    processor.SetBack(0);
    processor.padFront = false;
    // Without a back margin this pad has nothing to fill, so the history is just the 16384 front
    // samples.
    processor.padBack = true;
    const std::vector<float> input = Noise(3 * 16384, 6);
    std::vector<float> output(input.size());
    for (int block = 0; block < 3; ++block) {
        const float* in = input.data() + block * 16384;
        processor.Process(output.data() + block * 16384, in, 16384);
        ASSERT_EQ(processor.lastPiece.size(), 32768u);
        // No input came before the first block, so its history must read as zeros; stepping back
        // from its pointer would also leave the input.
        if (block == 0) {
            for (int32_t i = 0; i < 16384; ++i)
                ASSERT_EQ(processor.lastPiece[i], 0.0f);
        } else {
            EXPECT_TRUE(SameBits(processor.lastPiece.data(), in - 16384, 16384));
        }
        EXPECT_TRUE(SameBits(processor.lastPiece.data() + 16384, in, 16384));
    }
    // Identity: the previous piece's second half plus the new piece's first
    // half, which for blocks equal to the margin is the block before, twice.
    for (int32_t i = 0; i < 16384; ++i)
        ASSERT_EQ(output[2 * 16384 + i], input[16384 + i] + input[16384 + i]);
}

TEST_P(OverlapAddTest, InPlaceEqualsSeparateBuffers) {
    for (int flags = 0; flags < 16; ++flags) {
        SmearingOverlapAdd a, b;
        for (SmearingOverlapAdd* p : {&a, &b}) {
            p->SetFront(24);
            p->SetBack(9);
            p->padFront = (flags & 1) != 0;
            p->padBack = (flags & 2) != 0;
            p->addFront = (flags & 4) != 0;
            p->addBack = (flags & 8) != 0;
        }
        for (int block = 0; block < 5; ++block) {
            std::vector<float> buffer = Noise(100 + block, block);
            std::vector<float> separate(buffer.size());
            // This call has to come first, as the next one overwrites the buffer that both read.
            // For the second to match, the processor must take what it needs from the input before
            // writing output over it.
            a.Process(separate.data(), buffer.data(), static_cast<int32_t>(buffer.size()));
            b.Process(buffer.data(), buffer.data(), static_cast<int32_t>(buffer.size()));
            ASSERT_TRUE(SameBits(separate.data(), buffer.data(), buffer.size())) << flags;
        }
    }
}

TEST_P(OverlapAddTest, NegativeMarginThrowsAndKeepsThePreviousOne) {
    RecordingOverlapAdd processor;
    processor.SetFront(5);
    processor.SetBack(3);
    // The two setters are tested apart, with -1 just past the limit and the lowest int32_t as the
    // extreme.
    EXPECT_THROW(processor.SetFront(-1), NuException);
    EXPECT_THROW(processor.SetBack(std::numeric_limits<int32_t>::min()), NuException);
    EXPECT_EQ(processor.GetFront(), 5);
    EXPECT_EQ(processor.GetBack(), 3);
}

TEST_P(OverlapAddTest, NonFiniteSamplesPassWithoutStoppingTheStream) {
    SmearingOverlapAdd processor;
    processor.SetFront(32);
    processor.SetBack(32);
    std::vector<float> out(256);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> bad = Noise(256, 7);
    bad[3] = nan;
    bad[100] = inf;
    bad[200] = -inf;
    // The two passes carry the bad values through the whole piece, so all 64 samples of the tail
    // are bad. They reach the start of the next block, whose own tail is finite again because no
    // history is kept with both pads on.
    processor.Process(out.data(), bad.data(), 256);
    // The smearing spreads the bad values over the next block's margins only.
    for (int block = 0; block < 3; ++block) {
        const std::vector<float> good = Noise(256, 8 + block);
        processor.Process(out.data(), good.data(), 256);
    }
    for (float v : out)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_P(OverlapAddTest, SteadyProcessingAllocatesNothing) {
    SmearingOverlapAdd processor;
    processor.SetFront(128);
    processor.SetBack(64);
    processor.padFront = false;
    std::vector<float> buffer = Noise(4096, 9);
    // The largest block goes first, so the buffers reach their full size before the counter
    // starts.
    processor.Process(buffer.data(), buffer.data(), 4096);
    NuAllocationCounter counter;
    // 192 is exactly the sum of the margins, the smallest block still processed, and 50 takes the
    // silent path.
    for (int32_t n : {4096, 1000, 192, 4096, 50})
        processor.Process(buffer.data(), buffer.data(), n);
    EXPECT_EQ(counter.GetCount(), 0);
}

TEST_P(OverlapAddTest, ReleasedBuffersStartTheNextBlockAsAFreshProcessorDoesWithoutAHeapCall) {
    // Each setting of the margins and pads, released after a few blocks.
    const struct {
        int32_t front, back;
        bool padFront, padBack;
    } cases[] = {{16384, 0, false, true}, {128, 64, false, false}, {32, 48, true, true}, {0, 0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.front * 1000 + c.back);
        auto setUp = [&](SmearingOverlapAdd& p) {
            p.SetFront(c.front);
            p.SetBack(c.back);
            p.padFront = c.padFront;
            p.padBack = c.padBack;
        };
        SmearingOverlapAdd used;
        setUp(used);
        // Large enough for the widest margins, 16384 samples, so none of the blocks is skipped as
        // too short.
        const int32_t n = std::max(512, c.front + c.back);
        std::vector<float> out(static_cast<size_t>(n));
        for (int block = 0; block < 3; ++block) {
            const std::vector<float> in = Noise(static_cast<size_t>(n), 30 + block);
            used.Process(out.data(), in.data(), n);
        }
        const int32_t reserved[3] = {used.GetTail().GetCapacity(), used.GetWork().GetCapacity(),
                                     used.GetHistory().GetCapacity()};

        // Made before counting starts, because building these vectors uses the heap itself.
        std::vector<std::vector<float>> inputs;
        for (int block = 0; block < 3; ++block)
            inputs.push_back(Noise(static_cast<size_t>(n), 40 + block));
        NuAllocationCounter counter;
        // The counter counts: a block made for the first time is seen.
        {
            NuSampleArray probe;
            probe.Grow(16);
        }
        // Fatal on purpose: if the counter missed this allocation, the zeros expected below would
        // prove nothing.
        ASSERT_GT(counter.GetCount(), 0);
        counter.Reset();

        // Sizes must drop to 0 while capacities stay, so the next block can set up its buffers
        // again from zeros in memory already held.
        used.ReleaseBuffers();
        EXPECT_EQ(used.GetTail().GetSize(), 0);
        EXPECT_EQ(used.GetWork().GetSize(), 0);
        EXPECT_EQ(used.GetHistory().GetSize(), 0);
        EXPECT_EQ(used.GetTail().GetCapacity(), reserved[0]) << "the memory stays reserved";
        EXPECT_EQ(used.GetWork().GetCapacity(), reserved[1]);
        EXPECT_EQ(used.GetHistory().GetCapacity(), reserved[2]);

        SmearingOverlapAdd fresh;
        setUp(fresh);
        std::vector<float> expected(static_cast<size_t>(n));
        counter.Reset();
        for (int block = 0; block < 3; ++block) {
            const std::vector<float>& in = inputs[static_cast<size_t>(block)];
            used.Process(out.data(), in.data(), n);
            // Read before the fresh processor runs, because that one makes its buffers for the
            // first time and would add to the count. The reset after it starts the next round at
            // 0.
            const int64_t heap = counter.GetCount();
            fresh.Process(expected.data(), in.data(), n);
            counter.Reset();
            EXPECT_EQ(heap, 0) << "block " << block;
            ASSERT_TRUE(SameBits(out.data(), expected.data(), static_cast<size_t>(n))) << "block " << block;
        }
        EXPECT_EQ(used.GetTail().GetSize(), c.front + c.back);
    }
}

NU_INSTANTIATE_SSE_FLAG_TEST(OverlapAddTest);

} // namespace
