/*
 * Writes a small RGBA image to memory with libpng, reads it back and compares it, then does the
 * same with half the stream to see the error path. The write and read callbacks reach their
 * buffers through libpng's io pointer, and the error callback reaches a PngError through the error
 * pointer. encodeRgba and decode work on plain pointers and structs, while encodePattern and
 * decodeImage own the vectors and strings around them.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct PngSink {
  std::vector<unsigned char> bytes;
};

struct PngSource {
  const unsigned char* data;
  size_t size;
  // Offset of the next unread byte; it stays at or below size, which the check in readBytes relies
  // on.
  size_t pos;
};

struct PngImage {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  std::vector<unsigned char> pixels;
};

// libpng reports errors by longjmp: the error text goes to a plain buffer and the
// functions it may jump out of hold no objects with destructors.
struct PngError {
  char text[256];
};

// Must not return to libpng: it saves the text, cut to 255 characters if need be, then jumps to
// the setjmp of the function that is encoding or decoding.
void onError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, size_t count) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + count);
}

void flushBytes(png_structp) {}

void readBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Subtracting from size cannot wrap because pos never passes it, whereas pos + count could
  // overflow for a huge count.
  if (count > source->size - source->pos) png_error(png, "read past the end of the buffer");
  std::memcpy(out, source->data + source->pos, count);
  source->pos += count;
}

bool encodeRgba(const unsigned char* rgba, png_uint_32 width, png_uint_32 height, PngSink* sink,
                PngError* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Both failures share one cleanup: a null info skips setjmp, and a later libpng error comes back
  // here with a nonzero result. The jump target has to be set before any call that can report an
  // error.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, writeBytes, flushBytes);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The cast widens y first, so the row offset is computed in size_t and not in 32 bits.
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rgba + size_t(y) * width * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reads the header, then the rows into pixels (capacity bytes at most).
bool decode(PngSource* source, png_uint_32* width, png_uint_32* height, int* bitDepth,
            int* colorType, unsigned char* pixels, size_t capacity, PngError* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, source, readBytes);
  png_read_info(png, info);
  png_get_IHDR(png, info, width, height, bitDepth, colorType, nullptr, nullptr, nullptr);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // Checked before a row is written: a 5 x 3 RGBA image needs 20 * 3 = 60 bytes. A larger image
  // than the buffer takes the same jump as a damaged stream.
  if (rowBytes * *height > capacity) png_error(png, "image larger than the buffer");
  for (png_uint_32 y = 0; y < *height; ++y) png_read_row(png, pixels + y * rowBytes, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool decodeImage(const std::vector<unsigned char>& bytes, PngImage& image, std::string& message) {
  PngSource source{bytes.data(), bytes.size(), 0};
  PngError error{};
  // decode cannot grow a vector, so the buffer gets its full 4096 bytes beforehand and is cut down
  // after success.
  image.pixels.assign(4096, 0);
  const bool ok = decode(&source, &image.width, &image.height, &image.bitDepth, &image.colorType,
                         image.pixels.data(), image.pixels.size(), &error);
  // error starts zeroed, so the message is empty when no error was reported.
  message = error.text;
  // Four bytes a pixel, which fits the 8-bit RGBA images that encodePattern makes.
  if (ok) image.pixels.resize(size_t(image.width) * image.height * 4);
  return ok;
}

// Gives the four channels different formulas, so swapped channels, rows or columns show up. The
// pixel at x = 4, y = 2 is 200, 160, 187, 175.
std::vector<unsigned char> testPattern(png_uint_32 width, png_uint_32 height) {
  std::vector<unsigned char> rgba;
  for (png_uint_32 y = 0; y < height; ++y) {
    for (png_uint_32 x = 0; x < width; ++x) {
      rgba.push_back(static_cast<unsigned char>(x * 50));
      rgba.push_back(static_cast<unsigned char>(y * 80));
      rgba.push_back(static_cast<unsigned char>((x + y) * 30 + 7));
      rgba.push_back(static_cast<unsigned char>(255 - x * y * 10));
    }
  }
  return rgba;
}

std::vector<unsigned char> encodePattern(png_uint_32 width, png_uint_32 height) {
  const std::vector<unsigned char> rgba = testPattern(width, height);
  PngSink sink;
  PngError error{};
  EXPECT_TRUE(encodeRgba(rgba.data(), width, height, &sink, &error)) << error.text;
  return sink.bytes;
}

}  // namespace

TEST(DepsPng, WritesAndReadsBackInMemory) {
  const png_uint_32 width = 5, height = 3;
  const std::vector<unsigned char> bytes = encodePattern(width, height);
  ASSERT_GE(bytes.size(), 8u);
  // A zero result means that the eight bytes match the PNG signature.
  EXPECT_EQ(png_sig_cmp(bytes.data(), 0, 8), 0);

  PngImage image;
  std::string message;
  ASSERT_TRUE(decodeImage(bytes, image, message)) << message;
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.bitDepth, 8);
  EXPECT_EQ(image.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(image.pixels, testPattern(width, height));
}

TEST(DepsPng, TruncatedStreamFailsThroughTheErrorHandler) {
  std::vector<unsigned char> bytes = encodePattern(5, 3);
  bytes.resize(bytes.size() / 2);
  PngImage image;
  std::string message;
  EXPECT_FALSE(decodeImage(bytes, image, message));
  // This text comes from readBytes, so seeing it here proves that the message passed through
  // png_error and onError before decode returned false.
  EXPECT_EQ(message, "read past the end of the buffer");
}
