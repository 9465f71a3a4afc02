#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/biquad_section.h"

class NuEqualizerKernelWorker;

// The largest gain a bin of the kernel takes (+360 dB): far past any
// useful level, and low enough that no frame of bounded input overflows.
constexpr double kNuKernelCeiling = 1.0e18;

// Mode 2's per-bin gain kernel and its evaluation. A band change hands the
// kernel a copy of list 1 (Request); a worker thread of the kernel, once
// started, evaluates it into a spare buffer and publishes it. The audio
// thread puts the newest finished kernel into play with one exchange and
// keeps the old one while none is finished, however many frames that
// takes; it evaluates a kernel itself only when no worker runs, or at the
// first frame of a stream when the worker has none made from the settings
// at the stream's start or later. Nothing a block calls waits for the
// worker.
//
// Request, Decide, MakeCurrent and the playing kernel belong to the
// equalizer's lock; the worker touches only its own buffers.
class NuEqualizerKernel {
public:
    static constexpr int32_t kSize = 32768;
    static constexpr int32_t kBinCount = kSize / 2;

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

    NuEqualizerKernel(int32_t sectionCapacity, int32_t groupCount, int32_t maxGroupSections);
    ~NuEqualizerKernel();
    NuEqualizerKernel(const NuEqualizerKernel&) = delete;
    NuEqualizerKernel& operator=(const NuEqualizerKernel&) = delete;

    // A new kernel is wanted: copies the source. Allocates nothing. The
    // worker sees it at the next SendRequest. A source that gives the same
    // kernel as the newest request (a rebuild or reset that changed no band)
    // is no new request: the kernel made or being made for it stays.
    void Request(const Source& source);
    // Hands the newest request to the worker, at the start of a block: a
    // host hands a block's parameter changes over one by one, each
    // rebuilding the lists, and a kernel the worker made between two of
    // them would sound a setting the host never set.
    void SendRequest();
    // Lets the worker look for a request (called with the lock released).
    void WakeWorker();
    // The kernel in play is the newest wanted one (for a kernel written in
    // place through GetPlaying).
    void MarkCurrent() noexcept {
        playingGeneration_ = requested_;
        unsent_ = false;
    }
    // At the first frame of a block: puts the newest finished kernel into
    // play. When the newest wanted one is not finished it is left to the
    // worker if mayDefer is set and a worker runs, unless the frame starts
    // a stream and the kernel in play is older than the stream; otherwise
    // it is evaluated now.
    const float* Decide(bool mayDefer);
    // The next frame starts a stream (set-up, reset): it plays no kernel
    // made from the settings before this call, and evaluates one itself
    // only when the worker has none made since.
    void StartStream() noexcept {
        streamStart_ = true;
        streamFrom_ = requested_ > 0 ? requested_ : 1;
    }
    // A reset outside processing: sends the newest request and returns
    // whether the worker has finished it, once it has; false at once when
    // no worker runs or it is held (the caller evaluates it then).
    bool WaitForNewest();
    // A reset while the audio thread may run, or on it: the worker has the
    // newest request at once, and the next frame plays its newest finished
    // kernel or keeps the one in play, as after a band change. Without a
    // worker the same as StartStream.
    void LeaveStreamToWorker();
    // The newest wanted kernel, evaluated now when it is not in play yet.
    const float* MakeCurrent();
    float* GetPlaying() noexcept { return kernels_[playing_].get(); }
    // The request the kernel in play was made from (0: the flat one).
    int64_t GetPlayingGeneration() const noexcept { return playingGeneration_; }
    bool IsStale() const noexcept { return playingGeneration_ != requested_; }
    // The unit-circle table of the evaluation on the locked side, made at
    // set-up so that no frame has to.
    void PrepareTable(double sampleRate);

    // Kernels put into play so far, and frames that kept the old kernel
    // because the worker had not finished the new one.
    int64_t GetEvaluationCount() const noexcept { return evaluations_; }
    int64_t GetDeferralCount() const noexcept { return deferrals_; }
    // Kernels evaluated on the locked side while it was marked as the audio
    // thread's (inside a block call).
    int64_t GetAudioEvaluationCount() const noexcept { return audioEvaluations_; }
    // Kernels the worker has finished.
    int64_t GetWorkerEvaluationCount() const noexcept { return workerEvaluations_.load(std::memory_order_acquire); }
    void SetProcessing(bool on) noexcept { processing_ = on; }
    bool IsProcessing() const noexcept { return processing_; }

    // The worker thread: started at processing set-up (never on the audio
    // thread); throws what the thread start throws.
    void StartWorker();
    void StopWorker();
    bool HasWorker() const noexcept;
    // Test seams: a held worker evaluates nothing until released; a lagging
    // one sleeps this long before each kernel.
    void HoldWorker(bool held);
    void SetWorkerLag(int32_t milliseconds) noexcept { lag_.store(milliseconds, std::memory_order_relaxed); }
    // For tests and benchmarks, never the audio thread: sends the newest
    // request and returns once the worker has finished every kernel
    // requested so far (at once when no worker runs or it is held).
    void WaitForWorker();
    // The same without sending: returns once the worker has finished every
    // request sent to it so far.
    void WaitForSentRequests() const;

private:
    friend class NuEqualizerKernelWorker;

    struct Snapshot {
        int64_t generation = 0;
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

    void MakeSnapshot(Snapshot& s) const;
    void MakeContext(Context& c) const;
    void CopyInto(Snapshot& s, const Source& source, int64_t generation) const;
    void CopySnapshot(Snapshot& to, const Snapshot& from) const;
    bool SameAsLatest(const Source& source) const noexcept;
    void EnsureTable(Context& c, double rate) const;
    void Evaluate(const Snapshot& s, Context& c, float* kernel) const;
    // Puts a finished kernel newer than the one in play into play.
    void TakeFinished();
    // A kernel older than `oldest` is never left playing.
    const float* Choose(bool mayDefer, int64_t oldest = 0);
    // Worker side.
    void WorkerPass();

    const int32_t sectionCapacity_;
    const int32_t groupCount_;
    const int32_t maxGroupSections_;

    // Locked side.
    Snapshot latest_;
    Context locked_;
    int64_t requested_ = 0;
    int64_t playingGeneration_ = 0;
    int32_t playing_ = 0;
    int64_t evaluations_ = 0;
    int64_t deferrals_ = 0;
    int64_t audioEvaluations_ = 0;
    bool processing_ = false;
    int32_t requestWrite_ = 0;
    // The newest request waits for SendRequest.
    bool unsent_ = false;
    // The first frame of a stream, and the oldest kernel it may play: the
    // flat one of construction (generation 0) was never a sound that was
    // heard.
    bool streamStart_ = true;
    int64_t streamFrom_ = 1;

    // Shared: a three-slot exchange each way. The middle word holds a slot
    // index, a fresh flag and (for kernels) the kernel's generation.
    Snapshot requests_[3];
    std::atomic<int32_t> requestMiddle_{1};
    std::unique_ptr<float[]> kernels_[3];
    std::atomic<uint64_t> kernelMiddle_{1};
    std::atomic<int64_t> wanted_{0};
    std::atomic<int64_t> finished_{0};
    std::atomic<bool> held_{false};
    std::atomic<bool> busy_{false};
    std::atomic<int32_t> lag_{0};
    std::atomic<int64_t> workerEvaluations_{0};

    // Worker side.
    Context worker_;
    int32_t requestRead_ = 2;
    int32_t kernelWrite_ = 2;

    std::unique_ptr<NuEqualizerKernelWorker> thread_;
};
