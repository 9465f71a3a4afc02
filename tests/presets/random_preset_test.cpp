/*
 * Checks how random presets are bred: how many crossings a collection size gives, how two XML
 * trees are crossed, and how LoadRandomPreset picks candidates, mixes them and applies the result.
 * Most crossings run on scripted draws, so each decision is known beforehand; the golden test
 * seeds the real generator instead. The fixture tests write a collection file, load from it and
 * look at what the edited object received, together with the returned number, the relayouts and
 * the change event.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/event.h"
#include "core/event_processor.h"
#include "core/global_objects.h"
#include "presets/mix_xml_items.h"
#include "presets_test_support.h"

using namespace presets_test;

namespace {

// Hands out a scripted sequence of draws and counts them; the sequence
// must not run dry.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::deque<uint32_t> draws) : draws_(std::move(draws)) {
        // The installed function keeps a pointer to this object, so it may be called only while
        // the object lives.
        NuSetPresetDrawSource([this] {
            ++taken;
            if (draws_.empty()) {
                // ADD_FAILURE records the failure without stopping, so a 0 is returned to let the
                // code under test finish.
                ADD_FAILURE() << "draw sequence ran dry";
                return 0u;
            }
            const uint32_t u = draws_.front();
            draws_.pop_front();
            return u;
        });
    }
    // Takes the source out again before draws_ is destroyed; otherwise the next draw would use a
    // dead object.
    ~ScriptedDraws() { NuSetPresetDrawSource(nullptr); }
    size_t Left() const { return draws_.size(); }
    int taken = 0;

private:
    std::deque<uint32_t> draws_;
};

// Builds n presets that carry their own id in the name, attributes, nested text and an attribute
// name, so each part of a mixed result shows its origin. Number 1 with prefix "r" has v="r1" and
// wr1="1"; odd numbers also get an extra child, which gives the presets unequal shapes.
std::string Presets(const std::string& prefix, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
    {
        const std::string id = prefix + std::to_string(i);
        text += "<preset name=\"" + id + "\" v=\"" + id + "\" w" + id + "=\"1\"><k t=\"" + id + "\"><e>" + id +
                "</e></k><m>" + id + "</m>" + (i % 2 ? "<odd/>" : "") + "</preset>";
    }
    return text;
}

}  // namespace

TEST(PresetMix, MixCountsOfBothModes) {
    // The normal values step up just past the cubes 8, 27, 64 and 125 and stop at 5: 27 gives 2
    // and 28 gives 3. The multi values are half the count, rounded down and capped at 8, so 15
    // gives 7 and 16 gives 8.
    struct Case {
        int32_t count;
        int32_t normal;
        int32_t multi;
    } cases[] = {{2, 1, 1}, {3, 1, 1}, {8, 1, 4}, {9, 2, 4}, {15, 2, 7}, {16, 2, 8}, {27, 2, 8}, {28, 3, 8},
                 {64, 3, 8}, {65, 4, 8}, {125, 4, 8}, {126, 5, 8}, {100000, 5, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(NuPresetManagerBase::GetMixCount(c.count, false), c.normal) << c.count;
        EXPECT_EQ(NuPresetManagerBase::GetMixCount(c.count, true), c.multi) << c.count;
    }
}

// Draws are used in a fixed order: the text, then the destination children that have a partner,
// then source children left over, then the attributes. An odd draw is heads and takes the source's
// side. A child without a partner, such as y, uses no draw. Attributes go by name, not by written
// order: in the recursive case n gets 1 and is taken, while p gets 0 and stays.
TEST(PresetMix, ScriptedCrossings) {
    struct Case {
        const char* what;
        const char* destination;
        const char* source;
        std::deque<uint32_t> draws;
        const char* result;
    } cases[] = {
        {"tails everywhere keeps the destination", "<d a=\"1\">dt<x>dx</x><y/></d>",
         "<s a=\"9\" b=\"2\">st<x>sx</x><q m=\"1\"><sub/></q></s>",
         // text, x: r=0, q: coin, attributes a, b
         {0, 8, 2, 4, 6}, "<d a=\"1\">dt<x>dx</x><y/></d>"},
        {"heads everywhere", "<d a=\"1\">dt<x>dx</x><y/></d>",
         "<s a=\"9\" b=\"2\">st<x k=\"s\">sx<deep/></x><q m=\"1\"><sub/></q></s>",
         // text, x: r=1 replaces, q added without its sub-item, a and b taken
         {1, 9, 3, 5, 7}, "<d a=\"9\" b=\"2\">st<x k=\"s\">sx<deep/></x><y/><q m=\"1\"/></d>"},
        {"recursive crossing of a matched child", "<d><x p=\"1\"><i>di</i></x></d>",
         "<s><x p=\"2\" n=\"3\"><i>si</i><j/></x></s>",
         // text; x: r=2 recurses: its text, i: r=1, j: coin heads, attributes n, p
         {0, 2, 0, 1, 1, 1, 0}, "<d><x n=\"3\" p=\"1\"><i>si</i><j/></x></d>"},
        {"a second child of one name meets the next source child of that name",
         "<d><x>1</x><x>2</x><x>3</x></d>", "<s><x>a</x><x>b</x></s>",
         // text; first x: r=1, second x: r=1, third x: no match
         {0, 1, 1}, "<d><x>a</x><x>b</x><x>3</x></d>"},
        {"names match without case", "<d><Item>d</Item></d>", "<s><ITEM>s</ITEM></s>", {0, 1}, "<d><ITEM>s</ITEM></d>"},
    };
    for (Case& c : cases) {
        NuXMLItem destination = Parse(c.destination);
        NuXMLItem source = Parse(c.source);
        ScriptedDraws draws(c.draws);
        NuMixXMLItems(destination, source, true);
        EXPECT_EQ(Body(destination), c.result) << c.what;
        // A script that runs dry fails inside ScriptedDraws, so together with this check the
        // number of draws must match exactly.
        EXPECT_EQ(draws.Left(), 0u) << c.what;
    }
}

TEST(PresetMix, WithoutRecursionAMatchedChildStays) {
    NuXMLItem destination = Parse("<d><x>d</x></d>");
    NuXMLItem source = Parse("<s><x>s<y/></x></s>");
    ScriptedDraws draws({0, 5});
    NuMixXMLItems(destination, source, false);
    EXPECT_EQ(Body(destination), "<d><x>d</x></d>");
    // Matching removes the child from the source even when nothing is taken from it. The source
    // tree is therefore changed by the call, and this is also why a second x meets the next source
    // x.
    EXPECT_EQ(source.GetSubItemCount(), 0) << "the matched child is consumed";
}

class RandomPresetTest : public PresetFixture {
protected:
    // Runs events that a successful load may have left queued while the manager still exists; the
    // fixture's members are destroyed only after TearDown.
    void TearDown() override { NuGetEventProcessor().ExecuteEvents(); }
};

TEST_F(RandomPresetTest, GoldenResultOfTheWholeCollection) {
    // Nine candidates at every depth, no special folder: two crossings.
    WriteCollection("<NuTestpresets>" + Presets("r", 3) + "<Directory Name=\"A\">" + Presets("a", 3) +
                    "<Directory Name=\"Randomizer\">" + Presets("n", 3) + "</Directory></Directory></NuTestpresets>");
    {
        NuXMLItem root = ReadCollection();
        NuPresetManagerBase::CompressPresetItems(root);
        NuPresetManagerBase::WriteCollection(Path(), root);
    }
    const std::string before = ReadBytes(Path());
    manager.SetEditorControl(Window(6));
    // The fixed seed makes the result repeatable. A change in the number or order of draws changes
    // the expected text below.
    NuSetRandomState(20240601u);
    EXPECT_EQ(manager.LoadRandomPreset(), 9);
    // Checked against an independent model of the draws and crossings.
    EXPECT_EQ(edited.lastLoaded,
              "<preset name=\"r1\" v=\"r1\" wr0=\"1\" wr1=\"1\"><k t=\"r0\"><e>r1</e></k><m>r0</m><odd/>"
              "<ActivePreset Edit=\"1\"/></preset>");
    EXPECT_EQ(edited.loadOwners.back(), Window(6));
    EXPECT_EQ(ui.relayouts.size(), 1u);
    EXPECT_EQ(ReadBytes(Path()), before) << "the collection is only read";
}

TEST_F(RandomPresetTest, SpecialFoldersChooseTheCandidates) {
    const std::string random = "<Directory Name=\"RANDOMIZER\">" + Presets("x", 3) + "</Directory>";
    const std::string multi = "<directory Name=\"randomizer multi\">" + Presets("m", 4) + "</directory>";
    const std::string rest = Presets("r", 30);
    // A special folder under the root shuts out the 30 other presets. When both kinds exist, the
    // first draw chooses: 1 takes the multi folder, 0 the plain one. In the last case the folder
    // is nested, so all 3 + 2 presets are candidates, and base 0 is r0 because the root's own
    // presets come before those in folders.
    struct Case {
        std::string document;
        uint32_t firstDraw;
        int32_t result;
        char drawnFrom;
    } cases[] = {
        {"<NuTestpresets>" + rest + random + "</NuTestpresets>", 0, 3, 'x'},
        {"<NuTestpresets>" + rest + multi + "</NuTestpresets>", 0, 16, 'm'},   // no coin: the first draw picks the base
        {"<NuTestpresets>" + random + rest + multi + "</NuTestpresets>", 1, 16, 'm'},
        {"<NuTestpresets>" + random + rest + multi + "</NuTestpresets>", 0, 3, 'x'},
        {"<NuTestpresets><Directory Name=\"Outer\">" + random + "</Directory>" + Presets("r", 2) + "</NuTestpresets>", 0, 5, 'r'},
    };
    for (const Case& c : cases) {
        WriteCollection(c.document);
        // Draws of 0 keep the destination at each step, so the result still bears the name of its
        // base. The 200 entries are a surplus, as only the origin matters here.
        std::deque<uint32_t> draws(200, 0u);
        draws.front() = c.firstDraw;
        ScriptedDraws scripted(draws);
        EXPECT_EQ(manager.LoadRandomPreset(), c.result) << c.document;
        // The text up to the opening quote has 14 characters, so the 15th is the first letter of
        // the id.
        EXPECT_EQ(edited.lastLoaded.substr(0, 15), std::string("<preset name=\"") + c.drawnFrom) << c.document;
    }
}

TEST_F(RandomPresetTest, TooFewCandidatesOrNoCollectionGiveZero) {
    // In the first document the Randomizer folder holds a single preset. The five in the root do
    // not stand in for it, so the answer is 0.
    const std::string documents[] = {
        "<NuTestpresets>" + Presets("r", 5) + "<Directory Name=\"Randomizer\">" + Presets("x", 1) + "</Directory></NuTestpresets>",
        "<NuTestpresets>" + Presets("r", 1) + "</NuTestpresets>",
        "<NuTestpresets/>",
    };
    EXPECT_EQ(manager.LoadRandomPreset(), 0);  // no file
    // A file that cannot be parsed counts as no collection here, whereas SaveAsNewPreset throws
    // for one.
    WriteBytes(Path(), "broken <");
    EXPECT_EQ(manager.LoadRandomPreset(), 0);
    for (const std::string& document : documents) {
        WriteCollection(document);
        EXPECT_EQ(manager.LoadRandomPreset(), 0) << document;
    }
    EXPECT_TRUE(edited.loaded.empty());
    EXPECT_TRUE(ui.relayouts.empty());
}

TEST_F(RandomPresetTest, FailuresAfterReadingAndFailedApply) {
    // The file itself parses, but neither body can be unpacked, so the error comes after reading
    // and reaches the caller instead of becoming 0.
    WriteCollection("<NuTestpresets><preset compressed=\"1\" name=\"bad\">78DA0000</preset>"
                    "<preset compressed=\"1\" name=\"bad2\">ZZ</preset></NuTestpresets>");
    EXPECT_THROW(manager.LoadRandomPreset(), NuException);
    EXPECT_TRUE(edited.loaded.empty());

    WriteCollection("<NuTestpresets>" + Presets("r", 2) + "<preset name=\"e\"><ActivePreset Edit=\"0\" x=\"1\"/></preset></NuTestpresets>");
    manager.SetEditorControl(Window(2));
    // When the edited object refuses the preset, the load reports 0 and neither queues a change
    // event nor asks for a relayout.
    edited.failLoad = true;
    EXPECT_EQ(manager.LoadRandomPreset(), 0);
    EXPECT_EQ(manager.GetChangeEvent().GetQueueCount(), 0);
    EXPECT_TRUE(ui.relayouts.empty());

    // The mark is set even over an existing "ActivePreset".
    edited.failLoad = false;
    // Draw 2 picks "e" as base, and as an even number it is tails for each coin. Edit then changes
    // from 0 to 1 while x stays.
    ScriptedDraws scripted(std::deque<uint32_t>(100, 2u));  // base: the third candidate
    EXPECT_EQ(manager.LoadRandomPreset(), 3);
    EXPECT_NE(edited.lastLoaded.find("<ActivePreset Edit=\"1\" x=\"1\"/>"), std::string::npos) << edited.lastLoaded;
}
