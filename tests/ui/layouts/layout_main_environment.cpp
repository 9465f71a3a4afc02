/*
 * Hands one LayoutEnvironment to GoogleTest, which owns and later deletes it.
 */
#include "tests/ui/layouts/layout_fixtures.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LayoutEnvironment());

}  // namespace
