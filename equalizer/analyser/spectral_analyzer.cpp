/*
 * Audio fed to a channel is cut into overlapping blocks that are windowed and transformed into
 * magnitude spectra. Block processors accumulate these, and a readout maps the result onto display
 * points. FeedBlock fills level 0 and calls AnalyseBlock, which feeds the next level at half the
 * rate and then either transforms the block itself or queues it for the worker thread. A queued
 * spectrum comes back through CollectJob on the feeding side, so processors and listeners are not
 * touched by the worker. Job records pass between the threads by their atomic state alone. The
 * set-up's scratch buffers are shared by all channels, so feeds and readouts must be serialized by
 * the owner.
 */
#include "equalizer/analyser/spectral_analyzer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "core/color_hsv.h"
#include "core/exception.h"
#include "core/relaxed_access.h"
#include "core/string.h"
#include "equalizer/analyser/vector_scale.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/vmath/vmath.h"

using Analyzer = NuSpectralAnalyzerT<float, 1024>;

namespace {

// Added to every transformed value before the magnitudes are taken, so that digital silence does
// not leave the later arithmetic with denormals. Its square, 1e-30, is still a normal float.
constexpr float kDenormalGuard = 1e-15f;

// Scoped channel lock; a failure throws "Could not acquire mutex.".
class ChannelLock {
public:
    // One thread nests these locks: FeedBlock holds the channel while AnalyseBlock, and
    // AnalyseBlock's own recursion, lock it again. The lock therefore has to admit its owner more
    // than once. When the constructor throws, the destructor does not run, so a lock that was not
    // obtained is not released.
    explicit ChannelLock(NuLock& lock) : lock_(lock) {
        if (lock_.Lock(kNuWaitForever) != 0)
            throw NuException(NuTranslate("Could not acquire mutex."), 0);
    }
    ~ChannelLock() { lock_.Unlock(); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    NuLock& lock_;
};

// An empty range gives 0. A NaN after the first value is passed over because the comparison with
// it is false, but a NaN in v[0] stays the result.
float MaximumOf(const float* v, int32_t n) noexcept {
    if (n < 1)
        return 0.0f;
    float m = v[0];
    for (int32_t i = 1; i < n; ++i)
        if (v[i] > m)
            m = v[i];
    return m;
}

// out[0 .. count) from v[0 .. n) through fractional bin positions.
void ApplyPositions(const float* positions, int32_t count, const float* v, int32_t n, float* out,
                    bool useMaximum) noexcept {
    const int32_t P = count;
    if (P < 1 || n < 1)
        return;
    // Two regimes with one switch between them. Points are interpolated while each lies at most
    // one bin beyond its predecessor; from the first wider gap on, each point summarises the bins
    // it spans. The first point is compared with itself and so is interpolated, which lets the
    // second loop read positions[i - 1].
    int32_t i = 0;
    for (; i < P; ++i) {
        const float previous = positions[i > 0 ? i - 1 : 0];
        if (!(positions[i] - 1.0f <= previous))
            break;
        const int32_t j = std::min(static_cast<int32_t>(positions[i]), n - 1);
        // Past the last bin both indices are n - 1 and the two exponents still add up to 1, so a
        // positive last value is simply repeated.
        const int32_t j1 = std::min(j + 1, n - 1);
        const double f = static_cast<double>(positions[i]) - j;
        // A geometric mean weighted by the fraction, which is a straight line on a dB scale.
        // Position 10.25 between v[10] = 1 and v[11] = 16 gives 16^0.25 * 1^0.75 = 2.
        out[i] = static_cast<float>(std::pow(static_cast<double>(v[j1]), f) *
                                    std::pow(static_cast<double>(v[j]), 1.0 - f));
    }
    for (; i < P; ++i) {
        // The span is half open, so neighbouring points share no bin: positions 10.4 and 13.7
        // cover bins 10, 11 and 12, and the next point starts at 13.
        const int32_t from = static_cast<int32_t>(positions[i - 1]);
        const int32_t to = std::min(static_cast<int32_t>(positions[i]), n);
        // Reached when the points run past the last bin, since the upper end is capped at n, or
        // when a position does not move on to a new whole bin. All remaining points become 0, not
        // only this one.
        if (to <= from) {
            for (; i < P; ++i)
                out[i] = 0.0f;
            return;
        }
        if (useMaximum) {
            out[i] = MaximumOf(v + from, to - from);
        } else {
            double sum = 0.0;
            for (int32_t j = from; j < to; ++j)
                sum += v[j];
            out[i] = static_cast<float>(sum / (to - from));
        }
    }
}

} // namespace

// Neighbouring levels share a stretch of points: levels 0 and 1 both cover 613 to 818. MapLevel
// derives its cross-fades from the neighbours' entries, so both tables have to change together.
const int32_t Analyzer::kLevelFirst[kLevels] = {613, 408, 203, 0, 0};
const int32_t Analyzer::kLevelLast[kLevels] = {1023, 818, 613, 408, 203};

// ---- Channel ----

Analyzer::Channel::Channel() {
    // Every filter state exists before the first feed, so the audio thread
    // never creates one; taps are loaded on first use.
    const NuFloatBiquadSection unset;
    for (NuFloatSectionState& st : inputStates)
        st.Prepare(unset);
    for (LevelRecord& rec : levels)
        for (NuFloatSectionState& st : rec.states)
            st.Prepare(unset);
}

// The lists are edited here without taking the lock, so no feed, readout or registration may still
// be using the channel.
Analyzer::Channel::~Channel() {
    // The members' own order already gives listeners, input states,
    // processors, float buffer and levels; spelt out for the reader. A
    // listener that outlives the channel must not come back to it.
    for (Listener* listener : listeners) {
        std::vector<Channel*>& list = listener->registeredChannels_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    listeners.clear();
    NuReleaseFloatSectionStates(inputStates, NuFloatBiquadCascade::kMaxSections);
    for (int32_t l = 0; l < kLevels; ++l)
        for (int32_t k = 0; k < kSlots; ++k)
            processors[l][k].reset();
    floatBuffer.Free();
}

// The link is stored on both sides, so whichever of channel and listener is destroyed first can
// remove itself from the other. Null and an already registered listener are ignored, so a listener
// gets one call per block however often it is added.
void Analyzer::Channel::AddListener(Listener* listener) {
    ChannelLock hold(*this);
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
        listener->registeredChannels_.push_back(this);
    }
}

void Analyzer::Channel::RemoveListener(Listener* listener) {
    ChannelLock hold(*this);
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    // Leaves before the pointer is dereferenced, so removing an unregistered listener has no
    // effect.
    if (found == listeners.end())
        return;
    listeners.erase(found);
    std::vector<Channel*>& list = listener->registeredChannels_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Analyzer::Listener::~Listener() {
    // RemoveListener edits the list being walked, so walk a copy.
    const std::vector<Channel*> channels = registeredChannels_;
    for (Channel* channel : channels)
        channel->RemoveListener(this);
}

// ---- Core ----

Analyzer::NuSpectralAnalyzerT() {
    // Hues 0.8 down to 0 from the lowest level to the highest.
    for (int32_t i = 4; i >= 0; --i) {
        NuColor& c = colorMap[4 - i];
        c = NuColor{0, 0, 0, 255};
        NuHSVToRGBF(c, static_cast<float>(i) / 5.0f, 1.0f, 0.5f);
    }
    for (float& v : readTemp_)
        v = 0.0f;
}

Analyzer::~NuSpectralAnalyzerT() {
    // The worker calls back into this object and holds the gate while it transforms, so its thread
    // has to end before the set-up and the other members go.
    StopTransformWorker();
    activeSetup_.store(nullptr, std::memory_order_release);
    // Before the gate it waits on goes.
    setup_.reset();
}

void Analyzer::ApplyPrefilter(float*) {}

void Analyzer::FeedBlock(Channel& channel, const float* samples, int32_t n) {
    Setup* s = setup_.get();
    if (s == nullptr || samples == nullptr || n < 1)
        return;
    ChannelLock hold(channel);
    const int32_t N = s->fft.size;
    LevelRecord& level0 = channel.levels[0];
    // The channel's buffers are sized separately from the set-up. Until both agree on N, samples
    // are dropped rather than written into a buffer of another length.
    if (N < 1 || level0.buffer.GetSize() != N)
        return;
    // Without force, only finished spectra are added. Queued and running jobs stay with the
    // worker, so a call that completes no block does no transform here.
    for (int32_t l = 0; l < kLevels; ++l)
        if (channel.pendingJob[l] >= 0)
            CollectJob(channel, l, *s, false);
    const int32_t D = s->decimation;
    while (n > 0) {
        const int32_t piece = std::min(n, kFeedPiece);
        const float* source = samples;
        int32_t count = piece;
        if (D > 1) {
            float* scratch = s->inputScratch.GetData();
            // The filter sees every input sample, including those dropped below, because its state
            // runs on from piece to piece. The low-pass has to come before the decimation, or
            // content above the new half rate would fold back into the spectrum.
            s->inputLowPass.Process(channel.inputStates, samples, scratch, piece);
            int32_t index = channel.inputPhase;
            int32_t kept = 0;
            // Compacting in place works because kept does not overtake index, so no sample is
            // overwritten before it is read.
            for (; index < piece; index += D)
                scratch[kept++] = scratch[index];
            // The overshoot becomes the start of the next piece. With D = 4, phase 1 and a piece
            // of 10, samples 1, 5 and 9 are kept, index ends at 13 and the next piece starts at
            // its sample 3. A piece shorter than the phase keeps nothing and only lowers the
            // phase.
            channel.inputPhase = index - piece;
            source = scratch;
            count = kept;
        }
        int32_t offset = 0;
        while (offset < count) {
            // AnalyseBlock sets fill back to at most N - 1, so after a full block there is room
            // again and the loop moves on.
            const int32_t c = std::min(count - offset, N - level0.fill);
            NuVectorCopy(source + offset, level0.buffer.GetData() + level0.fill, c);
            level0.fill += c;
            offset += c;
            if (level0.fill >= N)
                AnalyseBlock(channel, 0);
        }
        samples += piece;
        n -= piece;
    }
}

void Analyzer::CollectPendingSpectra(Channel& channel) {
    Setup* s = setup_.get();
    if (s == nullptr)
        return;
    ChannelLock hold(channel);
    // A level has at most one job outstanding, so one forced pass brings in everything. A job the
    // worker is busy with is computed again here rather than waited for.
    for (int32_t l = 0; l < kLevels; ++l)
        if (channel.pendingJob[l] >= 0)
            CollectJob(channel, l, *s, true);
}

void Analyzer::DetectPeaks(float* magnitude, int32_t h) const noexcept {
    DetectPeaksWith(magnitude, h, NuLoadRelaxed(peakDetection), NuLoadRelaxed(peakDetectionThreshold));
}

// Bins that are local peaks keep their value and all others are multiplied by a. The threshold is
// in dB relative to the largest magnitude: -40 gives t = 0.01 * top. Detection sets the
// attenuation on a log scale: 0 leaves a at 1, 0.5 gives 0.001 and 1 gives 0.000001.
void Analyzer::DetectPeaksWith(float* magnitude, int32_t h, double detection, double threshold) noexcept {
    const float top = MaximumOf(magnitude, h);
    const float t = static_cast<float>(std::pow(10.0, threshold * 0.05) * top);
    const float a = static_cast<float>(std::pow(1e-6, detection));
    int32_t first = 0;
    // The test looks two bins to either side, hence the limits; with fewer than five bins there
    // are no peaks and everything is attenuated. Scaling while scanning does not disturb later
    // tests: after a peak at k the falling values rule out k + 1 and k + 2, and from k + 3 on only
    // unscaled bins are read.
    for (int32_t k = 2; k < h - 2; ++k) {
        const float* m = magnitude;
        if (m[k] > t && m[k - 2] < m[k - 1] && m[k - 1] < m[k] && m[k] > m[k + 1] && m[k + 1] > m[k + 2]) {
            for (int32_t i = first; i < k; ++i)
                magnitude[i] *= a;
            first = k + 1;
        }
    }
    for (int32_t i = first; i < h; ++i)
        magnitude[i] *= a;
}

// The order of steps matters. The deeper levels run first, because the recursion uses the same
// scratch, work and magnitude buffers that this level needs afterwards. Then the previous spectrum
// is collected, this block is transformed or queued, and last the K overlapping samples move to
// the front.
void Analyzer::AnalyseBlock(Channel& channel, int32_t level) {
    Setup* s = setup_.get();
    if (s == nullptr || level < 0 || level >= kLevels)
        return;
    ChannelLock hold(channel);
    const int32_t N = s->fft.size;
    LevelRecord& rec = channel.levels[level];
    if (N < 2 || rec.buffer.GetSize() != N)
        return;
    float* b = rec.buffer.GetData();
    // Limited to N - 1 so that each block takes in at least one new sample.
    const int32_t K = std::min(std::max(channel.keepCount, 0), N - 1);

    if (channel.superResolution && level < kLevels - 1) {
        LevelRecord& next = channel.levels[level + 1];
        if (next.buffer.GetSize() == N) {
            int32_t position = K;
            // Only samples after the first K are passed on, because in a steady run those K are
            // the tail of earlier blocks that went on already. With N = 4096 and K = 3072, 1024
            // new samples become 512 for the next level, which therefore fills a block half as
            // often. An even N - K loses no sample in the pairing.
            int32_t pairs = (N - K) / 2;
            float* scratch = s->levelScratch.GetData();
            while (pairs > 0) {
                const int32_t c = std::min(pairs, N - next.fill);
                // The filter states belong to the level and carry over between pieces and blocks,
                // so splitting the run at the next level's buffer end does not change the output.
                s->halfBandLowPass.Process(rec.states, b + position, scratch, 2 * c);
                float* destination = next.buffer.GetData() + next.fill;
                for (int32_t i = 0; i < c; ++i)
                    destination[i] = scratch[2 * i];
                next.fill += c;
                position += 2 * c;
                pairs -= c;
                // The recursion overwrites the shared scratch, which is why the kept samples have
                // already been copied into the next level's buffer.
                if (next.fill >= N)
                    AnalyseBlock(channel, level + 1);
            }
        }
    }

    // The previous block's spectrum goes in before this one's.
    if (channel.pendingJob[level] >= 0)
        CollectJob(channel, level, *s, true);
    // A refusal means no job records or none free; the block is then transformed here with the
    // same window and the same TransformBlock.
    if (!QueueJob(channel, level, *s, b)) {
        float* work = s->work.GetData();
        const int32_t W = std::min(s->window.length, N);
        const float* window = s->window.GetData();
        for (int32_t i = 0; i < W; ++i)
            work[i] = b[i] * window[i];
        // A window shorter than N is padded with zeros, so the transform size and the bin spacing
        // stay the same whatever the window length.
        for (int32_t i = W; i < N; ++i)
            work[i] = 0.0f;
        // The settings window writes the peak fields while blocks are fed.
        TransformBlock(*s, work, s->magnitude.GetData(), s->windowNormalisation, NuLoadRelaxed(peakDetection),
                       NuLoadRelaxed(peakDetectionThreshold), channel.logarithmic, s->fft.buffer);
        for (int32_t k = 0; k < kSlots; ++k)
            if (channel.processors[level][k])
                channel.processors[level][k]->AddBlock(s->magnitude);
        // Source and destination overlap when K is more than N / 2, so this has to be a move and
        // not a plain copy.
        if (K > 0)
            NuVectorMove(b + (N - K), b, K);
        rec.fill = K;
        if (level == 0)
            for (Listener* listener : channel.listeners)
                listener->OnBlockAnalysed(channel);
        return;
    }
    // The job holds its own windowed copy of the block, so the buffer can be shifted while the
    // transform is still outstanding. Listeners are told later, when the spectrum is collected.
    if (K > 0)
        NuVectorMove(b + (N - K), b, K);
    rec.fill = K;
}

// The set-up is only read here. Everything written comes in as a parameter, so the worker and the
// feeding thread can run this at the same time, provided each passes its own work area, magnitude
// buffer and FFT buffer.
void Analyzer::TransformBlock(const Setup& s, float* work, float* magnitude, float normalisation, double detection,
                              double threshold, bool logarithmic, uint8_t* fftBuffer) noexcept {
    const int32_t N = s.fft.size;
    const int32_t H = N / 2;
    if (s.fft.spec != nullptr)
        NuFFTForwardReal(work, s.fft.spec, fftBuffer);
    NuVectorAddConstInPlace(kDenormalGuard, work, N);
    // The magnitudes are taken over pairs of values. Clearing the second of the first pair makes
    // bin 0 depend on work[0] alone.
    work[1] = 0.0f;
    NuVectorMagnitude(work, magnitude, H);
    NuVectorMulConstInPlace(normalisation, magnitude, H);
    // Peak detection compares and scales linear magnitudes, so it has to precede the logarithm. At
    // detection 0 the factor would be 1, and the pass is skipped.
    if (detection - 1e-20 > 0.0)
        DetectPeaksWith(magnitude, H, detection, threshold);
    if (logarithmic) {
        // Raising the values to 1e-10 first keeps the logarithm finite, at kLogFloor or above; an
        // empty bin would otherwise give minus infinity and spoil any average it enters.
        NuVectorThreshold(magnitude, H, 1e-10f);
        NuVectorLn(magnitude, magnitude, H);
    }
}

void Analyzer::AddSpectrum(Channel& channel, int32_t level, const NuSampleArray& magnitude) {
    for (int32_t k = 0; k < kSlots; ++k)
        if (channel.processors[level][k])
            channel.processors[level][k]->AddBlock(magnitude);
    // Told after the processors have the block, so a listener that reads them finds this spectrum
    // included.
    if (level == 0)
        for (Listener* listener : channel.listeners)
            listener->OnBlockAnalysed(channel);
}

bool Analyzer::QueueJob(Channel& channel, int32_t level, Setup& s, const float* block) {
    if (s.jobCount < 1)
        return false;
    TransformJob* job = nullptr;
    int32_t index = 0;
    // Only the feeding side takes records out of kFree, so a plain load is enough to claim one.
    // Its acquire pairs with the release that freed the record, so the last use by the other
    // thread is over before the record is refilled.
    for (; index < s.jobCount; ++index)
        if (s.jobs[index].state.load(std::memory_order_acquire) == TransformJob::kFree) {
            job = &s.jobs[index];
            break;
        }
    if (job == nullptr)
        return false;
    const int32_t N = s.fft.size;
    float* work = job->work.GetData();
    const int32_t W = std::min(s.window.length, N);
    const float* window = s.window.GetData();
    for (int32_t i = 0; i < W; ++i)
        work[i] = block[i] * window[i];
    for (int32_t i = W; i < N; ++i)
        work[i] = 0.0f;
    job->normalisation = s.windowNormalisation;
    job->peakDetection = NuLoadRelaxed(peakDetection);
    job->peakThreshold = NuLoadRelaxed(peakDetectionThreshold);
    job->logarithmic = channel.logarithmic;
    // Relaxed is enough for the number, because the store of kQueued below publishes it together
    // with the other fields. The worker uses it to take jobs in the order they were queued.
    job->sequence.store(++jobSequence_, std::memory_order_relaxed);
    // Sequentially consistent with the worker's going to sleep: either it
    // sees this job, or this thread sees it asleep and wakes it.
    job->state.store(TransformJob::kQueued, std::memory_order_seq_cst);
    channel.pendingJob[level] = index;
    channel.pendingSerial[level] = s.serial;
    // The worker pointer is used only once the running flag has been seen, which
    // StartTransformWorker sets last.
    if (workerRunning_.load(std::memory_order_acquire) && workerAsleep_.load(std::memory_order_seq_cst))
        transformWorker_->Wake();
    return true;
}

// The worker may advance the job at any moment, so each takeover is a compare-exchange. A failed
// one writes the current value into state, and the checks below go on from there: a queued job
// that has just started falls through to the running case, and a running one that has just
// finished falls through to kDone.
void Analyzer::CollectJob(Channel& channel, int32_t level, Setup& s, bool force) {
    const int32_t index = channel.pendingJob[level];
    if (index < 0)
        return;
    if (channel.pendingSerial[level] != s.serial || index >= s.jobCount) {
        // Queued under an earlier set-up, whose records are gone.
        channel.pendingJob[level] = -1;
        return;
    }
    TransformJob& job = s.jobs[index];
    int32_t state = job.state.load(std::memory_order_acquire);
    // Once claimed, the record is out of the worker's reach, since the worker takes only kQueued.
    // The block can therefore be transformed in place.
    if (state == TransformJob::kQueued && force &&
        job.state.compare_exchange_strong(state, TransformJob::kClaimed, std::memory_order_acq_rel)) {
        channel.pendingJob[level] = -1;
        TransformBlock(s, job.work.GetData(), s.magnitude.GetData(), job.normalisation, job.peakDetection,
                       job.peakThreshold, job.logarithmic, s.fft.buffer);
        // The result lies in the set-up's magnitude buffer, so the record can be freed before the
        // spectrum is added.
        job.state.store(TransformJob::kFree, std::memory_order_release);
        AddSpectrum(channel, level, s.magnitude);
        return;
    }
    if (state == TransformJob::kRunning && force &&
        job.state.compare_exchange_strong(state, TransformJob::kAbandoned, std::memory_order_acq_rel)) {
        // The worker still reads the block; this thread works on a copy and
        // the worker frees the record when it ends.
        channel.pendingJob[level] = -1;
        const int32_t N = s.fft.size;
        NuVectorCopy(job.work.GetData(), s.work.GetData(), N);
        TransformBlock(s, s.work.GetData(), s.magnitude.GetData(), job.normalisation, job.peakDetection,
                       job.peakThreshold, job.logarithmic, s.fft.buffer);
        AddSpectrum(channel, level, s.magnitude);
        return;
    }
    // Without force, an unfinished job stays pending for a later call.
    if (state != TransformJob::kDone)
        return;
    channel.pendingJob[level] = -1;
    AddSpectrum(channel, level, job.result);
    // Freed only after the processors have read job.result, because a free record may be refilled.
    job.state.store(TransformJob::kFree, std::memory_order_release);
}

void Analyzer::DiscardJob(Channel& channel, int32_t level, Setup& s) noexcept {
    const int32_t index = channel.pendingJob[level];
    if (index < 0)
        return;
    channel.pendingJob[level] = -1;
    if (channel.pendingSerial[level] != s.serial || index >= s.jobCount)
        return;
    TransformJob& job = s.jobs[index];
    int32_t state = job.state.load(std::memory_order_acquire);
    // The weak exchange can fail because the worker moved the job on or for no reason at all.
    // Either way state is reloaded and the matching case is tried again. A running job is marked
    // abandoned and left for the worker to free.
    for (;;) {
        if (state == TransformJob::kQueued || state == TransformJob::kDone) {
            if (job.state.compare_exchange_weak(state, TransformJob::kFree, std::memory_order_acq_rel))
                return;
        } else if (state == TransformJob::kRunning) {
            if (job.state.compare_exchange_weak(state, TransformJob::kAbandoned, std::memory_order_acq_rel))
                return;
        } else {
            return;
        }
    }
}

bool Analyzer::RunTransformJob() {
    // The gate is held for the whole transform, so the set-up cannot be destroyed under it.
    if (transformGate_.Lock(kNuWaitForever) != 0)
        return false;
    Setup* s = activeSetup_.load(std::memory_order_acquire);
    bool ran = false;
    if (s != nullptr && s->jobCount > 0) {
        for (;;) {
            TransformJob* oldest = nullptr;
            uint64_t first = 0;
            for (int32_t i = 0; i < s->jobCount; ++i) {
                TransformJob& job = s->jobs[i];
                if (job.state.load(std::memory_order_acquire) != TransformJob::kQueued)
                    continue;
                const uint64_t sequence = job.sequence.load(std::memory_order_relaxed);
                if (oldest == nullptr || sequence < first) {
                    oldest = &job;
                    first = sequence;
                }
            }
            if (oldest == nullptr)
                break;
            int32_t expected = TransformJob::kQueued;
            // The feeding thread may have claimed or discarded the job since the scan; the records
            // are then searched again.
            if (!oldest->state.compare_exchange_strong(expected, TransformJob::kRunning, std::memory_order_acq_rel))
                continue;
            const int32_t N = s->fft.size;
            float* work = s->workerWork.GetData();
            // The transform destroys its input. The feeding thread may abandon a running job and
            // copy the block from the record, so the worker leaves that block intact and works in
            // its own area.
            NuVectorCopy(oldest->work.GetData(), work, N);
            TransformBlock(*s, work, oldest->result.GetData(), oldest->normalisation, oldest->peakDetection,
                           oldest->peakThreshold, oldest->logarithmic, s->workerFFTBuffer);
            expected = TransformJob::kRunning;
            // While the job runs, the feeding side can change its state only to kAbandoned. A
            // failed exchange therefore means that the result is not wanted and the record is the
            // worker's to free.
            if (!oldest->state.compare_exchange_strong(expected, TransformJob::kDone, std::memory_order_acq_rel))
                oldest->state.store(TransformJob::kFree, std::memory_order_release);
            ran = true;
            // One job per call, so the gate opens between jobs and a configuration change waits
            // for one transform at most.
            break;
        }
    }
    transformGate_.Unlock();
    return ran;
}

bool Analyzer::EnterWorkerSleep() {
    if (transformGate_.Lock(kNuWaitForever) != 0)
        return false;
    // The flag is raised before the records are searched, the reverse of QueueJob's order.
    // Searching first could miss a job queued in between, whose sender would still see the worker
    // awake and not wake it.
    workerAsleep_.store(true, std::memory_order_seq_cst);
    bool queued = false;
    if (Setup* s = activeSetup_.load(std::memory_order_acquire))
        for (int32_t i = 0; i < s->jobCount && !queued; ++i)
            queued = s->jobs[i].state.load(std::memory_order_seq_cst) == TransformJob::kQueued;
    if (queued)
        workerAsleep_.store(false, std::memory_order_seq_cst);
    transformGate_.Unlock();
    return !queued;
}

namespace {

// While blocks come, the worker looks for them every kLookPeriodMs; after
// a quiet second it sleeps until woken.
constexpr int32_t kLookPeriodMs = 2;
constexpr auto kQuietTime = std::chrono::seconds(1);

class TransformWorker : public NuThread {
public:
    explicit TransformWorker(Analyzer& analyzer) : analyzer_(analyzer) {}
    // The thread has to end here, while this object is still a complete TransformWorker, because
    // Run uses analyzer_.
    ~TransformWorker() override { StopAndWait(); }

protected:
    int32_t Run() override {
        using Clock = std::chrono::steady_clock;
        // Starts one quiet period in the past, so a worker with nothing to do goes to sleep at
        // once instead of polling for a second first.
        Clock::time_point lastJob = Clock::now() - kQuietTime;
        while (!IsStopRequested()) {
            bool ran = false;
            while (!IsStopRequested() && analyzer_.RunTransformJob())
                ran = true;
            if (ran)
                lastJob = Clock::now();
            if (Clock::now() - lastJob < kQuietTime) {
                WaitForWake(kLookPeriodMs);
            } else if (analyzer_.EnterWorkerSleep()) {
                // The next queued job or the stop wakes it.
                WaitForWake(kNuWaitForever);
                // With the flag cleared, the next blocks are found by polling and the feeding
                // thread does not have to wake the worker for each one.
                analyzer_.LeaveWorkerSleep();
            }
        }
        return 0;
    }

private:
    Analyzer& analyzer_;
};

} // namespace

void Analyzer::StartTransformWorker() {
    if (transformWorker_)
        return;
    auto worker = std::make_unique<TransformWorker>(*this);
    // Below the host's threads: woken by the audio thread, it must not take
    // the audio thread's processor from it.
    worker->SetPriority(NuThread::kLowest);
    worker->Resume();
    transformWorker_ = std::move(worker);
    // Set last, so a thread that sees the flag also sees the finished worker pointer.
    workerRunning_.store(true, std::memory_order_release);
}

void Analyzer::StopTransformWorker() {
    // Cleared first so that no further wake is sent; the reset then waits for the thread to end.
    // Jobs left in the queue stay valid and are done by the next forced CollectJob.
    workerRunning_.store(false, std::memory_order_release);
    transformWorker_.reset();
}

void Analyzer::ReadSpectrum(Channel& channel, float* out, int32_t slot, double deharmonize) {
    if (out == nullptr)
        return;
    for (int32_t i = 0; i < kPoints; ++i)
        out[i] = 0.0f;
    Setup* s = setup_.get();
    if (s == nullptr || slot < 0 || slot >= kSlots)
        return;
    ChannelLock hold(channel);
    const int32_t N = s->fft.size;
    const int32_t H = N / 2;
    if (N < 2 || channel.levels[0].buffer.GetSize() != N)
        return;
    // This is the buffer AnalyseBlock also writes, for every channel, so the channel's own lock
    // does not protect it.
    float* magnitude = s->magnitude.GetData();

    if (!channel.superResolution) {
        BlockProcessor* p = channel.processors[0][slot].get();
        if (p == nullptr)
            return;
        p->GetResult(s->magnitude);
        MapLevel(magnitude, H, H, channel.logarithmic, deharmonize, s->deharmonizeScratch, s->map.positions,
                 s->map.count, -1, readTemp_, out);
        return;
    }

    // Returns before the final exponential, which would turn the zeros in out into ones.
    if (!channel.processors[0][slot])
        return;
    for (int32_t i = 0; i < kLevels; ++i) {
        BlockProcessor* p = channel.processors[i][slot].get();
        if (p == nullptr || channel.levels[i].buffer.GetSize() != N)
            continue;
        p->GetResult(s->magnitude);
        MapLevel(magnitude, H, H, channel.logarithmic, deharmonize, s->deharmonizeScratch, s->levelMaps[i].positions,
                 s->levelMaps[i].count, i, readTemp_, out);
    }
    // The levels were summed as logarithms with fade weights, so this yields a weighted geometric
    // mean: values 0.01 and 1 at equal weights join to 0.1.
    NuVectorExp(out, out, kPoints);
}

// True with present still false means there is nothing to show and no reason to retry. False means
// the buffers are too small: call Reserve outside the lock and copy again.
bool Analyzer::CopySpectrum(Channel& channel, int32_t slot, SpectrumCopy& copy, double deharmonize) {
    copy.present = false;
    copy.wantedBins = 0;
    copy.wantedLevels = 0;
    Setup* s = setup_.get();
    if (s == nullptr || slot < 0 || slot >= kSlots)
        return true;
    ChannelLock hold(channel);
    const int32_t N = s->fft.size;
    const int32_t H = N / 2;
    if (N < 2 || channel.levels[0].buffer.GetSize() != N || !channel.processors[0][slot])
        return true;
    const bool superResolution = channel.superResolution;
    const int32_t levels = superResolution ? kLevels : 1;
    // Sizing here would allocate under the lock.
    for (int32_t i = 0; i < levels; ++i)
        if (copy.bins[i].GetCapacity() < NuSampleArray::CapacityFor(H)) {
            copy.wantedBins = H;
            copy.wantedLevels = levels;
            return false;
        }
    for (int32_t i = 0; i < levels; ++i) {
        BlockProcessor* p = channel.processors[i][slot].get();
        copy.levelTaken[i] = p != nullptr && channel.levels[i].buffer.GetSize() == N;
        if (!copy.levelTaken[i])
            continue;
        const DisplayMap& map = superResolution ? s->levelMaps[i] : s->map;
        const int32_t count = std::clamp(map.count, 0, kPoints);
        std::copy(map.positions, map.positions + count, copy.positions[i]);
        copy.pointCounts[i] = count;
        // Up to the top display point's bin and the next one, unless every
        // bin is read.
        int32_t valid = H;
        // This has to be the same test as in DeharmonizeInto, which reads all H bins when it is
        // active. Otherwise the highest position decides: at 700.4 interpolation reads bins 700
        // and 701, so 702 values are copied.
        if (!(deharmonize > 1e-10) && count > 0) {
            const float top = *std::max_element(map.positions, map.positions + count);
            if (top >= 0.0f && top < static_cast<float>(H))
                valid = std::min(H, static_cast<int32_t>(top) + 2);
        }
        copy.validBins[i] = valid;
        // Within the capacity: no allocation.
        copy.bins[i].Grow(valid);
        p->GetResult(copy.bins[i]);
    }
    copy.binCount = H;
    copy.superResolution = superResolution;
    copy.logarithmic = channel.logarithmic;
    copy.deharmonize = deharmonize;
    copy.present = true;
    return true;
}

void Analyzer::MapSpectrum(SpectrumCopy& copy, float* out) {
    if (out == nullptr)
        return;
    for (int32_t i = 0; i < kPoints; ++i)
        out[i] = 0.0f;
    if (!copy.present)
        return;
    const int32_t H = copy.binCount;
    if (!copy.superResolution) {
        MapLevel(copy.bins[0].GetData(), H, copy.validBins[0], copy.logarithmic, copy.deharmonize,
                 copy.deharmonizeScratch, copy.positions[0], copy.pointCounts[0], -1, copy.levelTemp, out);
        return;
    }
    for (int32_t i = 0; i < kLevels; ++i)
        if (copy.levelTaken[i])
            MapLevel(copy.bins[i].GetData(), H, copy.validBins[i], copy.logarithmic, copy.deharmonize,
                     copy.deharmonizeScratch, copy.positions[i], copy.pointCounts[i], i, copy.levelTemp, out);
    NuVectorExp(out, out, kPoints);
}

bool Analyzer::SpectrumCopy::Reserve() {
    if (wantedBins < 1)
        return false;
    for (int32_t i = 0; i < wantedLevels && i < kLevels; ++i) {
        bins[i].Grow(wantedBins);
        // Touched now, so the first copy does not fault its pages in under
        // the lock.
        std::fill(bins[i].GetData(), bins[i].GetData() + wantedBins, 0.0f);
    }
    // The request is used up, so another call without a failed copy in between returns false and a
    // retry loop ends.
    wantedBins = 0;
    wantedLevels = 0;
    return true;
}

void Analyzer::MapLevel(float* magnitude, int32_t h, int32_t valid, bool logarithmic, double deharmonize,
                        NuSampleArray& scratch, const float* positions, int32_t count, int32_t level, float* temp,
                        float* out) {
    if (logarithmic)
        NuVectorExp(magnitude, magnitude, valid);
    DeharmonizeInto(magnitude, h, deharmonize, scratch);
    if (level < 0) {
        ApplyPositions(positions, count, magnitude, h, out, true);
        return;
    }
    for (int32_t j = 0; j < kPoints; ++j)
        temp[j] = 0.0f;
    const int32_t first = kLevelFirst[level];
    const int32_t last = kLevelLast[level];
    // The points land at the level's place on the axis, so count must not exceed kPoints - first,
    // which is 411 for level 0.
    ApplyPositions(positions, count, magnitude, h, temp + first, true);
    NuVectorLn(temp, temp, kPoints);
    // ln 0 = -inf and a NaN input both end at the floor.
    for (int32_t j = 0; j < kPoints; ++j)
        if (!(temp[j] >= kLogFloor))
            temp[j] = kLogFloor;
    // Fades in the low end over the points shared with the next deeper level. For level 0 these
    // are 613 to 818, c = 206, with gains 0, 1/206 and so on up to 205/206.
    if (level < kLevels - 1) {
        const int32_t from = first;
        const int32_t to = kLevelLast[level + 1];
        const int32_t c = to - from + 1;
        NuApplyGainRamp(temp + from, temp + from, c, 0.0f, 1.0f / static_cast<float>(c));
    }
    // Fades out the high end with the complementary ramp: level 1 gets 1, 205/206 and so on down
    // to 1/206 over the same points, so the two weights add up to 1 at each.
    if (level > 0) {
        const int32_t from = kLevelFirst[level - 1];
        const int32_t to = last;
        const int32_t c = to - from + 1;
        const float step = 1.0f / static_cast<float>(c);
        NuApplyGainRamp(temp + from, temp + from, c, 1.0f, -step);
    }
    for (int32_t j = first; j <= last; ++j)
        out[j] += temp[j];
}

// Clears only the accumulated results. Sample buffers, fill counts and filter states stay, so the
// next block still overlaps audio fed before the reset.
void Analyzer::ResetChannel(Channel& channel) {
    ChannelLock hold(channel);
    // A spectrum still on its way belongs to the history being cleared.
    if (Setup* s = setup_.get())
        for (int32_t l = 0; l < kLevels; ++l)
            DiscardJob(channel, l, *s);
    const int32_t levels = channel.superResolution ? kLevels : 1;
    for (int32_t l = 0; l < levels; ++l)
        for (int32_t k = 0; k < kSlots; ++k)
            if (channel.processors[l][k])
                channel.processors[l][k]->Reset();
}

void Analyzer::Deharmonize(float* v, int32_t n, double amount) {
    if (setup_)
        DeharmonizeInto(v, n, amount, setup_->deharmonizeScratch);
    else {
        NuSampleArray scratch;
        DeharmonizeInto(v, n, amount, scratch);
    }
}

// Each bin is weighted by the bins at spacings of 2, 3 and 4 times its distance from bin 1, and
// the spectrum is then scaled back to its former maximum. A NaN amount, an empty input or a
// maximum of 1e-5 or less leaves v unchanged.
void Analyzer::DeharmonizeInto(float* v, int32_t n, double amount, NuSampleArray& scratch) {
    if (!(amount > 1e-10) || n < 1)
        return;
    const float m1 = MaximumOf(v, n);
    if (!(m1 > 1e-5f))
        return;
    if (scratch.GetSize() < n)
        scratch.Grow(n);
    float* t = scratch.GetData();
    // The partners are read from this copy, so all three passes use the original values although v
    // changes in each.
    for (int32_t i = 0; i < n; ++i)
        t[i] = v[i];
    // The sixteenth power makes small amounts count: 0.1 already gives g = 0.9^16, about 0.185,
    // and h about 0.815.
    const float g = static_cast<float>(std::pow(1.0 - amount, 16.0));
    const float h = 1.0f - g;
    for (int32_t r = 2; r <= 4; ++r) {
        int32_t k = 1;
        // For r = 2, bins 1, 2, 3 and 4 are paired with bins 1, 3, 5 and 7. With n = 8 the
        // partners then run out, and bins 5 to 7, like bin 0, get only the factor g.
        for (; 1 + (k - 1) * r < n; ++k)
            v[k] = v[k] * t[1 + (k - 1) * r] * h + v[k] * g;
        v[0] *= g;
        for (; k < n; ++k)
            v[k] *= g;
    }
    const float m2 = MaximumOf(v, n);
    // If the products have all but vanished, the division could overflow, so the values are left
    // unscaled.
    if (m2 > 1e-20f) {
        const float scale = m1 / m2;
        for (int32_t i = 0; i < n; ++i)
            v[i] *= scale;
    }
}

// ---- Display map ----

void Analyzer::DisplayMap::Apply(const float* v, int32_t n, float* out, bool useMaximum) const noexcept {
    ApplyPositions(positions, count, v, n, out, useMaximum);
}
