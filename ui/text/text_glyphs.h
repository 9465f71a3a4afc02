#pragma once

#include <algorithm>
#include <cstdint>

#include "core/narrow.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"

// The glyph loop of the text drawing: draws the lines of a layout that
// Begin has prepared, advancing it. blit(rect, mask, colour) blends one
// glyph's coverage; the colour operation lives in it, so the loop carries
// no switch. Control characters other than tab draw nothing and take no
// room; each further line is drawn only while its top is not below the
// rectangle.
template <class Blit>
void NuTextGlyphs(NuTextLayout& layout, const NuColor& colour, Blit&& blit) {
    NuTextLayout::Source& source = *layout.source;
    NuFont& font = *source.font;
    const NuString& text = source.text;
    const int32_t length = text.GetLength();
    const NuTextReader chars(text);
    while (layout.lineIndex < layout.lineCount) {
        while (source.position < length && layout.drawCount >= 1) {
            --layout.drawCount;
            const char16_t c = chars[source.position++];
            if (c < 32 && c != 9)
                continue;
            const NuGlyph* g = font.GetGlyph(c);
            const int64_t left = int64_t(layout.x) + g->left;
            const int64_t top = int64_t(layout.y) + layout.lineAscent + (int64_t(g->topOffset) - font.GetAscent());
            int64_t advance = int64_t(font.GetCharSpacing()) + g->advanceX;
            if ((c == 32 || c == 9) && layout.spaceCount > 0) {
                const int32_t extra = layout.justifyRemainder / layout.spaceCount;
                advance += extra;
                --layout.spaceCount;
                layout.justifyRemainder -= extra;
            }
            layout.y = NuNarrowToInt32(int64_t(layout.y) + g->advanceY);
            layout.x = NuNarrowToInt32(int64_t(layout.x) + layout.justifyExtra + advance);
            if (g->mask != nullptr) {
                const NuRect r{NuNarrowToInt32(left), NuNarrowToInt32(top),
                               NuNarrowToInt32(left + g->mask->GetWidth() - 1),
                               NuNarrowToInt32(top + g->mask->GetHeight() - 1)};
                blit(r, *g->mask, colour);
            }
        }
        if (layout.nextY > layout.rect.bottom)
            break;
        if (!NuTextLayout::NextLine(layout))
            break;
        ++layout.lineIndex;
    }
}
