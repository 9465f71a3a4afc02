#include "equalizer/band_section_states.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool SameTaps(const NuBiquadSection& a, const NuBiquadSection& b) noexcept {
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.m1 == b.m1 && a.m2 == b.m2;
}

bool SamePoles(const NuStateVariableSection& a, const NuStateVariableSection& b) noexcept {
    return a.GetCoefficients().g == b.GetCoefficients().g && a.GetCoefficients().k == b.GetCoefficients().k;
}

}  // namespace

NuBandSectionStates::NuBandSectionStates(int32_t capacity, double rate)
    : capacity_(std::max(capacity, 1)),
      states_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      spare_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      keys_(new int32_t[static_cast<size_t>(capacity_)]),
      pendingKeys_(new int32_t[static_cast<size_t>(capacity_)]()),
      pendingSections_(new NuBiquadSection[static_cast<size_t>(capacity_)]),
      rerun_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      kept_(new uint8_t[static_cast<size_t>(capacity_)]()),
      newTail_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      fade_(new float[kMaxFadeLength]()),
      waitingKeys_(new int32_t[static_cast<size_t>(capacity_)]()),
      repeatMemories_(new double[static_cast<size_t>(capacity_)]),
      scratch_(new float[kScratchLength]()) {
    std::fill(keys_.get(), keys_.get() + capacity_, -1);
    // x - (m - 1) ln x + ln (m - 1)! = kSettleMemories beyond its least at
    // x = m - 1, by Newton's steps from above (the left side is convex).
    double logFactorial = 0.0;
    for (int32_t m = 1; m <= capacity_; ++m) {
        if (m > 1) logFactorial += std::log(static_cast<double>(m - 1));
        const double n = m - 1;
        double x = 2.0 * (kSettleMemories + m);
        for (int32_t step = 0; step < 50 && n > 0.0; ++step) {
            const double next = x - (x - n * std::log(x) + logFactorial - kSettleMemories) / (1.0 - n / x);
            if (!(next < x)) break;
            x = next;
        }
        repeatMemories_[m - 1] = n > 0.0 ? x : kSettleMemories;
    }
    Reserve(rate);
}

void NuBandSectionStates::Reserve(double rate) {
    const int32_t length = HistoryLengthAt(rate);
    if (length != historyLength_) {
        const int32_t snapshots = length / kSnapshotSpacing + 1;
        // All made before any is given up.
        std::unique_ptr<float[]> history(new float[static_cast<size_t>(length)]());
        std::unique_ptr<Snapshot[]> table(new Snapshot[static_cast<size_t>(snapshots)]());
        std::unique_ptr<SnapshotEntry[]> entries(
            new SnapshotEntry[static_cast<size_t>(snapshots) * static_cast<size_t>(capacity_)]());
        history_ = std::move(history);
        snapshots_ = std::move(table);
        entries_ = std::move(entries);
        historyLength_ = length;
        snapshotCapacity_ = snapshots;
        entryCapacity_ = snapshots * capacity_;
    }
    Clear();
}

int32_t NuBandSectionStates::FadeLengthAt(double rate) noexcept {
    if (!(rate > 0.0)) return 1;
    const double n = std::round(kFadeSeconds * std::min(rate, 1e9));
    return static_cast<int32_t>(std::min<double>(std::max(n, 1.0), kMaxFadeLength));
}

bool NuBandSectionStates::IsFollowed(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const
    noexcept {
    if (IsCrossfading()) {
        // The list a jump under way goes to.
        if (count != pendingCount_ || !std::equal(keys, keys + count, pendingKeys_.get())) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!SameTaps(sections[i], pendingSections_[i])) return false;
        return true;
    }
    if (count != count_ || !std::equal(keys, keys + count, keys_.get())) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!states_[i].Holds(sections[i])) return false;
    return true;
}

void NuBandSectionStates::Follow(const int32_t* keys, const NuBiquadSection* sections, int32_t count,
                                 bool crossfade) noexcept {
    count = std::min(std::max(count, 0), capacity_);
    if (count > 0 && sections[0].sampleRate > 0.0) rate_ = sections[0].sampleRate;
    if (crossfade && running_ && historyFill_ > 0 && IsCrossfading()) {
        // Changes taken one by one before a block start from the list that
        // sounded: a jump whose rerun has not begun is planned anew.
        if (preparing_ && !rerunStarted_) {
            preparing_ = false;
            waiting_ = false;
            FollowNow(keys, sections, count, true);
            return;
        }
        // The newest list waits for the jump under way to end.
        const bool waited = waiting_;
        waiting_ = !IsFollowed(keys, sections, count);
        if (waiting_) {
            std::copy(keys, keys + count, waitingKeys_.get());
            waitingCount_ = count;
            waitingLevel_ = followedLevel_;
            freshList_ = true;
        } else if (waited) {
            // Back to the list under way: its level is the one followed.
            followedLevel_ = pendingLevel_;
        }
        return;
    }
    waiting_ = false;
    FollowNow(keys, sections, count, crossfade);
}

void NuBandSectionStates::DropJump() noexcept {
    if (preparing_) preparing_ = false;
    if (fadeLeft_ > 0) EndFade();
    ownInput_ = false;
}

void NuBandSectionStates::FollowNow(const int32_t* keys, const NuBiquadSection* sections, int32_t count,
                                    bool crossfade) noexcept {
    // Taken at once: a jump under way ends here.
    DropJump();
    if (crossfade && running_ && historyFill_ > 0 && PlanJump(keys, sections, count)) {
        pendingLevel_ = followedLevel_;
        freshList_ = true;
        return;
    }
    // Taken whole, here.
    if (level_ != followedLevel_) Land(followedLevel_, false);
    SettleLevels();
    if (count == count_ && std::equal(keys, keys + count, keys_.get())) {
        for (int32_t i = 0; i < count; ++i) states_[i].Refresh(sections[i]);
        return;
    }
    int32_t j = 0;
    for (int32_t i = 0; i < count; ++i) {
        while (j < count_ && keys_[j] < keys[i]) ++j;
        if (j < count_ && keys_[j] == keys[i]) {
            spare_[i] = states_[j++];
            spare_[i].Refresh(sections[i]);
        } else {
            spare_[i].Enter(sections[i], running_);
        }
    }
    std::copy(spare_.get(), spare_.get() + count, states_.get());
    std::copy(keys, keys + count, keys_.get());
    // States past the list wait at rest for whatever comes there later.
    for (int32_t i = count; i < count_; ++i) {
        states_[i].Clear();
        keys_[i] = -1;
    }
    count_ = count;
}

bool NuBandSectionStates::IsJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const
    noexcept {
    bool jump = false;
    for (int32_t i = 0, j = 0; !jump && (i < count_ || j < count);) {
        if (j >= count || (i < count_ && keys_[i] < keys[j]))
            jump = true;
        else if (i >= count_ || keys[j] < keys_[i])
            jump = true;
        else
            jump = states_[i++].Jumps(sections[j++]);
    }
    return jump;
}

bool NuBandSectionStates::WouldJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const
    noexcept {
    count = std::min(std::max(count, 0), capacity_);
    return running_ && historyFill_ > 0 && !IsCrossfading() && IsJump(keys, sections, count);
}

void NuBandSectionStates::FollowOwnInput(const int32_t* keys, const NuBiquadSection* sections, int32_t count,
                                         const float* recent, int32_t n) noexcept {
    count = std::min(std::max(count, 0), capacity_);
    n = std::min(std::max(n, 0), historyFill_);
    if (n < 1 || !WouldJump(keys, sections, count)) {
        Follow(keys, sections, count, true);
        return;
    }
    if (count > 0 && sections[0].sampleRate > 0.0) rate_ = sections[0].sampleRate;
    waiting_ = false;
    // The recent input as the new list has it.
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = historyWrite_ - n + i;
        if (at < 0) at += historyLength_;
        history_[static_cast<size_t>(at)] = recent[i];
    }
    ownInput_ = true;
    ownLength_ = n;
    if (!PlanJump(keys, sections, count)) ownInput_ = false;
}

bool NuBandSectionStates::PlanJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) noexcept {
    if (count < 0 || count > capacity_) return false;
    // Which places keep their state (the same key, no jump of its own),
    // and whether anything does not.
    bool jump = count < count_;
    first_ = 0;
    bool leading = !ownInput_;
    for (int32_t i = 0, j = 0; j < count; ++j) {
        while (i < count_ && keys_[i] < keys[j]) {
            ++i;
            jump = true;
            leading = false;
        }
        const bool there = i < count_ && keys_[i] == keys[j];
        kept_[j] = there && !states_[i].Jumps(sections[j]) ? 1 : 0;
        jump = jump || kept_[j] == 0;
        // The places before the first change are shared, unless the new
        // list has an input of its own.
        leading = leading && kept_[j] != 0 && i == j;
        if (leading) first_ = j + 1;
        if (there) ++i;
    }
    if (!jump) return false;
    std::copy(keys, keys + count, pendingKeys_.get());
    std::copy(sections, sections + count, pendingSections_.get());
    pendingCount_ = count;
    // The rerun of the new list: a kept place at the coefficients it
    // sounds with, a new one at its own, both from rest until a snapshot
    // gives the kept ones their states.
    bool anyKept = false;
    for (int32_t i = 0, j = 0; j < count; ++j) {
        while (i < count_ && keys_[i] < keys[j]) ++i;
        NuStateVariableSection& form = rerun_[j];
        const bool there = i < count_ && keys_[i] == keys[j];
        if (kept_[j] != 0) {
            form = states_[i];
            form.RestartAtTarget();
        } else {
            form.Clear();
            form.Restart(sections[j]);
        }
        if (there) ++i;
        anyKept = anyKept || (j >= first_ && kept_[j] != 0);
    }
    // A list with a kept place from the first change on reaches back as far
    // as the memories there need; one of new places only is primed over
    // kWarmSeconds, as they would be from rest however far back (after a
    // restart, at a start).
    const double rate = rate_ > 0.0 ? rate_ : 0.0;
    double want = anyKept ? std::min(std::max(SettleReach(count), kWarmSeconds * rate), kMaxWarmSeconds * rate)
                          : kWarmSeconds * rate;
    // The ring must hold what the rerun has left to read while it catches up.
    want = std::min(
        {want, static_cast<double>(historyFill_), static_cast<double>(historyLength_ - 2 * kSnapshotSpacing)});
    if (ownInput_) want = std::min(want, static_cast<double>(ownLength_));
    const int64_t from = position_ - static_cast<int64_t>(want);
    int64_t start = from;
    const int32_t s = FindSnapshot(from, ownInput_ ? position_ - ownLength_ : position_ - historyFill_);
    if (s >= 0) {
        const Snapshot& snapshot = snapshots_[s];
        start = snapshot.position;
        for (int32_t e = 0, j = 0; e < snapshot.count && j < count;) {
            const SnapshotEntry& entry = entries_[(snapshot.first + e) % entryCapacity_];
            if (entry.key < keys[j]) {
                ++e;
            } else if (keys[j] < entry.key) {
                ++j;
            } else {
                if (kept_[j] != 0) rerun_[j].SetIntegrators(entry.s1, entry.s2);
                ++e;
                ++j;
            }
        }
    }
    rerunAt_ = start;
    rerunFrom_ = start;
    plannedAt_ = position_;
    plannedCredit_ = warmCredit_;
    lastRerunLength_ = static_cast<int32_t>(position_ - start);
    // The samples the credit still needs: the rerun keeps pace with the
    // input on top of them.
    const int64_t work = static_cast<int64_t>(count) * lastRerunLength_;
    fadeAt_ = position_ + std::max<int64_t>(0, (work - plannedCredit_ + kWarmRate - 1) / kWarmRate);
    preparing_ = true;
    rerunStarted_ = false;
    return true;
}

double NuBandSectionStates::SettleReach(int32_t count) const noexcept {
    // Each run of one pole pair in a row (a band's copies and stages), and
    // the slowest pole pair wherever it comes again (bands set alike).
    double reach = 0.0;
    double slowest = 0.0;
    int32_t slowestAt = -1;
    for (int32_t j = first_, run = 0; j < count; ++j) {
        const double decay = rerun_[j].GetDecay();
        run = j > first_ && SamePoles(rerun_[j], rerun_[j - 1]) ? run + 1 : 1;
        reach = std::max(reach, repeatMemories_[run - 1] * NuStateVariableSection::MemoryOf(decay));
        if (decay > slowest) {
            slowest = decay;
            slowestAt = j;
        }
    }
    if (slowestAt >= 0) {
        int32_t m = 0;
        for (int32_t j = first_; j < count; ++j) m += SamePoles(rerun_[j], rerun_[slowestAt]) ? 1 : 0;
        reach = std::max(reach, repeatMemories_[m - 1] * NuStateVariableSection::MemoryOf(slowest));
    }
    return reach;
}

int32_t NuBandSectionStates::FindSnapshot(int64_t position, int64_t notBefore) const noexcept {
    const int64_t oldest = std::max(position_ - historyFill_, notBefore);
    int32_t found = -1;
    for (int32_t k = 0; k < snapshotCount_; ++k) {
        const int32_t s = (snapshotFirst_ + k) % snapshotCapacity_;
        if (snapshots_[s].position < oldest) continue;
        if (found < 0 || snapshots_[s].position <= position) found = s;
        if (snapshots_[s].position > position) break;
    }
    return found;
}

void NuBandSectionStates::TakeSnapshot() noexcept {
    // The list that goes on: over a crossfade, the shared places and the
    // new ones.
    const bool fading = fadeLeft_ > 0;
    const int32_t count = fading ? pendingCount_ : count_;
    const int32_t* keys = fading ? pendingKeys_.get() : keys_.get();
    while (snapshotCount_ > 0 && (snapshotCount_ == snapshotCapacity_ || entriesUsed_ + count > entryCapacity_)) {
        entriesUsed_ -= snapshots_[snapshotFirst_].count;
        snapshotFirst_ = (snapshotFirst_ + 1) % snapshotCapacity_;
        --snapshotCount_;
    }
    Snapshot& snapshot = snapshots_[(snapshotFirst_ + snapshotCount_) % snapshotCapacity_];
    snapshot = {position_, entryWrite_, count};
    for (int32_t i = 0; i < count; ++i) {
        const NuStateVariableSection& state = fading && i >= first_ ? newTail_[i - first_] : states_[i];
        entries_[entryWrite_] = {keys[i], state.GetIntegrator1(), state.GetIntegrator2()};
        entryWrite_ = (entryWrite_ + 1) % entryCapacity_;
    }
    entriesUsed_ += count;
    ++snapshotCount_;
}

void NuBandSectionStates::Prepare() noexcept {
    rerunStarted_ = true;
    const int32_t places = pendingCount_;
    // A new list with nothing from the first change on has nothing to reach.
    if (places <= first_) {
        StartFade();
        return;
    }
    const int64_t elapsed = position_ - plannedAt_;
    const int64_t allowed = plannedCredit_ + (kWarmRate + static_cast<int64_t>(places)) * elapsed;
    const int64_t until = std::min(position_, rerunFrom_ + allowed / places);
    while (rerunAt_ < until) {
        const int32_t m = static_cast<int32_t>(std::min<int64_t>(until - rerunAt_, kScratchLength));
        // The ring from rerunAt_ on: at most two copies.
        int32_t at = historyWrite_ - static_cast<int32_t>(position_ - rerunAt_);
        if (at < 0) at += historyLength_;
        const int32_t part = std::min(m, historyLength_ - at);
        std::memcpy(scratch_.get(), history_.get() + at, sizeof(float) * static_cast<size_t>(part));
        std::memcpy(scratch_.get() + part, history_.get(), sizeof(float) * static_cast<size_t>(m - part));
        NuStateVariableRunSections(rerun_.get(), places, scratch_.get(), scratch_.get(), m);
        rerunAt_ += m;
        rerunWork_ += static_cast<int64_t>(places) * m;
    }
    if (position_ < fadeAt_) return;
    // Caught up: the credit left is what the samples since brought beyond
    // the rerun's own length.
    const int64_t work = static_cast<int64_t>(places) * (plannedAt_ - rerunFrom_);
    warmCredit_ = std::min<int64_t>(kWarmBudget, plannedCredit_ + kWarmRate * elapsed - work);
    StartFade();
}

void NuBandSectionStates::StartFade() noexcept {
    preparing_ = false;
    for (int32_t j = first_; j < pendingCount_; ++j) {
        NuStateVariableSection& form = newTail_[j - first_];
        form = rerun_[j];
        // A kept place glides from the coefficients it sounded with.
        if (kept_[j] != 0) form.Refresh(pendingSections_[j]);
    }
    // The shared places glide where they moved a little, in both lists.
    for (int32_t j = 0; j < first_; ++j) states_[j].Refresh(pendingSections_[j]);
    const int32_t length = FadeLengthAt(rate_);
    if (length != fadeLength_) {
        fadeLength_ = length;
        for (int32_t i = 0; i < length; ++i)
            fade_[i] = static_cast<float>(0.5 - 0.5 * std::cos(kPi * (i + 1) / length));
    }
    fadeLeft_ = fadeLength_;
    Land(pendingLevel_, true);
}

void NuBandSectionStates::EndFade() noexcept {
    fadeLeft_ = 0;
    ownInput_ = false;
    level_ = pendingLevel_;
    // Nothing more to land: the levels start again from one.
    if (!waiting_ && level_ == followedLevel_) SettleLevels();
    std::copy(newTail_.get(), newTail_.get() + (pendingCount_ - first_), states_.get() + first_);
    std::copy(pendingKeys_.get(), pendingKeys_.get() + pendingCount_, keys_.get());
    for (int32_t i = pendingCount_; i < count_; ++i) {
        states_[i].Clear();
        keys_[i] = -1;
    }
    count_ = pendingCount_;
}

void NuBandSectionStates::Clear() noexcept {
    for (int32_t i = 0; i < capacity_; ++i) states_[i].Clear();
    std::fill(keys_.get(), keys_.get() + capacity_, -1);
    count_ = 0;
    running_ = false;
    pendingCount_ = 0;
    first_ = 0;
    preparing_ = false;
    rerunStarted_ = false;
    ownInput_ = false;
    ownLength_ = 0;
    fadeLeft_ = 0;
    waiting_ = false;
    waitingCount_ = 0;
    historyWrite_ = 0;
    historyFill_ = 0;
    position_ = 0;
    snapshotFirst_ = 0;
    snapshotCount_ = 0;
    entryWrite_ = 0;
    entriesUsed_ = 0;
    warmCredit_ = kWarmBudget;
    rerunWork_ = 0;
    lastRerunLength_ = 0;
    SettleLevels();
    freshList_ = false;
    landingCount_ = 0;
    landingBase_ = 0;
}

void NuBandSectionStates::SettleLevels() noexcept {
    level_ = pendingLevel_ = waitingLevel_ = followedLevel_ = 1.0;
}

bool NuBandSectionStates::ScaleFollowedLevel(double ratio) noexcept {
    if (!freshList_ || !(ratio > 0.0) || !std::isfinite(ratio)) return false;
    if (waiting_) {
        waitingLevel_ *= ratio;
    } else if (preparing_) {
        pendingLevel_ *= ratio;
    } else {
        return false;
    }
    followedLevel_ *= ratio;
    return true;
}

void NuBandSectionStates::Land(double level, bool faded) noexcept {
    if (landingCount_ == kMaxLandings) {
        std::copy(landings_ + 1, landings_ + kMaxLandings, landings_);
        --landingCount_;
    }
    const int64_t at = std::max<int64_t>(0, position_ - landingBase_);
    landings_[landingCount_++] = {static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX)), level / followedLevel_,
                                  faded};
}

int32_t NuBandSectionStates::TakeLandings(Landing* landings) noexcept {
    const int32_t count = landingCount_;
    std::copy(landings_, landings_ + count, landings);
    landingCount_ = 0;
    landingBase_ = position_;
    return count;
}

void NuBandSectionStates::Remember(const float* input, int32_t n) noexcept {
    // The newest historyLength_ samples, in at most two copies around the ring.
    const int32_t skip = std::max(0, n - historyLength_);
    for (int32_t done = skip; done < n;) {
        const int32_t m = std::min(n - done, historyLength_ - historyWrite_);
        std::memcpy(history_.get() + historyWrite_, input + done, sizeof(float) * static_cast<size_t>(m));
        historyWrite_ = historyWrite_ + m == historyLength_ ? 0 : historyWrite_ + m;
        done += m;
    }
    historyFill_ = static_cast<int32_t>(std::min<int64_t>(historyLength_, static_cast<int64_t>(historyFill_) + n));
}

void NuBandSectionStates::Keep(const float* input, int32_t n) noexcept {
    if (position_ % kSnapshotSpacing == 0) TakeSnapshot();
    Remember(input, n);
    position_ += n;
    warmCredit_ = std::min<int64_t>(kWarmBudget, warmCredit_ + static_cast<int64_t>(kWarmRate) * n);
}

void NuBandSectionStates::Run(const float* input, const float* sounding, float* output, int32_t n) noexcept {
    Keep(input, n);
    NuStateVariableRunSections(states_.get(), count_, sounding, output, n);
    if (count_ < 1 && sounding != output) std::memmove(output, sounding, sizeof(float) * static_cast<size_t>(n));
}

void NuBandSectionStates::RunFade(const float* input, const float* sounding, float* output, int32_t n) noexcept {
    Keep(input, n);
    // The shared places, then the list that sounded and the new one from
    // there, the one fading into the other.
    float* old = scratch_.get();
    std::memcpy(old, sounding, sizeof(float) * static_cast<size_t>(n));
    if (first_ > 0)
        NuStateVariableRunSections(states_.get(), first_, input, output, n);
    else if (input != output)
        std::memmove(output, input, sizeof(float) * static_cast<size_t>(n));
    if (first_ > 0) std::memcpy(old, output, sizeof(float) * static_cast<size_t>(n));
    NuStateVariableRunSections(states_.get() + first_, count_ - first_, old, old, n);
    NuStateVariableRunSections(newTail_.get(), pendingCount_ - first_, output, output, n);
    // The old tail at its own level beside the new one's.
    if (level_ != pendingLevel_) {
        const float ratio = static_cast<float>(level_ / pendingLevel_);
        for (int32_t i = 0; i < n; ++i) old[i] *= ratio;
    }
    const float* a = fade_.get() + (fadeLength_ - fadeLeft_);
    for (int32_t i = 0; i < n; ++i) output[i] = old[i] + a[i] * (output[i] - old[i]);
    fadeLeft_ -= n;
    if (fadeLeft_ == 0) EndFade();
}

int32_t NuBandSectionStates::PieceAt(int32_t left) const noexcept {
    // Up to the next snapshot, the start of a crossfade or its end.
    int32_t m = static_cast<int32_t>(std::min<int64_t>(left, kSnapshotSpacing - position_ % kSnapshotSpacing));
    if (preparing_) m = static_cast<int32_t>(std::min<int64_t>(m, fadeAt_ - position_));
    if (fadeLeft_ > 0) m = std::min(m, fadeLeft_);
    return m;
}

void NuBandSectionStates::Process(const NuBiquadSection* sections, int32_t count, const float* input,
                                  float* output, int32_t n, const float* soundingInput) noexcept {
    running_ = true;
    freshList_ = false;
    count = std::min(std::max(count, 0), capacity_);
    for (int32_t done = 0; done < n;) {
        // A list that waited is taken once the jump before it is over.
        if (waiting_ && !IsCrossfading()) {
            waiting_ = false;
            FollowNow(waitingKeys_.get(), sections, std::min(count, waitingCount_), true);
        }
        if (preparing_) Prepare();
        const int32_t m = PieceAt(n - done);
        const float* sounding = ownInput_ && soundingInput != nullptr ? soundingInput + done : input + done;
        if (fadeLeft_ > 0)
            RunFade(input + done, sounding, output + done, m);
        else
            Run(input + done, sounding, output + done, m);
        done += m;
    }
}

void NuBandSectionStates::ProcessPair(NuBandSectionStates& first, NuBandSectionStates& second,
                                      const NuBiquadSection* sections, int32_t count, const float* input0,
                                      float* output0, const float* input1, float* output1, int32_t n) noexcept {
    if (n < 1 || !first.IsSteady() || !second.IsSteady() || first.count_ != second.count_ || first.count_ < 1) {
        first.Process(sections, count, input0, output0, n);
        second.Process(sections, count, input1, output1, n);
        return;
    }
    first.running_ = second.running_ = true;
    first.freshList_ = second.freshList_ = false;
    for (int32_t done = 0; done < n;) {
        // Each channel snapshots at its own positions, which differ once
        // one of them has restarted.
        const int32_t m = std::min(first.PieceAt(n - done), second.PieceAt(n - done));
        // Both inputs are kept before either output is written: each may be its input.
        first.Keep(input0 + done, m);
        second.Keep(input1 + done, m);
        NuStateVariableRunSectionPairs(first.states_.get(), second.states_.get(), first.count_, input0 + done,
                                       output0 + done, input1 + done, output1 + done, m);
        done += m;
    }
}
