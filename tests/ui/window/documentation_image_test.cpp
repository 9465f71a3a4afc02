/*
 * Checks how a control's part of a window picture is saved as a PNG file under a free name, and
 * how a file is appended to a stream in blocks. The picture tests fill the window picture with a
 * pattern that encodes each pixel's position, so a saved corner reveals the offset it was cut
 * from. Each test works in its own scratch folder, because the chosen names depend on which files
 * already exist there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "tests/core/scratch_folder.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"

namespace {

// A window picture whose pixel (x, y) holds x and y in its blue and green.
void WindowImage(NuBitmap& image, int32_t w, int32_t h) {
    image.Create(NuSize{w, h}, false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const NuColor c{uint8_t(x), uint8_t(y), 7, 255};
            // A row holds 32-bit pixels, so adding x steps whole pixels and the copy fills exactly
            // one of them.
            std::memcpy(image.GetRow(y) + x, &c, 4);
        }
}

std::string S(const NuString& s) { return NuToStdString(s); }

}  // namespace

TEST(DocumentationImageTest, NamesAreFreeNumberedIdentifierPaths) {
    NuScratchFolder scratch;
    NuControl a(nullptr, NuString("A"));
    NuControl b(&a, NuString("B"));
    NuControl c(&b, NuString("C"));
    b.SetPosition(3, 4);
    c.SetPosition(5, 6);
    c.SetSize(10, 7);
    NuString path;
    c.GetIDPath(path, 56);
    EXPECT_EQ(S(path), "A_B_C");
    NuBitmap image;
    WindowImage(image, 40, 30);
    const NuString folder = scratch.GetPath();
    // The file name joins the identifiers without the underscores of the path. A taken name gets a
    // number starting at 0, so the second file is ABC0.
    EXPECT_EQ(S(c.SaveDocumentationImage(image, folder)), "ABC.png");
    EXPECT_EQ(S(c.SaveDocumentationImage(image, folder)), "ABC0.png");
    EXPECT_EQ(S(c.SaveDocumentationImage(image, folder)), "ABC1.png");

    // The control's area of the window picture.
    NuStdFileStream file;
    file.Open(NuFile::CombinePath(folder, NuString("ABC.png")), NuStdFileStream::kRead);
    NuBitmap saved;
    saved.LoadPNG(file);
    ASSERT_EQ(saved.GetWidth(), 10);
    ASSERT_EQ(saved.GetHeight(), 7);
    NuColor corner;
    std::memcpy(&corner, saved.GetRow(0), 4);
    // The offsets of B and C add up: 3 + 5 = 8 across and 4 + 6 = 10 down.
    EXPECT_EQ(corner.blue, 8);
    EXPECT_EQ(corner.green, 10);

    // An empty window picture writes nothing.
    NuBitmap empty;
    EXPECT_TRUE(c.SaveDocumentationImage(empty, folder).IsEmpty());
}

TEST(DocumentationImageTest, LongFoldersCutTheBaseAndLongIdentifiersAreCut) {
    NuScratchFolder scratch;
    const std::string id(70, 'x');
    NuControl a(nullptr, NuString::FromNarrow(id.c_str()));
    NuControl b(&a, NuString("Second"));
    b.SetSize(2, 2);
    NuString path;
    b.GetIDPath(path, 56);
    // The limit of 56 applies to a single identifier, not to the path, which is 63 characters long
    // here.
    EXPECT_EQ(S(path), std::string(56, 'x') + "_Second");
    NuBitmap image;
    WindowImage(image, 4, 4);
    const int32_t base = scratch.GetPath().GetLength();
    for (const int32_t length : {245, 250, 252}) {
        SCOPED_TRACE(length);
        // A folder path of exactly that many characters.
        const NuString folder =
            NuFile::CombinePath(scratch.GetPath(), NuString::FromNarrow(std::string(length - base - 1, 'f').c_str()));
        ASSERT_EQ(folder.GetLength(), length);
        NuFile::CreatePath(folder);
        // At 245 the path comes to 245 + 1 + 9 = 255 characters with five letters kept. At 250 no
        // letter fits, since 250 + 1 + 4 is already 255. At 252 the bare extension is still used.
        const std::string expected = length == 245 ? "xxxxx.png" : ".png";
        EXPECT_EQ(S(b.SaveDocumentationImage(image, folder)), expected);
        EXPECT_TRUE(NuFile::Exists(NuFile::CombinePath(folder, NuString::FromNarrow(expected.c_str()))));
    }
}

TEST(DocumentationImageTest, AppendingFilesInBlocks) {
    NuScratchFolder scratch;
    std::string content(8192, 'a');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = char('a' + i % 26);
    {
        // The inner scope ends this stream before AppendFile opens the same path.
        NuStdFileStream file;
        file.Open(scratch / "intro.txt", NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        file.Write(content.data(), int32_t(content.size()));
    }
    // Counts the blocks written.
    class Counting : public NuMemoryStream {
    public:
        void Write(const void* data, int32_t count) override {
            ++writes;
            NuMemoryStream::Write(data, count);
        }
        int writes = 0;
    };
    Counting out;
    NuStream::AppendFile(scratch / "intro.txt", out);
    // The 8192 bytes arrive in two writes, with no empty write after the last full block.
    EXPECT_EQ(out.writes, 2);
    ASSERT_EQ(out.GetSize(), 8192);
    Counting none;
    // A missing file adds nothing and raises no error, whereas the empty file name below throws.
    NuStream::AppendFile(scratch / "missing.txt", none);
    EXPECT_EQ(none.writes, 0);
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_THROW(NuStream::AppendFile(NuString(), none), NuException);
}
