/*
 * Brings host values to a special object under the product's mutex and, where there is one, the
 * object's own lock. The processing thread only tries these locks and keeps a value it cannot
 * write, which ApplyPendingValues or the next successful write on that thread stores. Every write
 * ends in the same steps: store, AfterWrite, then notification of plugin and editor, unless the
 * parameter is quiet.
 */
#include "plugin/parameters/parameter_special.h"

#include "core/held_lock.h"
#include "core/lock.h"
#include "plugin/parameters/join_with_dash.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"
#include "ui/window/windows.h"

namespace {

// One flag per thread, so marking the processing thread leaves the others unmarked.
thread_local bool tProcessingThread = false;

}  // namespace

// The old state is remembered so that the end of a nested scope does not unmark the thread too
// early.
ParameterSpecialMainBase::ProcessingThreadScope::ProcessingThreadScope() noexcept : previous_(tProcessingThread) {
    tProcessingThread = true;
}

ParameterSpecialMainBase::ProcessingThreadScope::~ProcessingThreadScope() { tProcessingThread = previous_; }

bool ParameterSpecialMainBase::IsProcessingThread() noexcept { return tProcessingThread; }

ParameterSpecialMainBase::ParameterSpecialMainBase(uint32_t parameterCount)
    : pendingValues_(parameterCount, 0.0), pendingFlags_(parameterCount, 0) {
    count = parameterCount;
}

ParameterSpecialMainBase::~ParameterSpecialMainBase() = default;

NuSynchronizer* ParameterSpecialMainBase::GetMutex() const noexcept {
    return plugin != nullptr ? plugin->GetLockPointer() : nullptr;
}

void ParameterSpecialMainBase::Keep(uint32_t index, double value) {
    if (index >= pendingFlags_.size())
        return;
    pendingValues_[index] = value;
    pendingFlags_[index] = 1;
    // Set after the value and its flag, with release order, so a thread that sees it with acquire
    // order also sees them.
    pending_.store(true, std::memory_order_release);
    if (owner != nullptr)
        owner->NoteSpecialValuesPending();
}

void ParameterSpecialMainBase::WriteOne(uint32_t index, double value) {
    WriteValue(index, value);
    if (IsQuietParameter(index))
        return;
    AfterWrite(index);
    NotifyChanged();
}

void ParameterSpecialMainBase::SetValue(uint32_t index, double value, bool silent) {
    (void)silent;
    NuSynchronizer* mutex = GetMutex();
    if (IsProcessingThread()) {
        // The audio thread never waits for a user-interface thread that
        // holds a lock: the value waits for the next block instead.
        if (mutex != nullptr && mutex->Lock(0) != 0) {
            Keep(index, value);
            return;
        }
        // Lock(0) has already taken the mutex; this object only takes care of the release,
        // including on the early return below.
        NuHeldLock holdMutex(mutex);
        NuSynchronizer* objectLock = GetObjectLock();
        if (objectLock != nullptr && objectLock->Lock(0) != 0) {
            Keep(index, value);
            return;
        }
        NuHeldLock holdObject(objectLock);
        // Older kept values go first so the new one wins: with 0.2 kept and 0.7 arriving for the
        // same index, the object ends at 0.7.
        WritePendingHeld();
        WriteOne(index, value);
        return;
    }
    // Both paths take the mutex before the object lock; reversing the order in one could deadlock.
    NuLocker holdMutex(mutex, kNuWaitForever);
    NuLocker holdObject(GetObjectLock(), kNuWaitForever);
    WriteOne(index, value);
}

void ParameterSpecialMainBase::WritePendingHeld() {
    // Reads and clears the mark in one step, so a call with nothing kept skips the scan.
    if (!pending_.exchange(false, std::memory_order_acq_rel))
        return;
    for (size_t i = 0; i < pendingFlags_.size(); ++i) {
        if (pendingFlags_[i] == 0)
            continue;
        pendingFlags_[i] = 0;
        WriteOne(static_cast<uint32_t>(i), pendingValues_[i]);
    }
}

void ParameterSpecialMainBase::ApplyPendingValues() {
    if (pending_.load(std::memory_order_acquire)) {
        NuSynchronizer* objectLock = GetObjectLock();
        const int32_t wait = IsProcessingThread() ? 0 : kNuWaitForever;
        if (objectLock == nullptr || objectLock->Lock(wait) == 0) {
            NuHeldLock holdObject(objectLock);
            WritePendingHeld();
        } else if (owner != nullptr) {
            // Still busy: the next block tries again.
            owner->NoteSpecialValuesPending();
        }
    }
    // Needed even without kept values, because a direct write on the processing thread may have
    // left its rebuild for this call.
    ApplyObjectChanges();
}

NuString ParameterSpecialMainBase::GetName() { return NuJoinWithDash(NuJoinWithDash(name, entryName), groupName); }

void ParameterSpecialMainBase::NotifyChanged() {
    if (plugin != nullptr)
        plugin->OnParameterChanged(-1);
    if (owner != nullptr && HasEditor())
        owner->NeedUpdateEditor(this);
    AfterNotification();
}

void ParameterSpecialMainBase::ConnectEvents() {
    NuSpecialParameterEditor* editor = GetEditorInterface();
    if (editor == nullptr)
        return;
    // Disconnecting first keeps a repeated call from registering this listener twice.
    editor->DisconnectChanges(this);
    NuGlobalLocker global;
    editor->ConnectChanges(this);
}

void ParameterSpecialMainBase::UpdateEditor() {
    NuSpecialParameterEditor* editor = GetEditorInterface();
    if (editor == nullptr)
        return;
    editor->Actualize();
    // Adapters without a part return a negative number and stop after the refresh above.
    const int32_t part = GetEditorPart();
    if (part >= 0 && editor->HasPart(part))
        editor->LayoutPart(part);
}

void ParameterSpecialMainBase::OnEditorChange(int32_t event, int32_t index) {
    (void)event;
    (void)index;
}

void ParameterSpecialMainBase::InvalidateControl(NuControl* control) {
    if (NuGetWindows() == nullptr || control == nullptr)
        return;
    // Made on first use: most adapters never show a control.
    if (invalidator_ == nullptr)
        invalidator_ = std::make_unique<NuControlInvalidator>(control);
    else
        invalidator_->SetControl(control);
    invalidator_->InvalidateWhole();
}

NuRect ParameterSpecialMainBase::GetPendingRepaint() const noexcept {
    return invalidator_ != nullptr ? invalidator_->GetPendingRect() : NuRect{0, 0, -1, -1};
}
