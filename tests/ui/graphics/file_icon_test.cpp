/*
 * Looks up folder icons in a real scratch folder: the search starts in the folder itself and
 * climbs until it finds a .directoryicon file it can read as an image. The fixture puts one icon
 * at the top of a chain of four folders, and the tests add nearer, broken or unrelated files below
 * it. The icons differ in width, so the width of the result tells which file was used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/file.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "ui/graphics/bitmap.h"

namespace {

void WriteFile(const NuString& path, const std::vector<uint8_t>& bytes) {
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    // An empty vector may have a null data pointer, so nothing is written and the file stays
    // empty.
    if (!bytes.empty())
        stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.Close();
}

// A PNG image of width x 1 pixels of one colour, as bytes.
std::vector<uint8_t> PNGBytes(int32_t width, uint32_t pixel, const NuScratchFolder& folder) {
    NuBitmap image;
    image.Create(NuSize{width, 1}, false);
    for (int32_t x = 0; x < width; ++x)
        image.GetRow(0)[x] = pixel;
    const NuString path = folder / "image.png";
    {
        // The inner block ends the writer before the same path is opened for reading.
        NuStdFileStream stream;
        stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        image.SavePNG(stream);
    }
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead);
    std::vector<uint8_t> bytes(size_t(stream.GetSize()));
    stream.Read(bytes.data(), int32_t(bytes.size()));
    stream.Close();
    NuFile::Delete(path);
    return bytes;
}

class FolderIcon : public ::testing::Test {
protected:
    FolderIcon() {
        NuFile::CreatePath(folder / "top/middle/low/lowest");
        // The folder member is already constructed when this body runs, so the path can be used
        // here.
        WriteFile(folder / "top/.directoryicon", PNGBytes(3, 0xFF0000FFu, folder));
    }
    NuScratchFolder folder;
};

TEST_F(FolderIcon, TheNearestReadableIconAboveAFolderIsItsIcon) {
    NuBitmap icon;
    // The icon keeps its own 3 x 1 size although 16 is asked for.
    NuBitmap::LoadSystemFileIcon(folder / "top/middle/low", icon, 16);
    ASSERT_EQ(icon.GetWidth(), 3);
    ASSERT_EQ(icon.GetHeight(), 1);
    EXPECT_EQ(icon.GetRow(0)[0], 0xFF0000FFu);

    // A nearer one wins; the folder's own is nearest of all.
    WriteFile(folder / "top/middle/.directoryicon", PNGBytes(2, 0xFF00FF00u, folder));
    NuBitmap::LoadSystemFileIcon(folder / "top/middle/low/lowest", icon, 16);
    EXPECT_EQ(icon.GetWidth(), 2);
    WriteFile(folder / "top/middle/low/lowest/.directoryicon", PNGBytes(5, 0xFFFF0000u, folder));
    NuBitmap::LoadSystemFileIcon(folder / "top/middle/low/lowest", icon, 40);
    EXPECT_EQ(icon.GetWidth(), 5);
    EXPECT_EQ(icon.GetRow(0)[4], 0xFFFF0000u);
}

TEST_F(FolderIcon, UnreadableIconsOnTheWayAreSkipped) {
    std::vector<uint8_t> cut = PNGBytes(4, 0xFF123456u, folder);
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"not an image", {'n', 'o', 'p', 'e'}}, Case{"cut short", cut}, Case{"empty", {}}}) {
        SCOPED_TRACE(c.name);
        WriteFile(folder / "top/middle/.directoryicon", c.bytes);
        NuBitmap icon;
        NuBitmap::LoadSystemFileIcon(folder / "top/middle/low", icon, 16);
        ASSERT_EQ(icon.GetWidth(), 3) << "the one two levels up";
        EXPECT_EQ(icon.GetRow(0)[2], 0xFF0000FFu);
        // Removed after each case, the last one included, so that a folder of this name can be
        // created below.
        NuFile::Delete(folder / "top/middle/.directoryicon");
    }
    // A folder of that name cannot be read either.
    NuFile::CreateFolder(folder / "top/middle/.directoryicon");
    NuBitmap icon;
    NuBitmap::LoadSystemFileIcon(folder / "top/middle/low", icon, 16);
    EXPECT_EQ(icon.GetWidth(), 3);
}

TEST_F(FolderIcon, FilesDoNotLookForFolderIcons) {
    WriteFile(folder / "top/middle/file.txt", {'x'});
    NuBitmap icon;
    // Starts at width 7, so a leftover can't be taken for the folder icon's 3. What a file's own
    // icon looks like depends on the system, so the test only rules that width out.
    icon.Create(NuSize{7, 7}, false);
    NuBitmap::LoadSystemFileIcon(folder / "top/middle/file.txt", icon, 16);
    EXPECT_NE(icon.GetWidth(), 3);
}

}  // namespace
