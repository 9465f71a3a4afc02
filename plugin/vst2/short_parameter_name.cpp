/*
 * Shortens a parameter name of the form "Group - Own words" to a given length. The name is split
 * into parts and words, repeated numbers and unnumbered groups are dropped, then words are
 * abbreviated one at a time until the joined text fits, with a plain cut as the last resort. With
 * limit 12, "Equalizer band 6 - Gain 6" becomes "Band 6 - Gain" (13 characters) and then "B. 6 -
 * Gain" (11).
 */
#include "plugin/vst2/short_parameter_name.h"

#include <vector>

#include "core/string_list.h"

namespace {

using Words = std::vector<NuString>;

bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }
bool IsUpper(char16_t c) noexcept { return c >= u'A' && c <= u'Z'; }

bool IsNumber(const NuString& word) {
    if (word.IsEmpty())
        return false;
    for (int32_t i = 0; i < word.GetLength(); ++i)
        if (!IsDigit(word.GetChar(i)))
            return false;
    return true;
}

bool HasNumber(const Words& words) {
    for (const NuString& w : words)
        if (IsNumber(w))
            return true;
    return false;
}

Words SplitWords(const NuString& text) {
    NuStringList list;
    text.Split(u' ', list);
    Words words;
    // Doubled spaces give empty pieces, which are dropped; every word kept has a first character,
    // which Abbreviated and Capitalised read without a check.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (!list[i].IsEmpty())
            words.push_back(list[i]);
    return words;
}

NuString Join(const std::vector<Words>& parts) {
    NuString text;
    for (size_t p = 0; p < parts.size(); ++p) {
        if (p != 0)
            text += " - ";
        for (size_t w = 0; w < parts[p].size(); ++w) {
            if (w != 0)
                text += " ";
            text += parts[p][w];
        }
    }
    return text;
}

// "MultiParameter" gives "MP", "Switch" gives "S.".
NuString Abbreviated(const NuString& word) {
    NuString capitals;
    for (int32_t i = 0; i < word.GetLength(); ++i)
        if (IsUpper(word.GetChar(i)))
            capitals += NuString(word.GetChar(i));
    if (capitals.GetLength() >= 2)
        return capitals;
    NuString initial(word.GetChar(0));
    initial += ".";
    return initial;
}

// Judged by length alone: "S." and "MP" count, but so does "Hz". A longer result such as "LFO" is
// all capitals and comes out of Abbreviated unchanged.
bool IsAbbreviated(const NuString& word) {
    return word.GetLength() <= 2;
}

NuString Capitalised(const NuString& word) {
    const char16_t c = word.GetChar(0);
    if (c < u'a' || c > u'z')
        return word;
    NuString result(static_cast<char16_t>(c - 32));
    result += word.SubString(1, word.GetLength() - 1);
    return result;
}

}  // namespace

NuString NuShortParameterName(const NuString& name, int32_t limit) {
    if (name.GetLength() <= limit)
        return name;
    NuStringList list;
    name.SplitNoCase(NuString(" - "), list);
    std::vector<Words> parts;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        parts.push_back(SplitWords(list[i]));
    auto fits = [&]() { return Join(parts).GetLength() <= limit; };

    // The own words' number when a group already carries it.
    Words& own = parts.back();
    // An own part that is just a number keeps it, as it would otherwise end up empty.
    if (parts.size() > 1 && own.size() > 1 && IsNumber(own.back())) {
        for (size_t p = 0; p + 1 < parts.size(); ++p)
            if (!parts[p].empty() && parts[p].back() == own.back()) {
                own.pop_back();
                break;
            }
    }
    // "Equalizer band 6" becomes "Band 6".
    for (size_t p = 0; p + 1 < parts.size(); ++p) {
        Words& group = parts[p];
        if (group.size() > 2 && IsNumber(group.back()))
            group = Words{Capitalised(group[group.size() - 2]), group.back()};
    }
    // Groups without a number before a part that has one.
    for (size_t p = 0; p + 1 < parts.size();) {
        // "Mixer - Band 6 - Gain" loses "Mixer" here. After an erase p stays put, because the next
        // part has moved into its place; the last part is never a candidate.
        bool laterNumber = false;
        for (size_t q = p + 1; q < parts.size(); ++q)
            laterNumber = laterNumber || HasNumber(parts[q]);
        if (!HasNumber(parts[p]) && laterNumber)
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(p));
        else
            ++p;
    }
    // The fit is tested again for each word, so once the text is short enough the remaining words
    // stay whole.
    auto shorten = [&](NuString& word, int32_t minimum) {
        if (!fits() && !IsNumber(word) && !IsAbbreviated(word) && word.GetLength() >= minimum)
            word = Abbreviated(word);
    };
    for (size_t p = 0; p + 1 < parts.size(); ++p)
        for (NuString& word : parts[p])
            shorten(word, 7);
    // A name without groups is only cut.
    Words& last = parts.back();
    // The count is that of the original split, so a name whose groups were all dropped above still
    // qualifies. The loop runs backwards from the next-to-last word and never abbreviates the
    // final one: "Cutoff 2" can become "C. 2". It uses a fresh reference to the last part, since
    // an erase moves the parts and leaves the earlier one unusable.
    if (list.GetCount() > 1)
        for (size_t w = last.size(); w-- > 1;)
            shorten(last[w - 1], 0);
    for (size_t p = 0; p + 1 < parts.size(); ++p)
        for (NuString& word : parts[p])
            shorten(word, 0);
    NuString text = Join(parts);
    if (text.GetLength() > limit)
        text = text.SubString(0, limit);
    return text;
}
