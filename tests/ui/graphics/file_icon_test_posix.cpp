#include <gtest/gtest.h>

#include "tests/core/scratch_folder.h"
#include "ui/graphics/bitmap.h"

namespace {

// Without a shell nothing gives icons: the bitmap keeps its image.
TEST(FileIconWithoutShell, TheBitmapKeepsItsImage) {
    NuScratchFolder folder;
    for (const NuString& path : {folder.GetPath(), folder / "missing.txt", NuString()}) {
        NuBitmap icon;
        icon.Create(NuSize{2, 3}, false);
        icon.Fill(NuColor{1, 2, 3, 4});
        NuBitmap::LoadSystemFileIcon(path, icon, 16);
        ASSERT_EQ(icon.GetWidth(), 2);
        ASSERT_EQ(icon.GetHeight(), 3);
        EXPECT_EQ(icon.GetRow(2)[1], 0x04030201u);
    }
}

}  // namespace
