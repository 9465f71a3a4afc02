/*
 * Exercises the linked FreeType on its own: starting and ending the library, refusing bytes that
 * are no font, and inflating compressed data. The gzip case packs a text with zlib directly and
 * gives it to FT_Gzip_Uncompress together with a hand-made memory record. Its hooks share one
 * counter through the record's user pointer, so a block that is not given back shows at the end.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GZIP_H

#include <algorithm>
#include <cstdlib>
#include <vector>

TEST(DepsFreeType, InitReportsItsVersionAndDone) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  ASSERT_NE(library, nullptr);
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  EXPECT_EQ(major, FREETYPE_MAJOR);
  EXPECT_EQ(minor, FREETYPE_MINOR);
  EXPECT_EQ(FT_Done_FreeType(library), 0);
}

TEST(DepsFreeType, BytesThatAreNoFontAreDeclinedByEveryDriver) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  std::vector<FT_Byte> junk(256);
  // The cast wraps at 256, so the bytes are the same on each run: i = 1 gives 48, and i = 7 gives
  // 270, stored as 14.
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<FT_Byte>(i * 37 + 11);
  FT_Face face = nullptr;
  EXPECT_EQ(FT_New_Memory_Face(library, junk.data(), static_cast<FT_Long>(junk.size()), 0, &face),
            FT_Err_Unknown_File_Format);
  EXPECT_EQ(face, nullptr);
  EXPECT_EQ(FT_Done_FreeType(library), 0);
}

namespace {

// FreeType's allocator hooks, counting the blocks alive.
void* ftAlloc(FT_Memory memory, long size) {
  ++*static_cast<int*>(memory->user);
  return std::malloc(static_cast<size_t>(size));
}

void ftFree(FT_Memory memory, void* block) {
  --*static_cast<int*>(memory->user);
  std::free(block);
}

void* ftRealloc(FT_Memory, long, long newSize, void* block) {
  // A resized block is still one block, so the counter stays as it is.
  return std::realloc(block, static_cast<size_t>(newSize));
}

}  // namespace

TEST(DepsFreeType, GzipSupportInflatesZlibData) {
  std::vector<unsigned char> text(3000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<unsigned char>("glyph "[i % 6]);
  uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
  std::vector<unsigned char> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, text.data(), static_cast<uLong>(text.size()), 9), Z_OK);

  int liveBlocks = 0;
  FT_MemoryRec_ memory{&liveBlocks, ftAlloc, ftFree, ftRealloc};
  std::vector<FT_Byte> out(text.size());
  // Goes in as the room in out and comes back as the number of bytes inflated.
  FT_ULong outSize = out.size();
  ASSERT_EQ(FT_Gzip_Uncompress(&memory, out.data(), &outSize, packed.data(), packedSize), 0);
  EXPECT_EQ(outSize, text.size());
  EXPECT_TRUE(std::equal(text.begin(), text.end(), out.begin()));
  EXPECT_EQ(liveBlocks, 0);
}
