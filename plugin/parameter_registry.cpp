/*
 * Numbers the parameters of all automation adapters in one sequence, maps an index back to its
 * adapter, and queues adapters whose editors need a refresh. UpdateParameterIndices must run after
 * the adapter list changes, because FindAutomationAdapter relies on the firstIndex values it
 * assigns. NeedUpdateEditor fills updateList_ under updateListMutex_ and OnAutomationUpdateRequest
 * empties it; wholeUpdatePending_ stands in for the list when the processing thread cannot queue
 * without waiting or allocating.
 */
#include "core/exception.h"
#include "core/lock.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/join_with_dash.h"
#include "plugin/parameters/parameter_special.h"


// The callers hold lookupLock_. With built false again, the next lookup fills the table anew.
void NuAudioPlugin::ParameterLookupTable::Clear() noexcept {
    for (NuArray<ParameterLookupEntry>& bucket : buckets)
        bucket.Free();
    count = 0;
    built.store(false, std::memory_order_release);
}

// The adapter has no valid place in the numbering until UpdateParameterIndices runs.
void NuAudioPlugin::AddAutomationAdapter(AutomationAdapter* adapter) {
    automationAdapters_.Append(adapter);
}

// Lays the adapters end to end: counts of 3, 1 and 5 give firstIndex 0, 3 and 4 and a total of 9.
// Temporary adapters are numbered too but left out of the visible count.
void NuAudioPlugin::UpdateParameterIndices() {
    const int32_t n = automationAdapters_.GetCount();
    if (sortBeforeNumbering_ && n > 1) {
        // Cocktail sort: stable, so equal keys keep their creation order.
        bool moved = true;
        while (moved) {
            moved = false;
            // The forward pass carries the largest order to the end, the backward pass the
            // smallest to the front: 2, 3, 1 becomes 2, 1, 3 and then 1, 2, 3.
            for (int32_t i = 1; i < n; ++i) {
                if (automationAdapters_[i - 1]->order > automationAdapters_[i]->order) {
                    std::swap(automationAdapters_[i - 1], automationAdapters_[i]);
                    moved = true;
                }
            }
            if (!moved)
                break;
            moved = false;
            for (int32_t i = n - 1; i >= 1; --i) {
                if (automationAdapters_[i - 1]->order > automationAdapters_[i]->order) {
                    std::swap(automationAdapters_[i - 1], automationAdapters_[i]);
                    moved = true;
                }
            }
        }
    }

    uint32_t total = 0;
    uint32_t visible = 0;
    bool anyInterpolated = false;
    for (AutomationAdapter* adapter : automationAdapters_) {
        for (uint32_t local = 0; local < adapter->count; ++local)
            if (adapter->IsInterpolated(local))
                anyInterpolated = true;
        adapter->firstIndex = total;
        total += adapter->count;
        if (!adapter->temporary)
            visible += adapter->count;
    }
    totalParameterCount_ = static_cast<int32_t>(total);
    visibleParameterCount_ = static_cast<int32_t>(visible);
    ReserveUpdateList();
    // Goes up here and when temporary adapters are destroyed, so an index kept along with an older
    // value can be recognised as outdated.
    parameterNumbering_.fetch_add(1, std::memory_order_acq_rel);
    interpolationTable_.Free();
    interpolatedIndices_.Free();
    if (!anyInterpolated)
        return;

    // Makes one record per parameter, interpolated or not, in numbering order, so a record's
    // position equals its parameter index. Both tables stay empty when nothing is interpolated.
    for (int32_t a = 0; a < n; ++a) {
        AutomationAdapter* adapter = automationAdapters_[a];
        for (uint32_t local = 0; local < adapter->count; ++local) {
            InterpolationRecord record;
            record.adapterIndex = a;
            record.localIndex = static_cast<int32_t>(local);
            record.interpolated = adapter->IsInterpolated(local);
            if (record.interpolated) {
                // The record is appended below, so the count at this point is the position it will
                // get.
                interpolatedIndices_.Append(interpolationTable_.GetCount());
                record.previous = adapter->GetValue(local);
            }
            interpolationTable_.Append(record);
        }
    }
}

// Finds the last adapter whose firstIndex does not exceed the index. With firstIndex 0, 3, 4 and
// 9, index 6 moves lo to 1 and then 2, which gives adapter 2 and local 2. On null, local is left
// untouched.
NuAudioPlugin::AutomationAdapter* NuAudioPlugin::FindAutomationAdapter(int32_t index, uint32_t& local) const noexcept {
    const int32_t n = automationAdapters_.GetCount();
    if (n == 0 || index < 0 || index >= totalParameterCount_)
        return nullptr;
    const uint32_t i = static_cast<uint32_t>(index);
    int32_t answer;
    if (n == 1 || i <= automationAdapters_[0]->firstIndex) {
        answer = 0;
    } else if (i >= automationAdapters_[n - 1]->firstIndex) {
        answer = n - 1;
    } else {
        // The index lies strictly between the firstIndex of lo and that of hi throughout, and mid
        // falls strictly between them, so each round narrows the range.
        int32_t lo = 0;
        int32_t hi = n - 1;
        int32_t size = n;
        for (;;) {
            if (lo == hi - 1) {
                answer = lo;
                break;
            }
            int32_t half = size / 2;
            if (half == 0) {
                answer = lo;
                break;
            }
            if (size % 2 == 0)
                --half;
            const int32_t mid = lo + half;
            const uint32_t first = automationAdapters_[mid]->firstIndex;
            if (first == i) {
                answer = mid;
                break;
            }
            if (first > i)
                hi = mid;
            else
                lo = mid;
            size = hi - lo + 1;
        }
    }
    AutomationAdapter* adapter = automationAdapters_[answer];
    // Rejects an index in a gap: after temporary adapters are removed, the others keep their old
    // firstIndex until the next numbering.
    if (i < adapter->firstIndex || i - adapter->firstIndex >= adapter->count)
        return nullptr;
    local = i - adapter->firstIndex;
    return adapter;
}

NuString NuAudioPlugin::ComposeParameterID(int32_t index) {
    return NuGuardBoundary("NuAudioPlugin::GetParameterID", NuString(), [&]() -> NuString {
        uint32_t local = 0;
        AutomationAdapter* adapter = FindAutomationAdapter(index, local);
        if (adapter == nullptr)
            return NuString();
        // Empty parts drop out with their dash: prefix "Band 1", name "Gain" and an empty
        // parameter name give "Band 1 - Gain".
        return NuJoinWithDash(NuJoinWithDash(adapter->identifierPrefix, adapter->GetName()),
                              adapter->GetParameterName(local));
    });
}

// Pointers leave the pending list and the lookup tables are cleared before any adapter is deleted,
// so neither refers to a dead one. The parameter counts stay as they were until
// UpdateParameterIndices runs.
void NuAudioPlugin::DestroyTemporaryAutomationAdapters() {
    NuGuardBoundary("NuAudioPlugin::DestroyTemporaryAutomationAdapters", [&]() {
        // The update-request handler stays connected; only entries naming
        // an adapter about to be deleted leave the pending list.
        {
            NuLocker hold(&updateListMutex_, -1);
            // Runs backwards so that erasing an entry does not shift those still to be checked.
            for (size_t i = updateList_.size(); i-- > 0;)
                if (updateList_[i] != nullptr && updateList_[i]->temporary)
                    updateList_.erase(updateList_.begin() + static_cast<std::ptrdiff_t>(i));
            updateListCount_.store(static_cast<int32_t>(updateList_.size()), std::memory_order_release);
        }
        {
            NuLocker hold(&lookupLock_, -1);
            exactLookup_.Clear();
            simplifiedLookup_.Clear();
        }
        parameterNumbering_.fetch_add(1, std::memory_order_acq_rel);
        for (int32_t i = automationAdapters_.GetCount() - 1; i >= 0; --i) {
            AutomationAdapter* adapter = automationAdapters_[i];
            if (adapter == nullptr || !adapter->temporary)
                continue;
            // Leaves the list whether owned or not; only an owned adapter is deleted as well.
            automationAdapters_.RemoveAt(i);
            if (adapter->owned)
                delete adapter;
        }
    });
}

void NuAudioPlugin::NeedUpdateEditor(AutomationAdapter* adapter) noexcept {
    NuGuardBoundary("NuAudioPlugin::NeedUpdateEditor", [&]() {
        const bool processing = ParameterSpecialMainBase::IsProcessingThread();
        // The processing thread tries the mutex without waiting, since blocking there would hold
        // up the audio; other threads wait for it.
        if (updateListMutex_.Lock(processing ? 0 : -1) != 0) {
            if (!processing)
                throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
            // The request is not lost: the next OnAutomationUpdateRequest refreshes every adapter
            // instead of this one alone.
            wholeUpdatePending_.store(true, std::memory_order_release);
            return;
        }
        // Unlocks on every way out, including the early returns below.
        struct Release {
            NuMutex& mutex;
            ~Release() { mutex.Unlock(); }
        } release{updateListMutex_};
        // An adapter is queued once however often it changes, which also keeps the list within one
        // slot per adapter.
        for (AutomationAdapter* queued : updateList_)
            if (queued == adapter)
                return;
        // Growing the list would allocate on the processing thread.
        if (processing && updateList_.size() >= updateList_.capacity()) {
            wholeUpdatePending_.store(true, std::memory_order_release);
            return;
        }
        updateList_.push_back(adapter);
        updateListCount_.store(static_cast<int32_t>(updateList_.size()), std::memory_order_release);
    });
}

void NuAudioPlugin::ReserveUpdateList() {
    // One slot an adapter, made with the parameters: a host's change queues
    // its adapter without allocating, on whatever thread it comes.
    const size_t room = static_cast<size_t>(automationAdapters_.GetCount());
    // OnAutomationUpdateRequest calls this while already holding the mutex, so the code relies on
    // its owner being able to lock it again.
    NuLocker hold(&updateListMutex_, -1);
    if (updateList_.capacity() < room)
        updateList_.reserve(room);
}

// Looks at the list alone; a request recorded only in wholeUpdatePending_ does not show here.
bool NuAudioPlugin::IsUpdatePending(const AutomationAdapter* adapter) {
    NuLocker hold(&updateListMutex_, -1);
    for (AutomationAdapter* queued : updateList_)
        if (queued == adapter)
            return true;
    return false;
}

void NuAudioPlugin::OnAutomationUpdateRequest() noexcept {
    NuGuardBoundary("NuAudioPlugin::OnAutomationUpdateRequest", [&]() {
        // The entries are copied under the lock and the editors updated after it is released, so a
        // slow editor does not keep NeedUpdateEditor out, and new requests go to updateList_
        // rather than the list being walked.
        NuArray<AutomationAdapter*> pending;
        bool whole = false;
        {
            NuLocker hold(&updateListMutex_, -1);
            for (AutomationAdapter* adapter : updateList_)
                pending.Append(adapter);
            updateList_.clear();
            // Adapters added since the numbering get their room here.
            ReserveUpdateList();
            updateListCount_.store(0, std::memory_order_release);
            // Reads and resets the flag in one step, so a request set afterwards waits for the
            // next run.
            whole = wholeUpdatePending_.exchange(false, std::memory_order_acq_rel);
        }
        if (whole) {
            // The full list already contains the queued adapters; keeping both would update them
            // twice.
            pending.Free();
            for (AutomationAdapter* adapter : automationAdapters_)
                pending.Append(adapter);
        }
        for (AutomationAdapter* adapter : pending)
            if (adapter != nullptr)
                adapter->UpdateEditor();
    });
}
