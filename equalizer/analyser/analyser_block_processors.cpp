/*
 * Reduces a channel's stream of block spectra to four kinds of result, and builds the processors
 * that do it. Each processor is sized by Configure, fed by AddBlock and read by GetResult; Reset
 * drops what it gathered but keeps its size. Vectors hold half the FFT size, and mismatched
 * lengths are handled by working on the shorter one. For a channel, everything is allocated first
 * without a lock and then exchanged under the channel's lock, so old processors are freed after
 * its release.
 */
#include "equalizer/analyser/analyser_block_processors.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/exception.h"
#include "core/string.h"
#include "primitives/dispatch/catalogue.h"

using Analyzer = NuSpectralAnalyzerT<float, 1024>;

namespace {

// Keeps a hostile call (overlap 1, a huge length) from asking for an
// unbounded history; the settings' own ranges stay far below it.
constexpr int32_t kMaxHistoryLength = 1 << 16;

// A size of 4096 gives 2048 bins; sizes of 1 or less give 0, which leaves the vectors empty.
int32_t HalfOf(int32_t fftSize) noexcept { return fftSize > 1 ? fftSize / 2 : 0; }

void Fill(NuSampleArray& v, float value) noexcept {
    if (v.GetSize() > 0)
        NuVectorSet(value, v.GetData(), v.GetSize());
}

// The count both vectors hold.
int32_t Common(const NuSampleArray& a, const NuSampleArray& b) noexcept { return std::min(a.GetSize(), b.GetSize()); }

void SetZeroed(NuSampleArray& v, int32_t n) {
    v.SetSize(n);
    Fill(v, 0.0f);
}

// When locking fails the constructor throws, so the destructor does not run and a lock that was
// never taken is not released.
class ChannelLock {
public:
    explicit ChannelLock(NuLock& lock) : lock_(lock) {
        if (lock_.Lock(kNuWaitForever) != 0)
            throw NuException(NuTranslate(NuString("Could not acquire mutex.")), 0);
    }
    ~ChannelLock() { lock_.Unlock(); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    NuLock& lock_;
};

// True when Configure(L, N) of an existing processor of ours would keep its
// vectors (and so its state); unknown kinds are configured in place.
bool KeepsState(const Analyzer::BlockProcessor* p, int32_t L, int32_t N, bool& known) noexcept {
    const int32_t h = HalfOf(N);
    known = true;
    // A moving average also depends on its history length; the other three kinds depend on the
    // size alone.
    if (auto a = dynamic_cast<const NuBlockProcessorAverage*>(p))
        return a->GetSize() == h && a->GetHistoryLength() == L;
    if (auto a = dynamic_cast<const NuBlockProcessorAverageInfinite*>(p))
        return a->GetSize() == h;
    if (auto m = dynamic_cast<const NuBlockProcessorMaximum*>(p))
        return m->GetSize() == h;
    if (auto m = dynamic_cast<const NuBlockProcessorMaximumInfinite*>(p))
        return m->GetSize() == h;
    known = false;
    return true;
}

} // namespace

// ---- Moving average ----

void NuBlockProcessorAverage::Configure(int32_t historyLength, int32_t fftSize, const Analyzer::RateRecord&) {
    const int32_t h = HalfOf(fftSize);
    // At least one entry, so the modulo in AddBlock never divides by zero. It also means a new
    // object, whose history is empty, cannot take the early return below.
    const int32_t L = std::max(historyLength, 1);
    if (h == sum_.GetSize() && L == GetHistoryLength())
        return;
    SetZeroed(sum_, h);
    filled_ = 0;
    writeIndex_ = 0;
    std::vector<NuSampleArray> history(static_cast<size_t>(L));
    for (NuSampleArray& v : history)
        SetZeroed(v, h);
    history_.swap(history);
}

void NuBlockProcessorAverage::Reset() {
    Fill(sum_, 0.0f);
    filled_ = 0;
    writeIndex_ = 0;
    for (NuSampleArray& v : history_)
        Fill(v, 0.0f);
}

// Keeps a running sum instead of adding up the history each time. With three entries holding 1, 2
// and 3 the sum is 6; a block of 4 replaces the 1 and gives 6 - 1 + 4 = 9. The old entry must be
// subtracted before the copy overwrites it. Entries not yet used are zero, so subtracting them
// changes nothing.
void NuBlockProcessorAverage::AddBlock(const NuSampleArray& x) {
    if (history_.empty())
        return;
    NuSampleArray& h = history_[static_cast<size_t>(writeIndex_)];
    const int32_t n = Common(sum_, x);
    if (n > 0) {
        NuVectorSubInPlace(h.GetData(), sum_.GetData(), n);
        NuVectorAddInPlace(x.GetData(), sum_.GetData(), n);
        NuVectorCopy(x.GetData(), h.GetData(), n);
    }
    // After the step the index points at the oldest entry once the ring is full, which is the one
    // to replace next.
    writeIndex_ = (writeIndex_ + 1) % GetHistoryLength();
    filled_ = std::min(filled_ + 1, GetHistoryLength());
}

void NuBlockProcessorAverage::GetResult(NuSampleArray& out) {
    if (filled_ <= 0) {
        Fill(out, Analyzer::kLogFloor);
        return;
    }
    // Divides by the blocks received, not by the history length, so the average is right from the
    // start: after 2 blocks of 8 the sum is halved.
    const float scale = 1.0f / static_cast<float>(filled_);
    const int32_t n = Common(sum_, out);
    for (int32_t i = 0; i < n; ++i)
        out[i] = sum_[i] * scale;
}

// ---- Average since reset ----

void NuBlockProcessorAverageInfinite::Configure(int32_t, int32_t fftSize, const Analyzer::RateRecord&) {
    const int32_t h = HalfOf(fftSize);
    // An unchanged size keeps the sum and count, so the average runs on through changes of overlap
    // or rate.
    if (h == sum_.GetSize())
        return;
    SetZeroed(sum_, h);
    blocks_ = 0;
}

void NuBlockProcessorAverageInfinite::Reset() {
    Fill(sum_, 0.0f);
    blocks_ = 0;
}

void NuBlockProcessorAverageInfinite::AddBlock(const NuSampleArray& x) {
    const int32_t n = Common(sum_, x);
    if (n > 0)
        NuVectorAddInPlace(x.GetData(), sum_.GetData(), n);
    ++blocks_;
}

// Before the first block the output is filled with the log floor, which also avoids dividing by
// zero.
void NuBlockProcessorAverageInfinite::GetResult(NuSampleArray& out) {
    if (blocks_ <= 0) {
        Fill(out, Analyzer::kLogFloor);
        return;
    }
    const float scale = 1.0f / static_cast<float>(blocks_);
    const int32_t n = Common(sum_, out);
    for (int32_t i = 0; i < n; ++i)
        out[i] = sum_[i] * scale;
}

// ---- Falling maximum ----

void NuBlockProcessorMaximum::Configure(int32_t, int32_t fftSize, const Analyzer::RateRecord& rate) {
    const int32_t h = HalfOf(fftSize);
    if (h != maximum_.GetSize()) {
        maximum_.SetSize(h);
        Fill(maximum_, kNuBlockMaximumFloor);
    }
    // Set on each call, even when the size is unchanged, because the block rate can change alone.
    // At 50 blocks per second the step is -0.02 per block, adding up to -1 per second. A rate of
    // zero gives a step that is not finite, and the maximum then does not fall.
    decay_ = static_cast<float>(-1.0 / rate.blocksPerSecond);
    if (!std::isfinite(decay_))
        decay_ = 0.0f;
}

void NuBlockProcessorMaximum::Reset() { Fill(maximum_, kNuBlockMaximumFloor); }

void NuBlockProcessorMaximum::AddBlock(const NuSampleArray& x) {
    const int32_t n = Common(maximum_, x);
    if (n <= 0)
        return;
    // The old maximum falls before the comparison, so a new peak enters at its full level. With a
    // step of -0.02, a maximum of -3 becomes -3.02 against a block of -5, and -1 against a block
    // of -1.
    NuVectorAddConstInPlace(decay_, maximum_.GetData(), n);
    NuVectorMaxEvery(x.GetData(), maximum_.GetData(), n);
}

// Without any block this returns kNuBlockMaximumFloor, unlike the averages, which return the log
// floor.
void NuBlockProcessorMaximum::GetResult(NuSampleArray& out) {
    const int32_t n = Common(maximum_, out);
    if (n > 0)
        NuVectorCopy(maximum_.GetData(), out.GetData(), n);
}

// ---- Held maximum ----

void NuBlockProcessorMaximumInfinite::Configure(int32_t, int32_t fftSize, const Analyzer::RateRecord&) {
    const int32_t h = HalfOf(fftSize);
    // Only a new size starts the maximum again; history length and rate play no part in this kind.
    if (h != maximum_.GetSize()) {
        maximum_.SetSize(h);
        Fill(maximum_, kNuBlockMaximumFloor);
    }
}

void NuBlockProcessorMaximumInfinite::Reset() { Fill(maximum_, kNuBlockMaximumFloor); }

void NuBlockProcessorMaximumInfinite::AddBlock(const NuSampleArray& x) {
    const int32_t n = Common(maximum_, x);
    if (n > 0)
        NuVectorMaxEvery(x.GetData(), maximum_.GetData(), n);
}

void NuBlockProcessorMaximumInfinite::GetResult(NuSampleArray& out) {
    const int32_t n = Common(maximum_, out);
    if (n > 0)
        NuVectorCopy(maximum_.GetData(), out.GetData(), n);
}

// ---- Factory ----

std::unique_ptr<Analyzer::BlockProcessor> NuCreateSlotProcessor(int32_t slot) {
    // The slot number is also the index into the enabled switches and the channel's processor
    // table, so the order must stay the same in all three. NuPrepareBlockProcessors uses the
    // result without a null check, so every slot below kSlots needs a case.
    switch (slot) {
    case 0: return std::make_unique<NuBlockProcessorAverage>();
    case 1: return std::make_unique<NuBlockProcessorAverageInfinite>();
    case 2: return std::make_unique<NuBlockProcessorMaximum>();
    case 3: return std::make_unique<NuBlockProcessorMaximumInfinite>();
    default: return nullptr;
    }
}

double NuBlockRate(double effectiveRate, int32_t level, double overlap, int32_t fftSize) noexcept {
    return effectiveRate * std::pow(0.5, level) / ((1.0 - overlap) * fftSize);
}

int32_t NuHistoryLength(double blocksPerSecond, double seconds) noexcept {
    // 46.875 blocks per second over 0.1 seconds gives 4.6875, so 4 blocks. The negated comparison
    // also sends a NaN to 1, and the upper limit is applied before the cast, which would be
    // undefined for a value too large for the type.
    const double x = std::trunc(blocksPerSecond * seconds);
    if (!(x >= 2.0))
        return 1;
    if (x > kMaxHistoryLength)
        return kMaxHistoryLength;
    return static_cast<int32_t>(x);
}

int32_t NuKeepCount(int32_t fftSize, double overlap) noexcept {
    // 2048 at overlap 0.7 gives 1433, rounded down to 1432, a multiple of four. An overlap of 1 or
    // more is cut below the full size, 4092 for 4096, so each block still needs new samples.
    const double k = std::trunc(fftSize * overlap);
    if (!(k > 0.0))
        return 0;
    if (k >= fftSize)
        return std::max(fftSize - 1, 0) & ~3;
    return static_cast<int32_t>(k) & ~3;
}

std::unique_ptr<NuPreparedBlockProcessors> NuPrepareBlockProcessors(int32_t fftSize, double effectiveRate,
                                                                    const NuBlockProcessorSettings& s) {
    auto p = std::make_unique<NuPreparedBlockProcessors>();
    p->settings = s;
    p->fftSize = fftSize;
    p->keepCount = NuKeepCount(fftSize, s.overlap);
    // Without super resolution only level 0 is filled in. The buffers and processors of the other
    // levels stay empty, and the swap relies on that to clear them in the channel.
    const int32_t used = s.superResolution ? Analyzer::kLevels : 1;
    for (int32_t l = 0; l < used; ++l) {
        p->rates[l].blocksPerSecond = NuBlockRate(effectiveRate, l, s.overlap, fftSize);
        p->historyLengths[l] = NuHistoryLength(p->rates[l].blocksPerSecond, s.averagingLength);
        SetZeroed(p->buffers[l], fftSize);
        for (int32_t k = 0; k < Analyzer::kSlots; ++k) {
            if (!s.enabled[k])
                continue;
            p->processors[l][k] = NuCreateSlotProcessor(k);
            p->processors[l][k]->Configure(p->historyLengths[l], fftSize, p->rates[l]);
        }
    }
    return p;
}

void NuSwapBlockProcessors(Analyzer::Channel& channel, NuPreparedBlockProcessors& p) {
    const NuBlockProcessorSettings& s = p.settings;
    const int32_t N = p.fftSize;
    const int32_t used = s.superResolution ? Analyzer::kLevels : 1;
    ChannelLock hold(channel);
    channel.averagingLength = s.averagingLength;
    channel.keepCount = p.keepCount;
    channel.superResolution = s.superResolution;
    channel.logarithmic = s.logarithmic;
    // Goes over all levels, not just the used ones, so buffers and processors left from an earlier
    // super resolution set-up are taken out too.
    for (int32_t l = 0; l < Analyzer::kLevels; ++l) {
        Analyzer::LevelRecord& rec = channel.levels[l];
        std::swap(rec.buffer, p.buffers[l]);
        // The buffer just swapped in holds zeros, so the fill position and filter states of the
        // old signal must not carry over.
        rec.fill = 0;
        NuClearFloatSectionStates(rec.states, NuFloatBiquadCascade::kMaxSections);
        for (int32_t k = 0; k < Analyzer::kSlots; ++k) {
            std::unique_ptr<Analyzer::BlockProcessor>& slot = channel.processors[l][k];
            std::unique_ptr<Analyzer::BlockProcessor>& made = p.processors[l][k];
            if (l >= used || !s.enabled[k]) {
                std::swap(slot, made); // made was empty: the old one leaves
                continue;
            }
            bool known = false;
            // Keeping a processor that fits lets averages and held maxima survive a change that
            // does not affect them. The spare one stays in p and goes with it.
            if (slot && KeepsState(slot.get(), p.historyLengths[l], N, known)) {
                // Its vectors fit: Configure only sets the decay (a processor
                // of another kind sizes itself).
                slot->Configure(p.historyLengths[l], N, p.rates[l]);
                continue;
            }
            std::swap(slot, made);
        }
    }
}

// If preparing throws, the channel has not been touched. The prepared object outlives the lock
// taken inside the swap, so the replaced parts are destroyed on return from here.
void NuCreateBlockProcessor(Analyzer& analyzer, Analyzer::Channel& channel, const NuBlockProcessorSettings& s) {
    std::unique_ptr<NuPreparedBlockProcessors> prepared =
        NuPrepareBlockProcessors(analyzer.GetFFTSize(), analyzer.GetEffectiveSampleRate(), s);
    NuSwapBlockProcessors(channel, *prepared);
}
