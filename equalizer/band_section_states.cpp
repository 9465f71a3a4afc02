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
        std::unique_ptr<float[]> tail(new float[static_cast<size_t>(length)]());
        std::unique_ptr<Snapshot[]> table(new Snapshot[static_cast<size_t>(snapshots)]());
        std::unique_ptr<SnapshotEntry[]> entries(
            new SnapshotEntry[static_cast<size_t>(snapshots) * static_cast<size_t>(capacity_)]());
        history_ = std::move(history);
        tail_ = std::move(tail);
        snapshots_ = std::move(table);
        entries_ = std::move(entries);
        historyLength_ = length;
        snapshotCapacity_ = snapshots;
        entryCapacity_ = snapshots * capacity_;
    }
    // The first jump finds its crossfade made.
    MakeFade(rate);
    Clear();
}

void NuBandSectionStates::MakeFade(double rate) noexcept {
    const int32_t length = FadeLengthAt(rate);
    if (length == fadeLength_) return;
    fadeLength_ = length;
    for (int32_t i = 0; i < length; ++i) fade_[i] = static_cast<float>(0.5 - 0.5 * std::cos(kPi * (i + 1) / length));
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
            waiting_ = false;
            // The same list again is no new plan (a plan costs the rerun).
            if (IsFollowed(keys, sections, count))
                pendingLevel_ = followedLevel_;
            else
                FollowNow(keys, sections, count, true);
            return;
        }
        // The newest list waits for the jump under way to end.
        const bool waited = waiting_;
        waiting_ = !IsFollowed(keys, sections, count);
        if (waiting_) {
            std::copy(keys, keys + count, waitingKeys_.get());
            waitingCount_ = count;
            freshList_ = true;
        } else {
            // The list under way again (a list that waited given up): one
            // still to land lands at the level followed now, and a Gain
            // changed with it goes with it (over its crossfade, once that
            // is over).
            if (waited && preparing_) pendingLevel_ = followedLevel_;
            freshList_ = true;
        }
        return;
    }
    waiting_ = false;
    FollowNow(keys, sections, count, crossfade);
}

void NuBandSectionStates::SaveLeft() noexcept {
    const int64_t share = GetFixedShare();
    if (share < 1) return;
    const int64_t left = rerunDrawn_ + rerunRate_ * (position_ - plannedAt_) - rerunSpent_;
    reserve_ = static_cast<int32_t>(std::min<int64_t>(kRerunReserveSamples, std::max<int64_t>(0, reserve_ + left / share)));
}

void NuBandSectionStates::DropJump() noexcept {
    if (preparing_) {
        SaveLeft();
        preparing_ = false;
    }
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
        kept_[j] = there && !states_[i].Jumps(sections[j]) ? (states_[i].Holds(sections[j]) ? kHeld : kMoved) : 0;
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
    // From here on the shared places, up to the last whole wavefront of
    // them (where the list that sounds is cut anyway), feed the rerun as
    // they sound.
    constexpr int32_t wave = NuStateVariableSection::kMaxWavefront;
    tailFrom_ = first_ / wave * wave;
    rerunRate_ = RerunRateFor(count, tailFrom_);
    // The ring must hold what the rerun has left to read while it catches
    // up, further behind where it runs fewer places a sample than the list
    // has.
    const double behind = count > 0 ? std::min(1.0, static_cast<double>(rerunRate_) / count) : 1.0;
    want = std::min({want, static_cast<double>(historyFill_),
                     (historyLength_ - kSnapshotSpacing) * behind - kSnapshotSpacing});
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
    plannedAt_ = position_;
    lastRerunLength_ = static_cast<int32_t>(position_ - start);
    rerunSpent_ = static_cast<int64_t>(count) * kPlanSamplesPerPlace;
    const int64_t share = GetFixedShare();
    rerunDrawn_ = rerunRate_ == share ? reserve_ * share : 0;
    if (rerunDrawn_ > 0) reserve_ = 0;
    // It lands once the reserve and the samples since have paid for the
    // plan, the reach and the tail keeping pace with the input.
    const int64_t reach =
        std::max<int64_t>(0, static_cast<int64_t>(count) * lastRerunLength_ + rerunSpent_ - rerunDrawn_);
    const int64_t gain = rerunRate_ - (count - tailFrom_);
    fadeAt_ = count > first_ ? position_ + (reach + gain - 1) / gain : position_;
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

int64_t NuBandSectionStates::GetFixedShare() const noexcept {
    return rate_ > 0.0 ? static_cast<int64_t>(kRerunSectionsPerSecond / (SizedRate(rate_) * static_cast<double>(sharedBy_)))
                       : 0;
}

int64_t NuBandSectionStates::RerunRateFor(int32_t count, int32_t shared) const noexcept {
    const int64_t share = GetFixedShare();
    const int64_t steady = std::max(count_, count);
    const int64_t tail = count - std::min(std::max(shared, 0), count);
    // It gains on the input by at least an eighth of the list a sample, or
    // the share where that is less: it lands within eight reaches.
    const int64_t gain = std::max<int64_t>(1, std::min<int64_t>(share, count / 8));
    // Three quarters of the steady work (what the rerun costs beside its
    // sections, copies of the recent input and the crossfade after it, take
    // the rest), or the share where that is more.
    const int64_t rate = std::max((steady * 3 + 3) / 4, share);
    if (rate >= tail + gain) return rate;
    // Else up to the whole steady work; where even that would not gain
    // (the first eighth of the list changes), the share on top of the pace.
    return tail + gain <= steady ? tail + gain : tail + std::max(share, gain);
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
        const NuStateVariableSection& state = fading && i >= first_ ? newTail_[i] : states_[i];
        entries_[entryWrite_] = {keys[i], state.GetIntegrator1(), state.GetIntegrator2()};
        entryWrite_ = (entryWrite_ + 1) % entryCapacity_;
    }
    entriesUsed_ += count;
    ++snapshotCount_;
}

void NuBandSectionStates::Prepare(NuBandSectionStates* const* channels, int32_t n) noexcept {
    for (int32_t k = 0; k < n; ++k) channels[k]->rerunStarted_ = true;
    NuBandSectionStates& a = *channels[0];
    const int32_t places = a.pendingCount_;
    // A new list with nothing from the first change on has nothing to reach.
    if (places > a.first_) {
        int64_t budget = a.rerunDrawn_ + a.rerunRate_ * (a.position_ - a.plannedAt_) - a.rerunSpent_;
        float* scratch[2] = {channels[0]->scratch_.get(), channels[n - 1]->scratch_.get()};
        while (a.rerunAt_ < a.position_) {
            // Up to the jump the whole list over the recent input, from
            // there the tail over what the shared places gave.
            const bool before = a.rerunAt_ < a.plannedAt_;
            const int32_t from = before ? 0 : a.tailFrom_;
            const int64_t until = before ? a.plannedAt_ : a.position_;
            const int32_t m =
                static_cast<int32_t>(std::min<int64_t>({until - a.rerunAt_, budget / (places - from), kScratchLength}));
            if (m < 1) break;
            for (int32_t k = 0; k < n; ++k) {
                NuBandSectionStates& c = *channels[k];
                c.ReadRing(from == 0 ? c.history_.get() : c.tail_.get(), scratch[k], m);
            }
            RunLists(channels, n, &NuBandSectionStates::rerun_, from, places - from, scratch, scratch, m);
            const int64_t work = static_cast<int64_t>(places - from) * m;
            budget -= work;
            for (int32_t k = 0; k < n; ++k) {
                channels[k]->rerunAt_ += m;
                channels[k]->rerunSpent_ += work;
                channels[k]->rerunWork_ += work;
            }
        }
        if (a.position_ < a.fadeAt_) return;
        for (int32_t k = 0; k < n; ++k) channels[k]->SaveLeft();
    }
    for (int32_t k = 0; k < n; ++k) channels[k]->StartFade();
}

void NuBandSectionStates::StartFade() noexcept {
    preparing_ = false;
    // The rerun's forms sound on as they are, in the cache.
    std::swap(rerun_, newTail_);
    for (int32_t j = first_; j < pendingCount_; ++j)
        // A kept place glides from the coefficients it sounded with.
        if (kept_[j] == kMoved) newTail_[j].Refresh(pendingSections_[j]);
    // The shared places glide where they moved a little, in both lists.
    for (int32_t j = 0; j < first_; ++j)
        if (kept_[j] == kMoved) states_[j].Refresh(pendingSections_[j]);
    MakeFade(rate_);
    fadeLeft_ = fadeLength_;
    Land(pendingLevel_, true);
}

void NuBandSectionStates::EndFade() noexcept {
    fadeLeft_ = 0;
    tailRamp_ = false;
    ownInput_ = false;
    level_ = pendingLevel_;
    // Nothing more to land: the levels start again from one, the output
    // ramping to what a list given up over the crossfade left followed.
    if (!waiting_) {
        if (level_ != followedLevel_) Land(followedLevel_, false);
        SettleLevels();
    }
    std::copy(newTail_.get() + first_, newTail_.get() + pendingCount_, states_.get() + first_);
    std::copy(pendingKeys_.get(), pendingKeys_.get() + pendingCount_, keys_.get());
    for (int32_t i = pendingCount_; i < count_; ++i) {
        states_[i].Clear();
        keys_[i] = -1;
    }
    count_ = pendingCount_;
}

void NuBandSectionStates::Clear() noexcept {
    // Those past the list are at rest already (FollowNow, EndFade): a
    // reset costs what the list holds, not the capacity.
    for (int32_t i = 0; i < count_; ++i) states_[i].Clear();
    std::fill(keys_.get(), keys_.get() + count_, -1);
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
    reserve_ = kRerunReserveSamples;
    rerunWork_ = 0;
    work_ = 0;
    pairedWork_ = 0;
    lastRerunLength_ = 0;
    SettleLevels();
    tailRamp_ = false;
    freshList_ = false;
    landingCount_ = 0;
    landingBase_ = 0;
}

void NuBandSectionStates::SettleLevels() noexcept {
    level_ = pendingLevel_ = followedLevel_ = 1.0;
}

double NuBandSectionStates::TailRatioAt(int64_t n) const noexcept {
    // The stage goes from 1 to tailRatioTo_ (over its start) in a straight
    // line; the tail over the stage, from tailRatioFrom_ to 1 in one.
    const double u = std::min(1.0, static_cast<double>(n) / static_cast<double>(tailRampLength_));
    return (tailRatioFrom_ + (tailRatioTo_ - tailRatioFrom_) * u) / (1.0 + (tailRatioTo_ - 1.0) * u);
}

void NuBandSectionStates::FollowGainAlone(double to, int64_t length) noexcept {
    if (fadeLeft_ > 0 && (tailRamp_ || level_ != pendingLevel_) && to > 0.0 && std::isfinite(to)) {
        tailRatioFrom_ = tailRamp_ ? TailRatioAt(tailRampDone_) : level_ / pendingLevel_;
        tailRatioTo_ = to;
        tailRampLength_ = std::max<int64_t>(length, 1);
        tailRampDone_ = 0;
        tailRamp_ = true;
    }
    SettleLevels();
}

bool NuBandSectionStates::ScaleFollowedLevel(double ratio) noexcept {
    if (!freshList_ || !(ratio > 0.0) || !std::isfinite(ratio)) return false;
    // A list that waits takes the level followed when it is taken; one
    // crossfading in keeps its own, and the rest ramps in after it.
    if (!IsCrossfading()) return false;
    if (!waiting_ && preparing_) pendingLevel_ *= ratio;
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

void NuBandSectionStates::RememberTail(const float* tail, int32_t n) noexcept {
    int32_t at = historyWrite_ - n;
    if (at < 0) at += historyLength_;
    const int32_t part = std::min(n, historyLength_ - at);
    std::memcpy(tail_.get() + at, tail, sizeof(float) * static_cast<size_t>(part));
    std::memcpy(tail_.get(), tail + part, sizeof(float) * static_cast<size_t>(n - part));
}

void NuBandSectionStates::ReadRing(const float* ring, float* to, int32_t n) const noexcept {
    // From rerunAt_ on: at most two copies.
    int32_t at = historyWrite_ - static_cast<int32_t>(position_ - rerunAt_);
    if (at < 0) at += historyLength_;
    const int32_t part = std::min(n, historyLength_ - at);
    std::memcpy(to, ring + at, sizeof(float) * static_cast<size_t>(part));
    std::memcpy(to + part, ring, sizeof(float) * static_cast<size_t>(n - part));
}

void NuBandSectionStates::Keep(const float* input, int32_t n) noexcept {
    if (position_ % kSnapshotSpacing == 0) TakeSnapshot();
    Remember(input, n);
    position_ += n;
    if (!preparing_) reserve_ = std::min(kRerunReserveSamples, reserve_ + n);
}

void NuBandSectionStates::RunLists(NuBandSectionStates* const* channels, int32_t n, List list, int32_t from,
                                   int32_t count, const float* const* inputs, float* const* outputs,
                                   int32_t length) noexcept {
    if (count < 1 || length < 1) return;
    const int64_t work = static_cast<int64_t>(count) * length;
    for (int32_t k = 0; k < n; ++k) {
        channels[k]->work_ += work;
        if (n > 1) channels[k]->pairedWork_ += work;
    }
    if (n > 1)
        NuStateVariableRunSectionPairs((channels[0]->*list).get() + from, (channels[1]->*list).get() + from, count,
                                       inputs[0], outputs[0], inputs[1], outputs[1], length);
    else
        NuStateVariableRunSections((channels[0]->*list).get() + from, count, inputs[0], outputs[0], length);
}

void NuBandSectionStates::Run(NuBandSectionStates* const* channels, int32_t n, const float* const* inputs,
                              const float* const* sounding, float* const* outputs, int32_t length) noexcept {
    // Every input is kept before any output is written: each may be its input.
    for (int32_t k = 0; k < n; ++k) channels[k]->Keep(inputs[k], length);
    const NuBandSectionStates& a = *channels[0];
    // While a rerun catches up, what the shared places give is kept for it.
    const int32_t shared = a.preparing_ ? a.tailFrom_ : 0;
    RunLists(channels, n, &NuBandSectionStates::states_, 0, shared, sounding, outputs, length);
    for (int32_t k = 0; k < n && shared > 0; ++k) channels[k]->RememberTail(outputs[k], length);
    const float* const* rest = shared > 0 ? outputs : sounding;
    RunLists(channels, n, &NuBandSectionStates::states_, shared, a.count_ - shared, rest, outputs, length);
    for (int32_t k = 0; k < n; ++k)
        if (a.count_ < 1 && sounding[k] != outputs[k])
            std::memmove(outputs[k], sounding[k], sizeof(float) * static_cast<size_t>(length));
}

void NuBandSectionStates::RunFade(NuBandSectionStates* const* channels, int32_t n, const float* const* inputs,
                                  const float* const* sounding, float* const* outputs, int32_t length) noexcept {
    const size_t bytes = sizeof(float) * static_cast<size_t>(length);
    float* old[2] = {channels[0]->scratch_.get(), channels[n - 1]->scratch_.get()};
    for (int32_t k = 0; k < n; ++k) {
        channels[k]->Keep(inputs[k], length);
        std::memcpy(old[k], sounding[k], bytes);
    }
    // The shared places, then the list that sounded and the new one from
    // there, the one fading into the other.
    const NuBandSectionStates& a = *channels[0];
    const int32_t first = a.first_;
    RunLists(channels, n, &NuBandSectionStates::states_, 0, first, inputs, outputs, length);
    for (int32_t k = 0; k < n; ++k) {
        if (first > 0)
            std::memcpy(old[k], outputs[k], bytes);
        else if (inputs[k] != outputs[k])
            std::memmove(outputs[k], inputs[k], bytes);
    }
    RunLists(channels, n, &NuBandSectionStates::states_, first, a.count_ - first, old, old, length);
    RunLists(channels, n, &NuBandSectionStates::newTail_, first, a.pendingCount_ - first, outputs, outputs, length);
    for (int32_t k = 0; k < n; ++k) {
        NuBandSectionStates& c = *channels[k];
        float* output = outputs[k];
        // The old tail at its own level beside the new one's.
        if (c.tailRamp_) {
            for (int32_t i = 0; i < length; ++i) old[k][i] *= static_cast<float>(c.TailRatioAt(c.tailRampDone_ + i));
            c.tailRampDone_ += length;
        } else if (c.level_ != c.pendingLevel_) {
            const float ratio = static_cast<float>(c.level_ / c.pendingLevel_);
            for (int32_t i = 0; i < length; ++i) old[k][i] *= ratio;
        }
        const float* f = c.fade_.get() + (c.fadeLength_ - c.fadeLeft_);
        for (int32_t i = 0; i < length; ++i) output[i] = old[k][i] + f[i] * (output[i] - old[k][i]);
        c.fadeLeft_ -= length;
        if (c.fadeLeft_ == 0) c.EndFade();
    }
}

int32_t NuBandSectionStates::PieceAt(int32_t left) const noexcept {
    // Up to the next snapshot, the start of a crossfade or its end; over a
    // crossfade at most what the scratch holds of the old list's output.
    int32_t m = static_cast<int32_t>(std::min<int64_t>(left, kSnapshotSpacing - position_ % kSnapshotSpacing));
    if (preparing_) m = static_cast<int32_t>(std::min<int64_t>(m, fadeAt_ - position_));
    if (fadeLeft_ > 0) m = std::min({m, fadeLeft_, kScratchLength});
    return m;
}

bool NuBandSectionStates::Alike(const NuBandSectionStates& a, const NuBandSectionStates& b) noexcept {
    if (a.count_ != b.count_ || a.preparing_ != b.preparing_ || a.fadeLeft_ != b.fadeLeft_ || a.ownInput_ ||
        b.ownInput_)
        return false;
    if (!a.IsCrossfading()) return true;
    if (a.first_ != b.first_ || a.pendingCount_ != b.pendingCount_) return false;
    return !a.preparing_ ||
           (a.tailFrom_ == b.tailFrom_ && a.rerunRate_ == b.rerunRate_ && a.rerunDrawn_ == b.rerunDrawn_ &&
            a.rerunSpent_ == b.rerunSpent_ &&
            a.position_ - a.plannedAt_ == b.position_ - b.plannedAt_ &&
            a.position_ - a.rerunAt_ == b.position_ - b.rerunAt_ && a.fadeAt_ - a.position_ == b.fadeAt_ - b.position_);
}

void NuBandSectionStates::ProcessChannels(NuBandSectionStates* const* channels, int32_t n,
                                          const NuBiquadSection* sections, int32_t count,
                                          const float* const* inputs, float* const* outputs, int32_t length,
                                          const float* soundingInput) noexcept {
    for (int32_t k = 0; k < n; ++k) {
        channels[k]->running_ = true;
        channels[k]->freshList_ = false;
    }
    for (int32_t done = 0; done < length;) {
        for (int32_t k = 0; k < n; ++k) {
            NuBandSectionStates& c = *channels[k];
            // A list that waited is taken once the jump before it is over.
            if (c.waiting_ && !c.IsCrossfading()) {
                c.waiting_ = false;
                c.FollowNow(c.waitingKeys_.get(), sections,
                            std::min({std::max(count, 0), c.capacity_, c.waitingCount_}), true);
                // Followed before this call: a Gain changed later is not its.
                c.freshList_ = false;
            }
        }
        if (n > 1 && !Alike(*channels[0], *channels[1])) {
            // From here on one after the other.
            for (int32_t k = 0; k < n; ++k) {
                const float* input = inputs[k] + done;
                float* output = outputs[k] + done;
                ProcessChannels(channels + k, 1, sections, count, &input, &output, length - done, nullptr);
            }
            return;
        }
        NuBandSectionStates& a = *channels[0];
        // A jump with nothing left to rerun lands here.
        if (a.preparing_ && a.position_ >= a.fadeAt_) Prepare(channels, n);
        // Each channel snapshots at its own positions, which differ once one
        // of them has restarted.
        int32_t m = a.PieceAt(length - done);
        if (n > 1) m = std::min(m, channels[1]->PieceAt(length - done));
        const float* input[2];
        const float* sounding[2];
        float* output[2];
        for (int32_t k = 0; k < n; ++k) {
            input[k] = inputs[k] + done;
            output[k] = outputs[k] + done;
            sounding[k] = channels[k]->ownInput_ && soundingInput != nullptr ? soundingInput + done : input[k];
        }
        if (a.fadeLeft_ > 0) {
            RunFade(channels, n, input, sounding, output, m);
        } else {
            Run(channels, n, input, sounding, output, m);
            // The rerun draws on what these samples brought.
            if (a.preparing_) Prepare(channels, n);
        }
        done += m;
    }
}

void NuBandSectionStates::Process(const NuBiquadSection* sections, int32_t count, const float* input,
                                  float* output, int32_t n, const float* soundingInput) noexcept {
    NuBandSectionStates* self = this;
    ProcessChannels(&self, 1, sections, count, &input, &output, n, soundingInput);
}

void NuBandSectionStates::ProcessPair(NuBandSectionStates& first, NuBandSectionStates& second,
                                      const NuBiquadSection* sections, int32_t count, const float* input0,
                                      float* output0, const float* input1, float* output1, int32_t n) noexcept {
    NuBandSectionStates* both[2] = {&first, &second};
    const float* inputs[2] = {input0, input1};
    float* outputs[2] = {output0, output1};
    ProcessChannels(both, 2, sections, count, inputs, outputs, n, nullptr);
}
