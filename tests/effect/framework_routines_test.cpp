/*
 * Checks two routines by their visible results: destructor runs and array sizes for one, the modal
 * index and its prepare count for the other.
 */
#include <gtest/gtest.h>

#include "core/pointer_array.h"
#include "core/string.h"
#include "ui/window/windows.h"

// The small framework routines the effect layer relies on.

namespace {

struct Counted {
    explicit Counted(int* counter) : count(counter) {}
    ~Counted() { ++*count; }
    int* count;
};

}  // namespace

TEST(FrameworkRoutines, FreeAllDeletesEveryElementAndEmptiesTheArray) {
    int deleted = 0;
    NuPointerArray<Counted> array;
    array.FreeAll();   // empty: nothing to free
    EXPECT_EQ(array.GetCapacity(), 0);
    for (int i = 0; i < 5; ++i)
        array.Append(new Counted(&deleted));
    // A null entry is appended too but runs no destructor, so six appends still give five
    // deletions.
    array.Append(nullptr);
    array.FreeAll();
    EXPECT_EQ(deleted, 5);
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(FrameworkRoutines, ClearModalWindowDropsTheMarkAndPreparesTheWindowAgain) {
    NuWindows windows(nullptr);
    EXPECT_EQ(windows.GetModalWindow(), -1);
    windows.SetModalWindow(3);
    windows.ClearModalWindow();
    EXPECT_EQ(windows.GetModalWindow(), -1);
    // Read before the second clear; after that one only the mark is checked, not this count.
    EXPECT_EQ(windows.GetModalPrepareCount(), 1);
    // Clearing twice is harmless.
    windows.ClearModalWindow();
    EXPECT_EQ(windows.GetModalWindow(), -1);
}
