// The Random button: its caption button, and what a click does with the
// collection's presets.
#include "tests/ui/presets/bar/preset_bar_fixture.h"

#include "core/event_processor.h"
#include "core/global_objects.h"

using namespace presets_test;

namespace {

// Every part of a preset carries its id, so the source of each part of a mix can be read off the
// result. Presets("r", 2) gives r0 and r1, each with its own attribute name (wr0, wr1), and r1
// alone has <odd/> because its index is odd.
std::string Presets(const std::string& prefix, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const std::string id = prefix + std::to_string(i);
        text += "<preset name=\"" + id + "\" v=\"" + id + "\" w" + id + "=\"1\"><k t=\"" + id + "\"><e>" + id +
                "</e></k><m>" + id + "</m>" + (i % 2 ? "<odd/>" : "") + "</preset>";
    }
    return text;
}

struct ChangeCounter : NuEventTarget {
    void OnChanged() { ++count; }
    int32_t count = 0;
};

class RandomButton : public BarTest {
public:
    // The category has to match the root element that Write puts into the file, which is the
    // category followed by "presets".
    RandomButton() {
        manager.SetCategory(S("NuRandomTest"));
        manager.SetOwner(&recorder);
        manager.GetChangeEvent().AddMethodHandler(&changes, &ChangeCounter::OnChanged);
    }
    // changes is declared after manager and so is destroyed first; the handler is taken off while
    // both still exist.
    ~RandomButton() override { manager.GetChangeEvent().DisconnectTarget(&changes); }
    // The plain text is read back, run through CompressPresetItems and written again, so a click
    // meets the collection in the form that pass leaves it in.
    void Write(const std::string& body) {
        WriteBytes(manager.GetPresetFilePath(), "<NuRandomTestpresets>" + body + "</NuRandomTestpresets>");
        NuXMLItem root;
        NuPresetManagerBase::ReadCollection(manager.GetPresetFilePath(), root);
        NuPresetManagerBase::CompressPresetItems(root);
        NuPresetManagerBase::WriteCollection(manager.GetPresetFilePath(), root);
    }
    // The Random button is created before the bar, which makes it the first state object of the
    // window.
    void ShowRandom() {
        owner = std::make_unique<OwnerWindow>();
        manager.CreateRandomButton(owner.get());
        manager.CreatePresetBar(owner.get(), true, false);
        owner->Show(nullptr);
        owner->Layout();
        windows.Pump();
    }

    // Declared before manager, which holds its address as owner: members are destroyed in reverse
    // order, so the recorder outlives the manager.
    Recorder recorder;
    NuPresetManagerT<Recorder> manager;
    ChangeCounter changes;
};

// Every text with "[t]" before it.
class MarkingTable : public NuTranslationTable {
public:
    NuString Translate(const NuString& text, const NuString&) const override { return S("[t]") + text; }
};

}  // namespace

TEST_F(RandomButton, AClickAppliesTheEnginesMixOfTheWholeCollectionAndQueuesTheNotification) {
    // A "Randomizer" inside a folder is not looked for: all nine presets
    // are candidates.
    Write(Presets("r", 3) + "<Directory Name=\"A\">" + Presets("a", 3) + "<Directory Name=\"Randomizer\">" +
          Presets("n", 3) + "</Directory></Directory>");
    const std::string before = ReadBytes(manager.GetPresetFilePath());
    ShowRandom();
    // The expected text below belongs to this random state and to this number and order of
    // presets; a change to either can pick other parts.
    NuSetRandomState(20240601u);
    Click("Random");
    // Parts are chosen one by one, even inside an element: k has its t from r0 while the e within
    // it is from r1. The attributes wr0 and wr1 differ in name, so both survive. ActivePreset
    // comes from neither preset.
    EXPECT_EQ(recorder.lastLoaded,
              "<preset name=\"r1\" v=\"r1\" wr0=\"1\" wr1=\"1\"><k t=\"r0\"><e>r1</e></k><m>r0</m><odd/>"
              "<ActivePreset Edit=\"1\"/></preset>");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(manager.GetKeptWindow(), nullptr);
    EXPECT_EQ(ReadBytes(manager.GetPresetFilePath()), before);
}

TEST_F(RandomButton, ClicksThatFindTooFewCandidatesChangeNothing) {
    struct Case {
        const char* what;
        std::string body;  // "-": no file
    };
    // In the first case 25 presets lie outside the folder, yet nothing loads: a top-level folder
    // of that name, whatever its letter case, restricts the candidates to its own, and a single
    // one cannot be mixed.
    const Case cases[] = {
        {"a top-level Randomizer with one preset", Presets("r", 20) + "<Directory Name=\"RANDOMIZER\">" +
                                                        Presets("x", 1) + "</Directory>" +
                                                        "<Directory Name=\"B\">" + Presets("b", 5) + "</Directory>"},
        {"one preset", Presets("r", 1)},
        {"no file", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before has to go, or the "no file" case would find it.
        if (NuFile::Exists(manager.GetPresetFilePath()))
            NuFile::Delete(manager.GetPresetFilePath());
        if (c.body != "-")
            Write(c.body);
        ShowRandom();
        NuSetRandomState(7u);
        Click("Random");
        // The counters run on across the cases, so a load in an early case also fails the later
        // ones.
        EXPECT_EQ(recorder.loads, 0);
        EXPECT_EQ(changes.count, 0);
        owner.reset();
    }
}

TEST_F(RandomButton, TheCaptionAndHelpAreTranslatedButNotTheIdentifier) {
    NuSetTranslationTable(new MarkingTable());
    owner = std::make_unique<OwnerWindow>();
    manager.CreateRandomButton(owner.get());
    manager.CreatePresetBar(owner.get(), true, false);
    // The table is gone before the checks, so the "[t]" they find was put in while the controls
    // were created.
    NuSetTranslationTable(nullptr);
    auto* random = dynamic_cast<NuCaptionButton*>(owner->GetStateObject(0));
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(Std(random->GetID()), "Random");
    EXPECT_EQ(Std(random->GetContent()->GetText()), "[t]Random");
    // One mark in front shows that the whole sentence, markup included, is looked up as a single
    // text.
    EXPECT_EQ(Std(random->GetText()), "[t]<name>Random button</name> generates random settings using existing presets.");
    auto* preset = dynamic_cast<NuCaptionButton*>(owner->GetStateObject(1));
    EXPECT_EQ(Std(preset->GetID()), "presetbutton");
    EXPECT_EQ(Std(preset->GetContent()->GetText()), "[t]Presets");
    EXPECT_EQ(Std(dynamic_cast<NuCaptionButton*>(owner->GetStateObject(3))->GetID()), "presetnext");
}
