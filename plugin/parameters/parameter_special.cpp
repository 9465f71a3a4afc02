#include "plugin/parameters/parameter_special.h"

#include "core/lock.h"
#include "plugin/parameters/join_with_dash.h"

namespace {

thread_local bool tProcessingThread = false;

}  // namespace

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

void ParameterSpecialMainBase::SetValue(uint32_t index, double value, bool silent) {
    (void)silent;
    NuSynchronizer* mutex = GetMutex();
    if (mutex != nullptr && IsProcessingThread()) {
        // The audio thread never waits for a user-interface thread that
        // holds the mutex: the value waits for the next block instead.
        if (mutex->Lock(0) != 0) {
            if (index < pendingFlags_.size()) {
                pendingValues_[index] = value;
                pendingFlags_[index] = 1;
                pending_.store(true, std::memory_order_release);
                if (owner != nullptr)
                    owner->NoteSpecialValuesPending();
            }
            return;
        }
        try {
            ApplyPendingValues();
            WriteValue(index, value);
            if (!IsQuietParameter(index))
                NotifyChanged();
        } catch (...) {
            mutex->Unlock();
            throw;
        }
        mutex->Unlock();
        return;
    }
    if (IsQuietParameter(index)) {
        NuLocker hold(mutex, kNuWaitForever);
        WriteValue(index, value);
        return;
    }
    WriteLocked([&] { WriteValue(index, value); });
}

void ParameterSpecialMainBase::ApplyPendingValues() {
    if (!pending_.exchange(false, std::memory_order_acq_rel))
        return;
    for (size_t i = 0; i < pendingFlags_.size(); ++i) {
        if (pendingFlags_[i] == 0)
            continue;
        pendingFlags_[i] = 0;
        WriteValue(static_cast<uint32_t>(i), pendingValues_[i]);
        if (!IsQuietParameter(static_cast<uint32_t>(i)))
            NotifyChanged();
    }
}

NuString ParameterSpecialMainBase::GetName() { return NuJoinWithDash(NuJoinWithDash(name, entryName), groupName); }

void ParameterSpecialMainBase::NotifyChanged() {
    if (plugin != nullptr)
        plugin->OnParameterChanged(-1);
    if (owner != nullptr && HasEditor())
        owner->NeedUpdateEditor(this);
}

void ParameterSpecialMainBase::ConnectEvents() {
    NuSpecialParameterEditor* editor = GetEditorInterface();
    if (editor == nullptr)
        return;
    editor->DisconnectChanges(this);
    NuGlobalLocker global;
    editor->ConnectChanges(this);
}

void ParameterSpecialMainBase::UpdateEditor() {
    NuSpecialParameterEditor* editor = GetEditorInterface();
    if (editor == nullptr)
        return;
    editor->Actualize();
    const int32_t part = GetEditorPart();
    if (part >= 0 && editor->HasPart(part))
        editor->LayoutPart(part);
}

void ParameterSpecialMainBase::OnEditorChange(int32_t event, int32_t index) {
    (void)event;
    (void)index;
}
