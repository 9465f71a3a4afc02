#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "plugin/audio_plugin_editor.h"
#include "plugin/host_editor.h"
#include "plugin/vst2/audio_plugin_vst_editor.h"
#include "tests/plugin/vst2/vst2_stand_in.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

using namespace Vst2;

namespace {

// The editor control of the stand-in: records the events it is sent.
class RecordingEditor : public NuAudioPlugin::NuEditor {
public:
    explicit RecordingEditor(NuAudioPlugin* owner) : NuAudioPlugin::NuEditor(owner, nullptr) {}
    bool ProcessEvent(const NuSystemEvent& event) override {
        if (event.kind < NuSystemEvent::KeyDown || event.kind > NuSystemEvent::Character)
            return NuControl::ProcessEvent(event);
        events.push_back(event);
        if (fault == NuVst2StandIn::Fault::kFramework)
            throw NuException(NuString("key failure"));
        if (fault == NuVst2StandIn::Fault::kOther)
            throw std::runtime_error("key failure");
        return take;
    }
    std::vector<NuSystemEvent> events;
    bool take = true;
    NuVst2StandIn::Fault fault = NuVst2StandIn::Fault::kNone;
};

class EditorStandIn : public NuVst2StandIn {
public:
    EditorStandIn(int32_t width, int32_t height) { SetEditorSize(width, height); }
    NuControl* NewEditor(NuControl* parent, NuStyle* style) override {
        (void)parent;
        (void)style;
        editor = new RecordingEditor(this);
        return editor;
    }
    void ProcessUpdate() override {
        ++updates;
        Fail();
    }
    RecordingEditor* editor = nullptr;
    int32_t updates = 0;
};

class Counter : public NuEventTarget {
public:
    void OnItem(NuOnItemParams<int>* params) { total += params->item; }
    int total = 0;
};

}  // namespace

// Each test has a host frame window to embed editors in.
class Vst2EditorTest : public NuVst2AdapterTest {
protected:
    void SetUp() override {
        NuVst2AdapterTest::SetUp();
        try {
            frame_ = NuNativeWindow::CreateFrame(NuString("host"), 1000, 800);
            other_ = NuNativeWindow::CreateFrame(NuString("other host"), 1000, 800);
        } catch (const NuException&) {
        }
        // Wine without a display (no Xvfb) makes no windows.
        if (frame_ == nullptr || other_ == nullptr)
            GTEST_SKIP() << "no display for host windows";
    }
    void TearDown() override {
        NuSetKeyStateOverride(-1);
        NuVst2AdapterTest::TearDown();
        if (other_ != nullptr)
            NuNativeWindow::DestroyFrame(other_);
        if (frame_ != nullptr)
            NuNativeWindow::DestroyFrame(frame_);
    }
    void* Parent() const noexcept { return frame_; }
    void* OtherParent() const noexcept { return other_; }

private:
    void* frame_ = nullptr;
    void* other_ = nullptr;
};

TEST_F(Vst2EditorTest, GetRectBuildsTheEditorAndReportsItsSize) {
    struct Case {
        int32_t width, height;
        int16_t right, bottom;
    };
    const Case cases[] = {{800, 560, 800, 560}, {650, 400, 650, 400}, {300, 4, 300, 0}, {4, 300, 0, 300}};
    ERect* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        auto* plugin = new EditorStandIn(c.width, c.height);
        AEffect* effect = Make(plugin)->getAeffect();
        ERect* rect = nullptr;
        ASSERT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_TRUE(plugin->HasEditor());
        EXPECT_TRUE(plugin->IsEditorPrepared());
        EXPECT_EQ(rect->top, 0);
        EXPECT_EQ(rect->left, 0);
        EXPECT_EQ(rect->right, c.right);
        EXPECT_EQ(rect->bottom, c.bottom);
        // One rectangle for the process: the earlier pointer shows this size.
        if (previous != nullptr) {
            EXPECT_EQ(previous, rect);
        }
        previous = rect;
        // A second call builds nothing new.
        NuControl* editor = plugin->GetEditor();
        EXPECT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
        EXPECT_EQ(plugin->GetEditor(), editor);
    }
    EXPECT_EQ(Dispatch(Make(new EditorStandIn(10, 10))->getAeffect(), effEditGetRect, 0, 0, nullptr), 0);
}

TEST_F(Vst2EditorTest, OpenEmbedsAndCloseHidesAndDetaches) {
    auto* plugin = new EditorStandIn(800, 560);
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    EXPECT_FALSE(adapter->GetVstEditor()->isOpen());
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, Parent()), 1);
    NuWindow* window = plugin->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParentHandle(), Parent());
    EXPECT_TRUE(window->HasNativeWindow());
    EXPECT_TRUE(plugin->IsEditorOpen());
    EXPECT_TRUE(adapter->GetVstEditor()->isOpen());

    Dispatch(effect, effEditClose);
    EXPECT_FALSE(window->HasNativeWindow());
    EXPECT_EQ(window->GetParentHandle(), nullptr);
    EXPECT_FALSE(plugin->IsEditorOpen());
    EXPECT_EQ(plugin->GetEditorWindow(), window);   // the window stays with the plug-in
    EXPECT_TRUE(adapter->GetVstEditor()->isOpen());  // as hosts have always seen it

    // Open again into another parent.
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, OtherParent()), 1);
    EXPECT_EQ(window->GetParentHandle(), OtherParent());
    EXPECT_TRUE(window->HasNativeWindow());
    Dispatch(effect, effEditClose);
}

TEST_F(Vst2EditorTest, IdleRunsTheUpdateAndTheQueuedEvents) {
    auto* plugin = new EditorStandIn(800, 560);
    AEffect* effect = Make(plugin)->getAeffect();
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, Parent()), 1);
    Counter counter;
    NuEvent<NuOnItemParams<int>> event;
    event.AddMethodHandler(&counter, &Counter::OnItem);
    NuOnItemParams<int> record;
    record.item = 5;
    ASSERT_TRUE(event.Queue(NuGetEventProcessor(), record));
    Dispatch(effect, effEditIdle);
    EXPECT_EQ(plugin->updates, 1);
    EXPECT_EQ(counter.total, 5);
    Dispatch(effect, effEditClose);
}

TEST_F(Vst2EditorTest, KeysReachTheEditorWindow) {
    auto* plugin = new EditorStandIn(800, 560);
    AEffect* effect = Make(plugin)->getAeffect();
    // Without an editor window nothing takes the key.
    EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'a', 0), 0);
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, Parent()), 1);
    RecordingEditor* editor = plugin->editor;
    ASSERT_NE(editor, nullptr);

    NuSetKeyStateOverride(NuSystemEvent::kShift);
    EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'a', 0), 1);
    ASSERT_EQ(editor->events.size(), 2u);
    EXPECT_EQ(editor->events[0].kind, NuSystemEvent::kCharacter);
    EXPECT_EQ(editor->events[0].character, u'A');
    EXPECT_EQ(editor->events[0].modifiers, NuSystemEvent::kShift);
    EXPECT_EQ(editor->events[1].kind, NuSystemEvent::kKeyDown);
    EXPECT_EQ(editor->events[1].key, 65);

    editor->events.clear();
    NuSetKeyStateOverride(0);
    EXPECT_EQ(Dispatch(effect, effEditKeyUp, 0, 11), 1);
    ASSERT_EQ(editor->events.size(), 1u);
    EXPECT_EQ(editor->events[0].kind, NuSystemEvent::kKeyUp);
    EXPECT_EQ(editor->events[0].key, 37);

    editor->take = false;
    editor->events.clear();
    EXPECT_EQ(Dispatch(effect, effEditKeyDown, 0, 11), 0);
    EXPECT_EQ(editor->events.size(), 1u);
    Dispatch(effect, effEditClose);
}

TEST_F(Vst2EditorTest, ChangeEditorSizeAsksTheHostFirst) {
    auto* plugin = new EditorStandIn(800, 560);
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    // No open editor: nothing is asked.
    EXPECT_FALSE(adapter->ChangeEditorSize(900, 600));
    EXPECT_EQ(host.CountOf(audioMasterSizeWindow), 0);
    ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, Parent()), 1);

    host.sizeWindowAnswer = 1;
    EXPECT_TRUE(adapter->ChangeEditorSize(900, 600));
    ASSERT_EQ(host.CountOf(audioMasterSizeWindow), 1);
    EXPECT_EQ(host.calls.back().index, 900);
    EXPECT_EQ(host.calls.back().value, 600);

    // Refused: the containers are resized by hand (nothing to resize here).
    host.sizeWindowAnswer = 0;
    EXPECT_TRUE(adapter->ChangeEditorSize(700, 500));
    EXPECT_EQ(host.CountOf(audioMasterSizeWindow), 2);

    Dispatch(effect, effEditClose);
    EXPECT_FALSE(adapter->ChangeEditorSize(900, 600));
    EXPECT_EQ(host.CountOf(audioMasterSizeWindow), 2);
}

TEST_F(Vst2EditorTest, EditorOperationsAreExceptionBoundaries) {
    for (auto fault : {NuVst2StandIn::Fault::kFramework, NuVst2StandIn::Fault::kOther}) {
        SCOPED_TRACE(fault == NuVst2StandIn::Fault::kOther ? "other" : "framework");
        auto* plugin = new EditorStandIn(800, 560);
        NuAudioPluginVSTAdapter* adapter = Make(plugin);
        AEffect* effect = adapter->getAeffect();
        ASSERT_EQ(Dispatch(effect, effEditOpen, 0, 0, Parent()), 1);
        plugin->editor->fault = fault;
        EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'a', 0), 0);
        EXPECT_EQ(Dispatch(effect, effEditKeyUp, 0, 11), 0);
        plugin->fault = fault;
        EXPECT_EQ(Dispatch(effect, effEditIdle), 0);
        EXPECT_EQ(plugin->updates, 1);
        plugin->fault = NuVst2StandIn::Fault::kNone;
        plugin->editor->fault = NuVst2StandIn::Fault::kNone;
        Dispatch(effect, effEditClose);
        EXPECT_FALSE(plugin->GetEditorWindow()->HasNativeWindow());
        Close(adapter);
    }
}

namespace {

// Turns the test seam off for one test: the adapter as a host loads it.
class WithoutHeadlessEditor {
public:
    WithoutHeadlessEditor() { NuHostEditor::AllowHeadless(false); }
    ~WithoutHeadlessEditor() { NuHostEditor::AllowHeadless(true); }
};

}  // namespace

// Where the build has no editor to embed (natively), the adapter claims
// none: no flag, and getRect, open and the keys answer 0 without building
// one; the Windows build keeps its editor.
TEST_F(Vst2EditorTest, AnEditorIsClaimedOnlyWhereTheBuildHasOne) {
    WithoutHeadlessEditor seam;
    auto* plugin = new EditorStandIn(814, 674);
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    const bool offered = NuHostEditor::IsOffered();
    EXPECT_EQ((effect->flags & effFlagsHasEditor) != 0, offered);
    EXPECT_EQ(adapter->GetVstEditor() != nullptr, offered);
    if (offered)
        return;
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effect, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(Dispatch(effect, effEditOpen, 0, 0, Parent()), 0);
    EXPECT_EQ(Dispatch(effect, effEditKeyDown, 'a', 0, nullptr), 0);
    EXPECT_EQ(Dispatch(effect, effEditIdle, 0, 0, nullptr), 0);
    EXPECT_EQ(Dispatch(effect, effEditClose, 0, 0, nullptr), 0);
    EXPECT_FALSE(plugin->HasEditor());
    EXPECT_EQ(plugin->GetEditorWindow(), nullptr);
    EXPECT_FALSE(adapter->ChangeEditorSize(400, 300));
}
