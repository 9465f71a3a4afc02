#include <gtest/gtest.h>

#include "plugin/host_editor.h"

// The Windows build embeds its editor in the host's window whatever a test
// asks.
TEST(HostEditor, TheWindowsBuildAlwaysOffersIt) {
    NuHostEditor::AllowHeadless(false);
    EXPECT_TRUE(NuHostEditor::IsOffered());
    NuHostEditor::AllowHeadless(true);
    EXPECT_TRUE(NuHostEditor::IsOffered());
}
