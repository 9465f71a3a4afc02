#include "ui/text/text_shortening.h"

#include "ui/text/font.h"

NuString NuShortenTextToWidth(NuFont* font, const NuString& text, int32_t width) {
    if (font == nullptr || font->GetTextWidth(text) <= width)
        return text;
    const char16_t ellipsis = u'\u2026';
    const NuString tail(&ellipsis, 1);
    const int32_t room = width - font->GetTextWidth(tail);
    // Not even the ellipsis fits: nothing rather than a mark past the field.
    if (room < 0)
        return NuString();
    if (room == 0)
        return tail;
    int32_t count = font->FitCharacters(text, room);
    // No space before the ellipsis.
    while (count > 0 && text.GetChar(count - 1) == u' ')
        --count;
    return NuString::Concat(text.SubString(0, count), tail);
}
