#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/string.h"
#include "ui/text/font_descriptor.h"
#include "ui/text/system_font.h"

class NuAlphaMask;
struct FT_FaceRec_;
struct FT_LibraryRec_;
struct NuFontFileSource;

// One rendered character of a font: its advances, where its mask lies
// against the pen, and its 8-bit coverage (null for a character without
// visible pixels, such as a space).
struct NuGlyph {
    int32_t advanceX = 0;
    int32_t advanceY = 0;
    int32_t left = 0;
    // The font's ascent at rendering time minus the distance from the
    // baseline up to the top edge of the mask.
    int32_t topOffset = 0;
    NuAlphaMask* mask = nullptr;  // owned

    NuGlyph() noexcept = default;
    ~NuGlyph();
    NuGlyph(const NuGlyph&) = delete;
    NuGlyph& operator=(const NuGlyph&) = delete;
};

// The glyphs of the character codes with the same low six bits, sorted by
// ascending code, each code at most once.
struct NuGlyphBucket {
    struct Entry {
        uint16_t code;
        NuGlyph* glyph;  // owned
    };
    NuArray<Entry> entries;

    // Deletes every glyph with its mask and frees the array.
    static void Clear(NuGlyphBucket& bucket) noexcept;
    // The glyph of the code, or null.
    NuGlyph* Find(uint16_t code) const noexcept;
    // Takes over the glyph; the code must not be present yet.
    void Insert(uint16_t code, NuGlyph* glyph);
};

// One face of one font file, opened through FreeType, at one size, with
// bold and italic emulated where the face lacks them and a cache of the
// glyphs rendered so far. Loading, closing, styling and sizing empty the
// cache, so cached glyphs always belong to the current face, style and size.
class NuFont : public NuFontDescriptor {
public:
    static constexpr int32_t kBucketCount = 64;

    // The face's transform as last given to FreeType, in 16.16 fixed point
    // (x' = xx x + xy y, y' = yx x + yy y; y up).
    struct Transform {
        int32_t xx = 0x10000;
        int32_t xy = 0;
        int32_t yx = 0;
        int32_t yy = 0x10000;
    };

    NuFont() noexcept;
    ~NuFont() override;
    NuFont(const NuFont&) = delete;
    NuFont& operator=(const NuFont&) = delete;

    // Deletes every cached glyph.
    virtual void ClearGlyphCache();
    // Empties the cache and releases the face; path, names, style flags,
    // metrics and the spacing stay.
    virtual void Close();
    // The system font of a face name and style: looks it up, opens it and
    // emulates the asked styles the face lacks. Throws the lookup's or the
    // load's NuException; on a failed lookup the font is left as it was.
    virtual void LoadSystemFont(const NuString& faceName, bool bold, bool italic, bool anyStyle);
    // Opens face 0 of the descriptor's file. Throws NuException (code 256)
    // "Invalid file contents. Unknown font file format." or "... Invalid
    // font file format."; the font is then closed. Metrics become 0 until
    // SetSize.
    virtual void LoadFromDescriptor(const NuFontDescriptor& descriptor);
    // The same on a font file image that the caller keeps valid and
    // unchanged while the font is open; path keeps its value.
    virtual void LoadFromMemory(const void* data, int32_t size);
    // Adds emulation (a slant, a 25 % stretch) for asked styles the face
    // does not have; never removes a style.
    virtual void SetStyle(bool bold, bool italic);
    // Positive values are points at 72 dpi, negative ones pixels; a width of
    // 0 means the height. Throws NuException "Unable to accept required font
    // size." (code 0) and keeps the metrics.
    virtual void SetSize(double height, double width);
    // Fills the glyph of a character code; FreeType's error, 0 on success.
    virtual int32_t RenderGlyph(uint16_t code, NuGlyph& glyph);
    // The cached glyph of the code, rendered first when missing; never
    // fails and stays valid until the cache is emptied.
    virtual NuGlyph* GetGlyph(const uint16_t& code);

    // LoadFromDescriptor of a descriptor holding only the path.
    void LoadFromFile(const NuString& path);

    bool IsOpen() const noexcept { return face_ != nullptr; }
    FT_FaceRec_* GetFace() const noexcept { return face_; }
    int32_t GetAscent() const noexcept { return ascent_; }
    int32_t GetDescent() const noexcept { return descent_; }
    int32_t GetLineHeight() const noexcept { return lineHeight_; }
    int32_t GetCharSpacing() const noexcept { return charSpacing_; }
    // Added after every character by all code that advances over text.
    void SetCharSpacing(int32_t spacing) noexcept { charSpacing_ = spacing; }
    // The advance of a character plus the spacing.
    int32_t GetCharWidth(uint16_t code) { return GetGlyph(code)->advanceX + charSpacing_; }
    // The sum of the advances plus the spacing over every code unit.
    int32_t GetTextWidth(const NuString& text);
    // The characters of a line that fit into maxWidth, broken after the last
    // character below 33 when the line goes on; a line feed ends the line
    // and is counted. width (optional) gets the width of what fits, without
    // the break character.
    int32_t FitWords(const NuString& text, int32_t maxWidth, int32_t* width = nullptr);
    // The characters that fit, without word breaks; a line feed ends the
    // walk uncounted.
    int32_t FitCharacters(const NuString& text, int32_t maxWidth, int32_t* width = nullptr);
    const NuGlyphBucket& GetBucket(int32_t index) const noexcept { return glyphCache_[index]; }
    const Transform& GetTransform() const noexcept { return transform_; }

    // Builds the system font list from every file of the fonts folder and
    // its subfolders that FreeType opens; appends, then sorts. Swallows
    // every exception.
    static void ReScanSystemFonts();
    // The list entry to open for a face name and style, scanning first when
    // the list was not scanned. Throws NuException (code 0) "Font {0} was not
    // found in the system." or "Font {0} was not found in the system with
    // correct styles." (the latter only when anyStyle is false).
    static const NuFontDescriptor& FindSystemFont(const NuString& faceName, bool bold, bool italic,
                                                  bool anyStyle);
    // Binary search of list entries first..last (sorted by face name) for
    // a face name without regard to case and accents: the index of a
    // matching entry, or -1.
    static int32_t FindSystemFont(int32_t first, int32_t last, const NuSystemFont::List& list,
                                  const NuString& faceName);

private:
    // Opens the face of a file or of memory, closing first.
    void OpenFace(const NuString* path, const void* data, int32_t size);
    void ApplyTransform(int32_t xx, int32_t xy, int32_t yx, int32_t yy);
    void ReleaseFace() noexcept;

    FT_FaceRec_* face_ = nullptr;
    FT_LibraryRec_* library_ = nullptr;  // the library the face belongs to
    NuFontFileSource* source_ = nullptr;  // the file a face reads through, or null
    NuGlyphBucket glyphCache_[kBucketCount];
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    int32_t lineHeight_ = 0;
    int32_t charSpacing_ = 0;
    Transform transform_;
};
