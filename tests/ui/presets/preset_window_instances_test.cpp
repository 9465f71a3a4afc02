// The same window over every edited type that exists: names, store and load
// round trip, row content and packing. A row joins as each type lands.
#include <functional>
#include <memory>

#include "effect/korvell_audio_effect_plugin.h"
#include "tests/effect/state_fixture.h"
#include "tests/ui/presets/preset_window_fixture.h"

using namespace presets_test;

namespace {

// One edited object with its manager, and a window over it.
class Instance {
public:
    virtual ~Instance() = default;
    // The window made by MakeWindow works on this same manager, so what the test reads here after
    // a command is what that command left behind.
    virtual NuPresetManagerBase& Manager() = 0;
    virtual std::unique_ptr<NuPresetWindowBase> MakeWindow() = 0;
    virtual void SetValue(int32_t value) = 0;
    virtual int32_t GetValue() = 0;
};

// Edits the fixture's own object. Its value is text, so SetValue writes decimal digits and
// GetValue parses them back; std::stoi throws on text without a number, so a value must be set or
// loaded first.
class TestTypeInstance : public Instance {
public:
    TestTypeInstance() {
        manager.SetCategory(S("NuPresetTest"));
        manager.SetOwner(&edited);
    }
    NuPresetManagerBase& Manager() override { return manager; }
    std::unique_ptr<NuPresetWindowBase> MakeWindow() override { return std::make_unique<Window>(manager, nullptr); }
    void SetValue(int32_t value) override { edited.value = NuString::FromInteger(value, 10); }
    int32_t GetValue() override { return static_cast<int32_t>(std::stoi(Std(edited.value))); }

    // Declared before the manager, which holds a pointer to it, so that the manager is destroyed
    // first.
    Edited edited;
    NuPresetManagerT<Edited> manager;
};

// Edits a whole plugin through its level parameter. The level is a double, and 42 and 7 are exact
// in it, so the cast back to int32_t loses nothing.
class PluginInstance : public Instance {
public:
    PluginInstance() : plugin(FullEdition()) {
        // The hook is shared by the test program, so it is set just for InitializeWith and cleared
        // at once; a plugin initialised later by another test must not inherit it. The plugin's
        // constructor has already run without it.
        NuEffectTestProduct::Configure = DescribeStateProduct;
        plugin.InitializeWith("TonalignLinearPhase");
        NuEffectTestProduct::Configure = nullptr;
    }
    NuPresetManagerBase& Manager() override { return plugin.GetPresetManager(); }
    std::unique_ptr<NuPresetWindowBase> MakeWindow() override {
        return std::make_unique<NuPresetWindowT<NuAudioEffectPluginToAudioPluginAdapter>>(plugin.GetPresetManager(),
                                                                                          nullptr);
    }
    void SetValue(int32_t value) override { plugin.Level().Store(static_cast<double>(value)); }
    int32_t GetValue() override { return static_cast<int32_t>(plugin.Level().Load()); }

    NuTestKorvellPlugin plugin;
};

// One row of the parameter table. It holds a factory and not an object, because parameters are
// created at registration, before a fixture exists; the test body calls make and owns the result.
struct Kind {
    const char* name;
    const char* category;
    const char* fileName;
    std::function<std::unique_ptr<Instance>()> make;
};

class Instances : public PresetWindowTest, public ::testing::WithParamInterface<Kind> {};

}  // namespace

TEST_P(Instances, NamesStoreLoadRowsAndPacking) {
    const Kind& kind = GetParam();
    std::unique_ptr<Instance> instance = kind.make();
    NuPresetManagerBase& m = instance->Manager();
    EXPECT_EQ(m.GetCategory(), S(kind.category));
    EXPECT_EQ(NuFile::GetFileName(m.GetPresetFilePath()), S(kind.fileName));
    std::unique_ptr<NuPresetWindowBase> w = instance->MakeWindow();
    w->Show(nullptr);
    windows.Pump();
    EXPECT_EQ(w->GetIdentifier(), S(kind.category) + S("presets"));
    EXPECT_EQ(w->GetCaption(), S("Presets"));

    instance->SetValue(42);
    {
        NuModalScript script;
        // The steps are queued before OnAddPreset, which opens the dialog they answer; IsDone then
        // shows that they were used up.
        script.Type(S("EditDialog"), S("Kept")).Key(S("EditDialog"), NuModalScript::kEnter);
        w->OnAddPreset();
        EXPECT_TRUE(script.IsDone());
    }
    NuXMLItem written;
    // Read back from the file, so the checks cover what was written and not the window's own copy.
    NuPresetManagerBase::ReadCollection(m.GetPresetFilePath(), written);
    // The root element doubles the suffix: category "NuPresetTest" gives
    // "NuPresetTestpresetspresets".
    EXPECT_EQ(written.GetNameRef(), S(kind.category) + S("presetspresets"));
    ASSERT_EQ(written.GetSubItemCount(), 1);
    NuXMLItem* preset = written.GetSubItemAt(0);
    EXPECT_TRUE(preset->HasAttribute(S("compressed"))) << "named presets are packed";
    EXPECT_EQ(preset->GetAttribute(S("name"), S("")), S("Kept"));
    EXPECT_EQ(m.GetCurrentPresetIndex(), 0);
    // The first window goes before the second is made, so the row found later must come from the
    // stored collection.
    w.reset();

    // A value other than the stored 42, and no current preset, so the final 42 and index 0 can
    // come from the load alone.
    instance->SetValue(7);
    m.SetCurrentPresetIndex(-1);
    w = instance->MakeWindow();
    w->Show(nullptr);
    windows.Pump();
    ASSERT_EQ(w->GetPresetList()->GetCount(), 1);
    EXPECT_EQ(w->GetPresetList()->GetItem(0)->content->GetText(), S("Kept"));
    w->GetPresetList()->SetCurrentIndex(0, false);
    w->OnLoadPreset();
    EXPECT_EQ(instance->GetValue(), 42);
    EXPECT_EQ(m.GetCurrentPresetIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EditedTypes, Instances,
    ::testing::Values(Kind{"TestType", "NuPresetTest", "NuPresetTestpresets.xml",
                           [] { return std::unique_ptr<Instance>(new TestTypeInstance()); }},
                      Kind{"Plugin", "TonalignLinearPhase", "TonalignLinearPhasepresets.xml",
                           [] { return std::unique_ptr<Instance>(new PluginInstance()); }}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST_F(PresetWindowTest, TheTypesLockIsHeldOnlyAroundItsStoreFunction) {
    WriteCollection("<r><preset name=\"One\" value=\"1\"/></r>");
    Open();
    // Stays -1 if the handler is not called, which the expected 0 would expose.
    int32_t heldInHandler = -1;
    struct Listener : NuEventTarget {
        void OnLoaded() { *held = lock->held; }
        int32_t* held = nullptr;
        CountingLock* lock = nullptr;
    } listener;
    listener.held = &heldInHandler;
    listener.lock = &edited.lock;
    manager.GetChangeEvent().AddMethodHandler(&listener, &Listener::OnLoaded);
    window->GetPresetList()->SetCurrentIndex(0, false);
    window->OnLoadPreset();
    windows.Pump();
    // Comparing the whole vector fixes the order, store before refresh, and rejects a missing or
    // repeated call.
    EXPECT_EQ(edited.calls, (std::vector<std::string>{"store:1", "refresh:0"}));
    EXPECT_EQ(heldInHandler, 0) << "the notification runs after the release";
    // The manager belongs to the fixture and outlives this local listener, so the handler is
    // disconnected before the listener goes out of scope.
    manager.GetChangeEvent().DisconnectTarget(&listener);
}
