// Measuring runs of text against a width: the line breaking of the edits
// and the fitting of captions.
#include "core/string.h"
#include "ui/text/font.h"

namespace {

// Measured characters: printable ones and the tab; other control codes
// count but take no room.
bool HasWidth(char16_t c) noexcept { return c >= 32 || c == u'\t'; }

}  // namespace

int32_t NuFont::GetTextWidth(const NuString& text) {
    int32_t width = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        width += GetCharWidth(static_cast<uint16_t>(text.GetChar(i)));
    return width;
}

int32_t NuFont::FitWords(const NuString& text, int32_t maxWidth, int32_t* width) {
    const int32_t length = text.GetLength();
    int32_t w = 0;
    int32_t breakCount = -1;
    int32_t breakWidth = 0;
    int32_t i = 0;
    bool cut = false;
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        if (c < 33) {
            breakCount = i + 1;
            breakWidth = w;
            if (c == u'\n') {
                // The line feed belongs to this line.
                ++i;
                cut = i < length;
                break;
            }
        }
        if (HasWidth(c)) {
            const int32_t advance = GetCharWidth(static_cast<uint16_t>(c));
            if (w + advance > maxWidth) {
                cut = true;
                break;
            }
            w += advance;
        }
    }
    if (cut && breakCount >= 0) {
        if (width != nullptr)
            *width = breakWidth;
        return breakCount;
    }
    if (width != nullptr)
        *width = w;
    return i;
}

int32_t NuFont::FitCharacters(const NuString& text, int32_t maxWidth, int32_t* width) {
    int32_t w = 0;
    int32_t i = 0;
    for (; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (c == u'\n')
            break;
        if (HasWidth(c)) {
            const int32_t advance = GetCharWidth(static_cast<uint16_t>(c));
            if (w + advance > maxWidth)
                break;
            w += advance;
        }
    }
    if (width != nullptr)
        *width = w;
    return i;
}
