/*
 * Breaks a text into lines and places them in a rectangle, one line at a time in a single record.
 * Begin measures every line to learn the block's height, then measures and places the first line
 * again; NextLine repeats that pair of steps from consumedTotal. Measuring moves the source's
 * position, and placing sets it back to the line's start for the drawer. A line that consumes no
 * characters is the signal that there is nothing more to lay out.
 */
#include "ui/text/text_layout.h"

#include <algorithm>

#include "core/narrow.h"
#include "ui/text/font.h"

namespace {

void ResetLine(NuTextLayout& l) noexcept {
    l.lineAscent = l.lineWidth = l.lineHeight = l.lineHeightRead = 0;
    l.drawCount = l.consumedCount = l.spaceCount = l.justifyExtra = 0;
    l.hardEnd = l.endOfText = false;
}

void EmptyLineAscent(NuTextLayout& l) noexcept {
    if (l.lineHeightRead == 0)
        l.lineAscent = l.lineHeight - 1;
}

// One line from the source's position, at most rectWidth wide.
void MeasureLine(NuTextLayout& l) {
    ResetLine(l);
    NuTextLayout::Source& source = *l.source;
    NuFont& font = *source.font;
    const NuString& text = source.text;
    const int32_t length = text.GetLength();
    const NuTextReader chars(text);
    const int32_t fontAscent = font.GetAscent();
    const int32_t fontHeight = font.GetLineHeight();
    const int64_t spacing = font.GetCharSpacing();
    const int64_t available = l.rectWidth;
    int64_t w = 0;
    int32_t n = 0, b = 0;
    int32_t ascent = 0, height = 0;
    int64_t breakWidth = 0;
    int32_t breakAscent = 0, breakHeight = 0;
    // Ends the line at its last break and drops what was measured after it. The break is consumed
    // but not drawn: with glyphs 10 wide, no spacing and 50 available, "abc defg" overflows at e
    // with b = 4, so 3 characters are drawn, 4 consumed and the width is 30.
    auto endAtBreak = [&] {
        --l.spaceCount;
        l.drawCount = b - 1;
        l.consumedCount = b;
        l.lineWidth = NuNarrowToInt32(breakWidth);
        l.lineAscent = breakAscent;
        l.lineHeight = l.lineHeightRead = breakHeight;
        EmptyLineAscent(l);
    };
    auto endWithAll = [&] {
        l.drawCount = l.consumedCount = n;
        l.lineWidth = NuNarrowToInt32(w);
        l.lineAscent = ascent;
        l.lineHeight = l.lineHeightRead = height;
        EmptyLineAscent(l);
    };
    while (source.position < length) {
        const char16_t c = chars[source.position++];
        ascent = std::max(ascent, fontAscent);
        height = std::max(height, fontHeight);
        if (c <= 32) {
            // Recorded before the break's own advance is added, so a space that does not fit can
            // itself end the line and its width stays out of lineWidth.
            b = n + 1;
            breakWidth = w;
            breakAscent = ascent;
            breakHeight = height;
            if (c == 10) {
                l.hardEnd = true;
                endAtBreak();
                return;
            }
            if (c == 32 || c == 9) {
                ++l.spaceCount;
            } else {
                // Other control characters are counted but have no advance, matching the glyph
                // loop, which skips them.
                ++n;
                continue;
            }
        }
        const int64_t advance = font.GetGlyph(c)->advanceX + spacing;
        if (w + advance > available) {
            // With no break yet, the word is cut before c. If not even the first character fits, n
            // is 0 and the callers see no line.
            if (b == 0)
                endWithAll();
            else
                endAtBreak();
            return;
        }
        w += advance;
        ++n;
    }
    // Running out of text is a hard end too, so the last line of a justified text is not
    // stretched. Called at the end of the text, this leaves consumedCount 0; a final line feed
    // therefore adds no further line.
    l.hardEnd = l.endOfText = true;
    endWithAll();
}

// The whole text as one line without a width limit.
void MeasureSingleLine(NuTextLayout& l) {
    l.lineCount = 1;
    NuTextLayout::Source& source = *l.source;
    source.position = 0;
    ResetLine(l);
    NuFont& font = *source.font;
    const NuString& text = source.text;
    const int32_t length = text.GetLength();
    const NuTextReader chars(text);
    const int64_t spacing = font.GetCharSpacing();
    int64_t width = 0;
    char16_t last = 0;
    bool stoppedAtFeed = false;
    while (source.position < length) {
        const char16_t c = chars[source.position++];
        l.lineAscent = std::max(l.lineAscent, font.GetAscent());
        l.lineHeight = std::max(l.lineHeight, font.GetLineHeight());
        l.lineHeightRead = std::max(l.lineHeightRead, font.GetLineHeight());
        if (c == 10) {
            l.hardEnd = stoppedAtFeed = true;
            break;
        }
        if (c == 32 || c == 9)
            ++l.spaceCount;
        if (c >= 32 || c == 9)
            width += font.GetGlyph(c)->advanceX + spacing;
        ++l.drawCount;
        last = c;
    }
    if (!stoppedAtFeed) {
        l.hardEnd = l.endOfText = true;
        // A trailing break of the text is not drawn; its advance stays. A
        // run stopped by a line feed keeps every character before it.
        if (l.drawCount > 0 && last >= 1 && last <= 32)
            --l.drawCount;
    }
    l.lineWidth = NuNarrowToInt32(width);
    l.consumedCount = l.drawCount;
    EmptyLineAscent(l);
    l.totalHeight = l.lineHeight;
    l.maxWidth = l.lineWidth;
}

// Places the line just measured and moves on past it.
void PlaceLine(NuTextLayout& l) {
    // consumedTotal still holds this line's start here; afterwards it is the start of the next
    // one.
    const int32_t start = l.consumedTotal;
    l.consumedTotal = NuNarrowToInt32(int64_t(l.consumedTotal) + l.consumedCount);
    const int64_t room = int64_t(l.rectWidth) - l.lineWidth;
    const uint8_t alignment = l.flags & 3;
    // A remainder that a justified line without spaces could not spread
    // must not widen the spaces of a line that is not justified.
    l.justifyRemainder = 0;
    if (alignment == kNuTextJustify && !l.hardEnd && (l.flags & kNuTextSingleLine) == 0) {
        l.x = l.rect.left;
        // The room is spread evenly over the characters first and the rest goes to the spaces in
        // the glyph loop. With room 20 and 8 consumed, gaps is 7, extra 2 and the remainder 6,
        // which two spaces share as 3 and 3.
        const int64_t gaps = l.consumedCount - 1;
        const int64_t extra = gaps < 1 ? 0 : room / gaps;
        l.justifyExtra = NuNarrowToInt32(extra);
        l.justifyRemainder = NuNarrowToInt32(room - gaps * extra);
    } else if (alignment == kNuTextCentre) {
        // An odd room rounds up, so 5 shifts the line by 3. A single line wider than the rectangle
        // has negative room and starts left of it.
        l.x = NuNarrowToInt32(l.rect.left + ((room + 1) >> 1));
    } else if (alignment == kNuTextRight) {
        l.x = NuNarrowToInt32(l.rect.left + room);
    } else {
        l.x = l.rect.left;
    }
    l.y = l.nextY;
    // Measuring has read past the characters of the line, so the drawer needs the position set
    // back.
    l.source->position = start;
    l.nextY = NuNarrowToInt32(int64_t(l.nextY) + l.lineHeight);
}

}  // namespace

NuTextLayout& NuTextLayout::Begin(NuTextLayout& l, const NuRect& rect, Source& source, uint8_t flags) {
    l = NuTextLayout();
    l.rect = rect;
    l.flags = flags;
    l.source = &source;
    // The rectangle's edges are inclusive: left 0 and right 9 make a width of 10.
    l.rectWidth = NuNarrowToInt32(int64_t(rect.right) - rect.left + 1);
    l.rectHeight = NuNarrowToInt32(int64_t(rect.bottom) - rect.top + 1);
    l.justifyRemainder = 0;
    l.nextY = rect.top;
    if (source.font == nullptr)
        return l;
    const bool single = (flags & kNuTextSingleLine) != 0;
    if (!single) {
        int64_t height = 0;
        int32_t start = 0;
        for (;;) {
            source.position = start;
            MeasureLine(l);
            // Also what ends this loop, since start would not move on after an empty line.
            if (l.consumedCount == 0)
                break;
            ++l.lineCount;
            start += l.consumedCount;
            height += l.lineHeight;
            l.maxWidth = std::max(l.maxWidth, l.lineWidth);
        }
        l.totalHeight = NuNarrowToInt32(height);
    } else {
        MeasureSingleLine(l);
    }
    int64_t offset = 0;
    if ((flags & kNuTextVerticalCentre) != 0)
        offset = (int64_t(l.rectHeight) - l.totalHeight) / 2;
    else if ((flags & kNuTextBottom) != 0)
        offset = int64_t(l.rectHeight) - l.totalHeight;
    // A block taller than the rectangle starts at its top, whatever the vertical alignment.
    if (offset < 0)
        offset = 0;
    l.nextY = NuNarrowToInt32(rect.top + offset);
    l.consumedTotal = 0;
    l.lineIndex = 0;
    source.position = 0;
    // The counting loop ended on an empty measurement, so the first line has to be measured anew;
    // a single line is still in the record.
    if (!single)
        MeasureLine(l);
    if (l.consumedCount == 0)
        return l;
    PlaceLine(l);
    return l;
}

// The caller advances lineIndex; this only replaces the current line in the record.
bool NuTextLayout::NextLine(NuTextLayout& l) {
    if (l.source == nullptr || l.source->font == nullptr)
        return false;
    l.source->position = l.consumedTotal;
    if ((l.flags & kNuTextSingleLine) != 0) {
        l.drawCount = l.consumedCount = 0;
        return false;
    }
    MeasureLine(l);
    if (l.consumedCount == 0)
        return false;
    PlaceLine(l);
    return true;
}
