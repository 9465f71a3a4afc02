#include <png.h>

#include <csetjmp>
#include <optional>

#include "core/exception.h"
#include "io/stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/sys_bitmap.h"

// libpng reports errors by a long jump; nothing with a destructor lives in
// the frames it jumps over. Stream exceptions are caught in the callbacks,
// carried over the jump and thrown again unchanged.
struct NuPNGContext {
    NuStream* stream = nullptr;
    std::optional<NuException> streamError;
};

void NuPNGReadCallback(png_structp png, png_bytep buffer, png_size_t length) {
    NuPNGContext* context = static_cast<NuPNGContext*>(png_get_io_ptr(png));
    int32_t read = 0;
    try {
        read = context->stream->Read(buffer, static_cast<int32_t>(length));
    } catch (const NuException& e) {
        context->streamError = e;
    } catch (...) {
    }
    if (read != static_cast<int32_t>(length))
        png_error(png, "read error");
}

void NuPNGWriteCallback(png_structp png, png_bytep data, png_size_t length) {
    NuPNGContext* context = static_cast<NuPNGContext*>(png_get_io_ptr(png));
    try {
        context->stream->Write(data, static_cast<int32_t>(length));
        return;
    } catch (const NuException& e) {
        context->streamError = e;
    } catch (...) {
    }
    png_error(png, "write error");
}

void NuPNGFlushCallback(png_structp png) {
    NuPNGContext* context = static_cast<NuPNGContext*>(png_get_io_ptr(png));
    try {
        context->stream->Flush();
        return;
    } catch (const NuException& e) {
        context->streamError = e;
    } catch (...) {
    }
    png_error(png, "flush error");
}

namespace {

[[noreturn]] void ThrowPNG(const char* message) { throw NuException(NuTranslate(message), kNuErrorGeneral); }

// Above deflate's own limit of about 1032 to 1, so that no real file reaches it.
constexpr double kMaxDeflateRatio = 1100.0;
// Far above the palette and transparency chunks, the largest the reader keeps.
constexpr png_alloc_size_t kMaxChunkBytes = 4 << 20;
constexpr png_uint_32 kMaxKeptChunks = 32;

// What the reader decided before the rows, kept outside the jumping frame.
struct ReadPlan {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colorType = 0;
    int passes = 1;
    bool indexed = false;
    int64_t available = -1;  // bytes the stream held at the start, -1 unknown
    NuColor palette[NuBitmap::kPaletteEntries];
    const char* failure = nullptr;  // our own message, thrown after the jump
};

// Runs the part of the load that libpng may jump out of; false after a jump.
bool ReadImage(png_structp png, png_infop info, NuBitmap& bitmap, ReadPlan& plan, std::optional<NuException>& thrown) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int bitDepth = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &plan.width, &plan.height, &bitDepth, &plan.colorType, &interlace, nullptr, nullptr);
    // Deflate packs at most about 1032 bytes into one: a file too short to
    // hold its rows is refused before their memory is taken (a header of a
    // few bytes can ask for a gigabyte).
    if (plan.available >= 0) {
        const double rows = double(plan.height) * (double(png_get_rowbytes(png, info)) + 1.0);
        if (rows > double(plan.available) * kMaxDeflateRatio + 4096.0) {
            plan.failure = "Error loading a PNG file.";
            return true;
        }
    }
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (plan.colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (plan.colorType == PNG_COLOR_TYPE_PALETTE && bitDepth < 8)
        png_set_packing(png);
    if (plan.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    plan.indexed = plan.colorType == PNG_COLOR_TYPE_GRAY || plan.colorType == PNG_COLOR_TYPE_PALETTE;
    if (!plan.indexed) {
        if (plan.colorType == PNG_COLOR_TYPE_RGB)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // The file's R G B A lands as the bitmap's B G R A.
        png_set_bgr(png);
    }
    plan.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (plan.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        if (count > NuBitmap::kPaletteEntries) {
            plan.failure = "Error loading PNG palette.";
            return true;
        }
        // Entries the file does not define are opaque black.
        for (int32_t i = 0; i < NuBitmap::kPaletteEntries; ++i)
            plan.palette[i] = {0, 0, 0, 255};
        for (int32_t i = 0; i < count; ++i)
            plan.palette[i] = {entries[i].blue, entries[i].green, entries[i].red, 255};
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS) &&
            png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 && alphas != nullptr) {
            for (int32_t i = 0; i < alphaCount && i < NuBitmap::kPaletteEntries; ++i)
                plan.palette[i].alpha = alphas[i];
        }
    } else if (plan.colorType == PNG_COLOR_TYPE_GRAY) {
        for (int32_t i = 0; i < NuBitmap::kPaletteEntries; ++i)
            plan.palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 255};
    }

    try {
        if (plan.indexed)
            bitmap.CreateWithPalette({int32_t(plan.width), int32_t(plan.height)}, plan.palette);
        else
            bitmap.Create({int32_t(plan.width), int32_t(plan.height)}, true);
    } catch (const NuException& e) {
        thrown = e;
        return true;
    }
    // Each row must fill exactly the bitmap's row, else libpng would write
    // past it.
    const png_size_t rowBytes = plan.indexed ? plan.width : png_size_t(plan.width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) {
        plan.failure = "Error loading a PNG file.";
        return true;
    }
    uint8_t* base = plan.indexed ? bitmap.GetIndices() : reinterpret_cast<uint8_t*>(bitmap.GetPixels());
    for (int pass = 0; pass < plan.passes; ++pass)
        for (png_uint_32 y = 0; y < plan.height; ++y)
            png_read_row(png, base + png_size_t(y) * rowBytes, nullptr);
    return true;
}

bool WriteImage(png_structp png, png_infop info, const NuBitmap& bitmap) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, 9);
    const bool indexed = bitmap.HasPalette();
    png_set_IHDR(png, info, png_uint_32(bitmap.GetWidth()), png_uint_32(bitmap.GetHeight()), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_color entries[NuBitmap::kPaletteEntries];
        png_byte alphas[NuBitmap::kPaletteEntries];
        bool translucent = false;
        const NuColor* palette = bitmap.GetPalette();
        for (int32_t i = 0; i < NuBitmap::kPaletteEntries; ++i) {
            entries[i] = {palette[i].red, palette[i].green, palette[i].blue};
            alphas[i] = palette[i].alpha;
            translucent = translucent || alphas[i] < 255;
        }
        png_set_PLTE(png, info, entries, NuBitmap::kPaletteEntries);
        if (translucent)
            png_set_tRNS(png, info, alphas, NuBitmap::kPaletteEntries, nullptr);
    }
    png_write_info(png, info);
    if (!indexed)
        png_set_bgr(png);
    const png_size_t rowBytes = indexed ? png_size_t(bitmap.GetWidth()) : png_size_t(bitmap.GetWidth()) * 4;
    const uint8_t* base =
        indexed ? bitmap.GetIndices() : reinterpret_cast<const uint8_t*>(bitmap.GetPixels());
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        png_write_row(png, const_cast<png_bytep>(base + png_size_t(y) * rowBytes));
    png_write_end(png, info);
    return true;
}

}  // namespace

void NuBitmap::LoadPNG(NuStream& stream) {
    Free();
    // The linked library's own version, which it accepts.
    png_structp png = png_create_read_struct(png_get_libpng_ver(nullptr), nullptr, nullptr, nullptr);
    if (png == nullptr)
        ThrowPNG("Could not initialize libpng.");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        ThrowPNG("Could not initialize libpng info structure.");
    }
    // Images are refused before anything is allocated for them.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // A chunk's length field is read before its data: a few bytes can claim
    // gigabytes. Only the transparency chunk is read beside the critical
    // ones; every other chunk, known or not, is skipped without being kept,
    // and no chunk's buffer may outgrow a few megabytes.
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxKeptChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kTransparency[] = {'t', 'R', 'N', 'S', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparency, 1);
    NuPNGContext context;
    context.stream = &stream;
    png_set_read_fn(png, &context, NuPNGReadCallback);
    ReadPlan plan;
    try {
        plan.available = stream.GetSize() - stream.GetPosition();
    } catch (const NuException&) {
        // A stream that cannot tell its size is read as far as it goes.
    }
    std::optional<NuException> thrown;
    const bool completed = ReadImage(png, info, *this, plan, thrown);
    png_destroy_read_struct(&png, &info, nullptr);
    if (context.streamError)
        throw *context.streamError;
    if (thrown)
        throw *thrown;
    if (!completed)
        ThrowPNG("Error loading a PNG file.");
    if (plan.failure != nullptr)
        ThrowPNG(plan.failure);
    UpdatePaletteSection();
}

void NuBitmap::SavePNG(NuStream& stream) const {
    if (width_ < 1 || height_ < 1)
        ThrowPNG("Empty image cannot be saved to PNG.");
    png_structp png = png_create_write_struct(png_get_libpng_ver(nullptr), nullptr, nullptr, nullptr);
    if (png == nullptr)
        ThrowPNG("Could not initialize libpng.");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        ThrowPNG("Could not initialize libpng info structure.");
    }
    NuPNGContext context;
    context.stream = &stream;
    png_set_write_fn(png, &context, NuPNGWriteCallback, NuPNGFlushCallback);
    const bool completed = WriteImage(png, info, *this);
    png_destroy_write_struct(&png, &info);
    if (context.streamError)
        throw *context.streamError;
    if (!completed)
        ThrowPNG("Error loading a PNG file.");
}
