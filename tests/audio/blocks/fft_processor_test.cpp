/*
 * Checks the overlapped FFT processor, which turns a stream into windowed blocks, passes each
 * spectrum to ProcessSpectrum and adds the results back up, and the reader, which only analyses.
 * Settings are made first, then Prepare applies them, and the first Process or Feed sets up the
 * transform, even with zero samples. Output comes a block length later, plus the slack if one is
 * set. Where two runs must do the same arithmetic they are compared bit for bit; where the
 * arithmetic differs, within a small tolerance.
 */
#include "audio/fft_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "audio/real_fft.h"
#include "core/exception.h"
#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

std::vector<float> Noise(size_t n, uint32_t seed) {
    // A fixed seed makes the noise repeatable, so two processors can be given the same stream.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = value(random);
    return x;
}

// Comparing bytes is stricter than comparing floats: it tells 0 from -0 and lets equal NaNs match.
// The test for n == 0 keeps memcmp from being called with the null pointers of empty vectors.
bool SameBits(const float* a, const float* b, size_t n) { return n == 0 || std::memcmp(a, b, n * sizeof(float)) == 0; }

std::unique_ptr<NuAudioFFTProcessor> MakeProcessor(int32_t n, int32_t overlap) {
    auto p = std::make_unique<NuAudioFFTProcessor>();
    p->SetBlockSize(n);
    p->SetOverlapFactor(overlap);
    // Applies the two settings above. The transform itself is still not set up after this; the
    // first Process does that.
    p->Prepare();
    return p;
}

std::vector<float> ProcessInOneCall(NuAudioFFTProcessor& p, const std::vector<float>& input) {
    std::vector<float> output(input.size());
    p.Process(output.data(), input.data(), static_cast<int32_t>(input.size()));
    return output;
}

// Gain of input sample s at the start of the stream: only the blocks that
// begin at or after the stream's start hold it.
double StartGain(const NuAudioFFTProcessor& p, int32_t s) {
    const int32_t N = p.GetBlockSize();
    const int32_t hop = N / p.GetOverlapFactor();
    double sum = 0.0;
    // Adds the window's value at s for each block that starts on the hop grid from 0 and reaches
    // s. For N = 1024 and overlap 8, sample 0 lies in one block and sample 896 in all eight.
    for (int32_t start = 0; start <= s; start += hop) {
        if (s - start < N)
            sum += p.GetWindow()[s - start];
    }
    // The processor's scale is 1 / (overlap * sum), and the factor N is what the forward and
    // inverse transforms leave together. With all overlapping blocks present the windows add up to
    // overlap * sum / N, so the gain becomes 1.
    return sum * N / (p.GetOverlapFactor() * static_cast<double>(p.GetWindow().sum));
}

class FFTProcessorTest : public NuSSEFlagTest {};

TEST_P(FFTProcessorTest, IdentityGivesNZerosThenTheFadeInThenTheInput) {
    for (int32_t N = 1024; N <= 32768; N *= 2) {
        for (int32_t overlap : {8, 16}) {
            auto p = MakeProcessor(N, overlap);
            // From this input sample on, all the overlapping blocks are present: for N = 1024 and
            // overlap 8 that is 896. Before it the stream fades in.
            const int32_t R = N - N / overlap;
            const std::vector<float> input = Noise(2 * N + R + 4096, N + overlap);
            const std::vector<float> output = ProcessInOneCall(*p, input);
            for (int32_t i = 0; i < N; ++i)
                ASSERT_EQ(output[i], 0.0f) << N << "/" << overlap << " at " << i;
            double fadeError = 0.0, steadyError = 0.0;
            // Output N + s belongs to input s. While the fade lasts, the expected value is the
            // input times the gain of the blocks that have begun.
            for (int32_t s = 0; s < R; ++s)
                fadeError = std::max(fadeError, std::fabs(output[N + s] - input[s] * StartGain(*p, s)));
            for (size_t s = R; s + N < input.size(); ++s)
                steadyError = std::max(steadyError, std::fabs(static_cast<double>(output[N + s]) - input[s]));
            EXPECT_LT(fadeError, 1e-5) << N << "/" << overlap;
            EXPECT_LT(steadyError, 1e-5) << N << "/" << overlap;
        }
    }
}

TEST_P(FFTProcessorTest, AnySplitIntoCallsIsBitIdenticalToOneCall) {
    struct Case {
        int32_t N, overlap;
    };
    for (const Case c : {Case{1024, 8}, Case{4096, 16}, Case{32768, 16}, Case{16384, 8}}) {
        const std::vector<float> input = Noise(3 * c.N + 777, c.N);
        auto whole = MakeProcessor(c.N, c.overlap);
        // One call over the whole input is the reference for all the splits below.
        const std::vector<float> expected = ProcessInOneCall(*whole, input);

        const int32_t hop = c.N / c.overlap;
        std::mt19937 random(c.N + c.overlap);
        // Calls of 0 and 1 samples, below the hop, around it and up to 3 N.
        std::uniform_int_distribution<int32_t> kind(0, 4);
        auto p = MakeProcessor(c.N, c.overlap);
        // Filled with a value outside the noise's range, so an output sample that is never written
        // fails the comparison.
        std::vector<float> output(input.size(), 123.0f);
        std::vector<float> inPlace = input;
        // A second processor gets the same splits with input and output in one buffer, which fails
        // if output is written over input not yet read.
        auto q = MakeProcessor(c.N, c.overlap);
        size_t at = 0;
        while (at < input.size()) {
            int32_t n = 0;
            switch (kind(random)) {
            case 0: n = 0; break;
            case 1: n = 1; break;
            case 2: n = std::uniform_int_distribution<int32_t>(1, hop - 1)(random); break;
            case 3: n = std::uniform_int_distribution<int32_t>(hop - 2, hop + 2)(random); break;
            default: n = std::uniform_int_distribution<int32_t>(1, 3 * c.N)(random); break;
            }
            // Cuts the last call to what is left. A call of 0 leaves the position alone, and the
            // next draw moves on.
            n = static_cast<int32_t>(std::min<size_t>(n, input.size() - at));
            p->Process(output.data() + at, input.data() + at, n);
            q->Process(inPlace.data() + at, inPlace.data() + at, n);
            at += n;
        }
        EXPECT_TRUE(SameBits(output.data(), expected.data(), input.size())) << c.N << "/" << c.overlap;
        EXPECT_TRUE(SameBits(inPlace.data(), expected.data(), input.size())) << c.N << "/" << c.overlap;
    }
}

TEST_P(FFTProcessorTest, SynthesisWindowKeepsUnityGain) {
    for (int32_t overlap : {8, 16}) {
        auto p = MakeProcessor(4096, overlap);
        p->SetSynthesisWindow(true);
        const std::vector<float> input = Noise(4 * 4096, 11);
        const std::vector<float> output = ProcessInOneCall(*p, input);
        // The window is now applied twice, before and after the transforms, so the overlapping
        // blocks add up to its squares and the scale divides by their sum instead.
        EXPECT_FLOAT_EQ(p->GetOutputScale(), 1.0f / (overlap * p->GetWindow().sumOfSquares));
        double worst = 0.0;
        // Starts a block length in, past the fade.
        for (size_t s = 4096; s + 4096 < input.size(); ++s)
            worst = std::max(worst, std::fabs(static_cast<double>(output[4096 + s]) - input[s]));
        EXPECT_LT(worst, 1e-4) << overlap;
    }
}

TEST_P(FFTProcessorTest, ConstructionAndTheSelectorAsSetByProcess) {
    auto p = std::make_unique<NuAudioFFTProcessor>();
    EXPECT_EQ(p->GetBlockSize(), 1024);
    EXPECT_EQ(p->GetOverlapFactor(), 8);
    EXPECT_FALSE(p->GetSynthesisWindow());
    EXPECT_EQ(p->GetTransformSize(), 0);
    // Selector 1 and scale 1 are the values before any processing; the first Process call, even an
    // empty one with null pointers, moves them to 0 and to the scale for the window.
    EXPECT_EQ(p->GetNormalisationSelector(), 1);
    EXPECT_EQ(p->GetOutputScale(), 1.0f);
    EXPECT_EQ(p->GetWindow().length, 1024);
    EXPECT_EQ(p->GetWindow().type, kNuSignalWindowHann);
    // Complementary: the halves add up to one.
    for (int32_t i = 0; i < 512; ++i)
        ASSERT_NEAR(p->GetWindow()[i] + p->GetWindow()[i + 512], 1.0f, 1e-7f);
    p->Process(nullptr, nullptr, 0);
    EXPECT_EQ(p->GetNormalisationSelector(), 0);
    EXPECT_EQ(p->GetOutputScale(), 1.0f / (8.0f * p->GetWindow().sum));
}

TEST_P(FFTProcessorTest, ZeroSampleCallSetsTheTransformUpAndChangesNoOutput) {
    auto p = MakeProcessor(32768, 16);
    EXPECT_EQ(p->GetTransformSize(), 0);
    p->Process(nullptr, nullptr, 0);
    EXPECT_EQ(p->GetTransformSize(), 32768);

    // Set up now, the first full block allocates nothing.
    std::vector<float> buffer = Noise(40000, 12);
    std::vector<float> out(40000);
    {
        NuAllocationCounter counter;
        p->Process(out.data(), buffer.data(), 40000);
        EXPECT_EQ(counter.GetCount(), 0);
    }
    // Zero-sample calls in the middle leave the stream as it was.
    auto q = MakeProcessor(32768, 16);
    std::vector<float> again(40000);
    q->Process(again.data(), buffer.data(), 20000);
    q->Process(again.data() + 20000, buffer.data() + 20000, 0);
    q->Process(again.data() + 20000, buffer.data() + 20000, 20000);
    EXPECT_TRUE(SameBits(out.data(), again.data(), out.size()));
}

// Scales every spectrum, so its effect shows in the output.
class HalvingProcessor : public NuAudioFFTProcessor {
public:
    // Counts the blocks handed over, which the test compares with the number of hops.
    int32_t calls = 0;
    void ProcessSpectrum(int32_t n, float* frame) override {
        ++calls;
        // The transforms are linear, so halving the spectrum halves the signal, which the output
        // check can predict without knowing the order of the bins.
        for (int32_t i = 0; i < n; ++i)
            frame[i] *= 0.5f;
    }
};

TEST_P(FFTProcessorTest, SpectralOperationRunsOncePerHop) {
    auto p = std::make_unique<HalvingProcessor>();
    p->SetBlockSize(2048);
    p->SetOverlapFactor(8);
    p->Prepare();
    // The first block is complete at 2048 samples and ten more follow at a hop of 256. The last
    // 100 are too few for another, so 11 spectra are expected.
    const std::vector<float> input = Noise(2048 + 10 * 256 + 100, 13);
    const std::vector<float> output = ProcessInOneCall(*p, input);
    EXPECT_EQ(p->calls, 11);
    for (size_t s = 2048; s + 2048 < input.size(); ++s)
        ASSERT_NEAR(output[2048 + s], 0.5f * input[s], 1e-5f);
}

// A spectrum step that shapes every bin differently, so the staged
// transforms' bins must land where the plain ones put them.
struct ShapingProcessor : NuAudioFFTProcessor {
    void ProcessSpectrum(int32_t n, float* frame) override {
        // The factor lies between 0.05 and 0.95 and varies from value to value, so swapped bins
        // change the output. For the largest block i * i reaches 32767 * 32767, which still fits
        // in 32 bits.
        for (int32_t i = 0; i < n; ++i)
            frame[i] *= 0.5f + 0.45f * std::sin(0.013f * static_cast<float>(i * i % 9973));
    }
};

std::unique_ptr<ShapingProcessor> MakeShaping(int32_t n, int32_t overlap, int32_t slack, bool synthesis) {
    auto p = std::make_unique<ShapingProcessor>();
    p->SetBlockSize(n);
    p->SetOverlapFactor(overlap);
    p->SetSynthesisWindow(synthesis);
    p->Prepare();
    // Given after Prepare. A slack of 0 is the plain processor that the tests use as reference.
    p->SetSlack(slack);
    return p;
}

TEST_P(FFTProcessorTest, WithASlackTheStagedTransformsGiveThePlainOutputLaterInEverySplit) {
    struct Case {
        int32_t N, overlap, slack;
        bool synthesis;
    };
    // The cases run from the smallest block to the largest one used here, with slacks shorter than
    // the hop, longer than it and, at 5000 for a block of 4096, longer than the block.
    const Case cases[] = {{2, 1, 1, false},      {4, 2, 3, true},        {64, 4, 16, false},
                          {1024, 8, 128, true},  {4096, 16, 5000, false}, {32768, 16, 12288, false},
                          {32768, 16, 2048, true}, {32768, 1, 16384, false}};
    for (const Case& c : cases) {
        const std::vector<float> input = Noise(3 * c.N + c.slack + 777, c.N + 1);
        std::vector<float> plain(input.size());
        auto reference = MakeShaping(c.N, c.overlap, 0, c.synthesis);
        reference->Process(plain.data(), input.data(), static_cast<int32_t>(input.size()));

        auto whole = MakeShaping(c.N, c.overlap, c.slack, c.synthesis);
        std::vector<float> expected(input.size());
        whole->Process(expected.data(), input.data(), static_cast<int32_t>(input.size()));
        double worst = 0.0;
        for (size_t t = 0; t < input.size(); ++t) {
            // The slack delays the plain output further: the first c.slack samples are zero, then
            // plain follows from its start.
            const float want = t < static_cast<size_t>(c.slack) ? 0.0f : plain[t - c.slack];
            worst = std::max(worst, std::fabs(static_cast<double>(expected[t]) - want));
        }
        // Staged and plain transforms may round differently, so this is a tolerance, while the
        // splits below must match the staged run exactly.
        EXPECT_LT(worst, 1e-6) << c.N << "/" << c.overlap << " slack " << c.slack;

        // Calls of 0, 1, 37, around the hop and past the slack, in place too.
        const int32_t hop = c.N / c.overlap;
        const int32_t lengths[] = {0, 1, 37, hop - 1, hop + 1, 4096, c.slack + 3, 64, 65536, 5};
        auto p = MakeShaping(c.N, c.overlap, c.slack, c.synthesis);
        std::vector<float> output(input.size());
        std::vector<float> inPlace = input;
        auto q = MakeShaping(c.N, c.overlap, c.slack, c.synthesis);
        // The call number advances even when a call has no samples; without that the loop would
        // stay on the length 0 for ever.
        for (size_t at = 0, call = 0; at < input.size(); ++call) {
            const int32_t n = static_cast<int32_t>(
                std::min<size_t>(std::max(0, lengths[call % (sizeof(lengths) / sizeof(lengths[0]))]), input.size() - at));
            p->Process(output.data() + at, input.data() + at, n);
            q->Process(inPlace.data() + at, inPlace.data() + at, n);
            at += n;
        }
        EXPECT_TRUE(SameBits(output.data(), expected.data(), input.size())) << c.N << "/" << c.overlap;
        EXPECT_TRUE(SameBits(inPlace.data(), expected.data(), input.size())) << c.N << "/" << c.overlap;
    }
}

// Processors side by side that share a workspace, each in a window of its
// own, play what each plays alone, bit for bit, however their calls are
// cut: one whose block is still under way when another needs the workspace
// finishes it first (calls longer than a window, or than a hop, have the
// processors' blocks under way together).
TEST_P(FFTProcessorTest, ProcessorsSharingAWorkspaceEachPlayWhatItPlaysAlone) {
    struct Case {
        int32_t N, overlap, slack, count;
    };
    for (const Case& c : {Case{4096, 16, 1024, 3}, Case{32768, 16, 12288, 8}}) {
        const size_t length = static_cast<size_t>(2 * c.N + c.slack + 777);
        // The processors get a plain pointer to it, so it is declared before them and destroyed
        // after them.
        const auto workspace = std::make_unique<NuAudioFFTWorkspace>();
        std::vector<std::unique_ptr<ShapingProcessor>> shared;
        std::vector<std::vector<float>> inputs, expected, outputs;
        for (int32_t k = 0; k < c.count; ++k) {
            inputs.push_back(Noise(length, 100 + static_cast<uint32_t>(k)));
            // The reference has no shared workspace and runs in one call, so sharing and splitting
            // are both tested against it.
            auto alone = MakeShaping(c.N, c.overlap, c.slack, false);
            expected.push_back(ProcessInOneCall(*alone, inputs.back()));
            shared.push_back(MakeShaping(c.N, c.overlap, c.slack, false));
            shared.back()->SetWorkspace(workspace.get());
            // Processor k of count gets the k-th window, so the processors are given different
            // shares of the time between blocks.
            shared.back()->SetSliceWindow(k, c.count);
            outputs.emplace_back(length);
        }
        const int32_t hop = c.N / c.overlap;
        // For N = 4096 and three processors the hop is 256, so a call of 86 is just longer than a
        // window, 261 just longer than a hop and 768 three hops long.
        const int32_t lengths[] = {64, hop / c.count + 1, 1, hop + 5, 3 * hop, 37};
        for (size_t at = 0, call = 0; at < length; ++call) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(lengths[call % 6], length - at));
            // All processors get the same stretch of time before the next call begins, so their
            // blocks are interleaved on the one workspace.
            for (int32_t k = 0; k < c.count; ++k)
                shared[k]->Process(outputs[k].data() + at, inputs[k].data() + at, n);
            at += n;
        }
        for (int32_t k = 0; k < c.count; ++k)
            EXPECT_TRUE(SameBits(outputs[k].data(), expected[k].data(), length))
                << c.N << " samples, processor " << k << " of " << c.count;
    }
}

// Silenced at any point (a block pending or not, mid-hop or at a hop), the
// processor then plays what one that heard silence before that point plays,
// bit for bit, and nothing before it: the old input reaches no block and
// no output sample from the point's latency on. Calls keep their lengths.
TEST_P(FFTProcessorTest, SilencedBeforeAPointItPlaysOnlyWhatCameAfter) {
    struct Case {
        int32_t N, overlap, slack;
        int64_t at;
    };
    // The points fall before the first block is full, exactly on a hop, five samples past one, one
    // sample past a later one, and in smaller blocks mid-hop and right at the first full block.
    const Case cases[] = {{32768, 16, 12288, 20000},  {32768, 16, 12288, 32768 + 2048},
                          {32768, 16, 12288, 32768 + 2048 + 5}, {32768, 16, 12288, 40961},
                          {1024, 8, 128, 1500},        {64, 4, 16, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << "/" << c.overlap << " at " << c.at);
        // Leaves N + slack + 999 samples to compare after the latency has passed.
        const int64_t total = c.at + 2 * (c.N + c.slack) + 999;
        std::vector<float> input = Noise(static_cast<size_t>(total), 21);
        // The same input with zeros before the point: what the quiet processor hears.
        std::vector<float> later(input.size(), 0.0f);
        std::copy(input.begin() + c.at, input.end(), later.begin() + c.at);
        auto silenced = MakeShaping(c.N, c.overlap, c.slack, false);
        auto quiet = MakeShaping(c.N, c.overlap, c.slack, false);
        std::vector<float> a(input.size()), b(input.size());
        bool pending = false;
        for (int64_t done = 0; done < total;) {
            // Calls before the point are cut so that one ends exactly on it. Both processors get
            // the same lengths, so a difference cannot come from the split.
            const int64_t m = std::min<int64_t>(done < c.at ? std::min<int64_t>(333, c.at - done) : 517, total - done);
            if (done == c.at) {
                // Read before the silencing, which may change it. It is checked at the end for the
                // one case where a block must be under way.
                pending = silenced->HasPendingBlock();
                silenced->SilenceBefore();
            }
            silenced->Process(a.data() + done, input.data() + done, static_cast<int32_t>(m));
            quiet->Process(b.data() + done, later.data() + done, static_cast<int32_t>(m));
            done += m;
        }
        const size_t latency = static_cast<size_t>(c.N + c.slack);
        const size_t from = static_cast<size_t>(c.at);
        // Output from the point on still belongs to input from before it for N + slack samples,
        // 45056 in the first case, and all of that must be exactly zero.
        for (size_t t = from; t < from + latency; ++t) ASSERT_EQ(a[t], 0.0f) << t;
        EXPECT_TRUE(SameBits(a.data() + from + latency, b.data() + from + latency, a.size() - from - latency));
        if (c.N == 32768 && c.at == 32768 + 2048 + 5) {
            EXPECT_TRUE(pending) << "a block was under way";
        }
    }
}

// Reset on silence, a processor plays, bit for bit, what one that had run
// on silence plays: its first blocks read silence before the start, so the
// output holds all of the input from the start on (no rise), at the same
// latency; in calls of any length.
TEST_P(FFTProcessorTest, ResetOnSilencePlaysWhatOneThatRanOnSilencePlays) {
    struct Case {
        int32_t N, overlap, slack;
    };
    for (const Case& c : {Case{32768, 16, 12288}, Case{1024, 8, 128}, Case{64, 4, 16}}) {
        SCOPED_TRACE(testing::Message() << c.N << "/" << c.overlap);
        const int32_t hop = c.N / c.overlap;
        const int64_t total = 3 * (c.N + c.slack) + 999;
        const std::vector<float> input = Noise(static_cast<size_t>(total), 23);
        auto ran = MakeShaping(c.N, c.overlap, c.slack, false);
        auto reset = MakeShaping(c.N, c.overlap, c.slack, false);
        // N - hop zeros leave the first processor one hop short of a full block, so its first
        // block ends a hop into the input, as it must for the one reset on silence. The discard
        // buffer is large enough for either call below.
        std::vector<float> silence(static_cast<size_t>(c.N - hop), 0.0f), discard(silence.size() + 777);
        ran->Process(discard.data(), silence.data(), c.N - hop);
        // Leaves real audio in the buffers, so the reset also has to drop it.
        reset->Process(discard.data(), input.data(), 777);
        reset->ResetOnSilence();
        std::vector<float> a(input.size()), b(input.size());
        for (int64_t done = 0, k = 0; done < total; ++k) {
            // Mixes calls of 517 with short ones of 2 to 97 samples, the same for both processors.
            const int64_t m = std::min<int64_t>(k % 3 == 0 ? 517 : 1 + k % 97, total - done);
            ran->Process(a.data() + done, input.data() + done, static_cast<int32_t>(m));
            reset->Process(b.data() + done, input.data() + done, static_cast<int32_t>(m));
            done += m;
        }
        // Until the input comes out, the silence before it (where the one
        // that ran on it plays what the denormal guard left).
        const size_t latency = static_cast<size_t>(c.N + c.slack);
        // Exact zeros are asked of the reset processor alone.
        for (size_t t = 0; t < latency; ++t)
            ASSERT_EQ(b[t], 0.0f) << t;
        EXPECT_TRUE(SameBits(a.data() + latency, b.data() + latency, a.size() - latency));
        // Unshaped, the input from its first sample on.
        auto identity = MakeProcessor(c.N, c.overlap);
        identity->SetSlack(c.slack);
        // An ordinary start would fade in over N - hop samples. Reset on silence, the early blocks
        // are there too, so the comparison can begin with the very first input sample.
        identity->ResetOnSilence();
        const std::vector<float> y = ProcessInOneCall(*identity, input);
        double worst = 0.0;
        for (size_t t = latency; t < y.size(); ++t)
            worst = std::max(worst, std::fabs(static_cast<double>(y[t]) - input[t - latency]));
        EXPECT_LT(worst, 1e-5);
    }
}

TEST_P(FFTProcessorTest, ResetDropsBufferedAudio) {
    auto p = MakeProcessor(1024, 8);
    // 3000 samples are not a whole number of hops past the first 1024, so the reset finds a partly
    // filled buffer.
    const std::vector<float> first = Noise(3000, 14), second = Noise(5000, 15);
    ProcessInOneCall(*p, first);
    p->Reset();
    EXPECT_EQ(p->GetInputFill(), 0);
    auto fresh = MakeProcessor(1024, 8);
    // The second stream must come out as from a processor that never heard the first.
    EXPECT_TRUE(SameBits(ProcessInOneCall(*p, second).data(), ProcessInOneCall(*fresh, second).data(), 5000));
}

TEST_P(FFTProcessorTest, PrepareAfterABlockSizeChangeStartsAgain) {
    auto p = MakeProcessor(1024, 8);
    ProcessInOneCall(*p, Noise(5000, 16));
    p->Prepare();  // unchanged N: nothing
    // Preparing again with the same block size must keep the running stream, so the buffered
    // samples are still there.
    EXPECT_NE(p->GetInputFill(), 0);
    p->SetBlockSize(4096);
    // A new block size empties the input and makes a new window, while the transform follows at
    // the next Process, which is why its size is checked after one.
    p->Prepare();
    EXPECT_EQ(p->GetInputFill(), 0);
    EXPECT_EQ(p->GetWindow().length, 4096);
    const std::vector<float> input = Noise(12000, 17);
    auto fresh = MakeProcessor(4096, 8);
    const std::vector<float> a = ProcessInOneCall(*p, input);
    EXPECT_EQ(p->GetTransformSize(), 4096);
    EXPECT_TRUE(SameBits(a.data(), ProcessInOneCall(*fresh, input).data(), input.size()));
}

TEST_P(FFTProcessorTest, InvalidSettingsThrowAndKeepThePreviousValues) {
    auto p = std::make_unique<NuAudioFFTProcessor>();
    // The refused sizes are those that are not powers of two, and powers of two outside the range
    // from 2 to 32768 that other tests use.
    for (int32_t bad : {0, 1, 3, 1000, 65536, -1024})
        EXPECT_THROW(p->SetBlockSize(bad), NuException) << bad;
    EXPECT_EQ(p->GetBlockSize(), 1024);
    for (int32_t bad : {0, -8, 65536})
        EXPECT_THROW(p->SetOverlapFactor(bad), NuException) << bad;
    EXPECT_EQ(p->GetOverlapFactor(), 8);
}

TEST_P(FFTProcessorTest, SettingsChangedWithoutPrepareStayInsideTheBuffers) {
    // The point of this test is that changed settings take effect without Prepare, so the
    // processing calls must adapt their buffers themselves.
    auto p = MakeProcessor(1024, 16);
    std::vector<float> buffer = Noise(9000, 18);
    p->Process(buffer.data(), buffer.data(), 1500);
    // A changed hop restarts the stream; so does a block size the window
    // was not made for.
    p->SetOverlapFactor(1);
    // A single sample first, so the changed hop is met by a call far shorter than it.
    p->Process(buffer.data(), buffer.data(), 1);
    p->Process(buffer.data(), buffer.data(), 3000);
    p->SetBlockSize(8192);
    // Longer than the new block, so a full one is processed with the new window.
    p->Process(buffer.data(), buffer.data(), 9000);
    EXPECT_EQ(p->GetWindow().length, 8192);
    // More overlap than samples per block: a hop of one sample.
    p->SetBlockSize(2);
    // 2 / 16 is 0 in whole numbers, and a stream with a hop of 0 would never move on.
    p->SetOverlapFactor(16);
    p->Process(buffer.data(), buffer.data(), 100);
    for (float v : buffer)
        EXPECT_TRUE(std::isfinite(v));
}

TEST_P(FFTProcessorTest, NonFiniteInputNeverStopsTheStream) {
    auto p = MakeProcessor(1024, 8);
    std::vector<float> input = Noise(10 * 1024, 19);
    // One bad sample spoils the whole spectrum of each block that holds it, so the damage spreads
    // over those blocks and must end with them.
    input[100] = std::numeric_limits<float>::quiet_NaN();
    input[2000] = std::numeric_limits<float>::infinity();
    input[2001] = -std::numeric_limits<float>::infinity();
    std::vector<float> output(input.size());
    for (size_t at = 0; at < input.size(); at += 500) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(500, input.size() - at));
        p->Process(output.data() + at, input.data() + at, n);
    }
    // The NaN at input 100 comes out a block length later.
    EXPECT_TRUE(std::isnan(output[1024 + 100]));
    // The bad samples leave every block two block lengths later.
    for (size_t i = 2001 + 2 * 1024 + 1024; i < output.size(); ++i)
        ASSERT_TRUE(std::isfinite(output[i])) << i;
}

TEST_P(FFTProcessorTest, SteadyProcessingAllocatesNothing) {
    auto p = MakeProcessor(4096, 16);
    std::vector<float> buffer = Noise(20000, 20);
    // More than one block, so the transform is set up and has run before counting starts.
    p->Process(buffer.data(), buffer.data(), 5000);
    NuAllocationCounter counter;
    // Lengths on both sides of the hop of 256, an empty call and one longer than two blocks.
    for (int32_t n : {1, 255, 256, 4096, 9000, 0, 17})
        p->Process(buffer.data(), buffer.data(), n);
    EXPECT_EQ(counter.GetCount(), 0);
}

// Counts spectra and keeps the first one.
class CountingReader : public NuAudioFFTReader {
public:
    int calls = 0;
    std::vector<float> first;
    void ProcessSpectrum(int32_t n, float* frame) override {
        // The counter is compared before it goes up, so only the first frame is copied. That copy
        // allocates, which matters to the allocation test.
        if (calls++ == 0)
            first.assign(frame, frame + n);
    }
};

TEST_P(FFTProcessorTest, ReaderCallsOncePerHopAfterTheFirstBlock) {
    auto reader = std::make_unique<CountingReader>();
    EXPECT_EQ(reader->GetBlockSize(), 4096);
    EXPECT_EQ(reader->GetOverlapSamples(), 0);
    // Takes effect at Prepare: 0.5 of 4096 gives an overlap of 2048 and so a hop of 2048.
    reader->SetOverlapFraction(0.5);
    reader->Prepare();
    EXPECT_EQ(reader->GetOverlapSamples(), 2048);
    EXPECT_EQ(reader->GetActualOverlapFraction(), 0.5);

    // One sample short of an eleventh hop after the first block, so the count must stop at 11.
    const std::vector<float> input = Noise(4096 + 10 * 2048 + 2047, 21);
    std::mt19937 random(22);
    std::uniform_int_distribution<int32_t> size(0, 3000);
    size_t at = 0;
    int expectedCalls = 0;
    while (at < input.size()) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(size(random), input.size() - at));
        reader->Feed(input.data() + at, n);
        at += n;
        if (at >= 4096)
            expectedCalls = 1 + static_cast<int>((at - 4096) / 2048);
        ASSERT_EQ(reader->calls, expectedCalls) << at;
    }
    EXPECT_EQ(reader->calls, 11);

    // The first spectrum: the windowed block, transformed, plus the guard.
    float* block = static_cast<float*>(NuSPMalloc(4096 * sizeof(float)));
    for (int32_t i = 0; i < 4096; ++i)
        block[i] = input[i] * reader->GetWindow()[i];
    NuFFTSpec* spec = nullptr;
    ASSERT_EQ(NuFFTInitSpec(&spec, 12, 2, 1), NuSPStsOk);
    int32_t bytes = 0;
    NuFFTGetBufferSize(spec, &bytes);
    // The transform needs a work area whose size in bytes depends on the spec, so the spec has to
    // exist first.
    uint8_t* work = static_cast<uint8_t*>(NuSPMalloc(bytes));
    NuFFTForwardReal(block, spec, work);
    for (int32_t i = 0; i < 4096; ++i)
        block[i] += 1e-15f;
    EXPECT_TRUE(SameBits(block, reader->first.data(), 4096));
    NuSPFree(work);
    NuFFTFreeSpec(spec);
    NuSPFree(block);
}

TEST_P(FFTProcessorTest, ReaderPrepareLimitsFillAndOverlap) {
    auto reader = std::make_unique<CountingReader>();
    EXPECT_FALSE(reader->GetWindow().length != 4096);
    std::vector<float> input = Noise(3000, 23);
    reader->Feed(input.data(), 3000);
    EXPECT_EQ(reader->GetTransformSize(), 4096);
    reader->SetBlockSize(1024);
    reader->Prepare();
    // The 3000 samples held are more than the new block, so the fill is cut to 1024.
    EXPECT_EQ(reader->GetInputFill(), 1024);
    EXPECT_EQ(reader->GetWindow().length, 1024);
    // An empty feed sets up the transform for the new size but hands on no block, though one is
    // full.
    reader->Feed(nullptr, 0);
    EXPECT_EQ(reader->GetTransformSize(), 1024);
    EXPECT_EQ(reader->calls, 0);
    // The full block is handed on with the next sample.
    reader->Feed(input.data(), 1);
    EXPECT_EQ(reader->calls, 1);

    struct Case {
        double fraction;
        int32_t samples;
    };
    // The overlap is fraction * 1024 cut to a whole number and kept within 0 to 1023, so the hop
    // is at least one sample: 0.999 gives 1022.976 and so 1022. NaN counts as 0, infinity and
    // 1e300 as the upper limit.
    for (const Case c : {Case{1.0, 1023}, Case{0.999, 1022}, Case{-0.5, 0}, Case{0.25, 256},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0},
                         Case{std::numeric_limits<double>::infinity(), 1023}, Case{1e300, 1023}}) {
        reader->SetOverlapFraction(c.fraction);
        reader->Prepare();
        EXPECT_EQ(reader->GetOverlapSamples(), c.samples) << c.fraction;
        // Reports the overlap in effect, 1022 / 1024 in the second case, not the fraction asked
        // for.
        EXPECT_EQ(reader->GetActualOverlapFraction(), c.samples / 1024.0);
    }
}

TEST_P(FFTProcessorTest, ReaderBlockSizeChangedWithoutPrepareIsPrepared) {
    auto reader = std::make_unique<CountingReader>();
    reader->SetOverlapFraction(0.75);
    reader->Prepare();
    std::vector<float> input = Noise(5000, 24);
    reader->Feed(input.data(), 4000);
    reader->SetBlockSize(256);
    // The first feed after the change has to prepare by itself: the overlap becomes 0.75 * 256 =
    // 192 and the hop 64.
    reader->Feed(input.data(), 5000);
    EXPECT_EQ(reader->GetWindow().length, 256);
    EXPECT_EQ(reader->GetOverlapSamples(), 192);
    // 5000 samples alone give 1 + (5000 - 256) / 64 = 75 blocks. The looser bound leaves open how
    // much of the earlier input is kept.
    EXPECT_GT(reader->calls, 60);
}

TEST_P(FFTProcessorTest, ReaderSteadyFeedingAllocatesNothingAndSurvivesNaN) {
    auto reader = std::make_unique<CountingReader>();
    reader->SetOverlapFraction(0.5);
    reader->Prepare();
    std::vector<float> input = Noise(30000, 25);
    // Completes the first block, so the transform setup and the copy of the first spectrum are
    // done before counting starts.
    reader->Feed(input.data(), 5000);
    // Both bad samples lie in the second feed, the one being counted.
    input[7000] = std::numeric_limits<float>::quiet_NaN();
    input[9000] = -std::numeric_limits<float>::infinity();
    NuAllocationCounter counter;
    reader->Feed(input.data() + 5000, 25000);
    EXPECT_EQ(counter.GetCount(), 0);
    // 1 + 25904 / 2048 = 13 calls: NaN and infinity in the input cost no block.
    EXPECT_EQ(reader->calls, 1 + (30000 - 4096) / 2048);
}

TEST(RealFFTTest, DestructorFreesEveryPart) {
    auto fft = std::make_unique<NuRealFFT>();
    // The three buffers, the spec and the work buffer are each given something to free, so a part
    // the destructor missed would show as a leak.
    fft->first.Grow(100);
    fft->second.Grow(8);
    fft->third.Grow(4096);
    ASSERT_EQ(NuFFTInitSpec(&fft->spec, 10, 8, 1), NuSPStsOk);
    int32_t bytes = 0;
    NuFFTGetBufferSize(fft->spec, &bytes);
    // Allocated here but left to the object, which frees it in its destructor.
    fft->workBuffer = static_cast<uint8_t*>(NuSPMalloc(bytes));
    fft.reset();  // checked for leaks by the sanitizer runs
    // One that was never given anything must also be destroyed without trouble.
    NuRealFFT empty;
    (void)empty;
}

// Supplies the parameters for the TEST_P cases. It stands inside the unnamed namespace because the
// fixture is declared there.
NU_INSTANTIATE_SSE_FLAG_TEST(FFTProcessorTest);

} // namespace
