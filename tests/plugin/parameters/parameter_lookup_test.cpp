/*
 * Checks how a host turns a text into a parameter index, by exact identifier and by looser name. A
 * rig registers one adapter per pair of names and numbers them, so the position in the list is the
 * expected index. FindParameterByID accepts a full identifier and otherwise reports -1, while
 * FindParameterByName goes on to simplified names, then to shared words, and falls back to index
 * 0. Later tests cover what depends on the numbering: rebuilt tables, first lookups from several
 * threads, and the number by which a caller notices stale indices.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "parameter_fixture.h"

namespace {

// One parameter per adapter with the given adapter and parameter names.
class NamedAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    // An empty adapter name is allowed; the identifier is then the parameter name alone, as with
    // "Output gain".
    NamedAdapter(const std::string& adapterName, const std::string& parameterName)
        : parameter_(NuString::FromNarrow(parameterName.c_str())) {
        name = NuString::FromNarrow(adapterName.c_str());
    }
    NuString GetParameterName(uint32_t) override { return parameter_; }

private:
    NuString parameter_;
};

// The host must be numbered after the last adapter is added, because lookups work on the numbered
// parameters. The rising order key keeps the sequence of the list.
struct LookupRig {
    NuAudioPlugin host;
    explicit LookupRig(const std::vector<std::pair<std::string, std::string>>& names) {
        uint32_t order = 0;
        for (const auto& n : names) {
            NamedAdapter* adapter = new NamedAdapter(n.first, n.second);
            adapter->order = order++;
            host.AddAutomationAdapter(adapter);
        }
        host.UpdateParameterIndices();
    }
};

const std::vector<std::pair<std::string, std::string>> kNames = {
    {"", "Output gain"},             // 0
    {"Band 1", "Gain"},              // 1
    {"Band 1", "Frequency"},         // 2
    {"Band 2", "Left Gain"},         // 3
    {"Envelope", "Shape - Shape"},   // 4
    {"Output", "Dry/wet"},           // 5
    {"Filter", "Cutoff Right"},      // 6
    {"Filter", "Cutoff Center"},     // 7
};

TEST(ParameterLookup, ExactIdentifiersIgnoreTheCaseOfAToZ) {
    LookupRig rig(kNames);
    EXPECT_EQ(rig.host.FindParameterByID(NuString("Output - Dry/wet")), 5);
    EXPECT_EQ(rig.host.FindParameterByID(NuString("OUTPUT - DRY/WET")), 5);
    EXPECT_EQ(rig.host.FindParameterByID(NuString("band 2 - left gain")), 3);
    // An empty identifier gives 0 and not -1, so a caller that must tell the two apart has to test
    // for an empty text first.
    EXPECT_EQ(rig.host.FindParameterByID(NuString()), 0);
    EXPECT_EQ(rig.host.FindParameterByID(NuString("Nothing")), -1);
    NuString out("unchanged");
    EXPECT_EQ(rig.host.FindParameterByName(NuString("output - dry/wet"), &out), 5);
    // An exact match leaves the output text alone; it is written when the name found differs from
    // the one asked for.
    EXPECT_EQ(out, NuString("unchanged"));
}

TEST(ParameterLookup, SimplifiedNamesAndTheFirstBand) {
    LookupRig rig(kNames);
    // The strict lookup knows "Band 1 - Gain" but not its short form. The lookup by name may leave
    // out the first band, and it prefers that match to "Output gain", which merely shares a word.
    EXPECT_EQ(rig.host.FindParameterByID(NuString("Gain")), -1);
    NuString out;
    EXPECT_EQ(rig.host.FindParameterByName(NuString("Gain"), &out), 1);
    EXPECT_EQ(out, NuString("Band 1 - Gain"));
    EXPECT_EQ(rig.host.FindParameterByName(NuString("frequency")), 2);
    // The repeated "Shape" and the dashes do not count in the simplified form, so two words are
    // enough to find "Envelope - Shape - Shape".
    EXPECT_EQ(rig.host.FindParameterByName(NuString("Envelope Shape"), &out), 4);
    EXPECT_EQ(out, NuString("Envelope - Shape - Shape"));
    // A channel in brackets at the end is matched with the same word in front of "Gain".
    EXPECT_EQ(rig.host.FindParameterByName(NuString("Band 2 Gain (Left)"), &out), 3);
    EXPECT_EQ(out, NuString("Band 2 - Left Gain"));
}

TEST(ParameterLookup, SimilarityAndFallbacks) {
    LookupRig rig(kNames);
    NuString out;
    // Ends without looping; shares the word "Gain".
    const int32_t leading = rig.host.FindParameterByName(NuString("(Left) Gain"), &out);
    EXPECT_GE(leading, 0);
    EXPECT_LT(leading, rig.host.GetTotalParameterCount());
    // Unbalanced brackets must neither hang the lookup nor give a negative index; which parameter
    // wins is left open.
    EXPECT_EQ(rig.host.FindParameterByName(NuString("((a)b(c"), &out) >= 0, true);
    // With no word in common the answer is index 0, and the output text names it, so the caller
    // can see that the match is a substitute.
    EXPECT_EQ(rig.host.FindParameterByName(NuString("Zzz Qqq"), &out), 0);
    EXPECT_EQ(out, NuString("Output gain"));
    // Equal scores: the lower index.
    EXPECT_EQ(rig.host.FindParameterByName(NuString("Cutoff Wide"), &out), 6);
    // Index 7 shares two words, "Cutoff" and "Center", while 6 shares one, so the higher score
    // beats the lower index.
    EXPECT_EQ(rig.host.FindParameterByName(NuString("Wide Cutoff Center"), &out), 7);
}

TEST(ParameterLookup, AnEmptyIdentifierIsNeverFound) {
    std::vector<std::pair<std::string, std::string>> names = kNames;
    // Moves the entries from 1 on up by one, so the expected "Gain" goes from 1 to 2 and "Cutoff
    // Wide" from 6 to 7. The nameless entry must not win in any of the cases.
    names.insert(names.begin() + 1, {"", ""});  // 1: no identifier at all
    LookupRig rig(names);
    ASSERT_TRUE(rig.host.GetParameterID(1).IsEmpty());
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {
        {"Zzz Qqq", 0},             {"Cutoff Wide", 7},         {"Gain", 2},
        {"Band 2 Gain (Left)", 4}, {"Output - Dry/wet", 6},    {"(x)", 0},
        {" ", 2},  // no words: the first scored identifier with any
    };
    for (const auto& c : cases) {
        NuString out;
        EXPECT_EQ(rig.host.FindParameterByName(NuString(c.name), &out), c.index) << c.name;
    }
}

TEST(ParameterLookup, EmptyRegistry) {
    NuAudioPlugin host;
    host.UpdateParameterIndices();
    EXPECT_EQ(host.FindParameterByID(NuString("Gain")), -1);
    NuString out("x");
    // The lookup by name gives 0 even when there is no parameter 0, and clears the output text. An
    // index from it therefore needs a check against the total count.
    EXPECT_EQ(host.FindParameterByName(NuString("Gain"), &out), 0);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(ParameterLookup, TablesAreRebuiltAfterTemporaryAdaptersGo) {
    LookupRig rig(kNames);
    NamedAdapter* temporary = new NamedAdapter("Multi", "Amount");
    temporary->temporary = true;
    // Beyond the keys 0 to 7 of the rig, so the temporary parameter comes last and gets index 8.
    temporary->order = 100;
    rig.host.AddAutomationAdapter(temporary);
    rig.host.UpdateParameterIndices();
    EXPECT_EQ(rig.host.FindParameterByID(NuString("Multi - Amount")), 8);
    // The pointer to the temporary adapter is dead from here on.
    rig.host.DestroyTemporaryAutomationAdapters();
    NamedAdapter* fresh = new NamedAdapter("Multi", "Depth");
    fresh->temporary = true;
    // Gives the new adapter the same index and the same total as the old one, so tables kept
    // because the count looks unchanged would still find "Multi - Amount".
    fresh->order = 100;
    rig.host.AddAutomationAdapter(fresh);
    rig.host.UpdateParameterIndices();
    EXPECT_EQ(rig.host.FindParameterByID(NuString("Multi - Amount")), -1);
    EXPECT_EQ(rig.host.FindParameterByID(NuString("Multi - Depth")), 8);
}

// A state load reads names on the host thread while other threads may
// look names up: the first lookups build the tables once, on whichever
// thread comes first, and every thread finds the same indices.
TEST(ParameterLookup, FirstLookupsOnSeveralThreadsAtOnceAgree) {
    for (int32_t round = 0; round < 20; ++round) {
        // A new rig per round, since the first lookup on a host happens once.
        LookupRig rig(kNames);
        // The vectors have their full size before a thread starts and each thread writes its own
        // element, so no lock is needed. The start value -2 is no lookup result, so a missing
        // write shows.
        std::vector<int32_t> exact(4, -2), simplified(4, -2);
        std::vector<std::thread> threads;
        for (int32_t t = 0; t < 4; ++t)
            threads.emplace_back([&rig, &exact, &simplified, t]() {
                exact[static_cast<size_t>(t)] = rig.host.FindParameterByID(NuString("Output - Dry/wet"));
                simplified[static_cast<size_t>(t)] = rig.host.FindParameterByName(NuString("Envelope Shape"));
            });
        // The results may be read after the joins, not before.
        for (std::thread& thread : threads)
            thread.join();
        for (int32_t t = 0; t < 4; ++t) {
            EXPECT_EQ(exact[static_cast<size_t>(t)], 5) << "round " << round << ", thread " << t;
            EXPECT_EQ(simplified[static_cast<size_t>(t)], 4) << "round " << round << ", thread " << t;
        }
    }
}

// Indices looked up before a renumbering or before temporary adapters go
// may be stale: the numbering tells.
TEST(ParameterLookup, TheNumberingChangesWithEveryRenumbering) {
    LookupRig rig(kNames);
    const uint32_t first = rig.host.GetParameterNumbering();
    rig.host.FindParameterByName(NuString("Gain"));
    EXPECT_EQ(rig.host.GetParameterNumbering(), first);
    rig.host.UpdateParameterIndices();
    const uint32_t second = rig.host.GetParameterNumbering();
    EXPECT_NE(second, first);
    // The rig has no temporary adapters, yet the number changes: the call itself counts, not what
    // it removed.
    rig.host.DestroyTemporaryAutomationAdapters();
    EXPECT_NE(rig.host.GetParameterNumbering(), second);
}

}  // namespace
