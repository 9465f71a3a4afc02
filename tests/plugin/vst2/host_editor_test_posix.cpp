#include <gtest/gtest.h>

#include "plugin/host_editor.h"

// Natively the window system is headless: the libraries offer hosts no
// editor unless a test allows its headless one.
TEST(HostEditor, TheNativeBuildOffersNoneOfItsOwn) {
    NuHostEditor::AllowHeadless(false);
    EXPECT_FALSE(NuHostEditor::IsOffered());
    NuHostEditor::AllowHeadless(true);
    EXPECT_TRUE(NuHostEditor::IsOffered());
}
