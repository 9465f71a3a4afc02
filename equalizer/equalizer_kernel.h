#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/biquad_section.h"
#include "core/lock.h"

class NuEqualizerKernelWorker;
class NuThread;

// The largest gain a bin of the kernel takes (+360 dB): far past any
// useful level, and low enough that no frame of bounded input overflows.
constexpr double kNuKernelCeiling = 1.0e18;

// Mode 2's per-bin gain kernel and its evaluation. A band change hands the
// kernel a copy of list 1 (Request). A block sends the newest request to a
// worker thread with the frame it lands at, a fixed distance after the
// block, so that where a change lands depends on the audio alone; a request
// sent outside a block lands at the next frame. Each request the worker
// takes is evaluated into a buffer of its own, and a frame puts the newest
// one due there into play by exchanging buffers.
//
// Where the worker has not finished that one, a real-time frame takes the
// newest one due there that is finished, or keeps the kernel in play, and
// never waits; an offline frame waits for the worker, or evaluates the
// kernel itself when the worker has not begun it. Without a worker every
// frame takes the newest request, evaluated there.
//
// No finished or begun work is thrown away for a newer request that is not
// finished: a request the worker has finished or begun stays until a newer
// one is finished. The worker makes only what can still play: a frame's last
// request, known once a block sends one for a later frame or the frame
// before has passed (a hop before the frame), and before that only the first
// it can take for a frame no earlier request is out for, so that a lone
// change is made at once. The others wait, and a newer one gives them up
// unmade. It takes the last ones in their frames' order first (a worker
// faster than a hop makes each in time, and it lands where an offline frame
// lands it), then the newest. Under changes in every block, a worker slower
// than a hop leaves the kernel in play behind the settings by about two of
// its evaluations (besides the distance a change lands at), however slow it
// is.
//
// The worker sleeps until woken whenever it finds nothing it may take: the
// thread that makes a request one it may take wakes it, where it sleeps,
// so a block that sends while it works makes no wake-up call.
//
// Everything but the worker's own pass belongs to the equalizer's lock; the
// worker and the locked side meet only at each request's state word.
class NuEqualizerKernel {
public:
    static constexpr int32_t kSize = 32768;
    static constexpr int32_t kBinCount = kSize / 2;
    // Frames end this far apart, and a block's request lands at least this
    // long after the block: once a frame has passed, every request for the
    // next one is in.
    static constexpr int32_t kHop = kSize / 16;
    // Requests out at once: the newest for each frame the blocks' changes
    // may still land at (at most three with a distance of at most a hop),
    // one a real-time frame left waiting, the one the worker makes, and a
    // spare for a finished one kept beside a newer one for its frame. Where
    // none is left, the oldest the worker is not making gives way.
    static constexpr int32_t kSlots = 6;

    // What a kernel is made from: the sections of list 1 by group.
    struct Source {
        int32_t sectionCount = 0;
        const NuBiquadSection* sections = nullptr;
        const int32_t* groupStart = nullptr;
        const int32_t* groupCount = nullptr;
        float depth = 1.0f;
        double sampleRate = 0.0;
        int32_t fftSize = kSize;
        // The output gain the kernel carries, against the one the output
        // stage applies: a gain set with a band change blends in with it.
        float level = 1.0f;
    };

    // One sent request, for waiting on it without the lock.
    struct Ticket {
        int32_t slot = -1;
        uint64_t sequence = 0;
    };

    NuEqualizerKernel(int32_t sectionCapacity, int32_t groupCount, int32_t maxGroupSections);
    ~NuEqualizerKernel();
    NuEqualizerKernel(const NuEqualizerKernel&) = delete;
    NuEqualizerKernel& operator=(const NuEqualizerKernel&) = delete;

    // A new kernel is wanted: copies the source. Allocates nothing. A
    // source that gives the same kernel as the newest request (a rebuild or
    // reset that changed no band) is no new request.
    void Request(const Source& source);
    // At the start of a block, once its changes are all in (a host hands
    // them over one by one, each rebuilding the lists, and a kernel of any
    // but the last would sound a setting the host never set): the newest
    // request goes to the worker, to land at the frame that ends at
    // `landsAt`. Requests that would land with it or after it are given up,
    // but for the newest the worker has finished and one it has begun since.
    void SendRequest(int64_t landsAt);
    // Outside a block: the newest request lands at the next frame, sent now
    // or moved there, and goes to the worker before any other; the older
    // ones are given up. An empty ticket when it plays already or no worker
    // runs.
    Ticket SendNow();
    // The kernel in play is the newest wanted one (for a kernel written in
    // place through GetPlaying).
    void MarkCurrent() noexcept;

    // At a frame that ends at `end`: the request due there that goes into
    // play (-1: none): offline the newest, after waiting for it; in real
    // time the newest finished. PutIntoPlay then puts it there; with
    // keepPlaying the buffer in play is kept aside for the frames of other
    // channels that still need it this block. `newestDue`, where given,
    // takes the generation of the newest request due there, finished or
    // not (-1: none).
    int32_t Landing(int64_t end, bool offline, int64_t* newestDue = nullptr);
    void PutIntoPlay(int32_t request, bool keepPlaying);
    // The request of this generation (-1: none) is made before the others
    // once its frame has passed, and no newer one the worker has not
    // finished gives it up: the kernel a stream's frames wait to decide.
    void Favour(int64_t generation);
    // A frame that plays no kernel (the bands are off): what it would have
    // superseded in real time is given up.
    void PassFrame(int64_t end);
    // Every request given up, after the frames started afresh; the newest
    // is sent again when it is not in play.
    void DropRequests();

    // A reset outside processing: the newest request lands at the next
    // frame; returns whether the worker has finished it, once it has. False
    // at once when no worker runs or it is held (the caller evaluates it).
    bool WaitForNewest();
    // Returns once the worker has finished the ticket's request, or gave it
    // back, or is held or gone. Needs no lock.
    void WaitFor(const Ticket& ticket) const;

    // The newest wanted kernel, evaluated into the one in play now when it
    // is not in play yet.
    const float* MakeCurrent();
    float* GetPlaying() noexcept { return playing_.get(); }
    // The request the kernel in play was made from (0: the flat one).
    int64_t GetPlayingGeneration() const noexcept { return playingGeneration_; }
    bool IsStale() const noexcept { return playingGeneration_ != requested_; }
    // The newest request (0: none yet).
    int64_t GetRequestedGeneration() const noexcept { return requested_; }
    // The unit-circle table of the evaluation on the locked side, made at
    // set-up so that no frame has to.
    void PrepareTable(double sampleRate);

    // Kernels put into play so far, and frames that kept an older kernel
    // because the worker had not finished the one due.
    int64_t GetEvaluationCount() const noexcept { return evaluations_; }
    int64_t GetDeferralCount() const noexcept { return deferrals_; }
    // Kernels evaluated on the locked side while it was marked as the audio
    // thread's (inside a block call).
    int64_t GetAudioEvaluationCount() const noexcept { return audioEvaluations_; }
    // Kernels the worker has finished.
    int64_t GetWorkerEvaluationCount() const noexcept { return workerEvaluations_.load(std::memory_order_acquire); }
    // What the worker has cost: the times it returned from its sleep, the
    // calls made to wake it, and its processor time as of its last kernel
    // or sleep.
    struct WorkerCost {
        int64_t wakeUps = 0, wakeCalls = 0, cpuNanoseconds = 0;
    };
    WorkerCost GetWorkerCost() const noexcept;
    // How far after the frame they were due at the kernels went into play,
    // in samples: in all, and the most.
    int64_t GetLateSamples() const noexcept { return lateSamples_; }
    int64_t GetMostLateSamples() const noexcept { return mostLateSamples_; }
    void SetProcessing(bool on) noexcept { processing_.store(on, std::memory_order_relaxed); }
    bool IsProcessing() const noexcept { return processing_.load(std::memory_order_relaxed); }

    // The worker thread: started at processing set-up (never on the audio
    // thread); throws what the thread start throws.
    void StartWorker();
    void StopWorker();
    bool HasWorker() const noexcept;
    // Test seams: a held worker evaluates nothing until released; a lagging
    // one sleeps this long before each kernel.
    void HoldWorker(bool held);
    // A held worker let on by one evaluation, as one whose evaluations take
    // the time between two steps: it finishes the request it holds, takes
    // the next one (the one it would take) and holds that one unfinished
    // until the next step or its release. Returns once it has (at once when
    // no worker runs or it is not held). For real-time frames only: an
    // offline one waits for the request held.
    void StepHeldWorker();
    void SetWorkerLag(int32_t milliseconds) noexcept { lag_.store(milliseconds, std::memory_order_relaxed); }
    // For tests and benchmarks, never the audio thread: sends the newest
    // request when no block has (SendNow) and returns once the worker has
    // finished every request sent to it, as one done with each long before
    // its frame: those waiting to be known as their frame's last too (at
    // once when no worker runs or it is held).
    void WaitForWorker();
    // The same without sending, on the thread that sends.
    void WaitForSentRequests();
    // Returns once the worker sleeps until woken (at once when none runs).
    void WaitForWorkerAsleep() const;

private:
    friend class NuEqualizerKernelWorker;

    struct Snapshot {
        int32_t sectionCount = 0;
        float depth = 1.0f;
        float level = 1.0f;
        double sampleRate = 0.0;
        int32_t fftSize = kSize;
        std::unique_ptr<NuBiquadSection[]> sections;
        std::unique_ptr<int32_t[]> groupStart;
        std::unique_ptr<int32_t[]> groupCount;
    };
    struct GroupCache;
    // The buffers one evaluating thread owns.
    struct Context {
        std::unique_ptr<double[]> z1re, z1im, z2re, z2im;
        double tableRate = 0.0;
        std::unique_ptr<double[]> partials;
        std::unique_ptr<GroupCache[]> caches;
    };
    // One request sent, and the kernel made from it. The word holds the
    // state and the sequence number of the sending; snapshot and kernel are
    // the locked side's except while the request is queued or taken.
    struct Slot {
        Snapshot snapshot;
        std::unique_ptr<float[]> kernel;
        std::atomic<uint64_t> word{0};
        // Locked side.
        int64_t generation = 0;
        int64_t landsAt = 0;
        bool wanted = false;
    };

    void MakeSnapshot(Snapshot& s) const;
    void MakeContext(Context& c) const;
    void CopyInto(Snapshot& s, const Source& source) const;
    void CopySnapshot(Snapshot& to, const Snapshot& from) const;
    bool SameAsLatest(const Source& source) const noexcept;
    void EnsureTable(Context& c, double rate) const;
    // False, the kernel unfinished, where `stop` was raised between groups.
    bool Evaluate(const Snapshot& s, Context& c, float* kernel, const std::atomic<bool>* stop) const;
    bool EvaluateInModes(const Snapshot& s, Context& c, float* kernel, const std::atomic<bool>* stop) const;

    // Locked side.
    int32_t FreeSlot();
    Ticket Submit(int32_t slot, int64_t landsAt, bool first);
    // The slot is the locked side's once the worker has not taken it or is
    // done with it; false while the worker evaluates it.
    bool Reclaim(int32_t slot);
    // Gives up a pending request (by slot), and every one.
    void GiveUp(int32_t slot);
    void GiveUpAll();
    void RemovePending(int32_t slot);
    // Gives up a pending request the worker has not begun; false when it has.
    bool Withdraw(int32_t slot);
    // Of the pending requests at positions first to last, which land at one
    // frame: gives up those older than the newest finished one, and those
    // newer that the worker has not begun, but the last when keepNewest.
    // Returns the newest finished one's slot (-1: none).
    int32_t Prune(int32_t first, int32_t last, bool keepNewest);
    // Gives up the oldest pending request the worker is not making, the
    // favoured one only where no other is left; false when there is none.
    bool MakeRoom();
    bool IsFavoured(int32_t slot) const noexcept;
    // Whether a request that lands at `landsAt` waits to be known as its
    // frame's last: made there, it would likely be given up.
    bool WaitsForLast(int64_t landsAt) const noexcept;
    // Sets and clears marks of a request the worker has not taken; returns
    // its word before, 0 where it is not queued.
    uint64_t Remark(int32_t slot, uint64_t set, uint64_t clear);
    // After a frame that ends at `end`: the last ones for the frames up to
    // it lose their mark, and the newest for the next one is its last.
    void PassedFrame(int64_t end);
    // The slot's kernel made now: the worker's, waited for, or made here
    // when the worker has not taken it.
    void Finish(int32_t slot);
    bool IsDone(int32_t slot) const noexcept;
    bool IsOut(const Ticket& ticket) const noexcept;
    // Wakes every waiter once.
    void Signal() const;
    // The newest pending request due by `end` (its position, -1: none),
    // with the ones older than its generation's in play given up.
    int32_t NewestDue(int64_t end);
    // A worker that sleeps is woken once: by whoever finds it marked so
    // first. Not while it is held (its steps and release wake it).
    void WakeIfSleeping();
    void WakeForRequest();
    // Worker side.
    void WorkerPass(const NuThread& worker);
    // Between passes: until woken, unless there is work now.
    void Sleep(NuThread& worker);
    void WaitUntilWoken(NuThread& worker);
    bool HasWork(const NuThread& worker) const noexcept;
    int32_t TakeRequest(uint64_t& word);
    bool FirstQueued() const noexcept;
    // The request a step holds, finished.
    void FinishStep();

    const int32_t sectionCapacity_;
    const int32_t groupCount_;
    const int32_t maxGroupSections_;

    // Locked side.
    Snapshot latest_;
    Context locked_;
    int64_t requested_ = 0;
    int64_t playingGeneration_ = 0;
    std::unique_ptr<float[]> playing_;
    // What frames of other channels still play this block, after a kernel
    // went into play at a later frame of it.
    std::unique_ptr<float[]> kept_;
    int64_t evaluations_ = 0;
    int64_t deferrals_ = 0;
    int64_t audioEvaluations_ = 0;
    int64_t lateSamples_ = 0;
    int64_t mostLateSamples_ = 0;
    // Read by the editor's wake as well as by the block that sets it.
    std::atomic<bool> processing_{false};
    // The newest request waits for SendRequest or SendNow.
    bool unsent_ = false;
    // The generation Favour names (-1: none).
    int64_t favoured_ = -1;
    // Where the last frame ended (-1: none since the frames started afresh).
    int64_t lastFrameEnd_ = -1;
    uint64_t sequence_ = 0;
    // Pending requests (slot numbers), oldest first: landing frames and
    // generations both rise.
    int32_t pending_[kSlots] = {};
    int32_t pendingCount_ = 0;

    // Shared.
    Slot slots_[kSlots];
    std::atomic<bool> held_{false};
    std::atomic<bool> busy_{false};
    std::atomic<int32_t> lag_{0};
    // Set by the worker before its last look for work, cleared by the one
    // who wakes it.
    std::atomic<bool> sleeping_{false};
    // The worker waits for its wake-up.
    std::atomic<bool> asleep_{false};
    std::atomic<int64_t> wakeUps_{0};
    std::atomic<int64_t> wakeCalls_{0};
    std::atomic<int64_t> workerCpu_{0};
    // A request sent outside a block waits: the worker stops the one under way.
    std::atomic<bool> preempt_{false};
    std::atomic<int64_t> workerEvaluations_{0};
    // Raised by the worker once for each waiter after each kernel.
    mutable NuSemaphore finished_;
    mutable std::atomic<int32_t> waiters_{0};

    // Steps asked of a held worker, and made.
    std::atomic<int64_t> stepsAsked_{0};
    std::atomic<int64_t> stepsMade_{0};

    // Worker side.
    Context worker_;
    // The request a step took and holds unfinished (-1: none).
    int32_t stepSlot_ = -1;
    uint64_t stepWord_ = 0;

    std::unique_ptr<NuEqualizerKernelWorker> thread_;
};
