#pragma once
// The spectrum analyser core: channels of audio are cut into overlapping
// blocks, windowed, transformed and turned into magnitude spectra, which
// block processors accumulate; a readout maps them onto 1024 display points
// from 20 Hz up. With super-resolution every channel is analysed on five
// octave-spaced levels whose readouts are joined on the display axis.
//
// Real time: after Configure (and the set-up of a channel) FeedBlock,
// AnalyseBlock and ReadSpectrum never allocate. The configuration-dependent
// state lives in one Setup object that is prepared away from the audio
// thread and swapped in under the owner's lock.
//
// Transforms of kDeferredMinimumSize points and more (the default size
// among them), with a transform worker set up, leave the audio thread: at the end of a hop the windowed block is
// handed to a job record, a worker thread transforms it, and the feeding
// thread adds the spectrum to the block processors at its next call once
// the job is done, at the latest at the end of the next hop (then doing it
// itself if the worker has not). The spectra are exactly those of the
// direct road; only their arrival may move by up to one hop.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sample_array.h"
#include "audio/signal_window.h"
#include "core/color.h"
#include "core/event_target.h"
#include "core/lock.h"
#include "core/thread.h"
#include "audio/fft_workspace.h"
#include "equalizer/analyser/float_biquad_cascade.h"

template <typename T, int Points>
class NuSpectralAnalyzerT;

template <>
class NuSpectralAnalyzerT<float, 1024> : public NuEventTarget {
public:
    static constexpr int32_t kPoints = 1024;
    static constexpr int32_t kLevels = 5;
    static constexpr int32_t kSlots = 4;
    // Longest piece FeedBlock hands on at once.
    static constexpr int32_t kFeedPiece = 8192;
    // ln(1e-10) as float: what an average reads before any block.
    static constexpr float kLogFloor = -23.02585f;

    // ---- Block processors (averages and maxima) ----
    struct RateRecord {
        double blocksPerSecond = 0.0;
    };

    // Runs under its channel's lock. Configure may allocate; the other
    // operations never do. Vectors hold N/2 values.
    class BlockProcessor {
    public:
        virtual ~BlockProcessor() = default;
        virtual void Configure(int32_t historyLength, int32_t fftSize, const RateRecord& rate) = 0;
        virtual void Reset() = 0;
        virtual void AddBlock(const NuSampleArray& magnitudes) = 0;
        // Writes over result's size (the size the processor was configured
        // for; the core sizes result to N/2 for the same N).
        virtual void GetResult(NuSampleArray& result) = 0;
    };

    class Channel;

    // ---- Spectrum graphs (defined in spectrum_graph.h) ----
    class GraphBase;
    class PostProcessor;
    class Interpolator;
    class GraphBaseWithRelease;
    class GraphFunctionBase;
    template <class Base>
    class GraphStateT;
    template <class Base>
    class GraphStateConstantT;

    // A large transform handed from the feeding thread to the worker.
    struct TransformJob {
        enum State : int32_t {
            kFree = 0,
            kQueued = 1,    // windowed block in, waiting for the worker
            kRunning = 2,   // the worker transforms it
            kDone = 3,      // result ready for the feeding thread
            kAbandoned = 4, // the feeding thread did it itself; the worker frees it
            kClaimed = 5,   // taken back before the worker started
        };
        std::atomic<int32_t> state{kFree};
        std::atomic<uint64_t> sequence{0};
        NuSampleArray work;   // N: the windowed block
        NuSampleArray result; // N/2: the finished magnitudes
        // What the direct road would have read at the end of the hop.
        float normalisation = 1.0f;
        double peakDetection = 0.0;
        double peakThreshold = -40.0;
        bool logarithmic = false;
    };

    // Called with the channel locked, on the audio thread, after each
    // level-0 block; must only copy. A listener leaves every channel it was
    // added to when it goes.
    class Listener {
    public:
        Listener() = default;
        virtual ~Listener();
        Listener(const Listener&) = delete;
        Listener& operator=(const Listener&) = delete;
        virtual void OnBlockAnalysed(Channel& channel) = 0;

    private:
        friend class Channel;
        std::vector<Channel*> registeredChannels_;
    };

    // The scrolling history of channel 0's analysis (analyser_sonogram.h).
    class GraphSonogramBase;

    // One analysis level of a channel.
    struct LevelRecord {
        NuSampleArray buffer; // size N when the level is in use
        int32_t fill = 0;
        // Half-band decimation into the next level.
        NuFloatSectionState states[NuFloatBiquadCascade::kMaxSections];
    };

    // One analysis channel; it is its own lock.
    class Channel : public NuLock {
    public:
        Channel();
        // Members go in reverse order: listeners, input decimation states,
        // block processors, float buffer, level records.
        ~Channel();

        // Under the channel's lock: the level's buffer gets `size` samples
        // and fill 0, its decimation states are silenced, and every present
        // processor of the level gets Configure(historyLength, size, rate).
        void ResetLevel(int32_t level, int32_t historyLength, int32_t size, const RateRecord& rate);
        // The same without allocating under the lock: `prepared` (sized
        // outside it) is swapped in as the level's buffer and the old buffer
        // is left in `prepared` for the caller to free after unlocking.
        void SwapLevelBuffer(int32_t level, NuSampleArray& prepared);
        // Under the lock: frees level `level`'s buffer (size 0).
        void FreeLevelBuffer(int32_t level);

        void AddListener(Listener* listener);
        void RemoveListener(Listener* listener);

        double averagingLength = 0.0;
        int32_t keepCount = 0; // K, a multiple of 4
        bool superResolution = false;
        bool logarithmic = false;
        LevelRecord levels[kLevels];
        NuSampleArray floatBuffer;
        std::unique_ptr<BlockProcessor> processors[kLevels][kSlots];
        // Input decimation (when the input rate is above 100 kHz).
        NuFloatSectionState inputStates[NuFloatBiquadCascade::kMaxSections];
        // Filtered input samples to skip before the next kept one, so the
        // analysed stream is every D-th sample whatever the call lengths.
        int32_t inputPhase = 0;
        std::vector<Listener*> listeners;
        // Per level: the job record whose spectrum is still to be added (-1
        // none) and the serial of the set-up that holds it.
        int32_t pendingJob[kLevels] = {-1, -1, -1, -1, -1};
        uint64_t pendingSerial[kLevels] = {};
    };

    // Fractional FFT-bin positions of display points.
    struct DisplayMap {
        float frequencies[kPoints] = {};
        int32_t count = 0;
        double low = 0.0;
        double high = 0.0;
        double logLow = 0.0;
        double logHigh = 0.0;
        double pointsPerDecade = 0.0;
        NuSampleArray work;
        float positions[kPoints] = {};
        int32_t fftSize = 1;
        double sampleRate = 0.0;

        // Band-centre frequencies from low to high (count points, at most
        // 1024) and their bin positions for the FFT size and rate.
        void Configure(int32_t size, double rate, double lowHz, double highHz, int32_t points);
        // out[0 .. count) from v[0 .. n): geometric interpolation where
        // points are at most one bin apart, then the maximum (or mean) of
        // the bins each point covers.
        void Apply(const float* v, int32_t n, float* out, bool useMaximum) const noexcept;
    };

    // Everything Configure sets up. Replaced whole.
    struct Setup {
        double inputSampleRate = 44100.0;
        int32_t decimation = 1;
        double effectiveSampleRate = 44100.0;
        double timeResolution = 0.0;
        NuFFTWorkspace fft;
        NuSignalWindow window;
        float windowNormalisation = 1.0f;
        NuSampleArray work;      // N
        NuSampleArray magnitude; // N/2
        DisplayMap map;          // level 0, without super-resolution
        DisplayMap levelMaps[kLevels];
        NuFloatBiquadCascade inputLowPass;
        NuFloatBiquadCascade halfBandLowPass;
        NuSampleArray inputScratch;       // kFeedPiece
        NuSampleArray levelScratch;       // 2N
        NuSampleArray deharmonizeScratch; // N/2
        // Deferred transforms: the job records (none below the deferred
        // size or without a worker), the worker's own work area and FFT
        // buffer, and the gate the worker holds while it uses this set-up.
        std::unique_ptr<TransformJob[]> jobs;
        int32_t jobCount = 0;
        NuSampleArray workerWork; // N
        uint8_t* workerFFTBuffer = nullptr;
        uint64_t serial = 0;
        NuLock* gate = nullptr;

        Setup() = default;
        // Waits until the worker has left this set-up.
        ~Setup();
        Setup(const Setup&) = delete;
        Setup& operator=(const Setup&) = delete;

        int32_t GetFFTSize() const noexcept { return fft.size; }
    };

    // A processor's readout as it stood under the channel's lock: its raw
    // bins and whatever the mapping reads, so that the exponentiation,
    // deharmonization and display mapping run after the lock, and a
    // reconfiguration meanwhile cannot reach them. The buffers are the
    // copy's own and keep their size between readouts.
    struct SpectrumCopy {
        // Of each level taken, the first validBins of N/2: those the mapping
        // reads (all of them when deharmonizing, which reads every bin).
        NuSampleArray bins[kLevels];
        int32_t validBins[kLevels] = {};
        bool levelTaken[kLevels] = {};
        float positions[kLevels][kPoints] = {};
        int32_t pointCounts[kLevels] = {};
        int32_t binCount = 0; // N/2
        bool superResolution = false;
        bool logarithmic = false;
        double deharmonize = 0.0;
        // False: the readout is 1024 zeros.
        bool present = false;
        // Set when a copy did not fit: values per level and levels.
        int32_t wantedBins = 0;
        int32_t wantedLevels = 0;
        NuSampleArray deharmonizeScratch;
        float levelTemp[kPoints] = {};

        // Outside any lock: makes room for what the last copy wanted; true
        // when it did, so the copy is to be taken again.
        bool Reserve();
    };

    // Display points of each level, from low to high (inclusive).
    static const int32_t kLevelFirst[kLevels];
    static const int32_t kLevelLast[kLevels];

    NuSpectralAnalyzerT();
    ~NuSpectralAnalyzerT() override;
    NuSpectralAnalyzerT(const NuSpectralAnalyzerT&) = delete;
    NuSpectralAnalyzerT& operator=(const NuSpectralAnalyzerT&) = delete;

    // ---- Configuration ----
    // Prepares a set-up for the input rate, FFT size (a power of two, 2 to
    // 2^27), display top (Hz) and time resolution (0..1), taking over the
    // current window type. Allocates; touches nothing of the analyser.
    // Throws NuException "Invalid sample rate." for a rate that is not
    // positive and finite, or "Invalid FFT size." for a bad size.
    std::unique_ptr<Setup> PrepareConfiguration(double sampleRate, int32_t fftSize, int32_t topFrequency,
                                                double timeResolution) const;
    // Swaps a prepared set-up in; the previous one is handed back in
    // `setup` to be freed by the caller (outside its locks). The caller
    // serializes this with every feed and readout.
    void SwapConfiguration(std::unique_ptr<Setup>& setup) noexcept;
    // PrepareConfiguration followed by SwapConfiguration (no lock taken).
    void Configure(double sampleRate, int32_t fftSize, int32_t topFrequency, double timeResolution);
    // A window for a new time resolution at the current FFT size and rate:
    // false (window untouched) when the length stays as it is or nothing is
    // configured. Allocates; touches nothing of the analyser.
    bool PrepareWindow(double timeResolution, NuSignalWindow& window) const;
    // Swaps a prepared window in and renews the normalisation; the old
    // window is left in `window`. The caller serializes this like
    // SwapConfiguration.
    void SwapWindow(NuSignalWindow& window, double timeResolution) noexcept;
    // Window length for a time resolution: whole N at 0, 20 ms (at most N) at 1.
    static int32_t WindowLength(int32_t fftSize, double effectiveRate, double timeResolution) noexcept;

    // ---- Deferred transforms ----
    static constexpr int32_t kDeferredMinimumSize = 2048;
    // Job records per set-up for transforms of kDeferredMinimumSize points
    // and more (0: every transform on the feeding thread, as without a
    // worker). Takes effect at the next configuration. Not while feeding.
    void SetTransformJobs(int32_t jobs) noexcept { transformJobs_ = jobs > 0 ? jobs : 0; }
    int32_t GetTransformJobs() const noexcept { return transformJobs_; }
    // Starts (or stops) the worker thread that runs the queued jobs; not
    // while feeding. Jobs nobody ran are done by the feeding thread at the
    // end of the next hop.
    void StartTransformWorker();
    void StopTransformWorker();
    // The worker's step, also for a caller that stands in for it: runs the
    // oldest queued job of the current set-up; false when there was none.
    bool RunTransformJob();
    // The worker's long sleep: marks it asleep, so that the next queued job
    // wakes it, unless a job is queued already (then false, and it stays
    // awake). While jobs keep coming it looks for them by itself, and the
    // feeding thread hands them over without a system call.
    bool EnterWorkerSleep();
    void LeaveWorkerSleep() noexcept { workerAsleep_.store(false, std::memory_order_seq_cst); }

    // ---- Analysis (serialized by the owner, see the class comment) ----
    // Appends n samples to the channel and analyses every block that fills.
    // A channel whose level 0 is not sized for the current FFT is skipped.
    void FeedBlock(Channel& channel, const float* samples, int32_t n);
    // Adds the spectra of the channel's blocks still with the worker to its
    // processors now, on the calling thread, so that they hold every block
    // fed so far (what a reader needs that ends an analysis). Serialized
    // with the feeds like FeedBlock.
    void CollectPendingSpectra(Channel& channel);
    void AnalyseBlock(Channel& channel, int32_t level);
    // out gets the display spectrum (linear magnitudes) of processor slot
    // k; 1024 zeros for a slot outside 0..3, an absent processor or a
    // channel not set up for the current configuration.
    virtual void ReadSpectrum(Channel& channel, float* out, int32_t slot, double deharmonize);
    // ReadSpectrum in two steps. Under the channel's lock (which it takes)
    // only copies slot k's results and display positions into `copy`; false
    // when the copy's buffers are too small (nothing copied, copy.Reserve
    // makes room). Never allocates.
    bool CopySpectrum(Channel& channel, int32_t slot, SpectrumCopy& copy, double deharmonize);
    // Without a lock: out gets what ReadSpectrum gave when the copy was
    // taken. Works on the copy's bins in place, so once per copy.
    static void MapSpectrum(SpectrumCopy& copy, float* out);
    // The advanced analyser applies its prefilter here.
    virtual void ApplyPrefilter(float* spectrum);
    // Under the channel's lock: Reset of its processors (level 0's four, or
    // all twenty with super-resolution).
    void ResetChannel(Channel& channel);

    // Raises harmonics relative to their fundamental series; restores the
    // maximum. Uses the deharmonize scratch (no allocation when n <= N/2).
    void Deharmonize(float* v, int32_t n, double amount);

    // ---- Accessors ----
    const Setup* GetSetup() const noexcept { return setup_.get(); }
    int32_t GetFFTSize() const noexcept { return setup_ ? setup_->fft.size : 0; }
    double GetEffectiveSampleRate() const noexcept { return setup_ ? setup_->effectiveSampleRate : 44100.0; }
    double GetInputSampleRate() const noexcept { return setup_ ? setup_->inputSampleRate : 44100.0; }
    int32_t GetDecimation() const noexcept { return setup_ ? setup_->decimation : 1; }
    int32_t GetWindowType() const noexcept { return windowType_; }
    // Takes effect at the next configuration.
    void SetWindowType(int32_t type) noexcept { windowType_ = type; }

    // Settings the core reads (written by the advanced analyser).
    double peakDetection = 0.0;
    double peakDetectionThreshold = -40.0;
    // dB bottom of the display, read by the graphs.
    double displayFloor = -120.0;
    // Colour map from the lowest level to the highest.
    NuColor colorMap[5];

protected:
    // Deharmonize with an explicit scratch buffer.
    static void DeharmonizeInto(float* v, int32_t n, double amount, NuSampleArray& scratch);
    // The readout of one level's H bins (worked in place; only the first
    // `valid` are read) through a display map's positions: into out without
    // super-resolution (level < 0), else added to out on the log scale with
    // the level's cross-fades.
    static void MapLevel(float* magnitude, int32_t h, int32_t valid, bool logarithmic, double deharmonize,
                         NuSampleArray& scratch, const float* positions, int32_t count, int32_t level, float* temp,
                         float* out);
    // Peak detection on the H magnitudes.
    void DetectPeaks(float* magnitude, int32_t h) const noexcept;
    static void DetectPeaksWith(float* magnitude, int32_t h, double detection, double threshold) noexcept;
    // Windowed block (in work, transformed in place) to magnitudes: the one
    // road of the feeding thread and the worker.
    static void TransformBlock(const Setup& s, float* work, float* magnitude, float normalisation,
                               double detection, double threshold, bool logarithmic, uint8_t* fftBuffer) noexcept;
    // Adds a block's spectrum to the level's processors; level 0 then tells
    // the listeners.
    static void AddSpectrum(Channel& channel, int32_t level, const NuSampleArray& magnitude);
    // Adds a finished job's spectrum; with `force` an unfinished one is
    // taken over and done here.
    void CollectJob(Channel& channel, int32_t level, Setup& s, bool force);
    // Forgets a job without adding it (the processors are reset).
    void DiscardJob(Channel& channel, int32_t level, Setup& s) noexcept;
    // Hands the level's full block to a free job record; false when the
    // direct road must be taken.
    bool QueueJob(Channel& channel, int32_t level, Setup& s, const float* block);

    std::unique_ptr<Setup> setup_;
    // The set-up the worker reads; the gate keeps a set-up alive while the
    // worker uses it.
    std::atomic<Setup*> activeSetup_{nullptr};
    mutable NuLock transformGate_;
    int32_t transformJobs_ = 0;
    std::unique_ptr<NuThread> transformWorker_;
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> workerAsleep_{true};
    uint64_t jobSequence_ = 0;
    int32_t windowType_ = kNuSignalWindowHann;
    // Scratch of the super-resolution readout.
    float readTemp_[kPoints];
};

using NuSpectralAnalyzer = NuSpectralAnalyzerT<float, 1024>;
