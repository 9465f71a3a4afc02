/*
 * Asks the real shell for the icons of a folder, a drive and a file, and checks the side of each
 * bitmap that comes back. A path that does not exist must leave the bitmap as it was.
 */
#include <gtest/gtest.h>

#include "core/file.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "ui/graphics/bitmap.h"

namespace {

// The shell's icons: small ones below 25 pixels, large ones from there on,
// for folders, drives and files.
TEST(ShellFileIcon, SmallBelow25PixelsLargeFromThere) {
    NuScratchFolder folder;
    {
        // The block destroys the stream before the shell is asked about the file.
        NuStdFileStream stream;
        stream.Open(folder / "notes.txt", NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        stream.Write("x", 1);
    }
    struct Case {
        NuString path;
        int32_t size;
        int32_t side;
    };
    // The side is the shell's own, not the size asked for: 24 still gives 16 pixels, while 25
    // gives 32.
    for (const Case& c : {Case{folder.GetPath(), 16, 16}, Case{folder.GetPath(), 24, 16},
                          Case{folder.GetPath(), 25, 32}, Case{NuString("C:"), 16, 16},
                          Case{folder / "notes.txt", 32, 32}}) {
        SCOPED_TRACE(testing::Message() << "case of size " << c.size << ", side " << c.side);
        NuBitmap icon;
        NuBitmap::LoadSystemFileIcon(c.path, icon, c.size);
        ASSERT_FALSE(icon.IsEmpty());
        EXPECT_EQ(icon.GetWidth(), c.side);
        EXPECT_EQ(icon.GetHeight(), c.side);
        // An icon of the right size could still be fully transparent, so one pixel with alpha must
        // exist.
        bool anyOpaque = false;
        for (int32_t i = 0; i < c.side * c.side; ++i)
            anyOpaque = anyOpaque || (icon.GetPixels()[i] >> 24) != 0;
        EXPECT_TRUE(anyOpaque);
    }
    // No such file: no icon, and the bitmap keeps its image.
    NuBitmap kept;
    kept.Create(NuSize{2, 3}, false);
    kept.Fill(NuColor{1, 2, 3, 4});
    NuBitmap::LoadSystemFileIcon(folder / "missing/nothing.txt", kept, 16);
    ASSERT_EQ(kept.GetWidth(), 2);
    EXPECT_EQ(kept.GetRow(2)[1], 0x04030201u);
}

}  // namespace
