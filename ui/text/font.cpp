/*
 * Opens fonts through FreeType, turns their characters into alpha masks and finds installed fonts
 * by name and style. A load first closes what was open, then takes a face from a file or from
 * memory; SetStyle and SetSize prepare that face, and GetGlyph renders each code on first use and
 * keeps the result in one of 64 buckets. Since a cached mask depends on face, style and size,
 * changing one of these empties the cache first. Glyph offsets use the ascent that SetSize stores,
 * so a size has to be set after a load and before glyphs are asked for. The system font list is
 * filled by a scan on the first lookup and kept sorted by name, which the lookups rely on.
 */
#include "ui/text/font.h"

#include <cmath>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/module.h"
#include "core/string_format.h"
#include "core/string_list.h"
#include "io/file_stream.h"
#include "ui/graphics/alpha_mask.h"

// A face read through the framework's own file stream, so that every path
// opens, whatever characters its folders hold.
struct NuFontFileSource {
    NuStdFileStream file;
    // FreeType keeps the address of this record for as long as the face lives, so the struct stays
    // in one heap block and only the pointer to it is moved.
    FT_StreamRec stream{};
};

namespace {

// FreeType calls this from C code, so no exception may leave it. For a real read the result is the
// number of bytes delivered, and a short count tells FreeType of the failure; for a count of 0 a
// nonzero result means the seek failed.
unsigned long ReadSource(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    auto* source = static_cast<NuFontFileSource*>(stream->descriptor.pointer);
    try {
        source->file.Seek(static_cast<int64_t>(offset), 0);
        // A count of 0 is a seek: 0 answers success.
        unsigned long done = 0;
        while (done < count) {
            // Read takes a signed 32-bit count, so larger requests are split into pieces of at
            // most 1 GiB, which fit the cast.
            const unsigned long chunk = count - done > 0x40000000ul ? 0x40000000ul : count - done;
            const int32_t read = source->file.Read(buffer + done, static_cast<int32_t>(chunk));
            if (read <= 0)
                break;
            done += static_cast<unsigned long>(read);
        }
        return done;
    } catch (...) {
        // The two kinds of call report failure in opposite ways: 1 for a failed seek, 0 bytes for
        // a failed read.
        return count == 0 ? 1 : 0;
    }
}

// The stream belongs to its NuFontFileSource, which its opener deletes.
void CloseSource(FT_Stream) {}

// Face 0 of the file; on success the source must outlive the face.
FT_Error OpenFileFace(const NuString& path, FT_Face& face, std::unique_ptr<NuFontFileSource>& source) {
    face = nullptr;
    // Held locally until the face is open, so each early return closes the file and leaves the
    // caller's source untouched.
    auto opened = std::make_unique<NuFontFileSource>();
    int64_t size = 0;
    try {
        opened->file.Open(path, NuStdFileStream::kRead);
        size = opened->file.GetSize();
    } catch (const NuException&) {
        // A file that cannot be opened becomes an error code, which lets the font scan skip it and
        // OpenFace turn it into its own exception.
        return FT_Err_Cannot_Open_Resource;
    }
    if (size < 0 || size > 0x7FFFFFFF)
        return FT_Err_Cannot_Open_Stream;
    FT_StreamRec& stream = opened->stream;
    stream.base = nullptr;
    stream.size = static_cast<unsigned long>(size);
    stream.pos = 0;
    // ReadSource gets only the stream record and finds its way back to the file through this
    // pointer.
    stream.descriptor.pointer = opened.get();
    stream.read = &ReadSource;
    stream.close = &CloseSource;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    const FT_Error error = FT_Open_Face(NuGetFreeTypeLibrary(), &args, 0, &face);
    if (error != 0) {
        face = nullptr;
        return error;
    }
    // Moving the owner leaves the struct at its address, so the pointers FreeType holds stay good.
    source = std::move(opened);
    return 0;
}

// Only an unknown format has a text of its own; all other errors, a file that could not be opened
// among them, are reported as an invalid format.
[[noreturn]] void ThrowLoadError(FT_Error error) {
    const char* detail = error == FT_Err_Unknown_File_Format ? "Unknown font file format." : "Invalid font file format.";
    throw NuException(NuString::Concat(NuTranslate(NuString("Invalid file contents. ")), NuTranslate(NuString(detail))),
                      kNuErrorStream);
}

[[noreturn]] void ThrowSizeError() {
    throw NuException(NuTranslate(NuString("Unable to accept required font size.")), kNuErrorGeneral);
}

// A size argument truncated toward zero; false when it does not fit.
bool Truncated(double value, double limit, long& result) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // casting it to long would be undefined.
    if (!(std::fabs(value) <= limit))
        return false;
    result = static_cast<long>(value);
    return true;
}

bool SameFace(const NuFontDescriptor& a, const NuFontDescriptor& b) {
    return NuGlobalLocale.CompareNoCase(a.GetFaceName(), 0, b.GetFaceName(), 0, 2147483647) == 0;
}

// "Family Bold", "Family Italic", "Family Bold Italic": trailing style words
// ask for the style of the family. True when any was taken off the name.
bool TakeStyleWords(NuString& name, bool& bold, bool& italic) {
    // Style words come off the end one at a time, in whatever order they stand. "Family Bold
    // Italic" loses " Italic" in the first pass and " Bold" in the second, and the third finds
    // nothing and ends the loop. The flags are only ever set here, so a style the caller already
    // asked for is kept.
    bool taken = false;
    for (bool again = true; again;) {
        again = false;
        for (const char* word : {" bold", " italic", " oblique"}) {
            const NuString tail(word);
            const int32_t at = name.GetLength() - tail.GetLength();
            // Demanding a position above 0 keeps at least one character, so a name is never
            // reduced to nothing.
            if (at > 0 && NuGlobalLocale.CompareNoCase(name, at, tail, 0, 2147483647) == 0) {
                (word[1] == 'b' ? bold : italic) = true;
                name = name.SubString(0, at);
                taken = again = true;
            }
        }
    }
    return taken;
}

// The regular face of the family whose first entry is at `first`, listed as
// "Family Book" (or Roman, Normal, Regular); -1 for none.
int32_t RegularFaceOf(const NuSystemFont::List& list, int32_t first) {
    const NuString family = list[first]->GetFaceName();
    for (const char* word : {" Book", " Roman", " Normal", " Regular"}) {
        int32_t i = NuSystemFont::FindByName(list, NuString::Concat(family, NuString(word)));
        if (i < 0)
            continue;
        // The search may land on any of several entries with the same name, so step back to the
        // first, where the regular face would be.
        while (i > 0 && SameFace(*list[i - 1], *list[i]))
            --i;
        // Sorted regular first within a name.
        if ((list[i]->GetStyleFlags() & (NuFont::kBold | NuFont::kItalic)) == 0)
            return i;
    }
    return -1;
}

[[noreturn]] void ThrowNotFound(const char* pattern, const NuString& name) {
    NuStringFormat format(NuTranslate(NuString(pattern)));
    format.AddString(name);
    throw NuException(format.ToString(), kNuErrorGeneral);
}

// Copies an 8-bit coverage bitmap into a new mask, reading each row only up
// to its pitch; levels gives the number of grey levels of the source.
NuAlphaMask* MaskFromBitmap(const FT_Bitmap& bitmap, int32_t levels) {
    const int32_t width = static_cast<int32_t>(bitmap.width);
    const int32_t rows = static_cast<int32_t>(bitmap.rows);
    // The sign of the pitch only tells the row order; its size is the distance between rows in
    // bytes.
    const int32_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    const int32_t readable = width < pitch ? width : pitch;
    // Owned here until the end, so the mask is freed if creating or filling it throws.
    auto mask = std::make_unique<NuAlphaMask>();
    mask->Create(width, rows);
    for (int32_t y = 0; y < rows; ++y) {
        // An upward flow keeps the image's first row last in memory.
        const unsigned char* row =
            bitmap.buffer + static_cast<ptrdiff_t>(bitmap.pitch >= 0 ? y : rows - 1 - y) * pitch;
        for (int32_t x = 0; x < readable; ++x) {
            // Sources with fewer than 256 levels are stretched to the full range: with 4 levels,
            // the values 0, 1, 2 and 3 become 0, 85, 170 and 255. Values above the top level are
            // held at 255.
            uint32_t value = row[x];
            if (levels != 256)
                value = value >= uint32_t(levels - 1) ? 255u : value * 255u / uint32_t(levels - 1);
            if (value != 0)
                mask->SetCoverage(x, y, static_cast<uint8_t>(value));
        }
    }
    mask->BuildSpans();
    return mask.release();
}

}  // namespace

NuGlyph::~NuGlyph() { delete mask; }

void NuGlyphBucket::Clear(NuGlyphBucket& bucket) noexcept {
    for (Entry& entry : bucket.entries) {
        if (entry.glyph != nullptr) {
            delete entry.glyph->mask;
            // The destructor of the glyph deletes its mask as well, so the pointer must be null by
            // then or the mask would be freed twice.
            entry.glyph->mask = nullptr;
            delete entry.glyph;
            entry.glyph = nullptr;
        }
    }
    bucket.entries = NuArray<Entry>();
}

NuGlyph* NuGlyphBucket::Find(uint16_t code) const noexcept {
    // Binary search that depends on the ascending order Insert keeps. An empty bucket starts with
    // hi at -1 and goes straight to null.
    int32_t lo = 0, hi = entries.GetCount() - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const uint16_t c = entries[mid].code;
        if (c == code)
            return entries[mid].glyph;
        if (c < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

// Puts the entry before the first code that is not smaller. With 65 and 193 present, 129 goes to
// position 1; all three share bucket 1.
void NuGlyphBucket::Insert(uint16_t code, NuGlyph* glyph) {
    int32_t position = 0;
    while (position < entries.GetCount() && entries[position].code < code)
        ++position;
    entries.Insert(position, Entry{code, glyph});
}

NuFont::NuFont() noexcept = default;

NuFont::~NuFont() {
    for (NuGlyphBucket& bucket : glyphCache_)
        NuGlyphBucket::Clear(bucket);
    ReleaseFace();
}

void NuFont::ReleaseFace() noexcept {
    // Releasing the FreeType library released its faces already.
    if (face_ != nullptr && NuGetFreeTypeLibrary() == library_)
        FT_Done_Face(face_);
    face_ = nullptr;
    // Must follow FT_Done_Face, because the face's stream record lies inside this object.
    delete source_;
    source_ = nullptr;
}

void NuFont::ClearGlyphCache() {
    for (NuGlyphBucket& bucket : glyphCache_)
        NuGlyphBucket::Clear(bucket);
}

void NuFont::Close() {
    ClearGlyphCache();
    ReleaseFace();
}

// A non-null path selects the file, otherwise data and size are used. Closing comes first, so a
// load that throws leaves the font without a face.
void NuFont::OpenFace(const NuString* path, const void* data, int32_t size) {
    Close();
    FT_Face face = nullptr;
    std::unique_ptr<NuFontFileSource> source;
    FT_Error error;
    if (path != nullptr)
        error = OpenFileFace(*path, face, source);
    else if (data == nullptr || size < 0)
        error = FT_Err_Invalid_Argument;
    else
        error = FT_New_Memory_Face(NuGetFreeTypeLibrary(), static_cast<const FT_Byte*>(data), size, 0, &face);
    if (error != 0)
        ThrowLoadError(error);
    face_ = face;
    library_ = NuGetFreeTypeLibrary();
    // Null for a face in memory; otherwise ReleaseFace deletes it together with the face.
    source_ = source.release();
    // A new face starts without a transform, so the record of an earlier emulation has to go back
    // to the identity.
    transform_ = Transform();
    SetFromFace(face_);
    ascent_ = descent_ = lineHeight_ = 0;
}

void NuFont::LoadFromDescriptor(const NuFontDescriptor& descriptor) {
    const NuString path = descriptor.GetPath();
    OpenFace(&path, nullptr, 0);
    // Reached only when the face opened, as OpenFace throws on failure.
    SetPath(path);
}

void NuFont::LoadFromMemory(const void* data, int32_t size) { OpenFace(nullptr, data, size); }

void NuFont::LoadFromFile(const NuString& path) {
    NuFontDescriptor descriptor;
    descriptor.SetPath(path);
    LoadFromDescriptor(descriptor);
}

void NuFont::ApplyTransform(int32_t xx, int32_t xy, int32_t yx, int32_t yy) {
    transform_ = Transform{xx, xy, yx, yy};
    if (face_ == nullptr)
        return;
    FT_Matrix matrix;
    matrix.xx = xx;
    matrix.xy = xy;
    matrix.yx = yx;
    matrix.yy = yy;
    // FreeType applies the matrix while loading a glyph, so glyphs rendered earlier keep their old
    // shape; SetStyle empties the cache before coming here.
    FT_Set_Transform(face_, &matrix, nullptr);
}

// Emulated styles are entered in the style flags, so asking again for the same style applies
// nothing twice. If both are missing, one matrix carries both: x' = 1.25 x + 0.25 y, which moves a
// point 8 units above the baseline 2 units to the right.
void NuFont::SetStyle(bool bold, bool italic) {
    ClearGlyphCache();
    uint8_t flags = GetStyleFlags();
    if (italic && (flags & kItalic) == 0) {
        flags |= kItalic;
        int32_t xx = 0x10000;
        if (bold && (flags & kBold) == 0) {
            flags |= kBold;
            xx = 0x14000;
        }
        SetStyleFlags(flags);
        ApplyTransform(xx, 0x4000, 0, 0x10000);
    } else if (bold && (flags & kBold) == 0) {
        SetStyleFlags(flags | kBold);
        ApplyTransform(0x14000, 0, 0, 0x10000);
    }
}

void NuFont::SetSize(double height, double width) {
    ClearGlyphCache();
    if (face_ == nullptr)
        ThrowSizeError();
    FT_Error error;
    long h = 0, w = 0;
    if (height >= 0 && width >= 0) {
        // FreeType takes sizes in 64ths of a point, so 12.5 points are passed as 800. The limit
        // keeps the product within 32 bits.
        if (!Truncated(width * 64, 2147483647.0, w) || !Truncated(height * 64, 2147483647.0, h))
            ThrowSizeError();
        error = FT_Set_Char_Size(face_, w, h, 0, 0);
    } else {
        // Either value negative means pixels; a positive one then asks for
        // a negative pixel count, which no face accepts.
        if (!Truncated(-width, 65535.0, w) || !Truncated(-height, 65535.0, h) || w < 0 || h < 0)
            ThrowSizeError();
        error = FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(w), static_cast<FT_UInt>(h));
    }
    if (error != 0 || face_->size == nullptr)
        ThrowSizeError();
    // Metrics are in 64ths of a pixel, and the descender is negative below the baseline. An
    // ascender of 960, a descender of -256 and a height of 1152 give 15, 4 and 18; the line height
    // is then raised to 19 so that ascent and descent both fit.
    const FT_Size_Metrics& metrics = face_->size->metrics;
    const int32_t ascent = static_cast<int32_t>(metrics.ascender / 64);
    const int32_t descent = static_cast<int32_t>(-metrics.descender / 64);
    const int32_t line = static_cast<int32_t>(metrics.height / 64);
    const int32_t lineHeight = line > ascent + descent ? line : ascent + descent;
    if (lineHeight <= 0)
        ThrowSizeError();
    // Stored only after every check has passed, so a refused size leaves the earlier metrics in
    // place.
    ascent_ = ascent;
    descent_ = descent;
    lineHeight_ = lineHeight;
}

int32_t NuFont::RenderGlyph(uint16_t code, NuGlyph& glyph) {
    // The glyph may have been rendered before. It is emptied up front, so each error return leaves
    // it without a mask and with zero advances.
    delete glyph.mask;
    glyph.mask = nullptr;
    glyph.advanceX = glyph.advanceY = glyph.left = glyph.topOffset = 0;
    if (face_ == nullptr)
        return FT_Err_Invalid_Face_Handle;
    // A code the face does not map is no error: FreeType loads glyph 0, the shape for missing
    // characters.
    FT_Error error = FT_Load_Char(face_, code, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT);
    if (error != 0)
        return error;
    FT_GlyphSlot slot = face_->glyph;
    // The slot is overwritten by the next load on this face, so the coverage is copied into a mask
    // of its own.
    const FT_Bitmap& bitmap = slot->bitmap;
    NuAlphaMask* mask = nullptr;
    try {
        if (bitmap.width != 0 && bitmap.rows != 0 && bitmap.buffer != nullptr) {
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_GRAY:
                    mask = MaskFromBitmap(bitmap, bitmap.num_grays > 1 ? bitmap.num_grays : 256);
                    break;
                case FT_PIXEL_MODE_MONO:
                case FT_PIXEL_MODE_GRAY2:
                case FT_PIXEL_MODE_GRAY4: {
                    FT_Bitmap converted;
                    FT_Bitmap_Init(&converted);
                    // Unpacks to one byte per pixel but keeps the small values, such as 0 and 1
                    // for a monochrome bitmap. That is why the number of levels goes along to
                    // MaskFromBitmap.
                    error = FT_Bitmap_Convert(slot->library, &bitmap, &converted, 1);
                    if (error == 0) {
                        const int32_t levels = bitmap.pixel_mode == FT_PIXEL_MODE_MONO    ? 2
                                               : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY2 ? 4
                                                                                          : 16;
                        try {
                            mask = MaskFromBitmap(converted, levels);
                        } catch (...) {
                            // The converted bitmap is released by hand on this path too, before
                            // the outer handlers turn the exception into an error code.
                            FT_Bitmap_Done(slot->library, &converted);
                            throw;
                        }
                    }
                    FT_Bitmap_Done(slot->library, &converted);
                    if (error != 0)
                        return error;
                    break;
                }
                default:
                    // Colour glyphs have no coverage of their own.
                    break;
            }
        }
    } catch (const NuException&) {
        return FT_Err_Out_Of_Memory;
    } catch (const std::bad_alloc&) {
        return FT_Err_Out_Of_Memory;
    }
    glyph.mask = mask;
    // Advances come in 64ths of a pixel and are cut to whole pixels: 650 becomes 10.
    glyph.advanceX = static_cast<int32_t>(slot->advance.x / 64);
    glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    // With an ascent of 15 and a top edge 12 pixels above the baseline, the mask starts 3 pixels
    // down. A glyph rising above the ascent gets a negative offset.
    glyph.topOffset = ascent_ - slot->bitmap_top;
    return 0;
}

NuGlyph* NuFont::GetGlyph(const uint16_t& code) {
    // The low six bits choose the bucket, so 65 and 129 both land in bucket 1 and Find tells them
    // apart by the full code.
    NuGlyphBucket& bucket = glyphCache_[code & 63];
    if (NuGlyph* glyph = bucket.Find(code))
        return glyph;
    auto glyph = std::make_unique<NuGlyph>();
    // A failed rendering is cached as the empty glyph it left.
    RenderGlyph(code, *glyph);
    bucket.Insert(code, glyph.get());
    // Ownership passes to the bucket only after Insert has returned; if that throws, the glyph is
    // still freed here.
    return glyph.release();
}

void NuFont::LoadSystemFont(const NuString& faceName, bool bold, bool italic, bool anyStyle) {
    // Looked up before anything is closed, so a name that is not found leaves the current face
    // open.
    const NuFontDescriptor& entry = FindSystemFont(faceName, bold, italic, anyStyle);
    LoadFromDescriptor(entry);
    // The style a name's style words asked for, when the name was taken apart.
    if (NuSystemFont::FindByName(NuSystemFont::GetList(), faceName) < 0) {
        NuString family = faceName;
        // FindSystemFont took the words off its own copies of the arguments, so they are read
        // again here. For "Family Bold" without an entry of that name, this sets bold, and
        // SetStyle emulates it if the opened face is not bold.
        TakeStyleWords(family, bold, italic);
    }
    SetStyle(bold, italic);
}

void NuFont::ReScanSystemFonts() {
    NuGuardBoundary("NuFont::ReScanSystemFonts", [] {
        const NuString folder = NuFile::GetSystemPath(kNuPathFonts);
        NuStringList files;
        NuFile::FindFiles(false, true, NuString(), folder, true, files);
        NuSystemFont::List& list = NuSystemFont::GetList();
        for (const NuString& path : files) {
            FT_Face face = nullptr;
            std::unique_ptr<NuFontFileSource> source;
            if (OpenFileFace(path, face, source) != 0)
                continue;
            auto descriptor = std::make_unique<NuFontDescriptor>();
            descriptor->SetPath(path);
            descriptor->SetFromFace(face);
            // The face is used only for its description and must be released before source, which
            // goes at the end of the pass.
            FT_Done_Face(face);
            list.Add(descriptor.release());
        }
        // Searching by name and walking over neighbours of the same name both need this order, so
        // it is restored after appending.
        NuQuickSortFontDescriptors(list, 0, list.GetCount() - 1, &NuSystemFont::CompareByName);
    });
}

const NuFontDescriptor& NuFont::FindSystemFont(const NuString& faceName, bool bold, bool italic, bool anyStyle) {
    if (!NuSystemFont::IsScanned()) {
        // The mark stays even when the scan fails, so later lookups use what the list holds and do
        // not search the folder again.
        NuSystemFont::SetScanned(true);
        ReScanSystemFonts();
    }
    const NuSystemFont::List& list = NuSystemFont::GetList();
    int32_t first = NuSystemFont::FindByName(list, faceName);
    if (first < 0) {
        // The full name was tried first, so a face listed as "Family Bold" is found under that
        // name before the words are read as a style. bold and italic are copies, and the change
        // reaches only this lookup.
        NuString family = faceName;
        if (TakeStyleWords(family, bold, italic))
            first = NuSystemFont::FindByName(list, family);
    }
    if (first < 0)
        ThrowNotFound("Font {0} was not found in the system.", faceName);
    // Go to the first entry of the name, so that the loop below sees all of its styles.
    while (first > 0 && SameFace(*list[first - 1], *list[first]))
        --first;
    const uint8_t wanted = uint8_t((bold ? kBold : 0) | (italic ? kItalic : 0));
    for (int32_t i = first; i < list.GetCount() && SameFace(*list[i], *list[first]); ++i) {
        if ((list[i]->GetStyleFlags() & (kBold | kItalic)) == wanted)
            return *list[i];
    }
    // Families that call their regular face "Book", "Roman" or "Normal" list
    // it under a name of its own; the family's name means it too, and it is
    // the face that styles are emulated on.
    const int32_t regular = RegularFaceOf(list, first);
    // Applies when no exact style was found. Suppose the family's own name lists only a bold face
    // and "Family Book" is the regular one: asking for italic with anyStyle then returns Book, so
    // the slant is not put on the bold face.
    if (regular >= 0 && (wanted == 0 || (anyStyle && (list[first]->GetStyleFlags() & (kBold | kItalic)) != 0)))
        return *list[regular];
    if (!anyStyle)
        ThrowNotFound("Font {0} was not found in the system with correct styles.", faceName);
    // The first entry of the name stands in, and LoadSystemFont has SetStyle emulate what it
    // lacks.
    return *list[first];
}

// With several equal names the result is whichever the halving meets first: among three entries
// that all match, it is the middle one. A caller that needs the first must step back from there.
int32_t NuFont::FindSystemFont(int32_t first, int32_t last, const NuSystemFont::List& list,
                               const NuString& faceName) {
    int32_t lo = first, hi = last;
    // Refuses a range outside the list; an empty list, searched from 0 to -1, ends here as well.
    if (lo > hi || lo < 0 || hi >= list.GetCount())
        return -1;
    int32_t n = hi - lo + 1;
    while (lo <= hi) {
        int32_t h = n / 2;
        if (h == 0)
            return NuGlobalLocale.CompareNoCase(list[lo]->GetFaceName(), 0, faceName, 0, 2147483647) == 0 ? lo : -1;
        // An even count has two middle entries, and this picks the lower: 4 entries give lo + 1, 5
        // give lo + 2. A single entry was already decided above.
        if (n % 2 == 0)
            h -= 1;
        const int32_t mid = lo + h;
        const int32_t c = NuGlobalLocale.CompareNoCase(list[mid]->GetFaceName(), 0, faceName, 0, 2147483647);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
        n = hi - lo + 1;
    }
    return -1;
}
