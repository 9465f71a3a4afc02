#include "equalizer/equalizer_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "core/thread.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/kernel_magnitude.h"
#include "primitives/dispatch/cpu_probes.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A request's word: the sequence number of its sending above a mark for
// one that waits to be known as its frame's last, which the worker does not
// take, a mark for one sent outside a block, which it takes first, a mark
// for the last one sent for a frame still to come, which it takes next, and
// the state.
constexpr uint64_t kIdle = 0;    // the locked side's
constexpr uint64_t kQueued = 1;  // sent, for the worker to take
constexpr uint64_t kTaken = 2;   // being evaluated (by the worker, or offline by the locked side)
constexpr uint64_t kDone = 3;    // evaluated: the locked side's again
constexpr uint64_t kStateMask = 3;
constexpr uint64_t kFirst = 4;
constexpr uint64_t kLast = 8;
constexpr uint64_t kWait = 16;
constexpr int kSequenceShift = 5;
// How long a waiter sleeps between looks when no kernel is finished
// meanwhile (a worker held or ending).
constexpr int32_t kWaitPeriodMs = 20;

uint64_t Word(uint64_t sequence, bool first, bool wait, uint64_t state) {
    return (sequence << kSequenceShift) | (first ? kFirst : 0) | (wait ? kWait : 0) | state;
}
uint64_t StateOf(uint64_t word) { return word & kStateMask; }
uint64_t SequenceOf(uint64_t word) { return word >> kSequenceShift; }
bool IsFirst(uint64_t word) { return (word & kFirst) != 0; }
bool IsWaiting(uint64_t word) { return StateOf(word) == kQueued && (word & kWait) != 0; }
bool IsTakeable(uint64_t word) { return StateOf(word) == kQueued && (word & kWait) == 0; }
// The same request in another state.
uint64_t With(uint64_t word, uint64_t state) { return (word & ~kStateMask) | state; }
int Rank(uint64_t word) { return (word & kFirst) != 0 ? 2 : (word & kLast) != 0 ? 1 : 0; }
// Whether the worker takes request a before b: one sent outside a block (a
// reset waits for it), then the last ones for frames still to come, by
// their frames (a worker that keeps up with the frames makes each in time),
// then the newest (a worker slower than the blocks leaves the kernel in
// play behind the settings by the one under way and the next).
bool Before(uint64_t a, uint64_t b) {
    if (Rank(a) != Rank(b)) return Rank(a) > Rank(b);
    return Rank(a) == 1 ? SequenceOf(a) < SequenceOf(b) : SequenceOf(a) > SequenceOf(b);
}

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
            kernel_.WorkerPass(*this);
            kernel_.Sleep(*this);
        }
        // No request stays taken by a worker that is gone.
        kernel_.FinishStep();
        return 0;
    }

private:
    NuEqualizerKernel& kernel_;
};

// --- Set-up ----------------------------------------------------------------

NuEqualizerKernel::NuEqualizerKernel(int32_t sectionCapacity, int32_t groupCount, int32_t maxGroupSections)
    : sectionCapacity_(sectionCapacity), groupCount_(groupCount), maxGroupSections_(maxGroupSections) {
    MakeSnapshot(latest_);
    MakeContext(locked_);
    MakeContext(worker_);
    for (Slot& slot : slots_) {
        MakeSnapshot(slot.snapshot);
        slot.kernel.reset(new float[kSize]);
        std::fill(slot.kernel.get(), slot.kernel.get() + kSize, 1.0f);
    }
    for (auto* k : {&playing_, &kept_}) {
        k->reset(new float[kSize]);
        std::fill(k->get(), k->get() + kSize, 1.0f);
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
    // A worker stopped in its sleep left its marks.
    sleeping_.store(false, std::memory_order_seq_cst);
    asleep_.store(false, std::memory_order_seq_cst);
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
    if (!held) WakeIfSleeping();
}

void NuEqualizerKernel::StepHeldWorker() {
    const int64_t step = stepsAsked_.fetch_add(1, std::memory_order_seq_cst) + 1;
    if (!HasWorker() || !held_.load(std::memory_order_seq_cst)) {
        stepsMade_.store(step, std::memory_order_seq_cst);
        return;
    }
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    WakeIfSleeping();
    while (stepsMade_.load(std::memory_order_seq_cst) < step && HasWorker() && held_.load(std::memory_order_seq_cst))
        finished_.Lock(kWaitPeriodMs);
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
}

void NuEqualizerKernel::FinishStep() {
    if (stepSlot_ < 0) return;
    workerEvaluations_.fetch_add(1, std::memory_order_release);
    slots_[stepSlot_].word.store(With(stepWord_, kDone), std::memory_order_seq_cst);
    stepSlot_ = -1;
    Signal();
}

void NuEqualizerKernel::WaitForWorker() {
    if (unsent_) SendNow();
    WaitForSentRequests();
}

void NuEqualizerKernel::WaitForSentRequests() {
    bool woken = false;
    for (int32_t i = 0; i < pendingCount_; ++i) woken = IsWaiting(Remark(pending_[i], 0, kWait)) || woken;
    if (woken) WakeForRequest();
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    for (;;) {
        bool out = false;
        for (const Slot& slot : slots_) {
            const uint64_t w = slot.word.load(std::memory_order_seq_cst);
            out = out || IsTakeable(w) || StateOf(w) == kTaken;
        }
        if (!out || !HasWorker() || held_.load(std::memory_order_seq_cst)) break;
        finished_.Lock(kWaitPeriodMs);
    }
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
}

void NuEqualizerKernel::WaitForWorkerAsleep() const {
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    while (HasWorker() && !asleep_.load(std::memory_order_seq_cst)) finished_.Lock(kWaitPeriodMs);
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
}

void NuEqualizerKernel::WaitFor(const Ticket& ticket) const {
    if (ticket.slot < 0) return;
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    while (IsOut(ticket) && HasWorker() && !held_.load(std::memory_order_seq_cst)) finished_.Lock(kWaitPeriodMs);
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
}

bool NuEqualizerKernel::IsOut(const Ticket& ticket) const noexcept {
    const uint64_t word = slots_[ticket.slot].word.load(std::memory_order_seq_cst);
    return SequenceOf(word) == ticket.sequence && (IsTakeable(word) || StateOf(word) == kTaken);
}

void NuEqualizerKernel::Signal() const {
    for (int32_t n = waiters_.load(std::memory_order_seq_cst); n > 0; --n) finished_.Unlock();
}

bool NuEqualizerKernel::FirstQueued() const noexcept {
    for (const Slot& slot : slots_) {
        const uint64_t w = slot.word.load(std::memory_order_seq_cst);
        if (StateOf(w) == kQueued && IsFirst(w)) return true;
    }
    return false;
}

int32_t NuEqualizerKernel::TakeRequest(uint64_t& word) {
    for (;;) {
        int32_t best = -1;
        uint64_t bestWord = 0;
        for (int32_t s = 0; s < kSlots; ++s) {
            const uint64_t w = slots_[s].word.load(std::memory_order_acquire);
            if (IsTakeable(w) && (best < 0 || Before(w, bestWord))) {
                best = s;
                bestWord = w;
            }
        }
        if (best < 0) return -1;
        uint64_t expected = bestWord;
        if (slots_[best].word.compare_exchange_strong(expected, With(bestWord, kTaken), std::memory_order_acq_rel)) {
            word = bestWord;
            return best;
        }
    }
}

void NuEqualizerKernel::WorkerPass(const NuThread& worker) {
    busy_.store(true, std::memory_order_seq_cst);
    while (!worker.IsStopRequested()) {
        if (held_.load(std::memory_order_seq_cst)) {
            if (stepsMade_.load(std::memory_order_seq_cst) >= stepsAsked_.load(std::memory_order_seq_cst)) break;
            FinishStep();
            uint64_t word = 0;
            const int32_t s = TakeRequest(word);
            if (s >= 0) {
                Evaluate(slots_[s].snapshot, worker_, slots_[s].kernel.get(), nullptr);
                stepSlot_ = s;
                stepWord_ = word;
            }
            stepsMade_.fetch_add(1, std::memory_order_seq_cst);
            Signal();
            continue;
        }
        // Steps asked of a worker not held are void.
        stepsMade_.store(stepsAsked_.load(std::memory_order_seq_cst), std::memory_order_seq_cst);
        FinishStep();
        uint64_t word = 0;
        const int32_t s = TakeRequest(word);
        if (s < 0) break;
        // A mark left by one given up before the worker took it.
        if (IsFirst(word) || !FirstQueued()) preempt_.store(false, std::memory_order_seq_cst);
        // One sent outside a block stops a block's under way, which goes
        // back to wait: a reset waits for its own kernel only.
        const std::atomic<bool>* stop = IsFirst(word) ? nullptr : &preempt_;
        // The lag is slowness of the evaluation: it stops as the evaluation does.
        for (int32_t t = lag_.load(std::memory_order_relaxed); t > 0 && !(stop != nullptr && stop->load()); --t)
            NuThread::Sleep(1);
        if ((stop != nullptr && stop->load()) || !Evaluate(slots_[s].snapshot, worker_, slots_[s].kernel.get(), stop)) {
            // With the mark of one given up meanwhile.
            uint64_t w = slots_[s].word.load(std::memory_order_seq_cst);
            while (!slots_[s].word.compare_exchange_weak(w, With(w, kQueued), std::memory_order_seq_cst)) {
            }
            continue;
        }
        workerEvaluations_.fetch_add(1, std::memory_order_release);
        workerCpu_.store(NuThread::GetCpuNanoseconds(), std::memory_order_relaxed);
        slots_[s].word.store(With(word, kDone), std::memory_order_seq_cst);
        Signal();
    }
    busy_.store(false, std::memory_order_seq_cst);
}

void NuEqualizerKernel::Sleep(NuThread& worker) {
    workerCpu_.store(NuThread::GetCpuNanoseconds(), std::memory_order_relaxed);
    // Marked before the last look: work made after the look finds the mark
    // and wakes it, work made before it is found here.
    sleeping_.store(true, std::memory_order_seq_cst);
    if (HasWork(worker)) {
        // Whoever cleared the mark meanwhile wakes it: that wake-up is taken
        // here, not left for the next sleep.
        if (!sleeping_.exchange(false, std::memory_order_seq_cst)) WaitUntilWoken(worker);
        return;
    }
    asleep_.store(true, std::memory_order_seq_cst);
    Signal();
    WaitUntilWoken(worker);
    asleep_.store(false, std::memory_order_seq_cst);
}

void NuEqualizerKernel::WaitUntilWoken(NuThread& worker) {
    worker.WaitForWake(kNuWaitForever);
    wakeUps_.fetch_add(1, std::memory_order_relaxed);
}

bool NuEqualizerKernel::HasWork(const NuThread& worker) const noexcept {
    if (worker.IsStopRequested()) return true;
    if (held_.load(std::memory_order_seq_cst))
        return stepsMade_.load(std::memory_order_seq_cst) < stepsAsked_.load(std::memory_order_seq_cst);
    // A step's request, finished once the worker is released.
    if (stepSlot_ >= 0) return true;
    for (const Slot& slot : slots_)
        if (IsTakeable(slot.word.load(std::memory_order_seq_cst))) return true;
    return false;
}

void NuEqualizerKernel::WakeIfSleeping() {
    if (thread_ == nullptr || !sleeping_.load(std::memory_order_seq_cst) ||
        !sleeping_.exchange(false, std::memory_order_seq_cst))
        return;
    wakeCalls_.fetch_add(1, std::memory_order_relaxed);
    thread_->Wake();
}

void NuEqualizerKernel::WakeForRequest() {
    if (!held_.load(std::memory_order_seq_cst)) WakeIfSleeping();
}

NuEqualizerKernel::WorkerCost NuEqualizerKernel::GetWorkerCost() const noexcept {
    return {wakeUps_.load(std::memory_order_relaxed), wakeCalls_.load(std::memory_order_relaxed),
            workerCpu_.load(std::memory_order_relaxed)};
}

// --- Locked side ---------------------------------------------------------------

void NuEqualizerKernel::CopyInto(Snapshot& s, const Source& source) const {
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
    CopyInto(latest_, source);
    unsent_ = true;
}

bool NuEqualizerKernel::Reclaim(int32_t slot) {
    std::atomic<uint64_t>& word = slots_[slot].word;
    uint64_t w = word.load(std::memory_order_acquire);
    for (;;) {
        switch (StateOf(w)) {
        case kIdle:
            return true;
        case kDone:
            word.store(With(w, kIdle), std::memory_order_relaxed);
            return true;
        case kQueued:
            // Back before the worker took it, or not at all.
            if (word.compare_exchange_weak(w, With(w, kIdle), std::memory_order_acq_rel)) return true;
            break;
        default:
            // Should the worker give it back unfinished (stopped for one
            // sent outside a block), it is not taken again.
            if ((w & kWait) != 0 || word.compare_exchange_weak(w, w | kWait, std::memory_order_acq_rel))
                return false;
            break;
        }
    }
}

int32_t NuEqualizerKernel::FreeSlot() {
    for (int32_t s = 0; s < kSlots; ++s)
        if (!slots_[s].wanted && Reclaim(s)) return s;
    return -1;
}

NuEqualizerKernel::Ticket NuEqualizerKernel::Submit(int32_t slot, int64_t landsAt, bool first) {
    Slot& s = slots_[slot];
    CopySnapshot(s.snapshot, latest_);
    s.generation = requested_;
    s.landsAt = landsAt;
    s.wanted = true;
    const uint64_t sequence = ++sequence_;
    const bool wait = !first && WaitsForLast(landsAt);
    s.word.store(Word(sequence, first, wait, kQueued), std::memory_order_seq_cst);
    if (first) preempt_.store(true, std::memory_order_seq_cst);
    pending_[pendingCount_++] = slot;
    unsent_ = false;
    if (!wait) WakeForRequest();
    return {slot, sequence};
}

bool NuEqualizerKernel::WaitsForLast(int64_t landsAt) const noexcept {
    for (int32_t i = 0; i < pendingCount_; ++i) {
        const Slot& s = slots_[pending_[i]];
        // The worker has one for this frame already, or the changes come in
        // a stream, one for the frame before still out: this frame's last
        // comes a hop before the frame.
        if ((s.landsAt == landsAt && StateOf(s.word.load(std::memory_order_acquire)) != kQueued) ||
            s.landsAt == landsAt - kHop)
            return true;
    }
    return false;
}

void NuEqualizerKernel::RemovePending(int32_t slot) {
    int32_t i = 0;
    while (i < pendingCount_ && pending_[i] != slot) ++i;
    if (i == pendingCount_) return;
    for (; i + 1 < pendingCount_; ++i) pending_[i] = pending_[i + 1];
    --pendingCount_;
    slots_[slot].wanted = false;
}

void NuEqualizerKernel::GiveUp(int32_t slot) {
    RemovePending(slot);
    // One the worker evaluates is free once it is done with it.
    Reclaim(slot);
}

bool NuEqualizerKernel::Withdraw(int32_t slot) {
    std::atomic<uint64_t>& word = slots_[slot].word;
    uint64_t w = word.load(std::memory_order_acquire);
    if (StateOf(w) != kQueued || !word.compare_exchange_strong(w, With(w, kIdle), std::memory_order_acq_rel))
        return false;
    RemovePending(slot);
    return true;
}

int32_t NuEqualizerKernel::Prune(int32_t first, int32_t last, bool keepNewest) {
    int32_t done = -1;
    for (int32_t i = last; i >= first && done < 0; --i)
        if (IsDone(pending_[i])) done = i;
    int32_t older[kSlots], unbegun[kSlots];
    int32_t olderCount = 0, unbegunCount = 0;
    for (int32_t i = first; i <= last; ++i) {
        if (i < done)
            older[olderCount++] = pending_[i];
        else if (i > done && !(keepNewest && i == last) && !IsFavoured(pending_[i]))
            unbegun[unbegunCount++] = pending_[i];
    }
    const int32_t chosen = done >= 0 ? pending_[done] : -1;
    for (int32_t k = 0; k < olderCount; ++k) GiveUp(older[k]);
    // Newer than the one finished: those the worker has begun (or just
    // finished) stay.
    for (int32_t k = 0; k < unbegunCount; ++k) Withdraw(unbegun[k]);
    return chosen;
}

uint64_t NuEqualizerKernel::Remark(int32_t slot, uint64_t set, uint64_t clear) {
    std::atomic<uint64_t>& word = slots_[slot].word;
    uint64_t w = word.load(std::memory_order_seq_cst);
    // A failed exchange: the worker may have taken it meanwhile.
    while (StateOf(w) == kQueued && !word.compare_exchange_weak(w, (w | set) & ~clear, std::memory_order_seq_cst)) {
    }
    return StateOf(w) == kQueued ? w : kIdle;
}

bool NuEqualizerKernel::MakeRoom() {
    // The favoured one last.
    for (const bool favoured : {false, true})
        for (int32_t i = 0; i < pendingCount_; ++i)
            if (IsFavoured(pending_[i]) == favoured &&
                StateOf(slots_[pending_[i]].word.load(std::memory_order_acquire)) != kTaken) {
                GiveUp(pending_[i]);
                return true;
            }
    return false;
}

bool NuEqualizerKernel::IsFavoured(int32_t slot) const noexcept {
    return favoured_ >= 0 && slots_[slot].generation == favoured_;
}

void NuEqualizerKernel::Favour(int64_t generation) {
    favoured_ = generation;
    bool woken = false;
    for (int32_t i = 0; i < pendingCount_; ++i)
        if (IsFavoured(pending_[i])) woken = IsWaiting(Remark(pending_[i], kLast, kWait)) || woken;
    if (woken) WakeForRequest();
}

void NuEqualizerKernel::GiveUpAll() {
    while (pendingCount_ > 0) GiveUp(pending_[pendingCount_ - 1]);
}

void NuEqualizerKernel::SendRequest(int64_t landsAt) {
    if (!unsent_) return;
    if (!HasWorker()) {
        // The first frame evaluates it (MakeCurrent).
        unsent_ = false;
        return;
    }
    // What each frame's requests still hold; those that would land with it
    // or after it, it supersedes as well.
    for (int32_t end = pendingCount_; end > 0;) {
        int32_t first = end - 1;
        const int64_t at = slots_[pending_[first]].landsAt;
        while (first > 0 && slots_[pending_[first - 1]].landsAt == at) --first;
        Prune(first, end - 1, at < landsAt);
        end = first;
    }
    if (pendingCount_ > 0) {
        const int32_t last = pending_[pendingCount_ - 1];
        // Landing frames rise with the requests.
        landsAt = std::max(landsAt, slots_[last].landsAt);
        // The last one for an earlier frame still to come.
        if (slots_[last].landsAt < landsAt && slots_[last].landsAt > lastFrameEnd_ &&
            IsWaiting(Remark(last, kLast, kWait)))
            WakeForRequest();
    }
    int32_t slot = FreeSlot();
    // None free: the oldest the worker is not making gives way to the newest.
    while (slot < 0 && MakeRoom()) slot = FreeSlot();
    // Still none: sent with the next block's.
    if (slot < 0) return;
    Submit(slot, landsAt, false);
}

NuEqualizerKernel::Ticket NuEqualizerKernel::SendNow() {
    if (!HasWorker()) {
        unsent_ = false;
        return {};
    }
    if (!unsent_) {
        if (!IsStale()) return {};
        // Sent by a block: it lands at the next frame instead.
        const int32_t last = pendingCount_ > 0 ? pending_[pendingCount_ - 1] : -1;
        if (last >= 0 && slots_[last].generation == requested_) {
            while (pendingCount_ > 1) GiveUp(pending_[0]);
            Slot& s = slots_[last];
            s.landsAt = 0;
            const uint64_t sequence = SequenceOf(s.word.load(std::memory_order_seq_cst));
            // Not begun yet: the worker takes it first.
            if (StateOf(Remark(last, kFirst, kWait)) == kQueued) {
                preempt_.store(true, std::memory_order_seq_cst);
                WakeForRequest();
            }
            return {last, sequence};
        }
    }
    GiveUpAll();
    const int32_t slot = FreeSlot();
    if (slot < 0) {
        unsent_ = true;
        return {};
    }
    return Submit(slot, 0, true);
}

void NuEqualizerKernel::MarkCurrent() noexcept {
    playingGeneration_ = requested_;
    unsent_ = false;
    GiveUpAll();
}

void NuEqualizerKernel::DropRequests() {
    GiveUpAll();
    lastFrameEnd_ = -1;
    if (IsStale()) unsent_ = true;
}

bool NuEqualizerKernel::IsDone(int32_t slot) const noexcept {
    return StateOf(slots_[slot].word.load(std::memory_order_acquire)) == kDone;
}

int32_t NuEqualizerKernel::NewestDue(int64_t end) {
    // Those no newer than the kernel in play have nothing to bring.
    for (int32_t i = pendingCount_ - 1; i >= 0; --i)
        if (slots_[pending_[i]].generation <= playingGeneration_) GiveUp(pending_[i]);
    int32_t due = -1;
    for (int32_t i = 0; i < pendingCount_; ++i)
        if (slots_[pending_[i]].landsAt <= end) due = i;
    return due;
}

void NuEqualizerKernel::Finish(int32_t slot) {
    std::atomic<uint64_t>& word = slots_[slot].word;
    for (;;) {
        uint64_t w = word.load(std::memory_order_seq_cst);
        const uint64_t state = StateOf(w);
        if (state == kDone) return;
        if (state == kQueued) {
            // Not begun: made here, on this thread.
            if (!word.compare_exchange_strong(w, With(w, kTaken), std::memory_order_acq_rel)) continue;
            Evaluate(slots_[slot].snapshot, locked_, slots_[slot].kernel.get(), nullptr);
            if (IsProcessing()) ++audioEvaluations_;
            word.store(With(w, kDone), std::memory_order_seq_cst);
            Signal();
            return;
        }
        // The worker's, under way: it finishes it, held or not.
        waiters_.fetch_add(1, std::memory_order_seq_cst);
        if (word.load(std::memory_order_seq_cst) == w) finished_.Lock(kWaitPeriodMs);
        waiters_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

int32_t NuEqualizerKernel::Landing(int64_t end, bool offline, int64_t* newestDue) {
    const int32_t due = NewestDue(end);
    if (newestDue != nullptr) *newestDue = due < 0 ? -1 : slots_[pending_[due]].generation;
    if (due < 0) {
        PassedFrame(end);
        return -1;
    }
    const int32_t newest = pending_[due];
    if (offline) Finish(newest);
    // Never waits in real time: the newest finished of those due, if any.
    // The older ones are superseded; the newest, not finished, waits for a
    // later frame, and one the worker has begun stays until a newer one is
    // finished.
    const int32_t chosen = Prune(0, due, true);
    if (chosen != newest) ++deferrals_;
    PassedFrame(end);
    return chosen;
}

void NuEqualizerKernel::PassFrame(int64_t end) {
    const int32_t due = NewestDue(end);
    if (due > 0) Prune(0, due, true);
    PassedFrame(end);
}

void NuEqualizerKernel::PassedFrame(int64_t end) {
    lastFrameEnd_ = end;
    bool woken = false;
    int32_t next = -1;
    for (int32_t i = 0; i < pendingCount_; ++i) {
        const int64_t at = slots_[pending_[i]].landsAt;
        // One left waiting, late already, goes behind the newer ones; the
        // favoured one stays ahead of them.
        if (at <= end && IsFavoured(pending_[i]))
            woken = IsWaiting(Remark(pending_[i], kLast, kWait)) || woken;
        else if (at <= end)
            woken = IsWaiting(Remark(pending_[i], 0, kLast | kWait)) || woken;
        else if (at <= end + kHop)
            next = i;
    }
    // No block sends one for the next frame any more.
    if (next >= 0) woken = IsWaiting(Remark(pending_[next], kLast, kWait)) || woken;
    if (woken) WakeForRequest();
}

void NuEqualizerKernel::PutIntoPlay(int32_t request, bool keepPlaying) {
    Slot& slot = slots_[request];
    std::unique_ptr<float[]> incoming = std::move(slot.kernel);
    if (keepPlaying) {
        slot.kernel = std::move(kept_);
        kept_ = std::move(playing_);
    } else {
        slot.kernel = std::move(playing_);
    }
    playing_ = std::move(incoming);
    playingGeneration_ = slot.generation;
    ++evaluations_;
    // Sent outside a block, it lands at the first frame there is.
    if (slot.landsAt > 0) {
        const int64_t late = std::max<int64_t>(0, lastFrameEnd_ - slot.landsAt);
        lateSamples_ += late;
        mostLateSamples_ = std::max(mostLateSamples_, late);
    }
    GiveUp(request);
}

const float* NuEqualizerKernel::MakeCurrent() {
    if (playingGeneration_ == requested_) return GetPlaying();
    Evaluate(latest_, locked_, GetPlaying(), nullptr);
    playingGeneration_ = requested_;
    unsent_ = false;
    ++evaluations_;
    if (IsProcessing()) ++audioEvaluations_;
    GiveUpAll();
    return GetPlaying();
}

bool NuEqualizerKernel::WaitForNewest() {
    if (!HasWorker() || held_.load(std::memory_order_acquire)) return false;
    WaitFor(SendNow());
    if (!IsStale()) return true;
    return pendingCount_ > 0 && slots_[pending_[pendingCount_ - 1]].generation == requested_ &&
           IsDone(pending_[pendingCount_ - 1]);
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

bool NuEqualizerKernel::Evaluate(const Snapshot& s, Context& c, float* kernel, const std::atomic<bool>* stop) const {
    // The same bits on every thread, whatever floating-point modes the
    // host gave the one it calls from: an offline frame may make the kernel
    // there or take the worker's.
    const uint32_t modes = NuSPResetMXCSR();
    const bool made = EvaluateInModes(s, c, kernel, stop);
    NuSPSetMXCSR(modes);
    return made;
}

bool NuEqualizerKernel::EvaluateInModes(const Snapshot& s, Context& c, float* kernel,
                                        const std::atomic<bool>* stop) const {
    EnsureTable(c, s.sampleRate);
    const double tableRate = c.tableRate;

    double* product = c.partials.get() + static_cast<size_t>(groupCount_) * kBinCount;
    std::fill(product, product + kBinCount, 1.0);
    const int32_t listCount = std::min(s.sectionCount, sectionCapacity_);
    for (int32_t g = 0; g < groupCount_; ++g) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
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
    return true;
}
