/*
 * Scores how alike two texts are by splitting both into words, testing whether one holds all words
 * of the other, and otherwise adding up the squares of matching runs.
 */
#include "plugin/parameters/word_similarity.h"

#include "core/array.h"
#include "core/locale.h"

namespace {

void SplitWords(const NuString& text, NuArray<NuString>& words) {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    while (i < length) {
        while (i < length && text.GetChar(i) <= u' ')
            ++i;
        const int32_t start = i;
        while (i < length && text.GetChar(i) > u' ')
            ++i;
        // Trailing blanks end the loop with start equal to i; the test keeps an empty word out of
        // the list.
        if (i > start)
            words.Append(text.SubString(start, i - start));
    }
}

bool SameWord(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647) == 0;
}

bool Contains(const NuArray<NuString>& words, const NuString& word) noexcept {
    for (const NuString& candidate : words)
        if (SameWord(candidate, word))
            return true;
    return false;
}

bool AllWordsIn(const NuArray<NuString>& words, const NuArray<NuString>& other) noexcept {
    // Without this a blank text would count as contained in every other and get the top score.
    if (words.IsEmpty())
        return false;
    for (const NuString& word : words)
        if (!Contains(other, word))
            return false;
    return true;
}

}  // namespace

int32_t NuWordSimilarity(const NuString& a, const NuString& b) {
    NuArray<NuString> wordsA;
    NuArray<NuString> wordsB;
    SplitWords(a, wordsA);
    SplitWords(b, wordsB);
    if (AllWordsIn(wordsA, wordsB) || AllWordsIn(wordsB, wordsA))
        return 2147483647;
    const int32_t na = wordsA.GetCount();
    const int32_t nb = wordsB.GetCount();
    int64_t score = 0;
    int32_t i = 0;
    while (i < na) {
        int32_t j = 0;
        // A run starts at the word's first place in b; later places are not tried.
        while (j < nb && !SameWord(wordsA[i], wordsB[j]))
            ++j;
        if (j == nb) {
            ++i;
            continue;
        }
        int32_t run = 1;
        while (i + run < na && j + run < nb && SameWord(wordsA[i + run], wordsB[j + run]))
            ++run;
        // Squaring favours connected words: "low pass filter gain" against "low pass gain mix"
        // gives 2*2 for "low pass" and 1 for "gain", in total 5.
        score += static_cast<int64_t>(run) * run;
        i += run;
    }
    // Stays one below the containment result, so no sum of runs can equal it.
    return score > 2147483646 ? 2147483646 : static_cast<int32_t>(score);
}
