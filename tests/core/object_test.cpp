/*
 * Checks that deleting through a base pointer runs the derived destructor.
 */
#include "core/object.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Counted : NuObject {
    explicit Counted(int& n) : count(n) {}
    ~Counted() override { ++count; }
    // A reference, because the tally is read after the object is gone.
    int& count;
};
}  // namespace

TEST(NuObject, DeletesThroughTheBase) {
    int n = 0;
    std::unique_ptr<NuObject> p(new Counted(n));
    p.reset();
    EXPECT_EQ(n, 1);
    NuNoOperation(1, "two", 3.0);
    EXPECT_EQ(NuReturnZero(p.get()), 0);
}
