/*
 * Checks the host's registry of adapters: how it numbers their parameters, routes an index to its
 * adapter, and gathers editor refreshes. Adapters are added with an order key, and
 * UpdateParameterIndices then sorts them and gives each a run of consecutive indices; until that
 * call, access by index does nothing. A change through the host reaches the adapter with a local
 * index, and the adapter queues itself for OnAutomationUpdateRequest to refresh. Removing
 * temporary adapters has to keep both the numbering and that queue consistent.
 */
#include <gtest/gtest.h>

#include "core/global_objects.h"
#include "parameter_fixture.h"
#include "plugin/parameters/join_with_dash.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/support/allocation_counter.h"

namespace {

struct Registry {
    NuAudioPlugin host;
    // The returned pointer is for inspection; the adapter is handed to the host and no test
    // deletes it. The owner is set so that changes which are not silent reach the update list.
    CountingAdapter* Add(uint32_t count, uint32_t order, const char* name = "") {
        CountingAdapter* adapter = new CountingAdapter(count, order, name);
        adapter->owner = &host;
        host.AddAutomationAdapter(adapter);
        return adapter;
    }
};

TEST(ParameterRegistry, NumbersAdaptersByOrderKey) {
    // Sorted by key the counts are 1, 7 and 3, so the runs start at 0, 1 and 1 + 7 = 8, and the
    // total is 11.
    Registry r;
    CountingAdapter* a = r.Add(3, 2);
    CountingAdapter* b = r.Add(1, 0);
    CountingAdapter* c = r.Add(7, 1);
    r.host.UpdateParameterIndices();
    EXPECT_EQ(b->firstIndex, 0u);
    EXPECT_EQ(c->firstIndex, 1u);
    EXPECT_EQ(a->firstIndex, 8u);
    EXPECT_EQ(r.host.GetTotalParameterCount(), 11);
    EXPECT_EQ(r.host.GetVisibleParameterCount(), 11);
    EXPECT_EQ(r.host.GetAutomationAdapterAt(0), b);
    EXPECT_EQ(r.host.GetAutomationAdapterAt(2), a);

    CountingAdapter* t = r.Add(5, 3);
    // Setting the mark after the adapter was added is early enough, because the counts are taken
    // at the next numbering. The five temporary parameters enter the total, 11 + 5 = 16, but not
    // the visible count.
    t->temporary = true;
    r.host.UpdateParameterIndices();
    EXPECT_EQ(r.host.GetTotalParameterCount(), 16);
    EXPECT_EQ(r.host.GetVisibleParameterCount(), 11);
}

TEST(ParameterRegistry, EqualKeysKeepCreationOrder) {
    Registry r;
    std::vector<CountingAdapter*> made;
    const uint32_t keys[] = {5, 1, 5, 0, 1, 5, 0};
    for (uint32_t key : keys)
        made.push_back(r.Add(1, key));
    r.host.UpdateParameterIndices();
    // Positions in creation order: key 0 was given to 3 and 6, key 1 to 1 and 4, key 5 to 0, 2 and
    // 5. A sort that is not stable could swap entries within a key, and hosts would see parameters
    // change places.
    const int expected[] = {3, 6, 1, 4, 0, 2, 5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r.host.GetAutomationAdapterAt(i), made[expected[i]]) << i;
}

TEST(ParameterRegistry, FindsTheOwnerAtEveryBoundary) {
    Registry r;
    // Many adapters so that the binary search runs.
    std::vector<CountingAdapter*> made;
    // Runs of different lengths, some of length one, put the borders at uneven places: they start
    // at 0, 1, 8, 11, 13, 18, 19, 20 and 24, with 30 parameters in all.
    const uint32_t counts[] = {1, 7, 3, 2, 5, 1, 1, 4, 6};
    for (uint32_t i = 0; i < 9; ++i)
        made.push_back(r.Add(counts[i], i));
    r.host.UpdateParameterIndices();
    const int32_t total = r.host.GetTotalParameterCount();
    for (int32_t index = 0; index < total; ++index) {
        // Larger than any count above, so a lookup that leaves the local index unwritten fails the
        // checks.
        uint32_t local = 99;
        NuAudioPlugin::AutomationAdapter* found = r.host.FindAutomationAdapter(index, local);
        ASSERT_NE(found, nullptr) << index;
        EXPECT_GE(static_cast<uint32_t>(index), found->firstIndex);
        EXPECT_EQ(local, static_cast<uint32_t>(index) - found->firstIndex);
        EXPECT_LT(local, found->count);
    }
    for (CountingAdapter* adapter : made) {
        uint32_t local = 99;
        EXPECT_EQ(r.host.FindAutomationAdapter(static_cast<int32_t>(adapter->firstIndex), local), adapter);
        EXPECT_EQ(local, 0u);
        // One index below a run must give the last parameter of the adapter before it. The first
        // run has no such neighbour.
        if (adapter->firstIndex > 0) {
            NuAudioPlugin::AutomationAdapter* before =
                r.host.FindAutomationAdapter(static_cast<int32_t>(adapter->firstIndex) - 1, local);
            ASSERT_NE(before, nullptr);
            EXPECT_EQ(local, before->count - 1);
        }
    }
    uint32_t local = 0;
    EXPECT_EQ(r.host.FindAutomationAdapter(-1, local), nullptr);
    EXPECT_EQ(r.host.FindAutomationAdapter(total, local), nullptr);
}

TEST(ParameterRegistry, OutsideTheRangeAndBeforeNumberingNothingIsCalled) {
    Registry r;
    CountingAdapter* a = r.Add(3, 0, "A");
    // Not numbered yet: every per-index call is neutral.
    r.host.SetParameter(1, 0.7);
    EXPECT_EQ(r.host.GetParameter(1), 0.0);
    EXPECT_EQ(a->calls, 0);
    r.host.UpdateParameterIndices();
    // One below the range, the first index past it, and the largest 32-bit value, which would
    // overflow if the range check added to it.
    for (int32_t index : {-1, 3, 2147483647}) {
        r.host.SetParameter(index, 0.3);
        r.host.SetParameterIfChanged(index, 0.3);
        EXPECT_EQ(r.host.GetParameter(index), 0.0);
        EXPECT_TRUE(r.host.GetParameterName(index).IsEmpty());
        EXPECT_TRUE(r.host.GetParameterID(index).IsEmpty());
        EXPECT_EQ(r.host.GetParameterType(index), 1);
    }
    EXPECT_EQ(a->calls, 0);
    // With no adapters at all even index 0 is outside the range.
    NuAudioPlugin empty;
    empty.UpdateParameterIndices();
    EXPECT_EQ(empty.GetParameter(0), 0.0);
    EXPECT_TRUE(empty.GetParameterID(0).IsEmpty());
}

TEST(ParameterRegistry, InterpolationTableOnlyWithAnInterpolatedParameter) {
    Registry r;
    r.Add(3, 0);
    CountingAdapter* b = r.Add(2, 1);
    r.host.UpdateParameterIndices();
    EXPECT_EQ(r.host.GetInterpolationTable().GetCount(), 0);
    EXPECT_EQ(r.host.GetInterpolatedIndices().GetCount(), 0);
    // The registry learns of this at the next numbering, so a change of the flag needs another
    // UpdateParameterIndices.
    b->interpolated = true;
    b->values[0] = 0.25;
    r.host.UpdateParameterIndices();
    const NuArray<NuAudioPlugin::InterpolationRecord>& table = r.host.GetInterpolationTable();
    // One interpolated parameter brings a record for every parameter, so the table can be indexed
    // by host index: 0 to 2 belong to the first adapter, 3 and 4 to the second.
    ASSERT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table[3].adapterIndex, 1);
    EXPECT_EQ(table[3].localIndex, 0);
    EXPECT_TRUE(table[3].interpolated);
    // The numbering fills this from the current value, so interpolation starts at 0.25 and not at
    // zero.
    EXPECT_EQ(table[3].previous, 0.25);
    EXPECT_FALSE(table[4].interpolated);
    EXPECT_EQ(table[4].localIndex, 1);
    ASSERT_EQ(r.host.GetInterpolatedIndices().GetCount(), 1);
    EXPECT_EQ(r.host.GetInterpolatedIndices()[0], 3);
}

TEST(ParameterRegistry, SetIfChangedTolerances) {
    Registry r;
    CountingAdapter* a = r.Add(1, 0);
    r.host.UpdateParameterIndices();
    a->values[0] = 0.5;
    // A difference of 1e-8 counts as no change and 2e-7 as one, so the host's tolerance lies
    // between them.
    r.host.SetParameterIfChanged(0, 0.5 + 1e-8);
    EXPECT_EQ(a->values[0], 0.5);
    r.host.SetParameterIfChanged(0, 0.5 + 2e-7);
    EXPECT_EQ(a->values[0], 0.5 + 2e-7);
    EXPECT_FALSE(a->lastSilent);

    a->values[0] = 1e-10;
    a->SetValueIfChanged(0, 1e-10 + 1e-60, true);
    EXPECT_EQ(a->values[0], 1e-10);
    // The adapter's own check is far finer: from 0.0 even 1e-40 is a change and is written.
    a->values[0] = 0.0;
    a->SetValueIfChanged(0, 1e-40, true);
    EXPECT_EQ(a->values[0], 1e-40);
}

TEST(ParameterRegistry, IdentifiersJoinPrefixAdapterAndParameterNames) {
    EXPECT_EQ(NuJoinWithDash(NuString("a"), NuString("b")), NuString("a - b"));
    // An empty part takes its dash with it, so nameless adapters give "P0" and not " - P0".
    EXPECT_EQ(NuJoinWithDash(NuString(), NuString("b")), NuString("b"));
    EXPECT_EQ(NuJoinWithDash(NuString("a"), NuString()), NuString("a"));
    EXPECT_TRUE(NuJoinWithDash(NuString(), NuString()).IsEmpty());
    Registry r;
    r.Add(1, 0, "Adapter");
    r.Add(1, 1, "");
    CountingAdapter* c = r.Add(1, 2, "Named");
    c->identifierPrefix = NuString("Prefix");
    r.host.UpdateParameterIndices();
    EXPECT_EQ(r.host.GetParameterID(0), NuString("Adapter - P0"));
    EXPECT_EQ(r.host.GetParameterID(1), NuString("P0"));
    EXPECT_EQ(r.host.GetParameterID(2), NuString("Prefix - Named - P0"));
    // The plain name leaves out both the prefix and the adapter name.
    EXPECT_EQ(r.host.GetParameterName(2), NuString("P0"));
}

TEST(ParameterRegistry, RandomizeDrawsFromTheSharedSequence) {
    Registry r;
    CountingAdapter* a = r.Add(3, 0);
    // The sequence is shared by the process, so the state has to be set right before the draws
    // that are compared. At amount 1.0 the new value is the draw divided by 32767.
    NuSetRandomState(0);
    a->Randomize(1.0);
    // The first draws from state 0 are 38, 7719 and 21238.
    EXPECT_DOUBLE_EQ(a->values[0], 38.0 / 32767.0);
    EXPECT_DOUBLE_EQ(a->values[1], 7719.0 / 32767.0);
    EXPECT_DOUBLE_EQ(a->values[2], 21238.0 / 32767.0);
    EXPECT_TRUE(a->lastSilent);

    // The outer values sit on the ends of the range, so a step of up to 0.1 would leave 0 to 1
    // without clamping.
    a->values = {0.0, 0.5, 1.0};
    for (int round = 0; round < 200; ++round) {
        const std::vector<double> before = a->values;
        a->Randomize(0.1);
        for (int i = 0; i < 3; ++i) {
            // The small extra allows for rounding in the subtraction.
            EXPECT_LE(std::abs(a->values[i] - before[i]), 0.1 + 1e-12);
            EXPECT_GE(a->values[i], 0.0);
            EXPECT_LE(a->values[i], 1.0);
        }
    }
    CountingAdapter* fixed = r.Add(2, 1);
    fixed->randomizable = false;
    fixed->values = {0.3, 0.4};
    fixed->Randomize(1.0);
    EXPECT_EQ(fixed->values, (std::vector<double>{0.3, 0.4}));
    // A fixed adapter is not even read, let alone written back with the same value.
    EXPECT_EQ(fixed->calls, 0);
}

TEST(ParameterRegistry, UpdateListHoldsEachAdapterOnce) {
    Registry r;
    CountingAdapter* a = r.Add(2, 0);
    CountingAdapter* b = r.Add(1, 1);
    r.host.UpdateParameterIndices();
    for (int i = 0; i < 50; ++i)
        r.host.SetParameter(0, 0.01 * i);
    r.host.SetParameter(2, 0.5);
    EXPECT_EQ(r.host.GetUpdateListCount(), 2);
    r.host.OnAutomationUpdateRequest();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(r.host.GetUpdateListCount(), 0);
    // The first request emptied the list, so this one refreshes nothing.
    r.host.OnAutomationUpdateRequest();
    EXPECT_EQ(a->updates, 1);
}

// Host automation on any thread: the numbering of the parameters makes room
// for every adapter, so queueing never allocates (a VST 2 host sets
// parameters from its audio thread outside the processing call). On the
// processing thread a change that finds no room makes the next request
// refresh every adapter, so no change goes unshown.
TEST(ParameterRegistry, TheProcessingThreadQueuesWithoutAllocatingOrLosingAChange) {
    Registry r;
    CountingAdapter* a = r.Add(2, 0);
    CountingAdapter* b = r.Add(1, 1);
    {
        // Before the numbering the list has no room.
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        NuAllocationCounter counter;
        // Called directly, because a change by index would not reach an adapter before the
        // numbering.
        r.host.NeedUpdateEditor(b);
        EXPECT_EQ(counter.GetCount(), 0);
    }
    // The change did not fit in the list, so the pending whole update stands in for it. It
    // refreshes both adapters, also the one that did not change.
    EXPECT_EQ(r.host.GetUpdateListCount(), 0);
    EXPECT_TRUE(r.host.IsWholeUpdatePending());
    r.host.OnAutomationUpdateRequest();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_FALSE(r.host.IsWholeUpdatePending());

    r.host.UpdateParameterIndices();
    {
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        NuAllocationCounter counter;
        // Index 2 is the second adapter and 0 the first. Both fit in the room made by the
        // numbering, so no whole update is needed.
        r.host.SetParameter(2, 0.25);
        r.host.SetParameter(0, 0.25);
        EXPECT_EQ(counter.GetCount(), 0);
    }
    EXPECT_EQ(r.host.GetUpdateListCount(), 2);
    EXPECT_FALSE(r.host.IsWholeUpdatePending());
    r.host.OnAutomationUpdateRequest();
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(b->updates, 2);

    // Off the processing thread, in a fresh registry: the numbering alone
    // made the room.
    Registry fresh;
    CountingAdapter* c = fresh.Add(1, 0);
    CountingAdapter* d = fresh.Add(1, 1);
    fresh.host.UpdateParameterIndices();
    {
        NuAllocationCounter counter;
        fresh.host.SetParameter(1, 0.5);
        fresh.host.SetParameter(0, 0.5);
        EXPECT_EQ(counter.GetCount(), 0);
    }
    EXPECT_EQ(fresh.host.GetUpdateListCount(), 2);
    fresh.host.OnAutomationUpdateRequest();
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(d->updates, 1);
}

TEST(ParameterRegistry, RebuildOfTemporaryAdaptersKeepsEditorRefreshes) {
    Registry r;
    CountingAdapter* kept = r.Add(1, 0);
    CountingAdapter* temporary = r.Add(2, 1);
    temporary->temporary = true;
    r.host.UpdateParameterIndices();
    // Index 0 is the lasting adapter and 1 the temporary one; both are waiting for a refresh when
    // the temporary one goes.
    r.host.SetParameter(1, 0.5);
    r.host.SetParameter(0, 0.5);
    EXPECT_TRUE(r.host.IsUpdatePending(temporary));
    r.host.DestroyTemporaryAutomationAdapters();
    EXPECT_EQ(r.host.GetAutomationAdapterCount(), 1);
    // The destroyed adapter has to leave the list, or the next request would call into freed
    // memory. The lasting adapter keeps its entry.
    EXPECT_EQ(r.host.GetUpdateListCount(), 1);
    CountingAdapter* fresh = r.Add(3, 1);
    fresh->temporary = true;
    r.host.UpdateParameterIndices();
    EXPECT_EQ(r.host.GetTotalParameterCount(), 4);
    // The new run covers 1 to 3, so this is local index 1 of the new adapter. The request then
    // serves the old entry and the new one together.
    r.host.SetParameter(2, 0.25);
    r.host.OnAutomationUpdateRequest();
    EXPECT_EQ(kept->updates, 1);
    EXPECT_EQ(fresh->updates, 1);
}

}  // namespace
