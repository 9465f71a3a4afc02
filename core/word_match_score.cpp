/*
 * Scores how far two names agree, word by word. Both texts are split into normalised word lists,
 * then a first pass counts the words of the first name that occur in the second and settles
 * containment. If that does not decide, a second pass adds up squared lengths of matching runs,
 * using a different comparison from the first.
 */
#include "core/word_match_score.h"

#include <string>
#include <vector>

#include "core/locale.h"
#include "core/string_list.h"

namespace {

constexpr int32_t kContained = 2147483647;

std::u16string Terminated(const NuString& text) {
    std::u16string units(static_cast<size_t>(text.GetLength()), u'\0');
    for (int32_t i = 0; i < text.GetLength(); ++i)
        units[static_cast<size_t>(i)] = text.GetChar(i);
    return units;
}

bool SameIgnoringAccents(const std::u16string& a, const std::u16string& b) noexcept {
    return NuCompareNoAccent16x16(a.c_str(), b.c_str(), kContained) == 0;
}

bool SameIgnoringCase(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, kContained) == 0;
}

void Words(const NuString& text, NuStringList& words) {
    text.Split(u' ', words);
    words.NormalizeWords();
}

}  // namespace

int32_t NuWordMatchScore(const NuString& a, const NuString& b) {
    NuStringList wordsA;
    NuStringList wordsB;
    Words(a, wordsA);
    Words(b, wordsB);
    const int32_t na = wordsA.GetCount();
    const int32_t nb = wordsB.GetCount();
    if (na == 0)
        return kContained;

    std::vector<std::u16string> unitsB;
    unitsB.reserve(static_cast<size_t>(nb));
    for (int32_t j = 0; j < nb; ++j)
        unitsB.push_back(Terminated(wordsB[j]));
    int32_t common = 0;
    for (int32_t i = 0; i < na; ++i) {
        const std::u16string word = Terminated(wordsA[i]);
        for (const std::u16string& other : unitsB) {
            if (SameIgnoringAccents(word, other)) {
                ++common;
                break;
            }
        }
    }
    // An empty second name also ends here, because 0 >= nb holds when nb is 0.
    if (common >= na || common >= nb)
        return kContained;

    // Each run adds at most |A|^2 and the runs of one i cover at most |B|
    // words, so the sum stays below the containment score for any real name.
    int64_t score = 0;
    // A later i may start inside a run already counted: "x y z" against "x y w" adds 4 for "x y"
    // and then 1 for "y" alone, giving 5.
    for (int32_t i = 0; i < na; ++i) {
        int32_t j = 0;
        while (j < nb) {
            if (!SameIgnoringCase(wordsA[i], wordsB[j])) {
                ++j;
                continue;
            }
            int32_t run = 1;
            while (i + run < na && j + run < nb && SameIgnoringCase(wordsA[i + run], wordsB[j + run]))
                ++run;
            score += static_cast<int64_t>(run) * run;
            j += run;
        }
    }
    // Capped one below the containment score, so that a partial match can never be taken for
    // containment.
    return score > kContained - 1 ? kContained - 1 : static_cast<int32_t>(score);
}
