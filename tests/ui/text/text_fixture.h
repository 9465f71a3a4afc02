#pragma once
// Fonts for the text tests: a BDF bitmap font written by the test, with
// glyphs of known advances and solid 1-bit shapes, copies of Debian's DejaVu
// fonts, and a scratch folder that the fonts-folder seam can point at.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "io/file_stream.h"
#include "ui/text/font.h"
#include "ui/text/system_font.h"
#include "ui/window/windows_module.h"

namespace nu_text_test {

struct BdfGlyph {
    int code;
    int advance;
    int width;   // 0: no pixels
    int height;
    int xOffset;
    int yOffset;  // of the bottom row against the baseline
};

struct BdfFont {
    std::string family = "Sans";
    std::string weight = "Medium";  // "Bold" for a bold face
    std::string slant = "R";        // "I" for an italic face
    int ascent = 8;
    int descent = 2;
    std::vector<BdfGlyph> glyphs = {
        {'a', 5, 4, 5, 0, 0}, {'b', 6, 5, 8, 0, 0},  {'c', 7, 6, 5, 0, 0}, {'d', 8, 7, 8, 0, 0},
        {'A', 6, 6, 8, 0, 0}, {' ', 3, 0, 0, 0, 0},  {9, 9, 2, 2, 0, 0},   {0x81, 4, 3, 3, 0, 0},
        {'M', 8, 8, 8, 0, 0}, {'g', 5, 4, 6, 0, -2}, {0xE9, 7, 6, 5, 0, 0},
    };

    // Every pixel of a glyph's box is set.
    std::string Text() const {
        std::string t = "STARTFONT 2.1\nFONT -Test-" + family + "-" + weight + "-" + slant +
                        "-Normal--10-100-75-75-P-60-ISO10646-1\n";
        const int size = ascent + descent;
        t += "SIZE " + std::to_string(size) + " 75 75\n";
        t += "FONTBOUNDINGBOX 9 " + std::to_string(size) + " 0 -" + std::to_string(descent) + "\n";
        t += "STARTPROPERTIES 8\n";
        t += "FAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \"" + weight + "\"\nSLANT \"" + slant + "\"\n";
        t += "PIXEL_SIZE " + std::to_string(size) + "\n";
        t += "FONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT " + std::to_string(descent) + "\n";
        t += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
        t += "CHARS " + std::to_string(glyphs.size()) + "\n";
        for (const BdfGlyph& g : glyphs) {
            t += "STARTCHAR c" + std::to_string(g.code) + "\nENCODING " + std::to_string(g.code) + "\n";
            t += "SWIDTH " + std::to_string(g.advance * 100) + " 0\nDWIDTH " + std::to_string(g.advance) + " 0\n";
            t += "BBX " + std::to_string(g.width) + " " + std::to_string(g.height) + " " +
                 std::to_string(g.xOffset) + " " + std::to_string(g.yOffset) + "\nBITMAP\n";
            const int bytes = (g.width + 7) / 8;
            for (int y = 0; y < g.height; ++y) {
                for (int b = 0; b < bytes; ++b) {
                    const int bits = g.width - b * 8 >= 8 ? 8 : g.width - b * 8;
                    char hex[3];
                    std::snprintf(hex, sizeof hex, "%02X", (0xFF00 >> bits) & 0xFF);
                    t += hex;
                }
                t += "\n";
            }
            t += "ENDCHAR\n";
        }
        t += "ENDFONT\n";
        return t;
    }
};

inline void WriteFile(const NuString& path, const void* data, size_t size) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    if (size > 0)
        file.Write(data, static_cast<int32_t>(size));
    file.Close();
}

inline void WriteFile(const NuString& path, const std::string& text) { WriteFile(path, text.data(), text.size()); }

inline std::vector<unsigned char> ReadFile(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    std::vector<unsigned char> bytes(static_cast<size_t>(file.GetSize()));
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Debian's fonts-dejavu-core file of that name; under Wine through drive Z.
inline NuString DejaVuPath(const char* name) {
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "Z:/usr/share/fonts/truetype/dejavu/"}) {
        const NuString path = NuString::Concat(NuString::FromNarrow(folder), NuString::FromNarrow(name));
        if (NuFile::Exists(path))
            return path;
    }
    return NuString();
}

// The framework module (FreeType) and a fresh scratch folder for each test;
// the fonts-folder seam and the system font list are reset around it.
class TextTest : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        module_ = new NuWindowsModule();
        folder_ = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp),
                                      NuString::FromPrintf("nu_text_test_%u_%d", unsigned(std::random_device()()), serial++));
        if (NuFile::Exists(folder_))
            NuFile::ForEachFile(folder_, &NuFile::DeleteEntry, nullptr, false);
        NuFile::CreatePath(folder_);
        NuSystemFont::Clear();
    }
    void TearDown() override {
        NuFileSystem::SetFontsFolder(NuString());
        delete module_;
        module_ = nullptr;
        NuFile::ForEachFile(folder_, &NuFile::DeleteEntry, nullptr, false);
    }

    // Restarts the framework module, as a new editor of a reloaded library.
    void RestartModule() {
        delete module_;
        module_ = new NuWindowsModule();
    }

    NuString Path(const char* relative) const { return NuFile::CombinePath(folder_, NuString::FromNarrow(relative)); }
    NuString Path(const NuString& relative) const { return NuFile::CombinePath(folder_, relative); }

    // The bitmap font at line height 10 into small, and with the given
    // ascent at the given line height into large.
    void LoadBitmapFonts(NuFont& small, NuFont& large, int32_t largeAscent, int32_t largeHeight) {
        small.LoadFromFile(WriteBdf("small.bdf"));
        small.SetSize(-10, 0);
        BdfFont tall;
        tall.ascent = largeAscent;
        large.LoadFromFile(WriteBdf("large.bdf", tall));
        large.SetSize(-largeHeight, 0);
        ASSERT_EQ(small.GetLineHeight(), 10);
        ASSERT_EQ(large.GetLineHeight(), largeHeight);
    }

    NuString WriteBdf(const char* name, const BdfFont& font = BdfFont()) {
        const NuString path = Path(name);
        WriteFile(path, font.Text());
        return path;
    }

    NuString CopyDejaVu(const char* name, const NuString& to) {
        const NuString from = DejaVuPath(name);
        if (from.IsEmpty())
            ADD_FAILURE() << "fonts-dejavu-core is not installed (" << name << ")";
        const std::vector<unsigned char> bytes = from.IsEmpty() ? std::vector<unsigned char>() : ReadFile(from);
        WriteFile(to, bytes.data(), bytes.size());
        return to;
    }

    NuWindowsModule* module_ = nullptr;
    NuString folder_;
};

}  // namespace nu_text_test
