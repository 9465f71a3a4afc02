/*
 * Checks that an allocation failing partway through a restore or a build leaves the object as it
 * was. Each test prepares a known state, then repeats the operation with a failure armed for a
 * growing n until one run finishes without any failure, comparing the state after every run that
 * threw. The same target is reused throughout, so each failed run has to leave a sound starting
 * point for the next.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"
#include "core/exception.h"
#include "envelope_test_support.h"
#include "failing_allocator.h"

namespace {

// The envelope's stored form, as a comparable text.
std::string Snapshot(NuEnvelope& envelope) {
    NuXMLItem item(NuString("E"));
    // The ranges are written only while StoreRanges is nonzero, so it is raised for the call and
    // put back afterwards; otherwise a changed MinX or MaxY could go unseen. The original setting
    // is recorded as the final "R".
    const uint8_t ranges = envelope.StoreRanges;
    envelope.StoreRanges = 1;
    envelope.Serialize(NuStoreContext(true, &item));
    envelope.StoreRanges = ranges;
    std::string text;
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        text += NuToStdString(item.GetAttributes()[i]->name) + "=" + NuToStdString(item.GetAttributes()[i]->value) + ";";
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        NuXMLItem* point = item.GetSubItemAt(i);
        text += "[";
        for (int32_t j = 0; j < point->GetAttributeCount(); ++j)
            text += NuToStdString(point->GetAttributes()[j]->name) + "=" +
                    NuToStdString(point->GetAttributes()[j]->value) + ";";
        text += "]";
    }
    return text + (ranges != 0 ? "R" : "");
}

TEST(EnvelopeFailures, ARestoreThatRunsOutOfMemoryKeepsTheEnvelope) {
    NuXMLItem source;
    ASSERT_TRUE(LoadXml(source,
                        "<E DrawingMode=\"1\" OverrideUnitsY=\"7\" MinX=\"-1\" MaxY=\"3\">"
                        "<Point x=\"0.1\" y=\"0.2\" Type=\"Saw\" c=\"0.4\"/><Point x=\"0.5\" y=\"2\"/>"
                        "<Point x=\"0.25\" fixed=\"1\"/><Point x=\"0.9\" SmoothingType=\"Mode 2\"/></E>"));
    NuEnvelope target;
    target.StoreRanges = 1;
    target.SnapToGridX = 1;
    AddPoints(target, {{0.0, 0.7}, {0.6, 0.1, 9, 0.2}});
    const std::string before = Snapshot(target);

    bool completed = false;
    int failures = 0;
    for (int64_t n = 0; n < 10000 && !completed; ++n) {
        try {
            ScopedAllocationFailure failure(n);
            target.Serialize(NuStoreContext(false, &source));
            // A normal return ends the loop only if no failure was triggered; returning despite
            // one means the error was swallowed.
            completed = !AllocationFailureHappened();
            if (!completed) {
                FAIL() << "a failed allocation went unnoticed at " << n;
            }
        } catch (const std::bad_alloc&) {
            ++failures;
        } catch (const NuException&) {
            ++failures;
        }
        if (!completed) {
            // Leaving the try block has already destroyed the failure object, so Snapshot runs
            // outside its scope.
            ASSERT_EQ(Snapshot(target), before) << "after failing allocation " << n;
        }
    }
    ASSERT_TRUE(completed);
    EXPECT_GT(failures, 0);
    EXPECT_EQ(target.Points.GetCount(), 4);
    EXPECT_EQ(target.DrawingMode, 1);
    // The source has no SnapToGridX, so the 1 set above falls back to 0. MinX is read because the
    // target has StoreRanges set.
    EXPECT_EQ(target.SnapToGridX, 0);
    EXPECT_EQ(target.MinX, -1.0);
}

TEST(EnvelopeFailures, ABuildThatRunsOutOfMemoryKeepsTheComputer) {
    NuEnvelope first;
    AddPoints(first, {{0.0, 0.0}, {1.0, 1.0}});
    NuEnvelope second;
    second.MaxX = 3.0;
    AddPoints(second, {{0.0, 1.0, 0, 0.5}, {1.0, 0.0, 5, 0, 0, 0.5, 0.5, 0}, {2.0, 1.0, 6}, {3.0, 0.0}});
    NuEnvelopeComputer computer;
    computer.Build(first);
    bool completed = false;
    for (int64_t n = 0; n < 1000 && !completed; ++n) {
        try {
            ScopedAllocationFailure failure(n);
            computer.Build(second);
            completed = !AllocationFailureHappened();
        } catch (const std::bad_alloc&) {
            // Three items and the value 0.25 at 0.25 belong to the straight line of the first
            // envelope; the second one builds more than 5 items.
            ASSERT_EQ(computer.GetItemCount(), 3) << n;
            computer.Rewind(-1.0);
            EXPECT_NEAR(computer.GetValue(0.25), 0.25, 1e-12);
        }
    }
    ASSERT_TRUE(completed);
    EXPECT_GT(computer.GetItemCount(), 5);
}

}  // namespace
