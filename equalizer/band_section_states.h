#pragma once
// The band-section states of one channel, each kept with the section it
// filters for. The equalizer rebuilds its section list from index 0 after
// every change, and a band's harmonic copies come and go with its amount:
// a state that stayed at its index would go on with another band's
// section. Each section has a key (its band and its place within the band);
// a state follows its key, and a key new to the list starts at rest.
//
// A change that a glide carries well (a band moving a little, any change of
// a section's output mix) keeps each state and glides it. A jump (a pole
// moved far, a section come or gone) changes only the sections that
// changed, and moves only their share of the sound:
// - The places before the first change run on as they are.
// - From there the list that sounded runs on beside the new one over a
//   crossfade of a few milliseconds, and the new one takes over.
// - In the new list a section come or moved starts from rest; a section
//   kept goes on from its own state, but that state was made by the input
//   the old list gave it, and a narrow band after a changed one (a notch
//   holding a hum off) would ring with the difference. So before the fade
//   the new list is run over the recent input, the kept places from the
//   states they had then (snapshots the states keep of themselves), the
//   new ones from rest: each reaches the state the new list would be in,
//   as far back as the slowest place from the first change on needs (the
//   places before it only feed the rerun: their snapshot states are
//   exact). The recent input and the snapshots kept are sized for the rate
//   and the capacity at set-up.
// - That rerun may take longer than a block affords: each sample processed
//   lets it run three quarters of the sections the larger list runs for a
//   sample (up to all of them, where that gains too little on the input;
//   the share besides where even that would not), or a fixed share of a
//   budget per second of audio where that is more, less what planning the
//   jump cost, and while it catches up with the input (never slower than the input
//   comes) the old list sounds on. Once it has reached the input the
//   jump came at, it runs the places after the shared ones on what the
//   shared ones gave as they sounded.
// A change that arrives while a jump is under way waits for its end (the
// newest one waiting is taken then), so that a host changing the bands in
// every small block costs one rerun and one crossfade at a time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "audio/biquad_section.h"
#include "audio/state_variable_section.h"

// The key of a band's section at a place (NuAddBandSections' places).
constexpr int32_t NuBandSectionKey(int32_t band, int32_t place) noexcept { return band * 64 + place; }
// Keys of the sections that belong to no band, above every band's.
constexpr int32_t kNuListenSectionKey = 1 << 20;
constexpr int32_t kNuAntiAliasSectionKey = (1 << 20) + 1;

class NuBandSectionStates {
public:
    // Room for lists of up to capacity places, and what a rerun reads for
    // the rate (see Reserve).
    explicit NuBandSectionStates(int32_t capacity, double rate = kDefaultRate);
    NuBandSectionStates(const NuBandSectionStates&) = delete;
    NuBandSectionStates& operator=(const NuBandSectionStates&) = delete;

    // Puts the state of keys[i] at index i for i < count (at most the
    // capacity) and refreshes it from sections[i]: a key that was there
    // keeps its state, a new one enters from rest (faded in once the states
    // have processed audio since the last Clear). Keys rise along a list;
    // a state is found by walking both lists together. Allocates nothing.
    // With crossfade, a jump is taken as above instead (the work is done by
    // the next calls of Process), and while a jump is under way the list
    // waits for its end (Process takes it there); the list Process is then
    // given must be the one followed last.
    void Follow(const int32_t* keys, const NuBiquadSection* sections, int32_t count, bool crossfade = false) noexcept;

    // True when Follow with crossfade would take the list as a jump now.
    bool WouldJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const noexcept;
    // True when the list differs from the one that sounds by a jump,
    // whether or not one could be taken now.
    bool IsJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const noexcept;
    // The most samples a rerun reaches back at a rate, once reserved for it.
    static int32_t MaxRerunLength(double rate) noexcept {
        return static_cast<int32_t>(std::ceil(kMaxWarmSeconds * SizedRate(rate)));
    }
    // The recent input kept for a rate: the longest reach and a spacing for
    // the snapshot a rerun starts from before it, a third more for the
    // rerun falling behind the input while it catches up (it runs at least
    // three quarters of the list a sample), and a spacing for the piece it
    // may lag by.
    static int32_t HistoryLengthAt(double rate) noexcept {
        return (MaxRerunLength(rate) + kSnapshotSpacing) / 3 * 4 + 2 * kSnapshotSpacing;
    }
    // Sizes the recent input and the snapshots for the rate (allocating
    // only when the size changes: at set-up, never while processing) and
    // clears as Clear does.
    void Reserve(double rate);
    int32_t GetHistoryLength() const noexcept { return historyLength_; }

    // A jump to a list whose input is not the input of the list that
    // sounds (a stream made anew for it): its last n samples were
    // `recent`. The new list is rerun over them alone, every place of it
    // from its own state or from rest, and until its crossfade is over
    // the list that sounds runs on the input Process is given for it apart.
    // Anything else (no jump, or one already under way) is Follow.
    void FollowOwnInput(const int32_t* keys, const NuBiquadSection* sections, int32_t count, const float* recent,
                        int32_t n) noexcept;

    // True when a jump to a list of count places sharing none with the list
    // that sounds (FollowOwnInput's), rerun over reach samples, would start
    // its crossfade within `within` samples of processing (its plan paid,
    // no reserve counted on).
    bool CanRerun(int32_t count, int32_t reach, int32_t within) const noexcept {
        return (RerunRateFor(count, 0) - count) * within >=
               static_cast<int64_t>(count) * (static_cast<int64_t>(reach) + kPlanSamplesPerPlace);
    }
    // Section-samples a jump to a list of count places, whose first `shared`
    // places run on from the list that sounds, may rerun per sample processed.
    int64_t RerunRateFor(int32_t count, int32_t shared) const noexcept;
    // The same for the jump under way (0: none).
    int64_t GetRerunRate() const noexcept { return preparing_ ? rerunRate_ : 0; }
    // Section-samples Process runs per sample now: the list that sounds,
    // the new tail beside the old over a crossfade, and a rerun at its rate.
    int64_t GetLoad() const noexcept {
        return count_ + (fadeLeft_ > 0 ? pendingCount_ - first_ : 0) + (preparing_ ? rerunRate_ : 0);
    }
    // This channel's share of the fixed budget per sample.
    int64_t GetFixedShare() const noexcept;
    // The channels the fixed budget of the reruns is shared among (at least
    // 1), and the rate it is for until a list brings its own (0: none).
    void ShareRerunBudget(int32_t channels, double rate = 0.0) noexcept {
        sharedBy_ = std::max(channels, 1);
        if (rate > 0.0) rate_ = rate;
    }

    // Every state at rest, no keys followed, nothing remembered.
    void Clear() noexcept;

    // The output level each list is heard at, relative to the others: a
    // gain set with a band change must sound where that change lands, with
    // the old list at the old gain and the new one at the new, so that the
    // crossfade holds the level both settings give. ScaleFollowedLevel
    // raises the level of the list followed since the last Process by
    // ratio and is true when that list is still to land (a jump planned,
    // crossfading in or waiting; over a crossfade the rest of the gain
    // ramps in after it); else it changes nothing (a glide or nothing new:
    // the gain ramps on its own). Over a crossfade the old tail sounds at
    // its level over the new one's.
    bool ScaleFollowedLevel(double ratio) noexcept;
    // The level of the list that sounds (over a crossfade, the new one's)
    // over that of the list followed last: the share of the newest gain
    // the output takes now.
    double GetSoundingShare() const noexcept { return (fadeLeft_ > 0 ? pendingLevel_ : level_) / followedLevel_; }
    // Where lists reached the output since the last TakeLandings: the
    // sample (from the first after that call) and the share from there on;
    // faded when a crossfade starts there (the gain steps with it), else the
    // list was taken whole (the gain ramps to it). At most kMaxLandings,
    // the last ones kept.
    struct Landing {
        int32_t at;
        double share;
        bool faded;
    };
    static constexpr int32_t kMaxLandings = 8;
    int32_t TakeLandings(Landing* landings) noexcept;
    // Every level back to one at once (the output stage stops following
    // them).
    void SettleLevels() noexcept;
    // True when every list is at the level of the one followed last.
    bool AreLevelsSettled() const noexcept {
        return level_ == followedLevel_ && pendingLevel_ == followedLevel_ && !tailRamp_;
    }
    // A Gain changed alone: every list goes to it, the one that sounds on
    // the output stage's ramp, those still to land at its end (the levels
    // settle). Over a crossfade under way the old tail sounds at its own
    // level against the new one's: it follows a ramp of its own, so that
    // with the stage's (from its factor now to `to` times that, over
    // `length` samples) it goes in a straight line from where it is heard
    // to the same end.
    void FollowGainAlone(double to, int64_t length) noexcept;

    // Runs the states of the list that sounds (NuStateVariableRunSections),
    // keeping the recent input and the snapshots, advancing a jump's rerun,
    // crossfading it in and taking a list that waited once the jump before
    // it is over. The sections are those of the list followed last.
    // With FollowOwnInput's jump under way, soundingInput is the input of
    // the list that sounds (else it is not read; null: input).
    void Process(const NuBiquadSection* sections, int32_t count, const float* input, float* output, int32_t n,
                 const float* soundingInput = nullptr) noexcept;

    // Process for two channels that follow the same list (first from
    // input0 into output0, second from input1 into output1), the same to
    // the bit: an odd last section of both runs side by side. Neither
    // output may overlap the other channel's buffers. Pieces end at either
    // channel's snapshot positions. Jumps that stand alike in both (the
    // same counts, at the same point of their rerun or crossfade) run
    // together too; from where they differ, the rest of the block runs one
    // channel after the other.
    static void ProcessPair(NuBandSectionStates& first, NuBandSectionStates& second, const NuBiquadSection* sections,
                            int32_t count, const float* input0, float* output0, const float* input1, float* output1,
                            int32_t n) noexcept;

    // The list that sounds (outside a jump, the list followed).
    NuStateVariableSection& operator[](int32_t i) noexcept { return states_[i]; }
    int32_t GetCapacity() const noexcept { return capacity_; }
    int32_t GetCount() const noexcept { return count_; }
    // The places of the list followed last: the one waiting, or the one a
    // jump under way goes to, or the one that sounds.
    int32_t GetFollowedCount() const noexcept {
        return waiting_ ? waitingCount_ : IsCrossfading() ? pendingCount_ : count_;
    }
    const int32_t* GetKeys() const noexcept { return keys_.get(); }
    // True from a jump until its crossfade is over.
    bool IsCrossfading() const noexcept { return preparing_ || fadeLeft_ > 0; }
    // True while the rerun of a jump catches up, before its crossfade.
    bool IsPreparing() const noexcept { return preparing_; }
    // True while a list waits for the jump under way to end.
    bool IsWaiting() const noexcept { return waiting_; }

    // The crossfade of a jump: a raised cosine of this many seconds, which
    // at the highest rate served takes kMaxFadeLength samples. Shorter ones
    // step audibly: a band switched on or off over 64 samples doubled the
    // largest second difference of a sine through it.
    static constexpr double kFadeSeconds = 0.005;
    // The highest rate served: every length here (the crossfade, the recent
    // input and a rerun's reach) keeps its time up to it. The product
    // refuses a higher one at set-up.
    static constexpr double kMaxServedRate = 768000.0;
    static constexpr int32_t kMaxFadeLength = 3840;
    static_assert(kMaxFadeLength == static_cast<int32_t>(kFadeSeconds * kMaxServedRate + 0.5),
                  "the crossfade table holds the crossfade of the highest rate served");
    // Samples of the crossfade at a rate (1 .. kMaxFadeLength).
    static int32_t FadeLengthAt(double rate) noexcept;
    // How far back the new list is run: kSettleMemories times the memory
    // of its slowest place from the first change on (a Q 8 notch at 60 Hz
    // holds its state for 42 ms, and the hum it lets through falls by e^-9
    // over nine of them), at least kWarmSeconds, at most kMaxWarmSeconds
    // and what the recent input holds. A place repeated m times (a band's
    // copies or slope stages, bands set alike) passes the difference on
    // from one to the next: it falls as t^(m-1)/(m-1)! e^(-t/memory), by
    // e^-9 only after 11.4 memories for two (0.48 s for that notch run
    // twice, as the linear-phase editions run it).
    static constexpr double kWarmSeconds = 0.05;
    static constexpr double kSettleMemories = 9.0;
    static constexpr double kMaxWarmSeconds = 0.5;
    // The fixed budget of the reruns, in section-samples per second of
    // audio, shared among the channels (ShareRerunBudget): about 4.4 % of a
    // core that runs a section-sample in 1.1 ns. A list heavier than its
    // share reruns at its own steady pace instead (RerunRateFor). It comes per
    // sample processed, as the samples come: a callback's own length sets
    // what it may rerun, whatever the calls before it were. A light list
    // may besides draw up to kRerunReserveSamples samples' share saved in
    // quiet samples, so that a jump now and then lands where it comes.
    static constexpr double kRerunSectionsPerSecond = 4e7;
    static constexpr int32_t kRerunReserveSamples = 16;
    // The plan of a jump, with the rebuild that asks for it, comes out of
    // the same budget: it designs the list and copies each place's state
    // and coefficients from memory the steady blocks left cold, about what
    // a place reruns in this many samples (measured with 79 places: 55 with
    // 8 channels, 96 with 2, where the design is shared by fewer), so the
    // callback it comes in reruns that much less.
    static constexpr int32_t kPlanSamplesPerPlace = 96;
    // Section-samples the rerun kernels ran since the last Clear, the pace
    // kept with the input included; those all kernels ran (the reruns'
    // among them), and those run beside another channel's (ProcessPair).
    int64_t GetRerunWork() const noexcept { return rerunWork_; }
    int64_t GetWork() const noexcept { return work_; }
    int64_t GetPairedWork() const noexcept { return pairedWork_; }
    // Samples the last rerun reached back (0: none yet).
    int32_t GetLastRerunLength() const noexcept { return lastRerunLength_; }
    // Snapshots of the states, at every multiple of this many samples.
    static constexpr int32_t kSnapshotSpacing = 2048;
    // The rate sized for until Reserve.
    static constexpr double kDefaultRate = 48000.0;

private:
    // Rates outside these are sized as the nearer end.
    static constexpr double kMinSizedRate = 8000.0;
    static constexpr double kMaxSizedRate = kMaxServedRate;

    struct Snapshot {
        int64_t position;
        int32_t first;
        int32_t count;
    };
    struct SnapshotEntry {
        int32_t key;
        double s1;
        double s2;
    };

    static double SizedRate(double rate) noexcept {
        return rate >= kMinSizedRate ? std::min(rate, kMaxSizedRate) : rate > 0.0 ? kMinSizedRate : kDefaultRate;
    }
    // The samples the planned rerun reaches back for the places from
    // first_ on, as their memories ask.
    double SettleReach(int32_t count) const noexcept;
    bool IsFollowed(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const noexcept;
    // The list is the one followed last, at the level followed.
    void FollowNow(const int32_t* keys, const NuBiquadSection* sections, int32_t count, bool crossfade) noexcept;
    bool PlanJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) noexcept;
    // Ends a jump under way at once: the new list takes over.
    void DropJump() noexcept;
    // What the samples since the jump brought beyond its rerun goes to the
    // reserve.
    void SaveLeft() noexcept;
    // The rerun of each channel (one, or two alike side by side) as far as
    // rerunRate_ per sample processed since the jump allows, with the
    // reserve drawn and less the plan's cost. At fadeAt_ it
    // has caught up with the input and the crossfade starts. Where the
    // calls are cut changes nothing of it.
    static void Prepare(NuBandSectionStates* const* channels, int32_t n) noexcept;
    void StartFade() noexcept;
    // Samples of the next piece of at most left: up to the next snapshot,
    // the start of a crossfade or its end (over one, at most kScratchLength).
    int32_t PieceAt(int32_t left) const noexcept;
    void EndFade() noexcept;
    void TakeSnapshot() noexcept;
    // The newest snapshot taken at or before position, not before notBefore,
    // whose samples the recent input still holds; else the oldest such
    // (-1: none).
    int32_t FindSnapshot(int64_t position, int64_t notBefore) const noexcept;
    void Remember(const float* input, int32_t n) noexcept;
    // What the shared places gave for the last n samples, into tail_.
    void RememberTail(const float* tail, int32_t n) noexcept;
    // n samples from rerunAt_ on of a ring laid out as the recent input.
    void ReadRing(const float* ring, float* to, int32_t n) const noexcept;
    // Process for one channel, or two side by side while they stand alike.
    static void ProcessChannels(NuBandSectionStates* const* channels, int32_t n, const NuBiquadSection* sections,
                                int32_t count, const float* const* inputs, float* const* outputs, int32_t length,
                                const float* soundingInput) noexcept;
    // True when the two channels' lists and jumps stand alike, so that
    // every kernel of a piece runs for both.
    static bool Alike(const NuBandSectionStates& a, const NuBandSectionStates& b) noexcept;
    // The list that sounds runs on sounding (input kept as the recent input).
    static void Run(NuBandSectionStates* const* channels, int32_t n, const float* const* inputs,
                    const float* const* sounding, float* const* outputs, int32_t length) noexcept;
    static void RunFade(NuBandSectionStates* const* channels, int32_t n, const float* const* inputs,
                        const float* const* sounding, float* const* outputs, int32_t length) noexcept;
    // Sections from..from+count of the states `list` of each channel.
    using List = std::unique_ptr<NuStateVariableSection[]> NuBandSectionStates::*;
    static void RunLists(NuBandSectionStates* const* channels, int32_t n, List list, int32_t from, int32_t count,
                         const float* const* inputs, float* const* outputs, int32_t length) noexcept;
    void Land(double level, bool faded) noexcept;
    // Run's bookkeeping before its sections: the recent input, the
    // position and the reserve.
    void Keep(const float* input, int32_t n) noexcept;

    int32_t capacity_;
    int32_t count_ = 0;
    bool running_ = false;
    // The rate of the sections followed last (none: 0).
    double rate_ = 0.0;
    std::unique_ptr<NuStateVariableSection[]> states_;
    std::unique_ptr<NuStateVariableSection[]> spare_;
    std::unique_ptr<int32_t[]> keys_;

    // A jump: the list it goes to, the places before its first change
    // (which it shares with the list that sounds), the rerun of the list
    // and where it stands, then the new forms from the first change on.
    std::unique_ptr<int32_t[]> pendingKeys_;
    std::unique_ptr<NuBiquadSection[]> pendingSections_;
    int32_t pendingCount_ = 0;
    int32_t first_ = 0;
    std::unique_ptr<NuStateVariableSection[]> rerun_;
    // Of each place, whether it keeps its state: as it is, or moved a little
    // (it glides once the crossfade starts); 0 where it does not.
    static constexpr uint8_t kHeld = 1;
    static constexpr uint8_t kMoved = 2;
    std::unique_ptr<uint8_t[]> kept_;
    int64_t rerunAt_ = 0;
    int64_t plannedAt_ = 0;
    int64_t fadeAt_ = 0;
    // Section-samples the rerun may run per sample processed, those it drew
    // from the reserve at once and those it ran.
    int64_t rerunRate_ = 0;
    int64_t rerunDrawn_ = 0;
    int64_t rerunSpent_ = 0;
    // From plannedAt_ on the rerun runs the places from tailFrom_ on (the
    // shared places up to a whole wavefront stay out) on tail_, where the
    // list that sounds keeps what they gave.
    int32_t tailFrom_ = 0;
    std::unique_ptr<float[]> tail_;
    // Samples' share saved for a light list's next jump (at most
    // kRerunReserveSamples).
    int32_t reserve_ = kRerunReserveSamples;
    bool preparing_ = false;
    bool rerunStarted_ = false;
    // The jump's new list has an input of its own (FollowOwnInput), the
    // last ownLength_ samples of the recent input.
    bool ownInput_ = false;
    int32_t ownLength_ = 0;
    // Over a crossfade, the new list's states from first_ on (the rerun's,
    // at their places).
    std::unique_ptr<NuStateVariableSection[]> newTail_;
    int32_t fadeLeft_ = 0;
    int32_t fadeLength_ = 0;
    // Builds fade_ for a rate (a cosine a sample): at set-up, and on a jump
    // only where the sections' rate is not the one reserved for.
    void MakeFade(double rate) noexcept;
    // The raised cosine of fadeLength_ samples, rising to 1.
    std::unique_ptr<float[]> fade_;
    // The list that waits for the jump to end.
    bool waiting_ = false;
    int32_t waitingCount_ = 0;
    std::unique_ptr<int32_t[]> waitingKeys_;

    // The recent input, a ring, and the samples processed since the last
    // Clear (the position of the next sample).
    int32_t historyLength_ = 0;
    std::unique_ptr<float[]> history_;
    int32_t historyWrite_ = 0;
    int32_t historyFill_ = 0;
    int64_t position_ = 0;
    // The snapshots, newest last (as many as the recent input spans), and
    // their entries in a ring (room for each with the capacity's places).
    int32_t snapshotCapacity_ = 0;
    std::unique_ptr<Snapshot[]> snapshots_;
    int32_t snapshotFirst_ = 0;
    int32_t snapshotCount_ = 0;
    std::unique_ptr<SnapshotEntry[]> entries_;
    int32_t entryCapacity_ = 0;
    int32_t entryWrite_ = 0;
    int32_t entriesUsed_ = 0;

    // The levels of the list that sounds, of a jump's new list and of the
    // list followed last (a list that waits takes that one); whether a list
    // was followed since the last Process.
    double level_ = 1.0;
    double pendingLevel_ = 1.0;
    double followedLevel_ = 1.0;
    bool freshList_ = false;
    Landing landings_[kMaxLandings] = {};
    int32_t landingCount_ = 0;
    int64_t landingBase_ = 0;

    int32_t sharedBy_ = 1;
    int64_t rerunWork_ = 0;
    int64_t work_ = 0;
    int64_t pairedWork_ = 0;
    int32_t lastRerunLength_ = 0;
    // The memories a place repeated m times needs, at m - 1 (kSettleMemories
    // for one), for m up to the capacity.
    std::unique_ptr<double[]> repeatMemories_;
    // Room for a piece of the rerun's input and for the old list's output
    // over a crossfade.
    static constexpr int32_t kScratchLength = 1024;
    std::unique_ptr<float[]> scratch_;

    // The old tail's ramp over a crossfade: its level over the new one's
    // at the start, the stage's end over its start, the ramp's samples and
    // those done.
    bool tailRamp_ = false;
    double tailRatioFrom_ = 1.0;
    double tailRatioTo_ = 1.0;
    int64_t tailRampLength_ = 1;
    int64_t tailRampDone_ = 0;
    // The old tail's level over the new one's, n samples into its ramp.
    double TailRatioAt(int64_t n) const noexcept;
};
