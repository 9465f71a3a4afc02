// Arbitrary narrow and UTF-16 texts, layout flags, rectangles, colour
// operations and character spacing, laid out and drawn with DejaVu into a
// small bitmap whose clip rectangle lies inside it: nothing may be written
// outside the clip, and measuring must agree with the layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/file.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"
#include "ui/window/windows_module.h"

namespace {

// Built once and shared by all inputs. The module is declared first, so it exists before the fonts
// and outlives them.
struct Fonts {
    NuWindowsModule module;
    NuFont small;
    NuFont large;
    bool ready = false;
    Fonts() {
        const NuString path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        try {
            small.LoadFromFile(path);
            small.SetSize(-9, 0);
            large.LoadFromFile(path);
            large.SetSize(-17, 0);
            large.SetStyle(true, true);
            // Set last, so an exception from either font leaves it false.
            ready = true;
        } catch (const NuException&) {
        }
    }
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Past the end this yields zeros, so even an empty input gives a full set of parameters.
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // With bit 14 clear the result lies in -95..95: 200 gives 8. With it set the value is scaled
    // up: -1 gives -65536, and the largest, 32767, gives 2147418112, which still fits.
    int32_t Coordinate() {
        const int16_t v = int16_t(Byte() | (Byte() << 8));
        // Mostly near the bitmap, sometimes anywhere.
        return (v & 0x4000) != 0 ? int32_t(v) * 65536 : v % 96;
    }
    // Hands out a pointer into the input without copying or advancing.
    const uint8_t* Rest(size_t& count) {
        count = at_ < size_ ? size_ - at_ : 0;
        return data_ + at_;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fonts fonts;
    // Stops loudly, as returning would let each input pass without drawing anything.
    if (!fonts.ready) {
        std::fprintf(stderr, "DejaVuSans.ttf (fonts-dejavu-core) is missing\n");
        std::abort();
    }
    Reader in(data, size);
    const uint8_t flags = in.Byte();
    const uint8_t mode = in.Byte();
    const int32_t op = in.Byte() % 18;
    const uint8_t shadow = in.Byte();
    // The braces read the coordinates left to right. With the four bytes before them they use 12,
    // so a 20-byte input leaves 8 for the text. The edges may be inverted or far outside the
    // bitmap.
    const NuRect rect{in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate()};
    NuFont& font = (mode & 1) != 0 ? fonts.large : fonts.small;
    // The top three bits of mode give -3..4. The fonts outlive the input, so the spacing is set
    // each time.
    font.SetCharSpacing(int32_t(mode >> 5) - 3);
    size_t count = 0;
    const uint8_t* rest = in.Rest(count);
    NuString text;
    std::string narrow;
    if ((mode & 2) != 0) {
        // An odd last byte is dropped: 5 bytes make 2 units.
        std::vector<char16_t> wide(count / 2);
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = char16_t(rest[2 * i] | (rest[2 * i + 1] << 8));
        text = NuString(wide.data(), int32_t(wide.size()));
    } else {
        narrow.assign(reinterpret_cast<const char*>(rest), count);
        // Cut at the first zero byte, where c_str() would end anyway. The string is declared
        // outside the branch because the text still needs its bytes when drawn and measured.
        narrow.erase(std::find(narrow.begin(), narrow.end(), '\0'), narrow.end());
        text = NuString(narrow.c_str());  // a borrowed narrow text
    }

    constexpr int32_t kWidth = 64, kHeight = 48;
    NuBitmap bitmap(NuSize{kWidth, kHeight}, false);
    const NuColor background{1, 2, 3, 4};
    bitmap.Fill(background);
    uint32_t untouched;
    // The background as one raw pixel, so the check below covers alpha and needs no channel order.
    std::memcpy(&untouched, &background, 4);
    NuDrawerToNuBitmap drawer(&bitmap);
    const NuRect clip{4, 3, 57, 40};
    drawer.SetClipRect(clip);
    drawer.SetTextShadow(shadow);
    // Setting the low bit keeps the text's alpha from being 0.
    drawer.AlignedTextOut(&font, rect, text, flags, NuColor{200, 100, 50, uint8_t(mode | 1)}, op);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // The clip's edges are inclusive: columns 4..57 and rows 3..40 may change, the frame
            // around them may not.
            if (x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
                continue;
            if (bitmap.GetRow(y)[x] != untouched)
                std::abort();
        }

    NuTextLayout::Source source{text, &font, 0};
    NuTextLayout layout;
    NuTextLayout::Begin(layout, NuRect{0, 0, NuTextLayout::kUnbounded, NuTextLayout::kUnbounded}, source, 0);
    const NuSize measured = NuDrawer::MeasureText(&font, text);
    if (measured.width != layout.maxWidth || measured.height != layout.totalHeight || layout.lineCount < 0)
        std::abort();
    return 0;
}
