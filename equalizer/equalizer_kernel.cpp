#include "equalizer/equalizer_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "core/thread.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/kernel_magnitude.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kFresh = 4;
constexpr uint32_t kIndexMask = 3;
// How long the worker sleeps between looks at its stop and hold flags.
constexpr int32_t kWorkerPeriodMs = 50;

uint64_t KernelWord(int32_t index, bool fresh, int64_t generation) {
    return (static_cast<uint64_t>(generation) << 8) | (fresh ? kFresh : 0u) | static_cast<uint32_t>(index);
}
int32_t WordIndex(uint64_t word) { return static_cast<int32_t>(word & kIndexMask); }
bool WordFresh(uint64_t word) { return (word & kFresh) != 0; }
int64_t WordGeneration(uint64_t word) { return static_cast<int64_t>(word >> 8); }

}  // namespace

struct NuEqualizerKernel::GroupCache {
    int32_t count = -1;
    double rate = 0.0;
    std::unique_ptr<double[]> coefficients;
};

class NuEqualizerKernelWorker : public NuThread {
public:
    explicit NuEqualizerKernelWorker(NuEqualizerKernel& kernel) : kernel_(kernel) {}
    ~NuEqualizerKernelWorker() override { StopAndWait(); }
    void Finish() { StopAndWait(); }

protected:
    int32_t Run() override {
        while (!IsStopRequested()) {
            kernel_.WorkerPass();
            WaitForWake(kWorkerPeriodMs);
        }
        return 0;
    }

private:
    NuEqualizerKernel& kernel_;
};

// --- Set-up ----------------------------------------------------------------

NuEqualizerKernel::NuEqualizerKernel(int32_t sectionCapacity, int32_t groupCount, int32_t maxGroupSections)
    : sectionCapacity_(sectionCapacity), groupCount_(groupCount), maxGroupSections_(maxGroupSections) {
    MakeSnapshot(latest_);
    for (Snapshot& s : requests_) MakeSnapshot(s);
    MakeContext(locked_);
    MakeContext(worker_);
    for (auto& k : kernels_) {
        k.reset(new float[kSize]);
        std::fill(k.get(), k.get() + kSize, 1.0f);
    }
}

NuEqualizerKernel::~NuEqualizerKernel() { StopWorker(); }

void NuEqualizerKernel::MakeSnapshot(Snapshot& s) const {
    s.sections.reset(new NuBiquadSection[sectionCapacity_]);
    s.groupStart.reset(new int32_t[groupCount_]());
    s.groupCount.reset(new int32_t[groupCount_]());
}

void NuEqualizerKernel::MakeContext(Context& c) const {
    c.z1re.reset(new double[kBinCount]());
    c.z1im.reset(new double[kBinCount]());
    c.z2re.reset(new double[kBinCount]());
    c.z2im.reset(new double[kBinCount]());
    c.partials.reset(new double[static_cast<size_t>(groupCount_ + 1) * kBinCount]);
    c.caches.reset(new GroupCache[groupCount_]);
    for (int32_t g = 0; g < groupCount_; ++g)
        c.caches[g].coefficients.reset(new double[static_cast<size_t>(maxGroupSections_) * 5]);
}

void NuEqualizerKernel::PrepareTable(double sampleRate) {
    if (sampleRate > 0.0) EnsureTable(locked_, sampleRate);
}

// --- Worker ------------------------------------------------------------------

void NuEqualizerKernel::StartWorker() {
    if (thread_ != nullptr && thread_->HasSystemThread()) return;
    thread_.reset(new NuEqualizerKernelWorker(*this));
    thread_->Start();
    // Below the threads that play audio and draw; a refusal is no fault.
    try {
        thread_->SetPriority(NuThread::kLow);
    } catch (const NuException&) {
    }
    thread_->Resume();
}

void NuEqualizerKernel::StopWorker() {
    if (thread_ == nullptr) return;
    thread_->Finish();
    thread_.reset();
}

bool NuEqualizerKernel::HasWorker() const noexcept { return thread_ != nullptr && thread_->HasSystemThread(); }

void NuEqualizerKernel::HoldWorker(bool held) {
    held_.store(held, std::memory_order_seq_cst);
    // Returns only once a pass that began before the hold has ended.
    while (held && busy_.load(std::memory_order_seq_cst)) NuThread::Sleep(1);
    if (!held && thread_ != nullptr) thread_->Wake();
}

void NuEqualizerKernel::WaitForWorker() {
    SendRequest();
    WaitForSentRequests();
}

void NuEqualizerKernel::WaitForSentRequests() const {
    while (HasWorker() && !held_.load(std::memory_order_acquire) &&
           finished_.load(std::memory_order_acquire) < wanted_.load(std::memory_order_acquire))
        NuThread::Sleep(1);
}

void NuEqualizerKernel::WorkerPass() {
    busy_.store(true, std::memory_order_seq_cst);
    while (!held_.load(std::memory_order_seq_cst)) {
        if (!(requestMiddle_.load(std::memory_order_acquire) & kFresh)) break;
        requestRead_ = requestMiddle_.exchange(requestRead_, std::memory_order_acq_rel) & kIndexMask;
        const Snapshot& s = requests_[requestRead_];
        const int32_t lag = lag_.load(std::memory_order_relaxed);
        if (lag > 0) NuThread::Sleep(static_cast<uint32_t>(lag));
        Evaluate(s, worker_, kernels_[kernelWrite_].get());
        workerEvaluations_.fetch_add(1, std::memory_order_release);
        const uint64_t old =
            kernelMiddle_.exchange(KernelWord(kernelWrite_, true, s.generation), std::memory_order_acq_rel);
        kernelWrite_ = WordIndex(old);
        finished_.store(s.generation, std::memory_order_release);
    }
    busy_.store(false, std::memory_order_seq_cst);
}

// --- Locked side ---------------------------------------------------------------

void NuEqualizerKernel::CopyInto(Snapshot& s, const Source& source, int64_t generation) const {
    s.generation = generation;
    s.sectionCount = std::max(0, std::min(source.sectionCount, sectionCapacity_));
    s.depth = source.depth;
    s.level = source.level;
    s.sampleRate = source.sampleRate;
    s.fftSize = source.fftSize;
    if (s.sectionCount > 0)
        std::memcpy(s.sections.get(), source.sections, sizeof(NuBiquadSection) * static_cast<size_t>(s.sectionCount));
    std::memcpy(s.groupStart.get(), source.groupStart, sizeof(int32_t) * static_cast<size_t>(groupCount_));
    std::memcpy(s.groupCount.get(), source.groupCount, sizeof(int32_t) * static_cast<size_t>(groupCount_));
}

void NuEqualizerKernel::CopySnapshot(Snapshot& to, const Snapshot& from) const {
    to.generation = from.generation;
    to.sectionCount = from.sectionCount;
    to.depth = from.depth;
    to.level = from.level;
    to.sampleRate = from.sampleRate;
    to.fftSize = from.fftSize;
    if (from.sectionCount > 0)
        std::memcpy(to.sections.get(), from.sections.get(), sizeof(NuBiquadSection) * static_cast<size_t>(from.sectionCount));
    std::memcpy(to.groupStart.get(), from.groupStart.get(), sizeof(int32_t) * static_cast<size_t>(groupCount_));
    std::memcpy(to.groupCount.get(), from.groupCount.get(), sizeof(int32_t) * static_cast<size_t>(groupCount_));
}

bool NuEqualizerKernel::SameAsLatest(const Source& source) const noexcept {
    const int32_t count = std::max(0, std::min(source.sectionCount, sectionCapacity_));
    if (requested_ == 0 || count != latest_.sectionCount || source.depth != latest_.depth ||
        source.level != latest_.level || source.sampleRate != latest_.sampleRate || source.fftSize != latest_.fftSize)
        return false;
    for (int32_t g = 0; g < groupCount_; ++g)
        if (source.groupStart[g] != latest_.groupStart[g] || source.groupCount[g] != latest_.groupCount[g])
            return false;
    // What the evaluation reads of a section (NaN never compares equal: a new request).
    for (int32_t k = 0; k < count; ++k) {
        const NuBiquadSection& a = source.sections[k];
        const NuBiquadSection& b = latest_.sections[k];
        if (a.b0 != b.b0 || a.b1 != b.b1 || a.b2 != b.b2 || a.m1 != b.m1 || a.m2 != b.m2 ||
            a.sampleRate != b.sampleRate)
            return false;
    }
    return true;
}

void NuEqualizerKernel::Request(const Source& source) {
    if (SameAsLatest(source)) return;
    ++requested_;
    CopyInto(latest_, source, requested_);
    unsent_ = true;
}

void NuEqualizerKernel::SendRequest() {
    if (!unsent_) return;
    unsent_ = false;
    if (!HasWorker()) return;
    CopySnapshot(requests_[requestWrite_], latest_);
    requestWrite_ = requestMiddle_.exchange(requestWrite_ | static_cast<int32_t>(kFresh), std::memory_order_acq_rel) &
                    kIndexMask;
    wanted_.store(requested_, std::memory_order_release);
    WakeWorker();
}

void NuEqualizerKernel::WakeWorker() {
    if (HasWorker() && (requestMiddle_.load(std::memory_order_acquire) & kFresh) != 0) thread_->Wake();
}

void NuEqualizerKernel::TakeFinished() {
    uint64_t word = kernelMiddle_.load(std::memory_order_acquire);
    while (WordFresh(word) && WordGeneration(word) > playingGeneration_) {
        // The slot in play goes back to the worker as the middle one.
        if (kernelMiddle_.compare_exchange_weak(word, KernelWord(playing_, false, 0), std::memory_order_acq_rel)) {
            playing_ = WordIndex(word);
            playingGeneration_ = WordGeneration(word);
            ++evaluations_;
            return;
        }
    }
}

const float* NuEqualizerKernel::Decide(bool mayDefer) {
    const bool start = streamStart_;
    streamStart_ = false;
    // A host that moves a band in every block leaves the newest request
    // always unfinished: the stream's first frame plays the worker's
    // kernel of its settings rather than evaluate one on the audio thread.
    return Choose(mayDefer, start ? streamFrom_ : 0);
}

const float* NuEqualizerKernel::Choose(bool mayDefer, int64_t oldest) {
    if (playingGeneration_ == requested_) return GetPlaying();
    if (HasWorker()) TakeFinished();
    if (playingGeneration_ == requested_) return GetPlaying();
    // The heaviest band sets take longer than a hop to evaluate: the audio
    // thread keeps the old kernel for as many frames as the worker needs.
    if (mayDefer && HasWorker() && playingGeneration_ >= oldest) {
        ++deferrals_;
        return GetPlaying();
    }
    Evaluate(latest_, locked_, GetPlaying());
    playingGeneration_ = requested_;
    unsent_ = false;
    ++evaluations_;
    if (processing_) ++audioEvaluations_;
    return GetPlaying();
}

const float* NuEqualizerKernel::MakeCurrent() { return Choose(false); }

bool NuEqualizerKernel::WaitForNewest() {
    if (!HasWorker() || held_.load(std::memory_order_acquire)) return false;
    WaitForWorker();
    return finished_.load(std::memory_order_acquire) >= requested_;
}

void NuEqualizerKernel::LeaveStreamToWorker() {
    if (!HasWorker()) {
        StartStream();
        return;
    }
    streamStart_ = false;
    SendRequest();
}

// --- Evaluation ------------------------------------------------------------------

void NuEqualizerKernel::EnsureTable(Context& c, double rate) const {
    if (c.tableRate == rate) return;
    const double binWidth = rate / kSize;
    for (int32_t i = 0; i < kBinCount; ++i) {
        const double w = kTwoPi * (i * binWidth) / rate;
        const double cs = std::cos(w);
        const double sn = std::sin(w);
        NuComplexDouble z1{1.0, 0.0};
        NuComplexDouble z2{1.0, 0.0};
        try {
            NuComplexDivide(z1, {cs, sn});
            NuComplexDivide(z2, {cs * cs - sn * sn, 2.0 * sn * cs});
        } catch (const NuException&) {
            z1 = {NAN, NAN};
            z2 = {NAN, NAN};
        }
        c.z1re[i] = z1.re;
        c.z1im[i] = z1.im;
        c.z2re[i] = z2.re;
        c.z2im[i] = z2.im;
    }
    c.tableRate = rate;
    for (int32_t g = 0; g < groupCount_; ++g) c.caches[g].count = -1;
}

void NuEqualizerKernel::Evaluate(const Snapshot& s, Context& c, float* kernel) const {
    EnsureTable(c, s.sampleRate);
    const double tableRate = c.tableRate;

    double* product = c.partials.get() + static_cast<size_t>(groupCount_) * kBinCount;
    std::fill(product, product + kBinCount, 1.0);
    const int32_t listCount = std::min(s.sectionCount, sectionCapacity_);
    for (int32_t g = 0; g < groupCount_; ++g) {
        const int32_t start = s.groupStart[g];
        const int32_t count = std::min(s.groupCount[g], listCount - start);
        if (count <= 0) continue;
        double* partial = c.partials.get() + static_cast<size_t>(g) * kBinCount;
        const NuBiquadSection* sec = s.sections.get() + start;
        GroupCache& cache = c.caches[g];

        bool sameRate = true;
        for (int32_t k = 0; k < count; ++k) sameRate = sameRate && sec[k].sampleRate == tableRate;
        bool valid = sameRate && count <= maxGroupSections_ && cache.count == count && cache.rate == tableRate;
        for (int32_t k = 0; valid && k < count; ++k) {
            const double* q = cache.coefficients.get() + 5 * k;
            valid = q[0] == sec[k].b0 && q[1] == sec[k].b1 && q[2] == sec[k].b2 && q[3] == sec[k].m1 &&
                    q[4] == sec[k].m2;
        }
        if (!valid) {
            if (sameRate) {
                for (int32_t k = 0; k < count; ++k) {
                    const NuSectionTaps5 taps{sec[k].b0, sec[k].b1, sec[k].b2, sec[k].m1, sec[k].m2};
                    NuSectionMagnitudes(taps, c.z1re.get(), c.z1im.get(), c.z2re.get(), c.z2im.get(), partial,
                                        kBinCount, k > 0);
                }
            } else {
                // Sections designed for another rate than the table's.
                const double binWidth = s.sampleRate / s.fftSize;
                for (int32_t i = 0; i < kBinCount; ++i) {
                    double p = 1.0;
                    for (int32_t k = 0; k < count; ++k) {
                        try {
                            p *= NuBandResponse::SectionMagnitude(sec[k], i * binWidth);
                        } catch (const NuException&) {
                            p = NAN;
                        }
                    }
                    partial[i] = p;
                }
            }
            if (sameRate && count <= maxGroupSections_) {
                cache.count = count;
                cache.rate = tableRate;
                for (int32_t k = 0; k < count; ++k) {
                    double* q = cache.coefficients.get() + 5 * k;
                    q[0] = sec[k].b0;
                    q[1] = sec[k].b1;
                    q[2] = sec[k].b2;
                    q[3] = sec[k].m1;
                    q[4] = sec[k].m2;
                }
            } else {
                cache.count = -1;
            }
        }
        NuMultiplyDoubleVectors(product, partial, kBinCount);
    }

    const float d = s.depth;
    const double rest = static_cast<double>(1.0f - d);
    const double level = static_cast<double>(s.level);
    for (int32_t i = 0; i < kBinCount; ++i) {
        const double k = (static_cast<double>(d) * product[i] + rest) * level;
        // A gain that is not finite would poison the output: silence the
        // bin. One past any useful level is held there, so that no frame
        // of bounded input overflows.
        const float v = std::isfinite(k) ? static_cast<float>(std::min(k, kNuKernelCeiling)) : 0.0f;
        kernel[2 * i] = std::isfinite(v) ? v : 0.0f;
        kernel[2 * i + 1] = kernel[2 * i];
    }
}
