// A long run of every linear-phase mode against a frozen copy of the
// per-channel algorithm as it was before its work was rescheduled and
// spread over the slack: calls of 1, 37, 64 and 4096 samples and of
// changing lengths (0 and 65536 among them), resets, bands switched off and
// on and band changes must give the frozen output, later by the slack:
// bit for bit in modes 0 and 1, within 1e-6 of full scale in mode 2 (its
// transforms are staged), and the same bytes for every call length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/array_queue.h"
#include "audio/biquad_cascade.h"
#include "audio/fft_processor.h"
#include "audio/vector_kernels.h"
#include "primitives/iir/iir_state.h"
#include "tests/equalizer/processor_support.h"

namespace {

constexpr int kLatency = 32768;
constexpr int kBlock = 16384;
constexpr int kSlack = kNuEqualizerSlack;

// The frozen output the slack later: silent for the first slack samples of
// a stream and of a restart (a reset that primes the queues again; -1 none).
// After a restart the output is silent for `silent` samples.
float Shifted(const std::vector<float>& z, int t, int restart = -1, int silent = kSlack) {
    if (t < kSlack || (restart >= 0 && t >= restart && t < restart + silent)) return 0.0f;
    return z[t - kSlack];
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// Mode 2's staged transforms round differently from the frozen plain ones:
// within 1e-6 of full scale, and as much relative to a sample above it (the
// plain transforms' own rounding is that large there).
bool MatchesFrozen(float y, float z, int mode) {
    return mode == 2 ? std::fabs(static_cast<double>(y) - z) <= 1e-6 * std::max(1.0, std::fabs(static_cast<double>(z)))
                     : SameBits(y, z);
}

// Call lengths that change every call; callSize 0 picks them.
int CallLength(int callSize, int call) {
    static const int lengths[] = {0, 1, 37, 4096, 65536, 64, 2048, 0, 5, 16384, 63};
    return callSize > 0 ? callSize : lengths[call % (sizeof(lengths) / sizeof(lengths[0]))];
}

// The three modes of one channel, the way they ran before: the kernel is
// taken (from a twin processor without a worker) when the first frame after
// a change needs it, or `lateFrames` frames later; mode 1 runs its forward
// pass over each block as soon as it is gathered.
template <typename E>
class FrozenChannel {
public:
    FrozenChannel(E& eq, E& kernelSource)
        : eq_(eq), kernelSource_(kernelSource), fft_(new Fft(*this)) {
        fft_->SetBlockSize(kLatency);
        fft_->Prepare();
        // The reruns' budget shared as among the processor's channels.
        states_.ShareRerunBudget(eq.GetInitializedChannelCount(), eq.sampleRate);
        Restart();
        // A stream starts as if the frames had run on silence before it:
        // its first frame completes a hop in, and what its frames spread
        // to before the stream's start is silent.
        std::vector<float> silence(kLatency - kLatency / 16, 0.0f), ignored(silence.size());
        fft_->Process(ignored.data(), silence.data(), static_cast<int32_t>(silence.size()));
        muted_ = kLatency;
    }

    // What a reset with a mode change does to the queues and memories.
    void Restart() {
        muted_ = 0;
        input_.Clear();
        wet_.Clear();
        dry_.Clear();
        if (eq_.mode == 0) input_.PushZeros(kLatency);
        if (eq_.mode == 1) {
            input_.PushZeros(kBlock);
            dry_.PushZeros(kLatency);
            for (std::vector<float>* a : {&last_, &earlier_, &tail_}) std::fill(a->begin(), a->end(), 0.0f);
        }
        if (eq_.mode == 2) {
            // Nothing of what the frames heard before sounds again.
            fft_->Prepare();
            fft_->Silence();
            decided_ = false;
            frames_ = 0;
            left_ = 0;
        }
        states_.Clear();
        followedCount_ = 0;
    }
    void BandsChanged(int lateFrames = 0) {
        kernelStale_ = true;
        lateFrames_ = lateFrames;
    }
    // A kernel due at the frames is late (the worker holds it): meanwhile
    // the frames of the stream's first frame length leave the stream's
    // first kernel undecided.
    void KernelLate(bool late) { late_ = late; }

    void Process(const float* in, float* out, int n) {
        for (int done = 0; done < n;) {
            const int m = std::min(n - done, kNuEqualizerMaxPiece);
            Piece(in + done, out + done, m);
            done += m;
        }
    }

private:
    struct Fft : NuAudioFFTProcessor {
        explicit Fft(FrozenChannel& o) : owner(o) { SetOverlapFactor(16); }
        void ProcessSpectrum(int32_t n, float* frame) override { owner.ApplyKernel(n, frame); }
        FrozenChannel& owner;
    };

    // A new kernel after the stream's first is blended in from what the
    // frames had over the next frames, by equal steps of what is left. The
    // stream's first frame plays what it has and leaves the stream's first
    // kernel to the next, and so do those of its first frame length while
    // a kernel is late: the first frame after them decides it.
    void ApplyKernel(int n, float* spectrum) {
        const int frame = frames_++;
        if (!eq_.bandsActive) return;
        if (kernelStale_ && lateFrames_ > 0) {
            --lateFrames_;
        } else if (kernelStale_) {
            if (decided_) {
                for (int i = 0; i < kLatency; ++i) from_[i] = from_[i] + share_ * (kernel_[i] - from_[i]);
                share_ = 0.0f;
                left_ = E::kKernelBlendFrames;
            }
            const float* k = kernelSource_.GetKernel();
            kernel_.assign(k, k + kLatency);
            kernelStale_ = false;
        }
        if (frame > 0 && !(late_ && frame + 1 < 16)) decided_ = true;
        if (left_ > 0) {
            share_ += (1.0f - share_) / static_cast<float>(left_--);
        } else {
            share_ = 1.0f;
            from_ = kernel_;
        }
        for (int i = 0; i < std::min(n, kLatency); ++i)
            spectrum[i] = spectrum[i] * (from_[i] + share_ * (kernel_[i] - from_[i]));
    }

    void Piece(const float* in, float* out, int n) {
        const auto capacity = E::kSectionCapacity;
        switch (eq_.mode) {
        case 0:
            input_.Push(in, n);
            input_.Pop(out, n);
            if (eq_.bandsActive) {
                const int32_t count = std::min(eq_.sectionCount, capacity);
                states_.Follow(eq_.sectionKeys, eq_.sections, count, true);
                states_.Process(eq_.sections, count, out, out, n);
            }
            break;
        case 1: {
            input_.Push(in, n);
            while (input_.GetCount() >= kBlock) {
                input_.Pop(block_.data(), kBlock);
                PhaseBlock();
                wet_.Push(out_.data(), kBlock);
            }
            const float d = eq_.depth;
            std::vector<float> wet(n);
            if (d < 1.0f) {
                dry_.Push(in, n);
                dry_.Pop(out, n);
                wet_.Pop(wet.data(), n);
                NuKernelMix2(out, out, 1.0f - d, wet.data(), d, n);
            } else {
                wet_.Pop(out, n);
                dry_.Push(in, n);
                dry_.Pop(wet.data(), std::min(n, dry_.GetCount()));
            }
            break;
        }
        case 2: {
            fft_->Process(out, in, n);
            const int quiet = std::min(n, muted_);
            std::fill(out, out + quiet, 0.0f);
            muted_ -= quiet;
            break;
        }
        default:
            break;
        }
    }

    // One block of mode 1 at once: the frame through the block's list and
    // overlap-added, then the forward pass, which follows the block's
    // sections where the frames cross to them. Where the forward pass would
    // take them as a jump, the block is made twice: this frame through the
    // last list as well, the last frame through this list as well; the
    // forward pass follows the last list over the first and crossfades into
    // this list over the second.
    void PhaseBlock() {
        const auto capacity = E::kSectionCapacity;
        const int32_t count = eq_.bandsActive ? std::min(eq_.sectionCount2, capacity) : 0;
        const int switchAt = kBlock - 4096 - NuBandSectionStates::FadeLengthAt(eq_.sampleRate) / 2;
        const bool twice = states_.WouldJump(eq_.sectionKeys2, eq_.sections2, count) &&
                           states_.CanRerun(count, switchAt, kBlock - switchAt);
        std::vector<float> frame(2 * kBlock), old(2 * kBlock), previous(2 * kBlock);
        std::copy(last_.begin(), last_.end(), frame.begin());
        std::copy(block_.begin(), block_.end(), frame.begin() + kBlock);
        old = frame;
        std::copy(earlier_.begin(), earlier_.end(), previous.begin());
        std::copy(last_.begin(), last_.end(), previous.begin() + kBlock);
        eq_.ProcessFrameWith(eq_.sections2, count, frame.data(), 2 * kBlock);
        if (twice) {
            eq_.ProcessFrameWith(followed_.data(), followedCount_, old.data(), 2 * kBlock);
            eq_.ProcessFrameWith(eq_.sections2, count, previous.data(), 2 * kBlock);
        }
        std::vector<float> made(kBlock);
        for (int i = 0; i < kBlock; ++i) {
            out_[i] = tail_[i] + (twice ? old[i] : frame[i]);
            made[i] = previous[kBlock + i] + frame[i];
        }
        std::copy(frame.begin() + kBlock, frame.end(), tail_.begin());
        earlier_ = last_;
        last_ = block_;
        states_.Process(followed_.data(), followedCount_, out_.data(), out_.data(), switchAt);
        followed_.assign(eq_.sections2, eq_.sections2 + count);
        followedCount_ = count;
        if (twice)
            states_.FollowOwnInput(eq_.sectionKeys2, followed_.data(), count, made.data(), switchAt);
        else
            states_.Follow(eq_.sectionKeys2, followed_.data(), count, true);
        states_.Process(followed_.data(), count, (twice ? made : out_).data() + switchAt, out_.data() + switchAt,
                        kBlock - switchAt, twice ? out_.data() + switchAt : nullptr);
    }

    E& eq_;
    E& kernelSource_;
    int lateFrames_ = 0;
    NuBandSectionStates states_{E::kSectionCapacity};
    std::vector<NuBiquadSection> followed_;
    int32_t followedCount_ = 0;
    std::unique_ptr<Fft> fft_;
    NuArrayQueue<float> input_, wet_, dry_;
    std::vector<float> block_ = std::vector<float>(kBlock);
    // Mode 1: the last block's and the one before's input, the tail of the
    // last frame and the block made.
    std::vector<float> last_ = std::vector<float>(kBlock), earlier_ = std::vector<float>(kBlock);
    std::vector<float> tail_ = std::vector<float>(kBlock), out_ = std::vector<float>(kBlock);
    std::vector<float> kernel_ = std::vector<float>(kLatency, 1.0f);
    bool kernelStale_ = true;
    // The blend: what the frames had before the kernel, the share of it the
    // last frame took, the frames left; whether the stream's first kernel
    // is decided, the frames since the stream started, and whether a kernel
    // is late.
    std::vector<float> from_ = std::vector<float>(kLatency, 1.0f);
    float share_ = 1.0f;
    int left_ = 0;
    // Output samples still to mute, for input from before the stream.
    int muted_ = 0;
    bool decided_ = false;
    int frames_ = 0;
    bool late_ = false;
};

struct Setting {
    int mode;
    int oversampling;
    float depth;
};

template <typename E>
void SetBands(E& eq, int variant) {
    for (int i = 0; i < E::kBandCount; ++i)
        SetBand(eq.bands[i], i % 3, 70.0 * (i + 1) * (1 + variant % 3), (i % 2 ? 4.0 : -4.0) + variant, 0.8 + 0.1 * i,
                10);
    eq.bands[1].harmonicsDepth = 0.6;
    eq.bands[2].type = 3;
    eq.bands[2].order = 3 + variant % 4;
}

// Events at fixed stream positions, so every call pattern meets them at
// the same sample.
enum Event { kNone, kBandChange, kBandsOff, kBandsOn, kReset, kDepth };

Event EventAt(int position) {
    switch (position) {
    case 9000: return kBandChange;
    case 20480: return kBandChange;  // on a hop of mode 2
    case 41000: return kBandsOff;
    case 47000: return kBandsOn;
    case 52001: return kBandChange;
    case 61440: return kDepth;
    case 70000: return kReset;
    case 81920: return kBandChange;  // on a block of mode 1
    case 90000: return kBandChange;
    default: return kNone;
    }
}
constexpr int kEvents[] = {9000, 20480, 41000, 47000, 52001, 61440, 70000, 81920, 90000};
constexpr int kLength = 120000;

// Both processors take every change; the twin has no worker and only
// serves the frozen channels' kernels.
template <typename E>
struct Pair {
    Pair(const Setting& setting, bool worker) {
        const double rate = 48000.0 * setting.oversampling;
        for (auto* p : {&eq, &twin}) {
            *p = MakeEqualizer<E>(rate, setting.mode, setting.depth, false);
            (*p)->oversamplingFactor = setting.oversampling;
        }
        if (worker) eq->StartKernelWorker();
        Bands(0);
        for (auto* p : {&eq, &twin}) SetMode(**p, setting.mode);
        eq->WaitForKernel();
        for (auto& f : frozen) f = std::make_unique<FrozenChannel<E>>(*eq, *twin);
    }
    void Bands(int variant) {
        for (auto* p : {&eq, &twin}) SetBands(**p, variant);
    }
    void Prepare(bool wait = true) {
        for (auto* p : {&eq, &twin}) (*p)->PrepareFilters();
        if (wait) eq->WaitForKernel();
    }
    void Process(int channel, const float* x, float* y, float* z, int n) {
        eq->ProcessChannel(channel, x, y, n);
        frozen[channel]->Process(x, z, n);
    }
    std::unique_ptr<E> eq, twin;
    std::unique_ptr<FrozenChannel<E>> frozen[2];
};

// Returns both channels' output, one after the other.
template <typename E>
std::vector<float> RunAgainstFrozen(const Setting& setting, int callSize, bool worker) {
    Pair<E> pair(setting, worker);
    E* eq = pair.eq.get();
    auto& frozen = pair.frozen;

    const std::vector<float> x[2] = {Noise(kLength, 31), Noise(kLength, 32)};
    std::vector<float> y[2], z[2];
    for (int c = 0; c < 2; ++c) {
        y[c].assign(kLength, 0.0f);
        z[c].assign(kLength, 0.0f);
    }
    int variant = 0;
    int call = 0;
    for (int pos = 0; pos < kLength;) {
        switch (EventAt(pos)) {
        case kBandChange:
            pair.Bands(++variant);
            pair.Prepare();
            for (auto& f : frozen) f->BandsChanged();
            break;
        case kBandsOff:
            eq->bandsActive = 0;
            break;
        case kBandsOn:
            eq->bandsActive = 1;
            break;
        case kDepth:
            eq->depth = pair.twin->depth = setting.depth * 0.5f;
            pair.Prepare();
            for (auto& f : frozen) f->BandsChanged();
            break;
        case kReset:
            eq->modeChanged = 1;
            pair.Prepare();
            for (int c = 0; c < 2; ++c) {
                eq->Reset(eq->GetChannelState(c));
                frozen[c]->Restart();
                frozen[c]->BandsChanged();
            }
            eq->modeChanged = 0;
            break;
        case kNone:
            break;
        }
        int next = kLength;
        for (int e : kEvents)
            if (e > pos) {
                next = std::min(next, e);
                break;
            }
        const int n = std::min(CallLength(callSize, call++), next - pos);
        for (int c = 0; c < 2; ++c) pair.Process(c, x[c].data() + pos, y[c].data() + pos, z[c].data() + pos, n);
        pos += n;
    }
    // Every mode starts again from silence; mode 2's is silent for its
    // whole latency (its frames' lead-in from before its start too).
    const int restart = 70000;
    const int silent = setting.mode == 2 ? kLatency + kSlack : kSlack;
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < kLength; ++t)
            if (!MatchesFrozen(y[c][t], Shifted(z[c], t, restart, silent), setting.mode)) {
                ADD_FAILURE() << "mode " << setting.mode << " x" << setting.oversampling << " calls of " << callSize
                              << (worker ? " with the worker" : "") << " channel " << c << " sample " << t << ": "
                              << y[c][t] << " vs " << Shifted(z[c], t, restart, silent);
                return {};
            }
    y[0].insert(y[0].end(), y[1].begin(), y[1].end());
    return y[0];
}

// Every call length of one setting gives the same bytes in the modes that
// slice their work (mode 0 runs its sections over each call as it comes).
template <typename E>
void RunEveryCallSize(const Setting& setting, const std::vector<int>& sizes, bool worker) {
    std::vector<float> first;
    for (int callSize : sizes) {
        const std::vector<float> y = RunAgainstFrozen<E>(setting, callSize, worker);
        if (y.empty() || setting.mode == 0) continue;
        if (first.empty()) {
            first = y;
            continue;
        }
        for (size_t t = 0; t < y.size(); ++t)
            if (!SameBits(y[t], first[t])) {
                ADD_FAILURE() << "mode " << setting.mode << " x" << setting.oversampling << " calls of " << callSize
                              << (worker ? " with the worker" : "") << " differ from calls of " << sizes[0]
                              << " at " << t;
                return;
            }
    }
}

// One band change at a fixed position with the worker held until
// `release`, in calls of callSize; the output must be the frozen one with
// the old kernel until then and the new one from the first frame after the
// worker has finished it. With an intermediate variant, the change comes as
// a host hands a block's changes over, one by one: the lists are rebuilt
// for the intermediate bands first, and the worker finishes all it was
// sent before it is held, so a kernel of theirs, had it been sent, would
// be ready; it must never play. Returns the frames that kept the old
// kernel.
template <typename E>
int64_t RunHeld(int callSize, int intermediate = -1) {
    const Setting setting{2, 1, 1.0f};
    Pair<E> pair(setting, true);
    constexpr int length = 90000, change = 45100, release = change + 6 * 4096;
    const std::vector<float> x = Noise(length, 41);
    std::vector<float> y[2], z[2];
    for (int c = 0; c < 2; ++c) {
        y[c].assign(length, 0.0f);
        z[c].assign(length, 0.0f);
    }
    const int64_t before = pair.eq->GetKernelDeferralCount();
    for (int pos = 0; pos < length;) {
        if (pos == change) {
            if (intermediate >= 0) {
                pair.Bands(intermediate);
                pair.Prepare(false);
                pair.eq->WaitForSentKernels();
            }
            pair.eq->HoldKernelWorker(true);
            pair.Bands(2);
            pair.Prepare(false);
            for (auto& f : pair.frozen) f->BandsChanged(1 << 30);
        }
        if (pos == release) {
            pair.eq->HoldKernelWorker(false);
            pair.eq->WaitForKernel();
            for (auto& f : pair.frozen) f->BandsChanged();
        }
        const int n = std::min(callSize, (pos < change ? change : length) - pos);
        for (int c = 0; c < 2; ++c) pair.Process(c, x.data() + pos, y[c].data() + pos, z[c].data() + pos, n);
        pos += n;
    }
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < length; ++t)
            if (!MatchesFrozen(y[c][t], Shifted(z[c], t), 2)) {
                ADD_FAILURE() << "calls of " << callSize << " channel " << c << " sample " << t;
                return -1;
            }
    return pair.eq->GetKernelDeferralCount() - before;
}

// A stream started (a reset at `start`, 0 before the first sample) right
// after a band change, with the worker held. When `made`, the worker has
// finished the kernel of the settings at the start before it was held, and a
// newer change follows that it cannot finish until `release`: the first
// frame plays the worker's kernel, and the newer one from the first frame
// after the worker has finished it (at once where that frame lies in the
// stream's first frame length, the stream's first kernel undecided until
// then). Otherwise the first frame evaluates the start's kernel, as without
// a worker. Either way nothing waits for the worker. Returns the frames that
// kept an older kernel, and the kernels put into play from the start to the
// release.
struct StreamStartCounts {
    int64_t deferrals = -1, evaluations = -1;
};

template <typename E>
StreamStartCounts RunAtStreamStart(int callSize, int start, bool made) {
    const Setting setting{2, 1, 1.0f};
    Pair<E> pair(setting, true);
    constexpr int length = 90000, hop = kLatency / 16;
    // Six frames after the first one, which completes a hop after the
    // set-up, a hop or less after a later reset.
    const int first = (start / hop + 1) * hop;
    const int release = first + 6 * hop + 100;
    const std::vector<float> x = Noise(length, 47);
    std::vector<float> y[2], z[2];
    for (int c = 0; c < 2; ++c) {
        y[c].assign(length, 0.0f);
        z[c].assign(length, 0.0f);
    }
    StreamStartCounts counts;
    const int64_t before = pair.eq->GetKernelDeferralCount();
    int64_t evaluations = 0;
    for (int pos = 0; pos < length;) {
        if (pos == start) {
            if (!made) pair.eq->HoldKernelWorker(true);
            pair.Bands(2);
            pair.Prepare(false);
            for (int c = 0; c < 2; ++c) pair.eq->Reset(pair.eq->GetChannelState(c));
            for (auto& f : pair.frozen) f->BandsChanged();
            if (made) {
                pair.eq->WaitForKernel();
                pair.eq->HoldKernelWorker(true);
                // Only the worker's processor: the frozen ones keep the start's bands.
                SetBands(*pair.eq, 3);
                pair.eq->PrepareFilters();
                for (auto& f : pair.frozen) f->KernelLate(true);
            }
            evaluations = pair.eq->GetKernelEvaluationCount();
        }
        if (pos == release) {
            counts.evaluations = pair.eq->GetKernelEvaluationCount() - evaluations;
            pair.eq->HoldKernelWorker(false);
            if (made) {
                pair.eq->WaitForKernel();
                SetBands(*pair.twin, 3);
                pair.twin->PrepareFilters();
                for (auto& f : pair.frozen) {
                    f->KernelLate(false);
                    f->BandsChanged();
                }
            }
        }
        const int next = pos < start ? start : pos < release ? release : length;
        const int n = std::min(callSize, next - pos);
        for (int c = 0; c < 2; ++c) pair.Process(c, x.data() + pos, y[c].data() + pos, z[c].data() + pos, n);
        pos += n;
    }
    counts.deferrals = pair.eq->GetKernelDeferralCount() - before;
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < length; ++t)
            if (!MatchesFrozen(y[c][t], Shifted(z[c], t), 2)) {
                ADD_FAILURE() << "calls of " << callSize << ", stream from " << start
                              << (made ? " with the start's kernel made" : "") << ", channel " << c << " sample "
                              << t << ": " << y[c][t] << " vs " << Shifted(z[c], t);
                return counts;
            }
    return counts;
}

// Mode 2's frames end a hop apart from the first, a hop into the stream
// (the frames ran on silence before it). A kernel a block of n samples
// from `start` asks for lands at the first of them that ends kKernelLead
// samples or more after the block.
int LandingFrameEnd(int start, int n) {
    constexpr int hop = kLatency / 16;
    const int due = start + n + NuEqualizerFullLinear::kKernelLead;
    return std::max(hop, (due + hop - 1) / hop * hop);
}
// The frames that end from `from` up to `until` (both included).
int FramesBetween(int from, int until) {
    constexpr int hop = kLatency / 16;
    return until < from ? 0 : (until - from) / hop + 1;
}

template <typename E>
class LongRunTest : public ::testing::Test {};
using Editions = ::testing::Types<NuEqualizerFullLinear, NuEqualizerReducedLinear>;
TYPED_TEST_SUITE(LongRunTest, Editions);

TYPED_TEST(LongRunTest, EveryModeAndCallSizeGivesTheFrozenOutput) {
    const Setting settings[] = {{0, 1, 1.0f}, {1, 1, 1.0f}, {1, 1, 0.7f}, {2, 1, 0.8f}, {1, 2, 1.0f}, {2, 2, 1.0f}};
    // The reduced edition differs only in its band count: two call sizes do.
    const bool full = std::is_same<TypeParam, NuEqualizerFullLinear>::value;
    const std::vector<int> sizes = full ? std::vector<int>{1, 37, 64, 4096, 0} : std::vector<int>{37, 0};
    for (const Setting& s : settings) RunEveryCallSize<TypeParam>(s, sizes, false);
}

// The tests that run the kernel worker (the thread sanitizer runs these).
using WorkerEqualizer = NuEqualizerFullLinear;

TEST(KernelWorkerTest, AFinishedKernelPlaysWhereItDidBefore) {
    for (const Setting& s : {Setting{2, 1, 0.8f}, Setting{2, 2, 1.0f}})
        RunEveryCallSize<WorkerEqualizer>(s, {37, 64, 4096, 0}, true);
}

// The frames RunHeld's change is due at before the release: each keeps the
// old kernel.
int HeldDeferrals(int callSize) {
    constexpr int change = 45100, release = change + 6 * 4096;
    return FramesBetween(LandingFrameEnd(change, callSize), release);
}

TEST(KernelWorkerTest, AKernelTheWorkerHasNotFinishedLeavesTheOldOnePlayingUntilItIs) {
    // The heaviest kernels take longer than a hop: the audio thread never
    // evaluates one itself. Every frame from the one the change is due at
    // up to the release keeps the old kernel (11, 10 and 9 of them).
    for (int callSize : {64, 2048, 4096})
        EXPECT_EQ(RunHeld<WorkerEqualizer>(callSize), HeldDeferrals(callSize)) << callSize;
}

TEST(KernelWorkerTest, AKernelMadeBetweenTwoOfABlocksChangesNeverPlays) {
    for (int callSize : {64, 4096}) EXPECT_EQ(RunHeld<WorkerEqualizer>(callSize, 5), HeldDeferrals(callSize));
}

TEST(KernelWorkerTest, TheFirstFrameOfAStreamNeverWaitsForTheWorker) {
    // After a reset a host expects a render that does not hang on thread
    // timing: with no kernel of the worker's made since the stream started,
    // the first frame evaluates the start's kernel itself.
    struct Case {
        int callSize, start;
    };
    for (const Case c : {Case{64, 0}, Case{2048, 0}, Case{64, 45100}, Case{2048, 45100}})
        EXPECT_EQ(RunAtStreamStart<WorkerEqualizer>(c.callSize, c.start, false).deferrals, 0)
            << c.callSize << " " << c.start;
}

TEST(KernelWorkerTest, TheFirstFrameOfAStreamPlaysTheWorkersKernelOfTheStartsSettings) {
    // A host that moves a band in every block leaves the newest kernel
    // always unfinished; the heaviest sets take a whole period to evaluate.
    // The worker's kernel goes into play and the audio thread evaluates
    // none: one kernel put into play until the release, and every frame
    // from the one the newer change is due at keeps it (from the stream's
    // first, seven, where that change comes before it; five or six after a
    // reset a hop or less before the first frame).
    struct Case {
        int callSize, start;
    };
    for (const Case c : {Case{64, 0}, Case{2048, 0}, Case{64, 45100}, Case{2048, 45100}}) {
        constexpr int hop = kLatency / 16;
        const int first = (c.start / hop + 1) * hop;
        const int release = first + 6 * hop + 100;
        const StreamStartCounts counts = RunAtStreamStart<WorkerEqualizer>(c.callSize, c.start, true);
        EXPECT_EQ(counts.evaluations, 1) << c.callSize << " " << c.start;
        EXPECT_EQ(counts.deferrals, FramesBetween(LandingFrameEnd(c.start, c.callSize), release))
            << c.callSize << " " << c.start;
    }
}

// The order of a host's reset at the class level: the bands moved, the
// lists rebuilt, every channel reset (in mode 2, or entering it afresh),
// then blocks on the same thread, the first of which completes a frame. The
// stream's first kernel is made at the reset, by the worker or, while it is
// held, by the reset itself: the first frame plays it and no block
// evaluates one.
TEST(KernelWorkerTest, AResetLeavesNoKernelForTheAudioThreadToEvaluate) {
    using E = WorkerEqualizer;
    constexpr int block = 512;
    // The block after the reset ends where a frame completes.
    constexpr int reset = kLatency + 4 * (kLatency / 16) - block;
    const std::vector<float> x = Noise(reset + 8 * block, 53);
    struct Case {
        bool held, modeSwitch;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        auto eq = MakeEqualizer<E>(48000.0, 2, 1.0f, false);
        eq->StartKernelWorker();
        SetBands(*eq, 1);
        eq->PrepareFilters();
        eq->WaitForKernel();
        std::vector<float> y(block);
        int pos = 0;
        const auto play = [&] {
            for (int ch = 0; ch < 2; ++ch) eq->ProcessChannel(ch, x.data() + pos, y.data(), block);
            pos += block;
        };
        while (pos < reset) play();
        if (c.held) eq->HoldKernelWorker(true);
        SetBands(*eq, 2);
        if (c.modeSwitch) {
            SetMode(*eq, 1);
            SetMode(*eq, 2);
        } else {
            eq->PrepareFilters();
            for (int ch = 0; ch < 2; ++ch) eq->Reset(eq->GetChannelState(ch));
        }
        const int64_t frames = eq->GetChannelState(0).fft->frames;
        const int64_t audio = eq->GetAudioKernelEvaluationCount();
        play();
        EXPECT_GT(eq->GetChannelState(0).fft->frames, frames);
        EXPECT_FALSE(eq->IsKernelStale()) << c.held << c.modeSwitch;
        while (pos < reset + 8 * block) play();
        EXPECT_EQ(eq->GetAudioKernelEvaluationCount() - audio, 0) << c.held << c.modeSwitch;
        eq->HoldKernelWorker(false);
    }
}

// How a run meets mode 2's worker: at real-time pace with a worker that
// keeps up (waited for after each call that brings a change), offline with
// a worker that lags behind the calls or is held throughout (the frames
// wait for it, or make the kernel themselves), or at real-time pace with
// it held (the frames keep the kernel in play).
enum class Pace { kKeepsUp, kOfflineLagging, kOfflineHeld, kHeld };

struct PacedRun {
    // Both channels, one after the other.
    std::vector<float> y;
    int64_t deferrals = 0, audio = 0;
};

// The same noise through both channels in mode 2, the bands changed before
// every `every`-th call; calls of `first` samples, then of `callSize`.
PacedRun RunPaced(int first, int callSize, int every, Pace pace) {
    using E = WorkerEqualizer;
    auto eq = MakeEqualizer<E>(48000.0, 2, 1.0f, false);
    eq->StartKernelWorker();
    SetBands(*eq, 0);
    eq->PrepareFilters();
    eq->WaitForKernel();
    constexpr int length = kLatency + 12 * (kLatency / 16);
    const std::vector<float> x = Noise(length, 59);
    PacedRun run;
    run.y.assign(2 * length, 0.0f);
    eq->offline = pace == Pace::kOfflineLagging || pace == Pace::kOfflineHeld;
    if (pace == Pace::kOfflineLagging) eq->SetKernelWorkerLag(1);
    if (pace == Pace::kOfflineHeld || pace == Pace::kHeld) eq->HoldKernelWorker(true);
    const int64_t deferrals = eq->GetKernelDeferralCount();
    const int64_t audio = eq->GetAudioKernelEvaluationCount();
    int variant = 0;
    for (int pos = 0, call = 0; pos < length; ++call) {
        const bool change = call % every == 0;
        if (change) {
            SetBands(*eq, ++variant);
            eq->PrepareFilters();
        }
        const int n = std::min(call == 0 ? first : callSize, length - pos);
        for (int c = 0; c < 2; ++c)
            eq->ProcessChannel(c, x.data() + pos, run.y.data() + c * length + pos, n);
        if (change && pace == Pace::kKeepsUp) eq->WaitForKernel();
        pos += n;
    }
    run.deferrals = eq->GetKernelDeferralCount() - deferrals;
    run.audio = eq->GetAudioKernelEvaluationCount() - audio;
    eq->HoldKernelWorker(false);
    eq->SetKernelWorkerLag(0);
    eq->StopKernelWorker();
    return run;
}

// Where a kernel lands depends on the calls alone: an offline run, whose
// frames wait for a worker behind them or make the kernel themselves,
// gives the bytes of a run at real-time pace whose worker keeps up, and
// both channels the same. After a first call of 1000 samples, calls of
// 4096 complete two frames each, and a change the call before asked for
// lands at the second: the other channel's first frame of the call, which
// comes after, keeps the kernel it had. At real-time pace a worker held
// throughout leaves the old kernel playing at every frame a change is due
// at, and nothing waits for it.
TEST(KernelWorkerTest, AnOfflineRunGivesTheOutputOfAWorkerThatKeepsUp) {
    struct Case {
        int first, callSize, every;
    };
    for (const Case c : {Case{64, 64, 7}, Case{1000, 4096, 1}}) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.callSize));
        const PacedRun keepsUp = RunPaced(c.first, c.callSize, c.every, Pace::kKeepsUp);
        const PacedRun lagging = RunPaced(c.first, c.callSize, c.every, Pace::kOfflineLagging);
        const PacedRun made = RunPaced(c.first, c.callSize, c.every, Pace::kOfflineHeld);
        const PacedRun held = RunPaced(c.first, c.callSize, c.every, Pace::kHeld);
        const size_t length = keepsUp.y.size() / 2;
        for (size_t t = 0; t < length; ++t)
            ASSERT_TRUE(SameBits(keepsUp.y[t], keepsUp.y[length + t])) << "the channels differ at " << t;
        for (const PacedRun* r : {&lagging, &made})
            for (size_t t = 0; t < keepsUp.y.size(); ++t)
                ASSERT_TRUE(SameBits(r->y[t], keepsUp.y[t]))
                    << (r == &made ? "the frames' own kernels" : "the lagging worker's") << " differ at " << t;
        EXPECT_EQ(keepsUp.deferrals, 0);
        EXPECT_EQ(keepsUp.audio, 0);
        EXPECT_EQ(lagging.deferrals, 0);
        EXPECT_GT(made.audio, 0);
        EXPECT_GT(held.deferrals, 0);
        EXPECT_EQ(held.audio, 0);
    }
}

// A reset off the audio thread while the worker is held sends its request
// to go first and returns; the blocks' newer changes then supersede it
// before the worker has taken it. Released, the worker makes the newest
// kernel, and it lands: a worker that still stopped the blocks' kernels
// for the request given up would finish none.
TEST(KernelWorkerTest, AResetsRequestGivenUpLeavesTheWorkerToTheBlocks) {
    using E = WorkerEqualizer;
    auto eq = MakeEqualizer<E>(48000.0, 2, 1.0f, false);
    eq->StartKernelWorker();
    SetBands(*eq, 1);
    eq->PrepareFilters();
    eq->WaitForKernel();
    constexpr int block = 512;
    const std::vector<float> x = Noise(block, 61);
    std::vector<float> y(block);
    const auto play = [&](int blocks) {
        for (int k = 0; k < blocks; ++k)
            for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data(), y.data(), block);
    };
    play(kLatency / block + 4);
    eq->HoldKernelWorker(true);
    SetBands(*eq, 2);
    eq->PrepareStreamKernel(eq->sampleRate, eq->depth);
    for (int variant = 3; variant < 6; ++variant) {
        SetBands(*eq, variant);
        eq->PrepareFilters();
        play(4 * (kLatency / 16) / block);
    }
    // Counted while held: once released the worker may finish at once.
    const int64_t made = eq->GetWorkerKernelEvaluationCount();
    eq->HoldKernelWorker(false);
    eq->WaitForKernel();
    play(2 * (kLatency / 16) / block);
    EXPECT_GT(eq->GetWorkerKernelEvaluationCount(), made);
    EXPECT_FALSE(eq->IsKernelStale());
}

TEST(KernelWorkerTest, BandChangesFasterThanTheWorkerSettleOnTheLastKernel) {
    using E = WorkerEqualizer;
    const Setting setting{2, 1, 1.0f};
    Pair<E> pair(setting, true);
    // The last kernel is blended in over the frames after it is finished.
    constexpr int blend = E::kKernelBlendFrames * (kLatency / 16);
    constexpr int storm = 61440, length = storm + 2 * kLatency + blend + 4096;
    const std::vector<float> x = Noise(length, 43);
    std::vector<float> y(length), z(length), u(length);
    int variant = 0;
    for (int pos = 0; pos < length; pos += 64) {
        if (pos < storm) {
            pair.Bands(++variant);
            pair.Prepare(false);
            for (auto& f : pair.frozen) f->BandsChanged();
        }
        // The old kernel plays until the worker is done, however long.
        if (pos == storm) pair.eq->WaitForKernel();
        pair.Process(0, x.data() + pos, y.data() + pos, z.data() + pos, 64);
        pair.Process(1, x.data() + pos, u.data() + pos, u.data() + pos, 64);
        for (int t = pos; t < pos + 64; ++t) ASSERT_TRUE(std::isfinite(y[t])) << t;
    }
    // Sixteen frames after the last kernel is blended in every frame played
    // it. The storm leaves gains of hundreds of decibels: rounding is
    // relative to the peak there, and the kernel before the last one is 1 dB
    // away.
    float peak = 1.0f;
    const int settled = storm + kLatency + kLatency + blend;
    for (int t = settled; t < length; ++t) peak = std::max(peak, std::fabs(Shifted(z, t)));
    for (int t = settled; t < length; ++t) ASSERT_NEAR(y[t], Shifted(z, t), 1e-6 * peak) << t;
}

// A host that moves a band in every 64-sample block, through both
// channels in mode 2 from the stream's start; the bands move for 24 hops
// after the first frame and then rest for 6. In real time the worker is
// held and let on by one evaluation every `step` samples, as one whose
// evaluations take that long (0: offline, the worker free).
struct SteppedRun {
    std::vector<float> y;  // both channels, one after the other
    // Kernels put into play by the first frame one can land at; put into play and
    // finished by the worker while the bands moved, and in all.
    int64_t atFirstFrame = -1, inPlay = -1, finished = -1, inPlayInAll = 0, finishedInAll = 0, audio = 0;
    bool newestPlays = false;
};

SteppedRun RunStepped(double rate, int step) {
    using E = WorkerEqualizer;
    constexpr int block = 64, hop = kLatency / 16;
    constexpr int changing = hop + 24 * hop, length = changing + 6 * hop;
    const std::vector<float> x = Noise(length, 67);
    auto eq = MakeEqualizer<E>(rate, 2, 1.0f, false);
    eq->StartKernelWorker();
    SetBands(*eq, 0);
    eq->PrepareFilters();
    // In play already: only a kernel of the stream's changes can land.
    eq->GetKernel();
    eq->offline = step == 0;
    if (step > 0) eq->HoldKernelWorker(true);
    const int64_t played = eq->GetKernelEvaluationCount();
    const int64_t made = eq->GetWorkerKernelEvaluationCount();
    const int64_t audio = eq->GetAudioKernelEvaluationCount();
    const auto inPlay = [&] { return eq->GetKernelEvaluationCount() - played; };
    const auto finished = [&] { return eq->GetWorkerKernelEvaluationCount() - made; };
    SteppedRun run;
    run.y.assign(2 * length, 0.0f);
    for (int pos = 0, change = 0; pos < length; pos += block) {
        if (pos < changing) {
            eq->bands[1].gain = 4.0 + 3.0 * std::sin(0.01 * ++change);
            eq->PrepareFilters();
        }
        for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data() + pos, run.y.data() + c * length + pos, block);
        if (step > 0 && pos % step == 0) eq->StepKernelWorker();
        if (pos + block == LandingFrameEnd(0, block)) run.atFirstFrame = inPlay();
        if (pos + block == changing) {
            run.inPlay = inPlay();
            run.finished = finished();
        }
    }
    run.inPlayInAll = inPlay();
    run.finishedInAll = finished();
    run.audio = eq->GetAudioKernelEvaluationCount() - audio;
    run.newestPlays = !eq->IsKernelStale();
    eq->HoldKernelWorker(false);
    return run;
}

// A worker slower than a hop (an evaluation every 1.5 hops). No kernel it
// finished is thrown away for a newer one that is not: at least half of
// them go into play (of those it finishes before the first frame a kernel
// of the stream's changes can land at only the newest can), the first at
// that frame; nothing
// waits for the worker, and once the changes stop the newest plays as soon
// as the worker has finished it.
TEST(KernelWorkerTest, AWorkerSlowerThanAHopPutsTheKernelsItFinishesIntoPlay) {
    for (double rate : {48000.0, 192000.0}) {
        SCOPED_TRACE(rate);
        const SteppedRun run = RunStepped(rate, 3 * (kLatency / 16) / 2);
        std::printf("[ figure ] %.0f Hz | kernels put into play %lld of %lld the worker finished while the bands "
                    "moved, %lld of %lld in all\n",
                    rate, static_cast<long long>(run.inPlay), static_cast<long long>(run.finished),
                    static_cast<long long>(run.inPlayInAll), static_cast<long long>(run.finishedInAll));
        EXPECT_EQ(run.atFirstFrame, 1);
        EXPECT_GE(2 * run.inPlay, run.finished);
        EXPECT_GE(2 * run.inPlayInAll, run.finishedInAll);
        EXPECT_TRUE(run.newestPlays);
        EXPECT_EQ(run.audio, 0);
    }
}

// A worker faster than a hop (an evaluation every half hop, or every
// block) but slower than the blocks' changes, which always has a newer
// request when it finishes one: the last request for each frame goes
// before the newer ones, so it is finished in time and every frame plays
// what an offline frame plays. For each frame the worker makes the first
// request it can take and the last, and none of those between, however
// fast it is: at most two kernels for each it puts into play.
TEST(KernelWorkerTest, AWorkerFasterThanAHopLandsEachKernelWhereAnOfflineRunDoes) {
    const SteppedRun offline = RunStepped(48000.0, 0);
    for (int step : {kLatency / 32, 64}) {
        SCOPED_TRACE(step);
        const SteppedRun stepped = RunStepped(48000.0, step);
        ASSERT_EQ(offline.y.size(), stepped.y.size());
        for (size_t t = 0; t < offline.y.size(); ++t) ASSERT_TRUE(SameBits(stepped.y[t], offline.y[t])) << t;
        EXPECT_EQ(stepped.audio, 0);
        EXPECT_LE(stepped.finishedInAll, 2 * stepped.inPlayInAll);
    }
}

// A mode 2 equalizer at 48 kHz whose worker has made the kernel there is
// and sleeps; Play runs blocks through both channels, each after a band
// change where asked.
struct WorkerRun {
    explicit WorkerRun(int blockSize) : block(blockSize), x(Noise(blockSize, 71)), y(blockSize) {
        eq = MakeEqualizer<WorkerEqualizer>(48000.0, 2, 1.0f, false);
        eq->StartKernelWorker();
        SetBands(*eq, 0);
        eq->PrepareFilters();
        eq->WaitForKernel();
        eq->WaitForKernelWorkerAsleep();
    }
    void Play(int blocks, bool change) {
        for (int k = 0; k < blocks; ++k) {
            if (change) {
                SetBands(*eq, ++variant);
                eq->PrepareFilters();
            }
            for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data(), y.data(), block);
            position += block;
        }
    }
    // Up to the block that ends at `end`.
    void PlayTo(int end) { Play((end - position) / block, false); }
    int64_t Finished() const { return eq->GetWorkerKernelEvaluationCount(); }
    NuEqualizerKernel::WorkerCost Cost() const { return eq->GetKernelWorkerCost(); }

    const int block;
    const std::vector<float> x;
    std::vector<float> y;
    std::unique_ptr<WorkerEqualizer> eq;
    int variant = 0, position = 0;
};

// The worker sleeps until woken whenever it has nothing it may take: blocks
// through many frames without a request never wake it, a request a block
// sends while it sleeps wakes it with one call, and blocks that send while
// it works (held up in its evaluation, as a slow one) make none. Every
// return from its sleep was such a call: it never looks for work by
// itself. A reset's request stops the evaluation under way, whose request
// is given up: it is not made after the reset's.
TEST(KernelWorkerTest, ARequestWakesTheSleepingWorkerOnceAndOneSentWhileItWorksMakesNoCall) {
    // Each block's request lands at a frame of its own: the worker may take every one.
    WorkerRun run(4096);
    const NuEqualizerKernel::WorkerCost idle = run.Cost();
    run.Play(24, false);
    EXPECT_EQ(run.Cost().wakeUps, idle.wakeUps) << "woken without a request";
    // Slowed until a request sent outside a block stops it.
    run.eq->SetKernelWorkerLag(1 << 30);
    run.Play(1, true);
    EXPECT_EQ(run.Cost().wakeCalls, idle.wakeCalls + 1) << "not woken by the request";
    run.Play(6, true);
    EXPECT_EQ(run.Cost().wakeCalls, idle.wakeCalls + 1) << "woken while it works";
    run.eq->SetKernelWorkerLag(0);
    const int64_t made = run.Finished();
    SetBands(*run.eq, ++run.variant);
    run.eq->PrepareFilters();
    run.eq->WaitForKernel();
    run.eq->WaitForKernelWorkerAsleep();
    EXPECT_EQ(run.Finished(), made + 1);
    const NuEqualizerKernel::WorkerCost cost = run.Cost();
    EXPECT_EQ(cost.wakeCalls, idle.wakeCalls + 1);
    EXPECT_EQ(cost.wakeUps - idle.wakeUps, cost.wakeCalls - idle.wakeCalls);
}

// Requests for one frame a block apart, with the worker held and let on by
// one evaluation after each block, as one that makes each in a block's
// time: it begins the first, and each later one waits for the frame's last
// until the next gives it up unmade. Once the frame before has passed, the
// last is known and the worker begins it; the frame comes before it is
// finished and plays the first, which the worker finished, and the next
// frame plays the last.
TEST(KernelWorkerTest, ARequestSupersededBeforeTheWorkerBeganItIsNeverMadeAndOneItBeganPlays) {
    constexpr int hop = kLatency / 16, frame = kLatency + 8 * hop;
    WorkerRun run(64);
    // Blocks that end after frame - 2 hops and by frame - hop land at the frame.
    run.PlayTo(frame - 2 * hop);
    run.eq->HoldKernelWorker(true);
    const int64_t made = run.Finished(), played = run.eq->GetKernelEvaluationCount();
    const int64_t deferred = run.eq->GetKernelDeferralCount();
    for (int k = 0; k < 6; ++k) {
        run.Play(1, true);
        run.eq->StepKernelWorker();
    }
    EXPECT_EQ(run.Finished() - made, 1);
    run.PlayTo(frame - hop);
    run.eq->StepKernelWorker();
    run.PlayTo(frame);
    EXPECT_EQ(run.eq->GetKernelEvaluationCount() - played, 1);
    EXPECT_EQ(run.eq->GetKernelDeferralCount() - deferred, 1);
    EXPECT_TRUE(run.eq->IsKernelStale());
    run.eq->StepKernelWorker();
    run.PlayTo(frame + hop);
    EXPECT_EQ(run.Finished() - made, 2);
    EXPECT_EQ(run.eq->GetKernelEvaluationCount() - played, 2);
    EXPECT_FALSE(run.eq->IsKernelStale());
    EXPECT_EQ(run.eq->GetAudioKernelEvaluationCount(), 0);
    run.eq->HoldKernelWorker(false);
}

// A new set-up (another rate) while the worker, held, has begun a request
// and a newer one for the same frame waits: both are given up, the waiting
// one unmade, and the new set-up's first block sends its own to land at its
// first frame, which plays the kernel of its rate's bands, as a fresh
// equalizer's. Destroyed instead, the equalizer ends its worker.
TEST(KernelWorkerTest, ANewSetUpOrTheEndWhileRequestsWaitPlaysNoneOfThem) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "a new set-up");
        WorkerRun run(64);
        // Requests that land after the first frame there is, and the new set-up's.
        run.PlayTo(kLatency + 4 * (kLatency / 16));
        run.eq->HoldKernelWorker(true);
        run.Play(1, true);
        run.eq->StepKernelWorker();
        run.Play(3, true);
        if (destroy) {
            run.eq.reset();
            continue;
        }
        const int64_t made = run.Finished();
        run.eq->sampleRate = 96000.0;
        run.eq->InitChannels(2);
        run.eq->PrepareFilters();
        run.eq->HoldKernelWorker(false);
        run.position = 0;
        run.Play(1, false);
        run.eq->WaitForSentKernels();
        run.eq->WaitForKernelWorkerAsleep();
        // The one begun, finished, and the new set-up's.
        EXPECT_EQ(run.Finished() - made, 2);
        run.PlayTo(kLatency);
        ASSERT_FALSE(run.eq->IsKernelStale());
        auto fresh = MakeEqualizer<WorkerEqualizer>(96000.0, 2, 1.0f, false);
        SetBands(*fresh, run.variant);
        fresh->PrepareFilters();
        EXPECT_EQ(std::memcmp(run.eq->GetKernel(), fresh->GetKernel(), sizeof(float) * NuEqualizerKernel::kSize), 0);
    }
}

// A set-up (a new rate or oversampling factor) or a mode switch that comes
// while a block's or a frame's slices are under way: the rest of that work
// is dropped, and what follows is the new start's output (silence, then
// the input from there on) for every call length, never a half-filtered
// block.
TEST(SliceTest, ASetUpOrModeSwitchInTheMiddleOfTheSlicesStartsAfresh) {
    using E = NuEqualizerFullLinear;
    struct Case {
        int mode;
        int at;        // stream position of the interruption
        bool setUp;    // InitChannels, else a switch to `next` and back
        int next;
    };
    // Mode 1 gathers its blocks at 0, 16384, 32768 ...; mode 2 completes
    // frames at 32768 + k 2048.
    const Case cases[] = {
        {1, 16384 + 40, true, 1},    // gathering
        {1, 16384 + 3000, true, 1},  // backward passes
        {1, 16384 + 7000, true, 1},  // forward pass
        {1, 16384 + 3000, false, 2},
        {2, 32768 + 2048 + 700, true, 2},
        {2, 32768 + 2048 + 700, false, 1},
    };
    constexpr int length = 100000;
    const std::vector<float> x = Noise(length, 61);
    for (const Case& c : cases) {
        std::vector<float> first;
        for (int callSize : {1, 37, 4096}) {
            auto eq = MakeEqualizer<E>(48000.0, c.mode, 1.0f, false);
            SetBands(*eq, 1);
            SetMode(*eq, c.mode);
            std::vector<float> y(length);
            for (int pos = 0; pos < length;) {
                if (pos == c.at) {
                    if (c.setUp) {
                        eq->InitChannels(2);
                    } else {
                        SetMode(*eq, c.next);
                        SetMode(*eq, c.mode);
                    }
                }
                const int n = std::min(callSize, (pos < c.at ? c.at : length) - pos);
                eq->ProcessChannel(0, x.data() + pos, y.data() + pos, n);
                pos += n;
            }
            if (first.empty()) {
                first = y;
                // The model: a fresh equalizer started where the new start is.
                // Mode 1's set-up and mode 2's entry keep their block
                // positions (their past is silence now); mode 2 is silent for
                // its latency.
                const bool keepsPositions = (c.mode == 1 && c.setUp) || (c.mode == 2 && !c.setUp);
                const int silentUntil = c.mode == 2 && !c.setUp ? c.at + kNuEqualizerLatency : c.at;
                const int start = keepsPositions ? 0 : c.at;
                std::vector<float> u(x.begin() + start, x.end()), v(u.size());
                if (keepsPositions) std::fill(u.begin(), u.begin() + c.at, 0.0f);
                auto fresh = MakeEqualizer<E>(48000.0, c.mode, 1.0f, false);
                SetBands(*fresh, 1);
                SetMode(*fresh, c.mode);
                for (size_t pos = 0; pos < u.size(); pos += 4096)
                    fresh->ProcessChannel(0, u.data() + pos, v.data() + pos,
                                          static_cast<int32_t>(std::min<size_t>(4096, u.size() - pos)));
                for (int t = c.at; t < silentUntil; ++t)
                    ASSERT_EQ(y[t], 0.0f) << "mode " << c.mode << " at " << c.at << " sample " << t;
                for (int t = silentUntil; t < length; ++t)
                    ASSERT_NEAR(y[t], v[t - start], 1e-6) << "mode " << c.mode << " at " << c.at << " sample " << t;
            } else {
                for (int t = 0; t < length; ++t)
                    ASSERT_TRUE(SameBits(y[t], first[t]))
                        << "mode " << c.mode << " at " << c.at << " calls of " << callSize << " sample " << t;
            }
        }
    }
}

// No step of a block's work is large beside a slice: the frame's edge fades
// (three passes over a quarter of the frame) go over several slices, as the
// gathering does, instead of one callback doing them all.
TEST(SliceTest, TheFrameEdgesAreFadedOverSeveralSlices) {
    using E = NuEqualizerFullLinear;
    for (int oversampling : {1, 2}) {
        auto eq = MakeEqualizer<E>(48000.0 * oversampling, 1, 1.0f, false);
        eq->oversamplingFactor = oversampling;
        for (int i = 0; i < E::kBandCount; ++i) {
            eq->bands[i].enabled = 1;
            eq->bands[i].gain = i % 2 != 0 ? 4.0 : -4.0;
        }
        SetMode(*eq, 1);
        // One slice per call; three blocks are gathered, at 0, 16384 and
        // 32768, and each stage of each should last at least two slices.
        const int call = eq->PhaseSliceSpacing();
        constexpr int length = 2 * 16384 + kNuEqualizerSlack;
        const std::vector<float> x = Noise(length, 17);
        std::vector<float> y(call);
        const auto& job = eq->GetChannelState(0).job;
        int stages[E::kDeliver + 1] = {};
        for (int pos = 0; pos < length; pos += call) {
            eq->ProcessChannel(0, x.data() + pos, y.data(), call);
            if (job.pending) ++stages[job.stage];
        }
        for (int stage : {E::kGather, E::kEdgeFades, E::kBackward, E::kForward})
            EXPECT_GE(stages[stage], 2 * 3) << "oversampling " << oversampling << " stage " << stage;
    }
}

// No slice of a mode-1 block's work takes much more than an even share of
// it, with every band's harmonic copies up to the top of the band and a
// jump's rerun under way beside the forward pass: work the plan made at
// the gathering could not see goes over the slices left, not into the
// last one, and each slice shares out what is left anew. With one band
// alone the block is light and its shares small: there no slice does more
// than a chunk of samples moved (every channel's slices fall in the same
// calls, so eight channels' larger pieces of the forward pass took most of
// the shortest period). Each call here holds exactly one slice.
TEST(SliceTest, EverySliceTakesAnEvenShareOfItsBlock) {
    using E = NuEqualizerFullLinear;
    struct Case {
        const char* bands;
        bool harmonics;
        // The largest slice of a block against the block's work over its
        // slices, or in work units (about 0.25 ns each): 0 for none.
        int64_t largestShares;
        int64_t largestWork;
    };
    for (const Case& c : {Case{"every band with harmonics", true, 4, 0}, Case{"one peak", false, 0, 16384}})
        for (double rate : {48000.0, 192000.0}) {
            auto eq = MakeEqualizer<E>(rate, 1, 1.0f, false);
            for (int b = 0; b < (c.harmonics ? E::kBandCount : 1); ++b) {
                BandPoint& band = eq->bands[b];
                band.enabled = 1;
                band.gain = c.harmonics ? 3.0 : 6.0;
                band.type = b % 2 == 0 ? FilterType::Peak : FilterType::LowShelf;
                if (!c.harmonics) continue;
                band.harmonicsDepth = 1.0;
                band.harmonicsMaxCount = BandPoint::kHarmonicCount;
                band.harmonicsSemitones = 12.0;
            }
            if (c.harmonics) {
                eq->bands[2].type = FilterType::Notch;
                eq->bands[2].frequency = std::log10(60.0);
                eq->bands[2].q = 0.3;
            }
            SetMode(*eq, 1);
            const int call = eq->PhaseSliceSpacing();
            const int length = 6 * 16384 + kNuEqualizerSlack;
            const std::vector<float> x = Noise(length, 19);
            std::vector<float> y(call);
            const auto& job = eq->GetChannelState(0).job;
            // Per block (by where it was gathered): its work and its largest slice.
            std::vector<int64_t> total, largest;
            int64_t at = -1, done = 0;
            double worstOfLeft = 0.0;
            for (int pos = 0; pos + call <= length; pos += call) {
                // A change every 64 samples, every eighth a jump of the sixth band.
                if (c.harmonics && pos % 64 == 0) {
                    const int k = pos / 64;
                    eq->bands[1].gain = 3.0 + 0.5 * (k % 5);
                    if (k % 8 == 0) eq->bands[5].frequency = std::log10(1000.0 + 300.0 * ((k / 8) % 3));
                    eq->PrepareFilters();
                }
                // The even share of what is left over the slices left, when
                // this call's slice begins.
                const bool under = job.pending;
                const int64_t left = eq->GetPhaseWorkLeft(0);
                const int64_t slicesLeft = std::max(job.slices - job.nextSlice, 1);
                const int64_t doneBefore = job.done;
                const int64_t gatheredBefore = job.gatheredAt;
                eq->ProcessChannel(0, x.data() + pos, y.data(), call);
                if (under && job.gatheredAt == gatheredBefore && slicesLeft > 1) {
                    const double ratio =
                        static_cast<double>(job.done - doneBefore) / (static_cast<double>(left) / slicesLeft);
                    worstOfLeft = std::max(worstOfLeft, ratio);
                }
                if (job.gatheredAt != at) {
                    at = job.gatheredAt;
                    total.push_back(0);
                    largest.push_back(0);
                    done = 0;
                }
                const int64_t slice = job.done - done;
                done = job.done;
                total.back() = std::max(total.back(), job.done);
                largest.back() = std::max(largest.back(), slice);
            }
            // Each slice takes an even share of what is left, whatever the plan
            // at the gathering said (up to the chunks the work moves in): a
            // share fixed there overshoots what is left by a hundred times and
            // more once the block's work turns out lighter than planned.
            if (c.largestShares > 0) {
                EXPECT_LE(worstOfLeft, 10.0) << c.bands << ", " << rate << " Hz";
            }
            ASSERT_GE(total.size(), 5u);
            // The first block has no list before its own, the last may not be
            // done. A rerun that starts at the switch raises the shares after it.
            for (size_t b = 1; b + 1 < total.size(); ++b) {
                const int64_t bound =
                    c.largestShares > 0 ? c.largestShares * total[b] / (kNuEqualizerSlack / call) : c.largestWork;
                EXPECT_LE(largest[b], bound) << c.bands << ", block " << b << " at " << rate << " Hz: largest slice "
                                             << largest[b] << " of " << total[b];
            }
        }
}

// Nothing is left for a callback to load: after set-up, a reset and a band
// change every section's state of mode 0 holds its taps already (mode 1's
// take theirs with the block they filter).
template <typename E>
bool EveryStateHoldsItsTaps(E& eq, const NuBiquadSection* list, int32_t count) {
    for (int c = 0; c < eq.GetInitializedChannelCount(); ++c) {
        if (eq.GetChannelState(c).states.GetCount() != count) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!eq.GetChannelState(c).states[i].Holds(list[i])) return false;
    }
    return true;
}

TYPED_TEST(LongRunTest, NoCallbackLoadsTaps) {
    using E = TypeParam;
    for (int mode : {0}) {
        auto eq = MakeEqualizer<E>(48000.0, mode, 1.0f, false);
        SetBands(*eq, 0);
        SetMode(*eq, mode);
        const auto list = [&] { return mode == 0 ? eq->sections : eq->sections2; };
        const auto count = [&] { return mode == 0 ? eq->sectionCount : eq->sectionCount2; };
        EXPECT_TRUE(EveryStateHoldsItsTaps(*eq, list(), count())) << mode;
        eq->InitChannels(2);
        EXPECT_TRUE(EveryStateHoldsItsTaps(*eq, list(), count())) << mode;
        SetBands(*eq, 3);
        eq->PrepareFilters();
        EXPECT_GT(count(), 0);
        EXPECT_TRUE(EveryStateHoldsItsTaps(*eq, list(), count())) << mode;
    }
}

// The minimum-phase editions against their frozen form: the sections run
// over each call as they are.
template <typename E>
class MinimumLongRunTest : public ::testing::Test {};
using MinimumEditions = ::testing::Types<NuEqualizerFullMinimum, NuEqualizerReducedMinimum>;
TYPED_TEST_SUITE(MinimumLongRunTest, MinimumEditions);

TYPED_TEST(MinimumLongRunTest, EveryCallSizeGivesTheFrozenOutput) {
    using E = TypeParam;
    for (int callSize : {1, 37, 64, 4096}) {
        auto eq = std::make_unique<E>();
        eq->lockPointer = &eq->lock;
        eq->sampleRate = 48000.0;
        SetBands(*eq, 0);
        eq->PrepareFilters();
        eq->InitChannels(1);
        EXPECT_TRUE(EveryStateHoldsItsTaps(*eq, eq->sections, eq->sectionCount));
        NuBandSectionStates frozen(E::kSectionCapacity);
        constexpr int length = 60000;
        const std::vector<float> x = Noise(length, 51);
        std::vector<float> y(length), z(length);
        int variant = 0;
        for (int pos = 0; pos < length;) {
            if (pos == 20000 || pos == 41000) {
                SetBands(*eq, ++variant);
                eq->PrepareFilters();
            }
            if (pos == 30000) eq->bandsActive = 0;
            if (pos == 35000) eq->bandsActive = 1;
            int next = length;
            for (int e : {20000, 30000, 35000, 41000})
                if (e > pos) {
                    next = e;
                    break;
                }
            const int n = std::min(callSize, next - pos);
            eq->ProcessChannel(0, x.data() + pos, y.data() + pos, n);
            const int32_t count = std::min(eq->sectionCount, E::kSectionCapacity);
            if (eq->bandsActive) {
                frozen.Follow(eq->sectionKeys, eq->sections, count, true);
                frozen.Process(eq->sections, count, x.data() + pos, z.data() + pos, n);
            } else {
                std::memcpy(z.data() + pos, x.data() + pos, sizeof(float) * n);
            }
            pos += n;
        }
        for (int t = 0; t < length; ++t)
            ASSERT_EQ(std::memcmp(&y[t], &z[t], sizeof(float)), 0) << "calls of " << callSize << " sample " << t;
    }
}

}  // namespace
