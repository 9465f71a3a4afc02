#include <gtest/gtest.h>

#include "core/word_match_score.h"

namespace {

constexpr int32_t kContained = 2147483647;

TEST(WordMatchScore, RunsContainmentAndNormalisedWords) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int32_t expected;
    };
    const Case cases[] = {
        // Every word present; the digit joins its word.
        {u"Band 1 Gain", u"Band 1 Gain", kContained},
        // A first name without words.
        {u"", u"x", kContained},
        {u"   ", u"Gain", kContained},
        {u"Low Gain", u"High Gain Band", 1},
        {u"Input Gain Left", u"Output Gain Left Channel", 5},
        {u"Band 2 Freq", u"Band 2 Gain", 1},
        // Containment counts case: the runs ignore it.
        {u"Band 2 Gain", u"band 2 gain", 5},
        // Normalising keeps a-z and digits only, so an accented letter is
        // dropped before any comparison.
        {u"Fr\u00E9quence Gain", u"Frquence Gain", kContained},
        {u"Fr\u00E9quence Gain", u"Frequence Gain", 1},
        // The second name's words all in the first.
        {u"a q b", u"a b", kContained},
        // j restarts for every word of a.
        {u"a b q", u"x a b c", 5},
        {u"a q b", u"a b z", 2},
        {u"p q", u"x y", 0},
        // Repeated blanks give empty pieces that normalising drops.
        {u"  a   b  q ", u"a b z", 5},
        // A word repeated in b is counted at every place.
        {u"Gain Mix", u"Gain Gain Out", 2},
        // An empty second name holds no word that could be missing.
        {u"x", u"", kContained},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NuWordMatchScore(NuString(c.a), NuString(c.b)), c.expected)
            << NuToStdString(NuString(c.a)) << " / " << NuToStdString(NuString(c.b));
}

}  // namespace
