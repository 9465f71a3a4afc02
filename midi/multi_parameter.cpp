/*
 * Drives a list of plug-in parameters from one stored value between 0 and 1. ApplyValue sends that
 * value, or the ramp position in the switch and trigger modes, through each enabled entry's banks
 * or range and hands the results to the plug-in. Entries are changed under the multiparameter
 * lock. Where the processing thread finds that lock held, host writes are parked in
 * deferredValues_ and deferredMask_, and ProcessSubBlock carries them out before it moves the
 * ramp. Text conversions copy what they need under the lock and call the plug-in after releasing
 * it, because the plug-in may call back into this object.
 */
#include "midi/multi_parameter.h"

#include <cmath>

#include "core/decimal_text.h"
#include "core/exception.h"
#include "core/scoped_lock.h"
#include "midi/multi_parameter_host_parameter.h"
#include "midi/multi_parameter_lock.h"
#include "midi/range_mode.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_special.h"
#include "ui/values/value_formats.h"

namespace {

// Enough for single values that stand alone. deferredMask_ uses acquire and release instead,
// because its bits announce values stored elsewhere.
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
// Far below the spacing of doubles near 0.5, so for ordinary values a comparison with it is a
// plain test for any difference.
constexpr double kTiny = 1e-50;

bool IsRampMode(int32_t mode) noexcept { return mode == kMultiParameterSwitch || mode == kMultiParameterTrigger; }
bool IsBanksMode(int32_t mode) noexcept { return mode >= kMultiParameterBanks; }

// Counts one nested text conversion for the lifetime of the object.
class DepthGuard {
public:
    // The count drops in the destructor, so it is also restored when the plug-in's text function
    // throws.
    explicit DepthGuard(std::atomic<int32_t>& depth) noexcept : depth_(depth) { depth_.fetch_add(1, kRelaxed); }
    ~DepthGuard() { depth_.fetch_sub(1, kRelaxed); }
    // A copy would lower the count a second time.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    std::atomic<int32_t>& depth_;
};

}  // namespace

// The first entry's settings, read under the lock so that texts can be made
// outside it (the plug-in's text functions may reach other locks).
struct NuMultiParameter::Snapshot {
    int32_t targetIndex = 0;
    int32_t mode = 0;
    int32_t bankCount = kDefaultBankCount;
};

NuMultiParameter::NuMultiParameter(NuAudioPlugin& plugin, int32_t index) : plugin_(plugin), index_(index) {
    // rows_ and rowCache_ start equal, so SyncHostRows copies nothing into an entry until the host
    // has really changed a row.
    for (int32_t r = 0; r < kRowCount; ++r) {
        rows_[r][kFieldValue] = rowCache_[r][kFieldValue] = 0.5;
        rows_[r][kFieldMaxValue] = rowCache_[r][kFieldMaxValue] = 0.5;
        rows_[r][kFieldRange] = rowCache_[r][kFieldRange] = 1.0;
    }
    entries_.reserve(2);
    // Must come before Reset, which uses the front entry. From here on the list is never empty.
    entries_.push_back(std::unique_ptr<NuMultiParameterEntry>(new NuMultiParameterEntry()));
    Reset();
}

// The host parameters belong to the plug-in's adapter list.
NuMultiParameter::~NuMultiParameter() = default;

void NuMultiParameter::Reset() {
    {
        NuMultiParameterLockGuard guard;
        // Shrinks to the first entry object and keeps it. Only its enabled flag is cleared below;
        // its parameter, range and banks stay as they are, and so do the host rows and the sample
        // rate.
        entries_.resize(1);
        entries_.front()->enabled = false;
        rampRunning_ = false;
        rampPosition_ = 0.0;
        rampDirection_ = 1.0;
        switchTime_ = 1.0;
        bankCount_ = kDefaultBankCount;
        applying_ = false;
    }
    enabled_ = false;
    value_.store(0.5, kRelaxed);
    defaultValue_ = 0.5;
    mode_.store(kMultiParameterNormal, kRelaxed);
    valueMode_.store(kMultiParameterPercents, kRelaxed);
    learning_.store(false, kRelaxed);
    name_ = NuString();
    group_ = NuString();
    info_ = NuString();
}

void NuMultiParameter::AssignFrom(const NuMultiParameter& other) {
    if (this == &other)
        return;
    // The guard names no object: the same lock covers this multiparameter and the one being read.
    NuMultiParameterLockGuard guard;
    // Build the new entries first, so that a failed copy changes nothing.
    std::vector<std::unique_ptr<NuMultiParameterEntry>> copies;
    copies.reserve(other.entries_.size());
    // Starts at 1 because the first entry is not replaced by a new object; its contents are
    // assigned into the existing one below.
    for (size_t i = 1; i < other.entries_.size(); ++i) {
        std::unique_ptr<NuMultiParameterEntry> copy(new NuMultiParameterEntry(*other.entries_[i]));
        copy->AssignAll(*other.entries_[i]);
        copies.push_back(std::move(copy));
    }
    NuMultiParameterEntry firstCopy(*other.entries_.front());
    firstCopy.AssignAll(*other.entries_.front());
    NuString name(other.name_), group(other.group_), info(other.info_);

    entries_.front()->AssignAll(firstCopy);
    // The old further entries go before the copies are appended, otherwise both sets would stand
    // in the list.
    entries_.resize(1);
    for (std::unique_ptr<NuMultiParameterEntry>& copy : copies)
        entries_.push_back(std::move(copy));
    name_ = std::move(name);
    group_ = std::move(group);
    info_ = std::move(info);
    // The host rows, the sample rate and any parked host writes are not taken over; they stay
    // those of this object.
    enabled_ = other.enabled_;
    value_.store(other.value_.load(kRelaxed), kRelaxed);
    defaultValue_ = other.defaultValue_;
    valueMode_.store(other.valueMode_.load(kRelaxed), kRelaxed);
    mode_.store(other.mode_.load(kRelaxed), kRelaxed);
    learning_.store(other.learning_.load(kRelaxed), kRelaxed);
    rampRunning_ = other.rampRunning_;
    rampPosition_ = other.rampPosition_;
    rampDirection_ = other.rampDirection_;
    switchTime_ = other.switchTime_;
    bankCount_ = other.bankCount_;
}

// --- Clamps

double NuMultiParameter::ClampUnit(double value, double fallback) noexcept {
    // Every comparison with NaN is false, so without this test NaN would pass through the clamp
    // below and be stored. Infinities need no test; they end at 0 or 1.
    if (std::isnan(value))
        return fallback;
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

int32_t NuMultiParameter::ClampBankCount(int32_t count) noexcept {
    return count < kMinBankCount ? kMinBankCount : (count > kMaxBankCount ? kMaxBankCount : count);
}

double NuMultiParameter::ClampSwitchTime(double seconds) noexcept {
    // NaN gives the same one second that Reset stores. Zero is allowed and makes AdvanceSwitch
    // finish a ramp in one step.
    if (std::isnan(seconds))
        return 1.0;
    return seconds < 0.0 ? 0.0 : (seconds > kMaxSwitchTime ? kMaxSwitchTime : seconds);
}

// Only stores the value. The targets move when ApplyValue runs, or, in the switch and trigger
// modes, after CheckSwitch has noticed the change.
void NuMultiParameter::SetValue(double value) noexcept { value_.store(ClampUnit(value, 0.5), kRelaxed); }

void NuMultiParameter::SetDefaultValue(double value) noexcept { defaultValue_ = ClampUnit(value, 0.5); }

double NuMultiParameter::GetSwitchTime() const { return switchTime_; }

void NuMultiParameter::SetSwitchTime(double seconds) {
    NuMultiParameterLockGuard guard;
    // A host write kept for later is older than this one.
    deferredMask_.fetch_and(~(1u << kSwitchTimePosition), std::memory_order_acq_rel);
    switchTime_ = ClampSwitchTime(seconds);
}

void NuMultiParameter::SetMode(int32_t mode) noexcept {
    // An unknown mode becomes normal rather than the nearest valid one, so a number just above
    // kMultiParameterBanks does not turn into banks. This relies on kMultiParameterBanks being the
    // highest mode.
    mode_.store(mode < 0 || mode > kMultiParameterBanks ? kMultiParameterNormal : mode, kRelaxed);
}

void NuMultiParameter::SetValueMode(int32_t mode) noexcept {
    valueMode_.store(mode == kMultiParameterByFirstParameter ? mode : kMultiParameterPercents, kRelaxed);
}

int32_t NuMultiParameter::GetBankCount() const {
    NuMultiParameterLockGuard guard;
    return bankCount_;
}

void NuMultiParameter::SetBankCount(int32_t count) {
    NuMultiParameterLockGuard guard;
    bankCount_ = ClampBankCount(count);
}

void NuMultiParameter::SetSampleRate(double rate) {
    NuMultiParameterLockGuard guard;
    sampleRate_ = rate;
}

bool NuMultiParameter::IsRampRunning() const { return rampRunning_; }

double NuMultiParameter::GetRampPosition() const { return rampPosition_; }

double NuMultiParameter::GetRampDirection() const { return rampDirection_; }

// --- Entries

NuMultiParameterEntry& NuMultiParameter::GetEntry(int32_t index) {
    if (index < 0 || index >= GetEntryCount())
        throw NuException(NuString("Index out of range."), kNuErrorGeneral);
    // Entries are held by pointer, so the reference survives growth of the list, but not the
    // removal of this entry.
    return *entries_[static_cast<size_t>(index)];
}

NuMultiParameterEntry* NuMultiParameter::AddEntry() {
    NuMultiParameterLockGuard guard;
    // A full list is reported by a null result, not by an exception. The returned pointer stays
    // owned by the list.
    if (GetEntryCount() >= kMaxEntries)
        return nullptr;
    entries_.push_back(std::unique_ptr<NuMultiParameterEntry>(new NuMultiParameterEntry()));
    return entries_.back().get();
}

void NuMultiParameter::RemoveEntry(int32_t index) {
    NuMultiParameterLockGuard guard;
    if (index < 0 || index >= GetEntryCount())
        throw NuException(NuString("Index out of range."), kNuErrorGeneral);
    if (index == 0) {
        // The last entry is never removed: the list is never empty.
        if (GetEntryCount() < 2)
            return;
        // The first object is kept and takes the second's settings, then the second is erased.
        // Removing entry 0 from A, B, C leaves B, C, with B now living in A's object.
        entries_[0]->AssignAll(*entries_[1]);
        index = 1;
    }
    entries_.erase(entries_.begin() + index);
}

void NuMultiParameter::RebindParameters() {
    NuMultiParameterLockGuard guard;
    size_t position = 0;
    // Each pass either moves on or shortens the list, so the loop ends. After an erase the
    // position stays, because another entry has moved into it.
    while (position < entries_.size()) {
        NuMultiParameterEntry& entry = *entries_[position];
        // The stored ID decides which parameter is meant; the index is only its present place in
        // the plug-in and is looked up anew.
        const int32_t index = plugin_.FindParameterByID(entry.parameterName);
        if (index >= 0) {
            entry.parameterIndex = index;
            ++position;
            continue;
        }
        // The parameter was not found. Falling back to parameter 0 matters for a sole entry, which
        // is kept but disabled; any other entry loses these settings by being overwritten or
        // erased.
        entry.parameterIndex = 0;
        entry.parameterName = plugin_.GetParameterID(0);
        if (position == 0 && entries_.size() == 1) {
            entry.enabled = false;
            ++position;
        } else if (position == 0) {
            // The first object stays: it takes the second's settings, and
            // the same place is looked at again.
            entries_[0]->AssignAll(*entries_[1]);
            entries_.erase(entries_.begin() + 1);
        } else {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
        }
    }
}

void NuMultiParameter::MoveEntry(int32_t from, int32_t to) {
    NuMultiParameterLockGuard guard;
    const int32_t count = GetEntryCount();
    if (from < 0 || from >= count || to < 0 || to >= count)
        throw NuException(NuString("Index out of range."), kNuErrorGeneral);
    if (from == to)
        return;
    // Remembered before the list changes, so that the code below can tell whether the first object
    // has lost its place.
    NuMultiParameterEntry* first = entries_.front().get();
    std::unique_ptr<NuMultiParameterEntry> moving = std::move(entries_[static_cast<size_t>(from)]);
    entries_.erase(entries_.begin() + from);
    // The entry has already been taken out, so the target index is its final place in the list.
    entries_.insert(entries_.begin() + to, std::move(moving));
    if (entries_.front().get() != first) {
        // Keep the first object first: exchange contents with whichever
        // entry now stands where it went.
        size_t at = 1;
        // Always finds it: the object is still in the list, and the front has just been ruled out.
        while (entries_[at].get() != first)
            ++at;
        // Contents and places are both exchanged, which leaves the visible order alone. Moving 0
        // to 2 in A, B, C gives B, C, A with A's object at the end; afterwards the same order
        // stands, but A's object is in front and holds B's settings.
        NuMultiParameterEntry held(*entries_.front());
        held.AssignAll(*entries_.front());
        entries_.front()->AssignAll(*first);
        first->AssignAll(held);
        std::swap(entries_.front(), entries_[at]);
    }
}

bool NuMultiParameter::IsUsed() const {
    NuMultiParameterLockGuard guard;
    // Two or more entries count as used even when all of them are disabled; a sole entry counts
    // only when enabled.
    return entries_.size() >= 2 || entries_.front()->enabled;
}

// --- Host rows

double NuMultiParameter::GetRowValue(int32_t row, int32_t field) const {
    if (row < 0 || row >= kRowCount || field < 0 || field > 2)
        return 0.0;
    return rows_[row][field];
}

void NuMultiParameter::SetRowValue(int32_t row, int32_t field, double value) {
    if (row < 0 || row >= kRowCount || field < 0 || field > 2)
        return;
    NuMultiParameterLockGuard guard;
    // Drops a parked host write for this cell, which is older and would otherwise overwrite the
    // new value later. Bits run row by row, three to a row: row 1, field 2 lies 1 * 3 + 2 = 5
    // places after the first.
    deferredMask_.fetch_and(~(1u << (kFirstRowPosition + row * 3 + field)), std::memory_order_acq_rel);
    // Changes only the host's copy. The entry gets the value at the next SyncHostRows. NaN becomes
    // 1 for a range and 0.5 for the other two fields.
    rows_[row][field] = ClampUnit(value, field == kFieldRange ? 1.0 : 0.5);
}

void NuMultiParameter::SyncHostRows() {
    NuMultiParameterLockGuard guard;
    for (int32_t r = 0; r < kRowCount; ++r) {
        // Row 0 belongs to the second entry, since the first has host parameters of its own.
        const size_t entry = static_cast<size_t>(r) + 1;
        // The cache is left alone for rows without an entry. A row set to 0.8 while only one entry
        // exists still counts as changed and reaches the second entry once that is added.
        if (entry >= entries_.size())
            break;
        NuMultiParameterEntry& target = *entries_[entry];
        double* fields[3] = {&target.value, &target.maxValue, &target.range};
        for (int32_t f = 0; f < 3; ++f) {
            // Only a cell the host has changed since the last copy is written. Copying every cell
            // would undo edits made directly in the entry, such as a learned range.
            if (std::fabs(rows_[r][f] - rowCache_[r][f]) >= kTiny) {
                rowCache_[r][f] = rows_[r][f];
                *fields[f] = rows_[r][f];
            }
        }
    }
}

// --- Application

void NuMultiParameter::SetTarget(int32_t index, double value) { plugin_.SetParameter(index, value, false); }

double NuMultiParameter::BankValue(const NuMultiParameterEntry& entry, double x) const noexcept {
    // The banks split 0 to 1 into count - 1 equal steps. With 5 banks, x = 0.3 gives y = 1.2, so i
    // = 1 and f = 0.2: interpolation yields 0.8 of bank 1 plus 0.2 of bank 2. The caller must pass
    // x within 0 to 1, because it becomes an array index.
    const int32_t n = ClampBankCount(bankCount_) - 1;
    const double y = x * n;
    const int32_t i = static_cast<int32_t>(y);
    const double f = y - i;
    if (entry.interpolate)
        return (1.0 - f) * entry.banks[i] + f * entry.banks[i + 1];
    const double below = std::floor(y);
    // Without interpolation the nearest bank is taken and a half goes up: y = 1.2 picks bank 1, y
    // = 1.5 picks bank 2.
    const int32_t r = static_cast<int32_t>(below) + (y - below >= 0.5 ? 1 : 0);
    return entry.banks[r];
}

double NuMultiParameter::RangeValue(int32_t k, double x) {
    NuMultiParameterEntry& entry = *entries_[static_cast<size_t>(k)];
    // The shape bends the position first; then 0 to 1 is spread to -1 to 1 for the range mode, so
    // 0.75 arrives there as 0.5. The caller holds the lock.
    const double s = entry.shapeEnabled ? entry.ShapeAt(x) : x;
    // With useFirstRange an entry borrows value, maxValue, range and range mode from the first
    // entry, but keeps its own shape and inversion.
    const NuMultiParameterEntry& source = (k >= 1 && entry.useFirstRange) ? *entries_.front() : entry;
    return NuApplyRangeMode(2.0 * s - 1.0, source.value, source.maxValue, source.range, source.rangeMode,
                            entry.invert);
}

void NuMultiParameter::ApplyUnlocked() {
    // What a deferred application would make is made now.
    deferredMask_.fetch_and(~1u, std::memory_order_acq_rel);
    const int32_t mode = mode_.load(kRelaxed);
    // In the switch and trigger modes value_ only says on or off; the ramp position is what the
    // targets follow.
    const double x = IsRampMode(mode) ? ClampUnit(rampPosition_, 0.0) : ClampUnit(value_.load(kRelaxed), 0.5);
    if (IsBanksMode(mode)) {
        for (const std::unique_ptr<NuMultiParameterEntry>& entry : entries_)
            if (entry->enabled)
                SetTarget(entry->parameterIndex, BankValue(*entry, x));
        // Banks do not use the range fields, so the host rows are not copied here. Their changes
        // stay pending until a later SyncHostRows.
        return;
    }
    // Before the loop, so that the targets are computed from the host's latest row values.
    SyncHostRows();
    const int32_t count = GetEntryCount();
    for (int32_t k = 0; k < count; ++k)
        if (entries_[static_cast<size_t>(k)]->enabled)
            SetTarget(entries_[static_cast<size_t>(k)]->parameterIndex, RangeValue(k, x));
}

void NuMultiParameter::ApplyValue(bool notify) {
    // While learning, the targets are being moved from elsewhere and recorded; driving them from
    // here would disturb that.
    if (learning_.load(kRelaxed))
        return;
    {
        NuMultiParameterLockGuard guard;
        // A target that leads back here must not apply us again.
        if (applying_)
            return;
        applying_ = true;
        try {
            ApplyUnlocked();
        } catch (...) {
            // Without this, one exception from a target would leave the flag set and block every
            // later application.
            applying_ = false;
            throw;
        }
        applying_ = false;
    }
    // Sent after this method's own guard has ended, though a caller such as ApplyFromOutside may
    // still hold the lock. hostParameter_ is null until CreateHostParameters has finished.
    if (notify && hostParameter_ != nullptr)
        hostParameter_->SendAllAutomation();
}

void NuMultiParameter::ApplyFromOutside(bool notify) {
    // Inside an application (one multiparameter driving another) the outer
    // caller already holds what it needs; taking the state lock here would
    // take it under the multiparameter lock.
    if (NuMultiParameterLock::IsHeldByThisThread()) {
        ApplyValue(notify);
        return;
    }
    if (!ParameterSpecialMainBase::IsProcessingThread()) {
        // The plug-in's state lock comes first and the multiparameter lock second, inside
        // ApplyValue. Other paths must keep this order, or two threads could wait for each other.
        NuScopedLock state(plugin_.GetStateLock(), kNuWaitForever);
        ApplyValue(notify);
        return;
    }
    // The processing thread never waits: the value is already stored, and
    // the next block applies it.
    NuPluginLock& stateLock = plugin_.GetStateLock();
    if (stateLock.Lock(0) != 0) {
        // Position 0 stands for "apply again". Its number is not used, because the application
        // reads value_ itself.
        Defer(0, 0.0);
        return;
    }
    // Declared before the lock scope below and therefore destroyed after it: the multiparameter
    // lock is released first, the state lock last.
    struct UnlockState {
        NuPluginLock& lock;
        ~UnlockState() { lock.Unlock(); }
    } unlockState{stateLock};
    NuMultiParameterLockScope lock(false);
    if (!lock.IsHeld()) {
        Defer(0, 0.0);
        return;
    }
    // Parked field writes go in first, so that the application already uses them. Passing false
    // leaves the application to the next call instead of making it twice.
    WriteDeferredHeld(false);
    ApplyValue(notify);
}

void NuMultiParameter::Defer(int32_t position, double value) noexcept {
    // The value is stored before its bit is set with release order, so whoever takes the bit with
    // acquire order also sees the value. A second write to the same position replaces the first.
    deferredValues_[position].store(value, kRelaxed);
    deferredMask_.fetch_or(1u << position, std::memory_order_acq_rel);
}

void NuMultiParameter::WriteHostField(int32_t position, double value) {
    NuMultiParameterHostParameter* parameter = GetFieldParameter(position);
    // Position 0 is the main value, not a field, and its bit has another meaning in the mask.
    if (parameter == nullptr || position == 0)
        return;
    const bool processing = ParameterSpecialMainBase::IsProcessingThread();
    // Other threads wait for the lock; the processing thread only tries, and parks the write when
    // it fails.
    NuMultiParameterLockScope lock(!processing);
    if (!lock.IsHeld()) {
        Defer(position, value);
        return;
    }
    // A kept value is older than this one.
    deferredMask_.fetch_and(~(1u << position), std::memory_order_acq_rel);
    // Earlier parked writes to other fields are made before this one, which keeps the order in
    // which the host sent them.
    if (processing)
        WriteDeferredHeld(false);
    parameter->WriteHeld(value);
}

void NuMultiParameter::WriteDeferred() {
    if (!HasDeferredWrites())
        return;
    // Does not wait. If the lock is held elsewhere the bits stay set, and the next call tries
    // again.
    NuMultiParameterLockScope lock(false);
    if (lock.IsHeld())
        WriteDeferredHeld(true);
}

void NuMultiParameter::WriteDeferredHeld(bool apply) {
    // Takes the bits in one atomic step, so a write parked meanwhile is not lost. Without apply,
    // bit 0 stays behind: a mask of binary 1001 leaves 0001 stored, and only position 3 is written
    // now. The caller must hold the lock.
    uint32_t mask = deferredMask_.fetch_and(apply ? 0u : 1u, std::memory_order_acq_rel);
    if (!apply)
        mask &= ~1u;
    if (mask == 0)
        return;
    for (int32_t i = 1; i < kDefinitionCount; ++i)
        if ((mask & (1u << i)) != 0 && fieldParameters_[i] != nullptr) {
            fieldParameters_[i]->WriteHeld(deferredValues_[i].load(kRelaxed));
            // The display read the old value when the write was kept.
            fieldParameters_[i]->NotifyChanged(false);
        }
    // Comes last, so that the targets are computed from the fields just written.
    if ((mask & 1u) != 0)
        ApplyValue(false);
}

// --- Switch and trigger

void NuMultiParameter::ToggleSwitch() {
    NuMultiParameterLockGuard guard;
    const int32_t mode = mode_.load(kRelaxed);
    // A running switch turns round where it is. A running trigger turns up again only if it was
    // already falling; while rising it simply goes on.
    if (rampRunning_) {
        if (mode == kMultiParameterSwitch)
            rampDirection_ = -rampDirection_;
        else if (mode == kMultiParameterTrigger && rampDirection_ < 0.0)
            rampDirection_ = 1.0;
    } else {
        rampRunning_ = true;
        // An idle ramp heads for the far end: up from 0, down from 1.
        rampDirection_ = rampPosition_ < 0.5 ? 1.0 : -1.0;
    }
    // A switch keeps the value in line with its new direction. A trigger puts it back to 0, so
    // that the next write of 0.5 or more fires again.
    value_.store(mode == kMultiParameterSwitch && rampDirection_ > 0.0 ? 1.0 : 0.0, kRelaxed);
}

bool NuMultiParameter::CheckSwitch() {
    const int32_t mode = mode_.load(kRelaxed);
    if (!IsRampMode(mode))
        return false;
    // The processing thread looks again at its next sub-block.
    NuMultiParameterLockScope lock(!ParameterSpecialMainBase::IsProcessingThread());
    // Reports the last known state, so that a running ramp still gets its AdvanceSwitch call,
    // which counts the samples that were missed.
    if (!lock.IsHeld())
        return rampRunning_ && !learning_.load(kRelaxed);
    // Stays false for a trigger, so any value from 0.5 up starts it. For a switch it is the state
    // the ramp is in or heading for: idle at 0 with a new value of 1 differs and toggles; at the
    // next check the ramp is rising, both agree, and nothing more happens.
    bool on = false;
    if (mode == kMultiParameterSwitch)
        on = rampRunning_ ? rampDirection_ > 0.0 : rampPosition_ >= 0.5;
    if (on != (value_.load(kRelaxed) >= 0.5))
        ToggleSwitch();
    return rampRunning_ && !learning_.load(kRelaxed);
}

void NuMultiParameter::AdvanceSwitch(int32_t samples) {
    if (learning_.load(kRelaxed))
        return;
    // A sub-block that met the lock held elsewhere moves the ramp with the
    // next one, by both lengths.
    NuMultiParameterLockScope lock(!ParameterSpecialMainBase::IsProcessingThread());
    if (!lock.IsHeld()) {
        missedSamples_ += samples;
        return;
    }
    samples += missedSamples_;
    missedSamples_ = 0;
    // Done even when no ramp is running, so that host row changes reach the entries before the
    // early return.
    SyncHostRows();
    if (!rampRunning_)
        return;
    // Ramp length in samples. One second at 48000 samples per second gives 48000, so 480 samples
    // move the position by 0.01.
    const double length = switchTime_ * sampleRate_;
    const double direction = rampDirection_;
    // Stepped and limited here, stored once: the editor's thread reads the
    // position at any time and must never see it out of 0 .. 1.
    double position = rampPosition_;
    // A zero switch time (or no sample rate yet) finishes in one step.
    if (length > 0.0 && std::isfinite(length))
        position += direction / length * samples;
    else
        position += direction * 2.0;
    // At the bottom both modes stop. At the top a switch stops, while a trigger turns round and
    // keeps running until it is back at 0. Landing exactly on 1 counts as still moving, so the end
    // is handled one step later.
    const int32_t mode = mode_.load(kRelaxed);
    if (position < 0.0) {
        rampPosition_ = 0.0;
        rampRunning_ = false;
    } else if (position > 1.0) {
        rampPosition_ = 1.0;
        if (mode == kMultiParameterTrigger)
            rampDirection_ = -1.0;
        else
            rampRunning_ = false;
    } else {
        rampPosition_ = position;
    }
    // Also runs for the step that ends the ramp, so the targets receive the exact end position.
    ApplyValue(false);
}

void NuMultiParameter::ProcessSubBlock(int32_t samples) {
    // First, so that the switch check and the ramp already work with the host's latest settings,
    // such as a new switch time.
    WriteDeferred();
    if (CheckSwitch())
        AdvanceSwitch(samples);
}

bool NuMultiParameter::CheckSwitches(NuMultiParameter* const* list, int32_t count) {
    bool running = false;
    for (int32_t i = 0; i < count; ++i)
        if (list[i] != nullptr && list[i]->CheckSwitch())
            running = true;
    return running;
}

void NuMultiParameter::ProcessSubBlocks(NuMultiParameter* const* list, int32_t count, int32_t samples) {
    for (int32_t i = 0; i < count; ++i)
        if (list[i] != nullptr)
            list[i]->ProcessSubBlock(samples);
}

// --- Texts

NuString NuMultiParameter::PercentText(double value) const { return NuFormatPercents(value); }

double NuMultiParameter::MapWithFirst(double value) {
    NuMultiParameterLockGuard guard;
    // In banks mode the range settings do not apply, and the value passes unchanged.
    if (IsBanksMode(mode_.load(kRelaxed)))
        return value;
    return RangeValue(0, value);
}

double NuMultiParameter::MapToFirstParameter(double value) { return MapWithFirst(value); }

double NuMultiParameter::FindValueForFirstParameter(double target, double tolerance) {
    double lo = 0.0;
    double hi = 1.0;
    double atLo = MapToFirstParameter(lo);
    while (std::fabs(atLo - target) > tolerance && hi - 1e-20 > lo) {
        const double mid = (lo + hi) / 2.0;
        const double atMid = MapToFirstParameter(mid);
        // Halves the interval towards the target, for rising and falling maps alike. On a rising
        // map with target 0.3, the middle 0.5 lies above and becomes hi, then 0.25 lies below and
        // becomes lo. On a falling map both comparisons flip, so the test still picks the right
        // half.
        if ((target > atLo) != (atMid > target)) {
            lo = mid;
            atLo = atMid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

NuString NuMultiParameter::ValueToText(double value) {
    const double v = ClampUnit(value, 0.5);
    const bool byFirst = valueMode_.load(kRelaxed) == kMultiParameterByFirstParameter;
    // A count above zero means a conversion is already under way, as when the first entry leads
    // back to this multiparameter. Asking the target again could then recurse without end, so the
    // plain texts below are used.
    const bool unguarded = textGuard_.load(kRelaxed) == 0;
    int32_t target = 0;
    int32_t bankCount = kDefaultBankCount;
    double first = v;
    const bool banks = IsBanksMode(mode_.load(kRelaxed));
    {
        // Everything the text needs is read in this one block, because the plug-in is called after
        // the lock is released.
        NuMultiParameterLockGuard guard;
        target = entries_.front()->parameterIndex;
        bankCount = ClampBankCount(bankCount_);
        if (byFirst && unguarded)
            first = banks ? BankValue(*entries_.front(), v) : RangeValue(0, v);
    }
    if (byFirst && unguarded) {
        DepthGuard nested(textGuard_);
        return plugin_.GetParameterValueNameFrom01(target, first);
    }
    // Banks are counted from 1: with 5 banks, a value of 0.5 reads as 4 * 0.5 + 1 = 3.
    if (banks)
        return NuString::FromDouble((bankCount - 1) * v + 1.0, 2);
    if (byFirst || valueMode_.load(kRelaxed) == kMultiParameterPercents)
        return PercentText(v);
    return NuString();
}

NuString NuMultiParameter::CurrentValueText() {
    const int32_t valueMode = valueMode_.load(kRelaxed);
    if (valueMode == kMultiParameterByFirstParameter) {
        if (textGuard_.load(kRelaxed) != 0)
            return PercentText(GetValue());
        int32_t target = 0;
        {
            NuMultiParameterLockGuard guard;
            target = entries_.front()->parameterIndex;
        }
        DepthGuard nested(textGuard_);
        // Asks for the target's own present value instead of mapping value_, so the text also
        // follows a target that was moved by other means.
        return plugin_.GetParameterValueName(target);
    }
    if (valueMode == kMultiParameterPercents) {
        if (IsBanksMode(mode_.load(kRelaxed)))
            return NuString::FromDouble((GetBankCount() - 1) * GetValue() + 1.0, 2);
        return PercentText(GetValue());
    }
    return NuString();
}

bool NuMultiParameter::ParseValueText(const NuString& text, double& result) {
    const bool banks = IsBanksMode(mode_.load(kRelaxed));
    const bool byFirst =
        valueMode_.load(kRelaxed) == kMultiParameterByFirstParameter && textGuard_.load(kRelaxed) == 0;
    if (!byFirst) {
        double number = 0.0;
        if (!NuReadDecimalText(text, number, banks ? NuString() : NuString("%")))
            return false;
        if (banks)
            result = ClampUnit((number - 1.0) / (GetBankCount() - 1), 0.5);
        else
            result = ClampUnit(number * 0.01, 0.5);
        return true;
    }
    int32_t target = 0;
    {
        NuMultiParameterLockGuard guard;
        target = entries_.front()->parameterIndex;
    }
    double p = 0.0;
    {
        DepthGuard nested(textGuard_);
        p = plugin_.ParseParameterValueName(target, text);
    }
    // The target could not read the text. The caller's result is left as it was.
    if (!std::isfinite(p))
        return false;
    if (banks) {
        NuMultiParameterLockGuard guard;
        const NuMultiParameterEntry& first = *entries_.front();
        const int32_t count = ClampBankCount(bankCount_);
        // Looks for the first pair of neighbouring banks that encloses p and reverses the
        // interpolation. With 5 banks beginning 0.2, 0.6, a p of 0.3 gives u = 0.25 and a result
        // of 0.25 / 4 = 0.0625.
        for (int32_t i = 1; i < count; ++i) {
            const double a = first.banks[i - 1];
            const double b = first.banks[i];
            if ((a < b ? a : b) <= p + kTiny && p <= (a > b ? a : b) + kTiny) {
                // Two equal banks would divide by zero; the lower one is taken.
                const double u = std::fabs(a - b) < kTiny ? 0.0 : (p - a) / (b - a);
                result = ClampUnit(((i - 1) + u) / (count - 1), 0.5);
                return true;
            }
        }
        // No pair encloses p. This counts as success with the current value, so nothing moves.
        result = GetValue();
        return true;
    }
    const double x = FindValueForFirstParameter(p, 1e-10);
    // The search may end at a point that does not reach p, for instance when the range never gets
    // there. Mapping the result back tells a real match from a mere nearest point.
    if (std::fabs(p - MapToFirstParameter(x)) < 1e-8) {
        result = ClampUnit(x, 0.5);
        return true;
    }
    result = GetValue();
    return false;
}

void NuMultiParameter::SetValueFromText(const NuString& text) {
    double result = GetValue();
    if (!ParseValueText(text, result))
        return;
    // Stored before it is applied, because an application that has to be deferred reads the stored
    // value later.
    SetValue(result);
    ApplyFromOutside(true);
}

NuString NuMultiParameter::EntryValueToText(double value) {
    // This counter is separate from textGuard_, so a conversion of an entry's value and one of the
    // main value do not switch each other to percents.
    if (entryTextDepth_.load(kRelaxed) != 0)
        return PercentText(value);
    int32_t target = 0;
    {
        NuMultiParameterLockGuard guard;
        // Values of all entries are worded by the first entry's target, whichever entry they
        // belong to.
        target = entries_.front()->parameterIndex;
    }
    DepthGuard nested(entryTextDepth_);
    return plugin_.GetParameterValueNameFrom01(target, value);
}

double NuMultiParameter::EntryTextToValue(const NuString& text) {
    if (entryTextDepth_.load(kRelaxed) != 0) {
        double number = 0.0;
        return NuReadDecimalText(text, number, NuString("%")) ? ClampUnit(number * 0.01, 0.5)
                                                               : NuAudioPlugin::AutomationAdapter::kNoValue;
    }
    int32_t target = 0;
    {
        NuMultiParameterLockGuard guard;
        target = entries_.front()->parameterIndex;
    }
    DepthGuard nested(entryTextDepth_);
    // A text that is no value of the target stays one.
    const double p = plugin_.ParseParameterValueName(target, text);
    // NaN has to bypass ClampUnit, which would turn it into 0.5 and make unreadable text look like
    // a valid value.
    return std::isnan(p) ? p : ClampUnit(p, 0.5);
}

// --- Host parameters

void NuMultiParameter::CreateHostParameters() {
    // hostParameter_ is set at the very end, so once all parameters exist a further call does
    // nothing.
    if (hostParameter_ != nullptr)
        return;
    const NuString number = NuString::FromInteger(index_ + 1, 10, 0, u'0');
    const NuString group = NuString::ConcatText("MultiParameter ", number);
    struct Made {
        NuMultiParameterHostParameter::Kind kind;
        int32_t row;
        int32_t field;
        const char* name;
        uint32_t order;
        double defaultValue;
        bool randomizable;
    };
    static const char* const kRowNames[kRowCount][3] = {
        {"Parameter 2 Value", "Parameter 2 MaxValue", "Parameter 2 Range"},
        {"Parameter 3 Value", "Parameter 3 MaxValue", "Parameter 3 Range"},
        {"Parameter 4 Value", "Parameter 4 MaxValue", "Parameter 4 Range"},
    };
    // The position in this table is also the index into fieldParameters_ and the bit number in
    // deferredMask_, so reordering it means changing the position constants too. The switch time
    // default is one second expressed as a share of kMaxSwitchTime.
    Made made[kDefinitionCount] = {
        {NuMultiParameterHostParameter::kValue, 0, 0, nullptr, 0, 0.5, false},
        {NuMultiParameterHostParameter::kEntryField, 0, kFieldValue, "Value", kEntryOrder, 0.5, false},
        {NuMultiParameterHostParameter::kEntryField, 0, kFieldMaxValue, "MaxValue", kEntryOrder, 0.5, false},
        {NuMultiParameterHostParameter::kEntryField, 0, kFieldRange, "Range", kEntryOrder, 1.0, false},
        {NuMultiParameterHostParameter::kSwitchTime, 0, 0, "Switch time", kEntryOrder, 1.0 / kMaxSwitchTime, false},
    };
    // The rows follow the five fixed parameters, in the same row-by-row order that SetRowValue
    // uses for its bits.
    int32_t position = 5;
    for (int32_t r = 0; r < kRowCount; ++r)
        for (int32_t f = 0; f < 3; ++f)
            made[position++] = {NuMultiParameterHostParameter::kRowField, r, f, kRowNames[r][f], kRowOrder,
                                f == kFieldRange ? 1.0 : 0.5, true};

    for (int32_t i = 0; i < kDefinitionCount; ++i) {
        NuPluginParameterDefinition& definition = definitions_[i];
        definition.flags = NuPluginParameterDefinition::kFlagHostParameter;
        if (made[i].randomizable)
            definition.flags |= NuPluginParameterDefinition::kFlagRandomizable;
        definition.kind = NuPluginParameterDefinition::kKindFloat;
        definition.name = made[i].name != nullptr ? NuString(made[i].name) : group;
        definition.order = made[i].order;
        definition.minimum = 0.0;
        definition.maximum = 1.0;
        definition.defaultValue = made[i].defaultValue;
        NuMultiParameterHostParameter* parameter =
            new NuMultiParameterHostParameter(*this, made[i].kind, made[i].row, made[i].field);
        // Points into definitions_, so that array must stay in place for as long as the parameter
        // is used.
        parameter->definition = &definition;
        parameter->parameterName = definition.name;
        parameter->fullName = definition.GetFullName();
        parameter->owner = &plugin_;
        parameter->order = made[i].order;
        // The value stands alone ("MultiParameter 1"), the others in its group.
        if (i > 0)
            parameter->identifierPrefix = group;
        try {
            plugin_.AddAutomationAdapter(parameter);
        } catch (...) {
            // The plug-in's list did not take the parameter, so it still belongs to this method.
            delete parameter;
            throw;
        }
        // Recorded only after the list has accepted the parameter, so neither pointer can refer to
        // a deleted object.
        definition.customAdapter = parameter;
        fieldParameters_[i] = parameter;
    }
    hostParameter_ = fieldParameters_[0];
}

// --- Smart learn

namespace {

constexpr double kLearnTolerance = 1e-20;

void MarkUntouched(NuMultiParameterEntry& entry, bool placeholder) noexcept {
    // -1 lies outside the value range and means that nothing has been recorded yet; the code below
    // tests for it with < -0.5.
    entry.learnedMinimum = -1.0;
    entry.learnedMaximum = -1.0;
    entry.keptForLearning = placeholder;
}

bool StaysAfterLearning(const NuMultiParameterEntry& entry) noexcept {
    // A placeholder survives only if its parameter really moved. Untouched, both marks are -1 and
    // it goes.
    if (entry.keptForLearning)
        return entry.learnedMaximum - kLearnTolerance > entry.learnedMinimum;
    // Other entries stay when they were not touched at all, when they moved, or when value and
    // maxValue already differ. An entry that saw one steady value and spans no range is dropped.
    return entry.learnedMinimum < -0.5 || entry.learnedMinimum < entry.learnedMaximum - kLearnTolerance ||
           std::fabs(entry.value - entry.maxValue) >= kTiny;
}

}  // namespace

void NuMultiParameter::StartLearn(bool clear) {
    CloseEditor();
    {
        NuMultiParameterLockGuard guard;
        // Set under the lock, together with the marks, so a recording thread that gets the lock
        // finds the entries already prepared.
        learning_.store(true, kRelaxed);
        if (clear) {
            entries_.resize(1);
            // The list cannot be empty, so the first entry remains as a placeholder until
            // FinishLearn decides about it.
            MarkUntouched(*entries_.front(), true);
        } else {
            for (std::unique_ptr<NuMultiParameterEntry>& entry : entries_)
                MarkUntouched(*entry, false);
        }
    }
    // Called once the lock has been released, as in FinishLearn.
    OnLearningChanged();
}

void NuMultiParameter::RecordLearnedParameter(uint32_t index, double value) {
    if (!learning_.load(kRelaxed))
        return;
    // The processing thread never waits for the user interface: a change
    // that meets the lock held is dropped, the next move is recorded.
    NuMultiParameterLockScope lock(!ParameterSpecialMainBase::IsProcessingThread());
    // Learning is tested again because FinishLearn may have ended it between the first test and
    // getting the lock.
    if (!lock.IsHeld() || !learning_.load(kRelaxed))
        return;
    NuMultiParameterEntry* entry = nullptr;
    for (std::unique_ptr<NuMultiParameterEntry>& candidate : entries_)
        if (candidate->parameterIndex == static_cast<int32_t>(index)) {
            entry = candidate.get();
            break;
        }
    if (entry == nullptr) {
        // With a full list, parameters already in it go on being recorded and new ones are
        // ignored.
        if (GetEntryCount() >= kMaxEntries)
            return;
        std::unique_ptr<NuMultiParameterEntry> added(new NuMultiParameterEntry());
        added->parameterIndex = static_cast<int32_t>(index);
        added->parameterName = plugin_.GetParameterID(static_cast<int32_t>(index));
        MarkUntouched(*added, false);
        entry = added.get();
        entries_.push_back(std::move(added));
    }
    // The first value only marks the starting point; an existing entry keeps its range until a
    // different value arrives.
    if (entry->learnedMinimum < -0.5) {
        entry->learnedMinimum = entry->learnedMaximum = value;
        return;
    }
    if (std::fabs(value - entry->learnedMinimum) <= kTiny && std::fabs(value - entry->learnedMaximum) <= kTiny)
        return;
    // Widens the span to take in the new value: 0.4, then 0.7, then 0.2 gives a minimum of 0.2, a
    // maximum of 0.7 and a range of 0.5.
    entry->learnedMinimum = std::fmin(entry->learnedMinimum, value);
    entry->learnedMaximum = std::fmax(entry->learnedMaximum, value);
    entry->value = entry->learnedMinimum;
    entry->maxValue = entry->learnedMaximum;
    entry->range = entry->learnedMaximum - entry->learnedMinimum;
    entry->rangeMode = kRangeInterval;
}

void NuMultiParameter::FinishLearn() {
    {
        NuMultiParameterLockGuard guard;
        learning_.store(false, kRelaxed);
        size_t i = 0;
        while (i < entries_.size()) {
            NuMultiParameterEntry& entry = *entries_[i];
            // An entry that stays is also switched on, even if it was off before learning began.
            if (StaysAfterLearning(entry)) {
                entry.enabled = true;
                ++i;
            } else if (i > 0) {
                // The index does not move, because the next entry now stands in this place.
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (entries_.size() > 1) {
                // The first entry object stays: it takes the second's content.
                entry.AssignAll(*entries_[1]);
                // The first object now holds the second's settings and is tested again in the next
                // pass.
                entries_.erase(entries_.begin() + 1);
            } else {
                // Nothing was learned and this is the last entry, so it is kept but disabled, and
                // IsUsed reports false.
                entry.enabled = false;
                ++i;
            }
        }
    }
    OnLearningChanged();
}
