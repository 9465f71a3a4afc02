// Stored parameter names resolved against the host parameters of whole
// instances of the four editions.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/locale.h"
#include "core/word_match_score.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/test_edition.h"

namespace {

using nu_analysis_test::EditionCase;
const auto& kCases = nu_analysis_test::kNamedEditions;

// The score the lookup used before: blank-separated words compared without
// case and accents, containment either way, runs taken once from the first
// match and skipped over.
int32_t EarlierScore(const NuString& a, const NuString& b) {
    auto split = [](const NuString& text) {
        std::vector<NuString> words;
        int32_t i = 0;
        const int32_t n = text.GetLength();
        while (i < n) {
            // Control characters separate words as a blank does, but punctuation does not: the "-"
            // in "Bands - Equalizer band 4" is a word of its own and can match another "-".
            while (i < n && text.GetChar(i) <= u' ')
                ++i;
            const int32_t start = i;
            while (i < n && text.GetChar(i) > u' ')
                ++i;
            if (i > start)
                words.push_back(text.SubString(start, i - start));
        }
        return words;
    };
    auto same = [](const NuString& x, const NuString& y) {
        return NuGlobalLocale.CompareNoCase(x, 0, y, 0, 2147483647) == 0;
    };
    auto all = [&](const std::vector<NuString>& w, const std::vector<NuString>& o) {
        // Without this an empty name would count as contained in every identifier and get the top
        // score.
        if (w.empty())
            return false;
        for (const NuString& x : w) {
            bool found = false;
            for (const NuString& y : o)
                found = found || same(x, y);
            if (!found)
                return false;
        }
        return true;
    };
    const std::vector<NuString> wa = split(a);
    const std::vector<NuString> wb = split(b);
    // Containment ignores word order and repeats: "Gain" against "Output Gain" gives the maximum
    // at once, in either direction.
    if (all(wa, wb) || all(wb, wa))
        return 2147483647;
    const int32_t na = static_cast<int32_t>(wa.size());
    const int32_t nb = static_cast<int32_t>(wb.size());
    int64_t score = 0;
    int32_t i = 0;
    while (i < na) {
        // The search restarts at the first word of b for each run, so one word of b can serve
        // several words of a.
        int32_t j = 0;
        while (j < nb && !same(wa[i], wb[j]))
            ++j;
        if (j == nb) {
            ++i;
            continue;
        }
        int32_t run = 1;
        while (i + run < na && j + run < nb && same(wa[i + run], wb[j + run]))
            ++run;
        // Squaring favours words that stand together: a run of three gives 9, three separate words
        // give 3. For "Equalizer band 2 Gain" against "Bands - Equalizer band 4 - Harmonics
        // semitones 4", the run "Equalizer band" gives 4 and the other words find nothing, so the
        // score is 4.
        score += static_cast<int64_t>(run) * run;
        i += run;
    }
    // The sum is kept in 64 bits and capped one below the containment value, so runs alone cannot
    // tie with a full containment.
    return score > 2147483646 ? 2147483646 : static_cast<int32_t>(score);
}

// Gives each test a whole plug-in of the edition under test. The edition is also put into the
// shared NuTestEdition, which outlives the test and therefore has to be set back afterwards.
class WordLookupTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        NuTestEdition() = GetParam().edition;
        NuTestEdition().productName = GetParam().productName;
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(GetParam().edition);
        plugin->InitializeEdition(NuString(GetParam().productName), &TonalignAudioEffectPluginInterface);
    }
    void TearDown() override {
        // The plug-in goes first, so that it is destroyed while its own edition is still set.
        plugin.reset();
        NuTestEdition() = NuEdition{6, false, false, false};
    }
    // The parameter the word score alone picks, as the lookup's last step does.
    int32_t PickBy(int32_t (*score)(const NuString&, const NuString&), const NuString& name) {
        // Index 0 is the answer when nothing scores above zero, which is why the loop can start at
        // 1. The strict comparison keeps the first of several equal scores.
        int32_t result = 0;
        int32_t best = 0;
        for (int32_t i = 1; i < plugin->GetTotalParameterCount(); ++i) {
            const int32_t s = score(name, plugin->GetParameterID(i));
            if (s > best) {
                best = s;
                result = i;
            }
        }
        return result;
    }
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

// Gives the current score the function type that PickBy takes.
int32_t NewScore(const NuString& a, const NuString& b) { return NuWordMatchScore(a, b); }

TEST_P(WordLookupTest, EveryIdentifierFindsItself) {
    ASSERT_NE(plugin->GetProduct(), nullptr);
    for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i) {
        const NuString id = plugin->GetParameterID(i);
        // Compares indices, not names, so two parameters sharing one identifier would fail here.
        EXPECT_EQ(plugin->FindParameterByName(id), i) << NuToStdString(id);
    }
}

TEST_P(WordLookupTest, NamesFromOlderStatesAndWhereTheNewScoreDiffers) {
    struct Query {
        const char* name;
        const char* found;    // what the lookup gives now
        const char* earlier;  // what the earlier score gave, when it differs
    };
    // A null third entry means that the earlier score must pick the same parameter, which is what
    // all these rows expect.
    const Query queries[] = {
        {"Output Gain", "Gain", nullptr},
        // A one-word identifier whose word the name holds is contained.
        {"Equalizer band 2 Gain", "Gain", nullptr},
        {"band 2 gain", "Gain", nullptr},
        {"Controller 3 Range", "MIDI controllers - Controller 3 Range", nullptr},
        {"Soft saturation amount", "Soft saturation", nullptr},
        {"Harmonics semitones band 4", "Bands - Equalizer band 4 - Harmonics semitones 4", nullptr},
    };
    for (const Query& q : queries) {
        const NuString name(q.name);
        NuString found;
        // The full lookup runs here and also reports the identifier it settled on, while the
        // earlier score below is applied on its own through PickBy.
        const int32_t index = plugin->FindParameterByName(name, &found);
        EXPECT_GE(index, 0) << q.name;
        EXPECT_EQ(NuToStdString(found), q.found) << q.name;
        const int32_t before = PickBy(&EarlierScore, name);
        const std::string earlier = NuToStdString(plugin->GetParameterID(before));
        if (q.earlier != nullptr) {
            EXPECT_EQ(earlier, q.earlier) << q.name;
        } else {
            EXPECT_EQ(earlier, NuToStdString(found)) << q.name;
        }
    }

    // Every identifier of the product and the multiparameters with its last
    // word dropped: where the two scores pick different parameters. (The
    // MIDI controller and preset trigger names pick the same under both.)
    std::vector<std::string> differences;
    for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i) {
        std::string id = NuToStdString(plugin->GetParameterID(i));
        if (id.rfind("MIDI ", 0) == 0 || id.rfind("Preset trigger", 0) == 0)
            continue;
        // "Bands - Equalizer band 4 - Harmonics semitones 4" is looked up as "Bands - Equalizer
        // band 4 - Harmonics semitones". An identifier of one word, such as "Gain", is skipped, as
        // nothing would be left of it.
        const size_t cut = id.rfind(' ');
        if (cut == std::string::npos)
            continue;
        const NuString name(NuString::FromNarrow(id.substr(0, cut).c_str()));
        // Both picks go through PickBy and not through FindParameterByName, so a difference can
        // come only from the score.
        const int32_t now = PickBy(&NewScore, name);
        const int32_t before = PickBy(&EarlierScore, name);
        if (now != before)
            differences.push_back(id.substr(0, cut) + " -> " + NuToStdString(plugin->GetParameterID(now)) +
                                  " (earlier " + NuToStdString(plugin->GetParameterID(before)) + ")");
    }
    // The number joins its word ("Frequency 1"), so a name without it only
    // matches the shared prefix, and ties go to the first parameter.
    const std::string path =
        std::string(NU_PRODUCT_GOLDEN_FOLDER) + "/word_lookup_" + GetParam().productName + ".txt";
    // A value starting with 1 rewrites the list from this run. The test then goes on to read the
    // file back and compare it, so an update run also checks what it wrote.
    if (const char* update = std::getenv("NU_UPDATE_GOLDEN"); update != nullptr && update[0] == '1') {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (const std::string& d : differences)
            std::fprintf(file, "%s\n", d.c_str());
        std::fclose(file);
    }
    std::vector<std::string> listed;
    // A file that cannot be opened counts as an empty list, so the comparison below still fails as
    // soon as there is a difference to report.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::string line;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            if (c == '\n') {
                listed.push_back(line);
                // A line is taken when its line feed is read, so the last one needs it too.
                // Carriage returns are dropped, which lets a file with Windows line ends compare
                // equal.
                line.clear();
            } else if (c != '\r') {
                line += static_cast<char>(c);
            }
        }
        std::fclose(file);
    }
    // The order counts as well: the entries follow the parameter indices.
    EXPECT_EQ(differences, listed) << path;
}

// The product name becomes part of the test name, so it must be unique among the editions and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editions, WordLookupTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.productName);
                         });

}  // namespace
