#include "ui/text/text_shortening.h"

#include "ui/text/font.h"

namespace {

bool HasDigit(const NuString& word) {
    for (int32_t i = 0; i < word.GetLength(); ++i)
        if (word.GetChar(i) >= u'0' && word.GetChar(i) <= u'9')
            return true;
    return false;
}

bool IsUnit(const NuString& word) {
    if (word.IsEmpty() || HasDigit(word))
        return false;
    // ".." of an interval and signs stay; a unit has a letter or a "%".
    for (int32_t i = 0; i < word.GetLength(); ++i) {
        const char16_t c = word.GetChar(i);
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'%' || c > 0x7F)
            return true;
    }
    return false;
}

// The words of the text joined by single spaces, units left out.
NuString WithoutUnits(const NuString& text) {
    NuString result, word;
    bool any = false;
    for (int32_t i = 0; i <= text.GetLength(); ++i) {
        const char16_t c = i < text.GetLength() ? text.GetChar(i) : u' ';
        if (c != u' ') {
            word += NuString(&c, 1);
            continue;
        }
        if (IsUnit(word)) {
            any = true;
        } else if (!word.IsEmpty()) {
            if (!result.IsEmpty())
                result += " ";
            result += word;
        }
        word = NuString();
    }
    return any ? result : text;
}

}  // namespace

NuString NuShortenTextToWidth(NuFont* font, const NuString& text, int32_t width) {
    if (font == nullptr || font->GetTextWidth(text) <= width)
        return text;
    const NuString bare = WithoutUnits(text);
    if (!(bare == text) && font->GetTextWidth(bare) <= width)
        return bare;
    const char16_t ellipsis = u'\u2026';
    const NuString tail(&ellipsis, 1);
    const int32_t room = width - font->GetTextWidth(tail);
    if (room <= 0)
        return tail;
    int32_t count = font->FitCharacters(text, room);
    // No space before the ellipsis.
    while (count > 0 && text.GetChar(count - 1) == u' ')
        --count;
    return NuString::Concat(text.SubString(0, count), tail);
}
