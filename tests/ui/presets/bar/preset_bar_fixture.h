#pragma once
// Preset bars on a stand-in owner window (a captioned top-level window of
// the default style), for the test type, the plug-in and the signal
// generator: collections written from values, the bar's widgets found by
// their descriptors and clicked through the window system.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/signal_generator.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "plugin/preset_manager_plugin_group.h"
#include "tests/effect/state_fixture.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/presets/preset_bar.h"
#include "ui/window/caption_button.h"
#include "ui/window/windows.h"

namespace presets_test {

// A type whose load records the element it was given, in compact form.
struct Recorder {
    std::string lastLoaded;
    int32_t loads = 0;
};

struct RecorderTraits {
    static NuSynchronizer* GetLock(Recorder&) { return nullptr; }
    static void Store(Recorder& object, const NuStoreContext& context) {
        if (context.IsSaving())
            return;
        std::string text = DocumentBytes(*context.item);
        const size_t end = text.find("?>");
        if (end != std::string::npos)
            text = text.substr(end + 2);
        object.lastLoaded.clear();
        for (char c : text)
            if (c != '\n' && c != '\r')
                object.lastLoaded += c;
        ++object.loads;
    }
    static void Refresh(Recorder&, NuControl*) {}
    static bool GetContent(Recorder&, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return NuPresetManagerBase::GetPresetName(element, content, window);
    }
};

}  // namespace presets_test

template <>
struct NuPresetOperations<presets_test::Recorder>
    : NuTraitsPresetOperations<presets_test::Recorder, presets_test::RecorderTraits> {};

namespace presets_test {

// The control a bar goes on: a captioned window with the standard caption
// buttons.
class OwnerWindow : public NuWindow {
public:
    explicit OwnerWindow(int32_t standardButtons = 0x0F) : NuWindow(nullptr, S("BarOwner")) {
        NuWindow::Create(*this, nullptr, S("Bar owner"), 0, 40, 40, 520, 200);
        SetControlType(kControlTypeWindow);
        SetCaptionType(kCaptionTypeNormal);
        SetShowHelp(standardButtons);
        // Opening sizes a window to its minimum: room for the caption.
        SetMinClientSize(520, 120);
    }
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
};

// One edited object with its manager. Values are small whole numbers that
// the object's presets carry.
class Instance {
public:
    virtual ~Instance() = default;
    virtual NuPresetManagerBase& Base() = 0;
    virtual NuCaptionButton* CreatePresetBar(NuControl* control, bool full, bool menu) = 0;
    virtual void CreateRandomButton(NuControl* control) = 0;
    // A preset element holding the value, stored the type's own way.
    virtual void Store(NuXMLItem& element, int32_t value) = 0;
    virtual void SetValue(int32_t value) = 0;
    virtual int32_t GetValue() = 0;
    // What reached the host since the last call, checked against the
    // object's parameters (types without a host have nothing to check).
    virtual void ExpectHostSawParameters(bool sent) {}
};

template <typename T>
class TypedInstance : public Instance {
public:
    virtual NuPresetManagerT<T>& Manager() = 0;
    virtual T& Object() = 0;
    NuPresetManagerBase& Base() override { return Manager(); }
    NuCaptionButton* CreatePresetBar(NuControl* control, bool full, bool menu) override {
        return Manager().CreatePresetBar(control, full, menu);
    }
    void CreateRandomButton(NuControl* control) override { Manager().CreateRandomButton(control); }
    void Store(NuXMLItem& element, int32_t value) override {
        SetValue(value);
        ASSERT_TRUE(NuPresetOperations<T>::Save(Object(), element, 0, nullptr, true));
        element.SetName(S("preset"));
        element.SetAttribute(S("name"), S("P") + NuString::FromInteger(value, 10));
    }
};

class TestTypeInstance : public TypedInstance<Edited> {
public:
    TestTypeInstance() {
        manager.SetCategory(S("NuPresetTest"));
        manager.SetOwner(&edited);
    }
    NuPresetManagerT<Edited>& Manager() override { return manager; }
    Edited& Object() override { return edited; }
    void SetValue(int32_t value) override { edited.value = NuString::FromInteger(value, 10); }
    int32_t GetValue() override { return edited.value.IsEmpty() ? -1 : std::stoi(Std(edited.value)); }

    Edited edited;
    NuPresetManagerT<Edited> manager;
};

class PluginInstance : public TypedInstance<NuAudioEffectPluginToAudioPluginAdapter> {
public:
    PluginInstance() : plugin(FullEdition()) {
        NuEffectTestProduct::Configure = DescribeStateProduct;
        plugin.InitializeWith("TonalignLinearPhase");
        NuEffectTestProduct::Configure = nullptr;
        plugin.SetHostAdapter(&host);
    }
    ~PluginInstance() override { plugin.SetHostAdapter(nullptr); }
    NuPresetManagerT<NuAudioEffectPluginToAudioPluginAdapter>& Manager() override {
        return plugin.GetPresetManager();
    }
    NuAudioEffectPluginToAudioPluginAdapter& Object() override { return plugin; }
    void SetValue(int32_t value) override { plugin.Level().Store(static_cast<double>(value)); }
    int32_t GetValue() override { return static_cast<int32_t>(plugin.Level().Load()); }
    void ExpectHostSawParameters(bool sent) override {
        if (!sent) {
            EXPECT_TRUE(host.automation.empty());
            return;
        }
        const int32_t count = plugin.GetVisibleParameterCount();
        ASSERT_EQ(host.automation.size(), static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            EXPECT_EQ(host.automation[static_cast<size_t>(i)].first, i);
            EXPECT_EQ(host.automation[static_cast<size_t>(i)].second, plugin.GetParameter(i));
        }
        host.automation.clear();
    }

    NuTestKorvellPlugin plugin;
    NuRecordingHostAdapter host;
};

class GeneratorInstance : public TypedInstance<NuSignalGenerator> {
public:
    NuPresetManagerT<NuSignalGenerator>& Manager() override { return generator.GetPresetManager(); }
    NuSignalGenerator& Object() override { return generator; }
    void SetValue(int32_t value) override { generator.StepCount = value; }
    int32_t GetValue() override { return generator.StepCount; }

    NuSignalGenerator generator;
};

// The state product with a group behind its parameters: "Tail" with one
// float, "After" (0 .. 100).
inline void DescribeGroupProduct(NuEffectTestProduct& p) {
    DescribeStateProduct(p);
    p.Add(NuPluginParameterDefinition::kKindGroup, "Tail", 0x01, 3).key = NuString("tail");
    NuPluginParameterDefinition& after = p.Add(NuPluginParameterDefinition::kKindFloat, "After", 0x01, 4);
    after.key = NuString("after");
    after.maximum = 100.0;
}

class GroupInstance : public TypedInstance<NuPresetManagerPluginGroupBase> {
public:
    static constexpr int32_t kGroup = 2;
    GroupInstance() : plugin(FullEdition()) {
        NuEffectTestProduct::Configure = DescribeGroupProduct;
        plugin.InitializeWith("TonalignLinearPhase");
        NuEffectTestProduct::Configure = nullptr;
        group = std::make_unique<NuPresetManagerPluginGroupBase>(plugin.TestProduct(), kGroup);
        group->GetPresetManager().SetCategory(S("NuGroupBarTest"));
    }
    NuPresetManagerT<NuPresetManagerPluginGroupBase>& Manager() override { return group->GetPresetManager(); }
    NuPresetManagerPluginGroupBase& Object() override { return *group; }
    NuAtomicDouble& After() { return plugin.TestProduct()->GetInformation().parameters[kGroup + 1].value; }
    void SetValue(int32_t value) override { After().Store(static_cast<double>(value)); }
    int32_t GetValue() override { return static_cast<int32_t>(After().Load()); }

    NuTestKorvellPlugin plugin;
    std::unique_ptr<NuPresetManagerPluginGroupBase> group;
};

struct Kind {
    const char* name;
    std::function<std::unique_ptr<Instance>()> make;
};

inline std::vector<Kind> AllKinds() {
    return {{"TestType", [] { return std::unique_ptr<Instance>(new TestTypeInstance()); }},
            {"Plugin", [] { return std::unique_ptr<Instance>(new PluginInstance()); }},
            {"Generator", [] { return std::unique_ptr<Instance>(new GeneratorInstance()); }},
            {"ParameterGroup", [] { return std::unique_ptr<Instance>(new GroupInstance()); }}};
}

class BarTest : public PresetWindowTest {
public:
    void TearDown() override {
        owner.reset();
        NuSetPresetDrawSource(nullptr);
        NuSetKeyStateOverride(-1);
        PresetWindowTest::TearDown();
    }

    // A collection of presets with these values in the instance's own form:
    // a number is a preset, "[Name" opens a folder and "]" closes it.
    void Write(Instance& instance, const std::vector<std::string>& layout) {
        NuXMLItem root(instance.Base().GetCollectionRootName());
        std::vector<NuXMLItem*> open{&root};
        for (const std::string& token : layout) {
            if (token[0] == '[') {
                NuXMLItem* folder = open.back()->AddSubItem(S("Directory"));
                folder->SetAttribute(S("Name"), NuString::FromNarrow(token.c_str() + 1));
                open.push_back(folder);
            } else if (token == "]") {
                open.pop_back();
            } else {
                NuXMLItem* preset = open.back()->AddSubItem(S("preset"));
                instance.Store(*preset, std::stoi(token));
            }
        }
        NuPresetManagerBase::WriteCollection(instance.Base().GetPresetFilePath(), root);
    }
    void WriteRaw(Instance& instance, const std::string& bytes) {
        WriteBytes(instance.Base().GetPresetFilePath(), bytes);
    }
    void Remove(Instance& instance) {
        if (NuFile::Exists(instance.Base().GetPresetFilePath()))
            NuFile::Delete(instance.Base().GetPresetFilePath());
    }

    // The owner window with the bar, shown and laid out.
    OwnerWindow& ShowBar(Instance& instance, bool full, bool menu, bool random = false, int32_t standard = 0x0F) {
        owner = std::make_unique<OwnerWindow>(standard);
        if (random)
            instance.CreateRandomButton(owner.get());
        instance.CreatePresetBar(owner.get(), full, menu);
        owner->Show(nullptr);
        owner->Layout();
        windows.Pump();
        return *owner;
    }
    NuCaptionButton* Descriptor(const char* id) {
        for (int32_t i = 0; i < owner->GetStateObjectCount(); ++i)
            if (auto* d = dynamic_cast<NuCaptionButton*>(owner->GetStateObject(i)); d != nullptr && d->GetID() == S(id))
                return d;
        return nullptr;
    }
    NuControl* Widget(const char* id) {
        NuCaptionButton* d = Descriptor(id);
        return d != nullptr ? d->GetShownBy() : nullptr;
    }
    // A click on the widget that shows the descriptor, with the key state
    // the handler will read.
    void Click(const char* id, int32_t keyState = 0) {
        NuControl* widget = Widget(id);
        ASSERT_NE(widget, nullptr) << id;
        NuSetKeyStateOverride(keyState);
        NuModalScript::PostClick(*owner, *widget);
        windows.Pump();
        NuSetKeyStateOverride(-1);
    }

    std::unique_ptr<OwnerWindow> owner;
};

// Whether the kept window (perhaps deleted since) is still a window of the
// program: compared as an address, never used.
inline bool Exists(const NuObject* window) {
    for (int32_t i = 0; window != nullptr && i < NuGetWindows()->GetWindowCount(); ++i)
        if (static_cast<const NuObject*>(NuGetWindows()->GetWindowAt(i)) == window)
            return true;
    return false;
}

}  // namespace presets_test
