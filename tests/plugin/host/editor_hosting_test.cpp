/*
 * Drives a plug-in's editor the way a host does: create, prepare, show, resize, recreate and
 * destroy. EditorPlugin counts the calls that reach it, and two small adapters record size
 * requests and refreshes, so the tests check what happened and how often. CreateEditor builds the
 * contents, PrepareEditor then gives the window its size, and refreshes asked for through
 * NeedUpdateEditor arrive while the test pumps window messages. Tests that need a real native
 * window skip themselves where the system cannot make one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "core/module.h"
#include "plugin/audio_plugin_editor.h"
#include "plugin/module_instance.h"
#include "tests/core/scratch_folder.h"
#include "tests/plugin/module_fixture.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

// Chooses what CreateEditorContents throws: the library's own exception, a standard one, or
// nothing. Both kinds must be caught on the way out.
enum class Failure { kNone, kNuException, kOther };

// A plug-in whose editor contents are one child control, and which counts
// what editor hosting asks of it.
class EditorPlugin : public NuAudioPlugin {
public:
    // 800 x 560 is the size the tests expect whenever no default size is configured.
    EditorPlugin() {
        ProductName = NuString("Editor Hosting Test");
        SetEditorSize(800, 560);
    }

    void CreateEditorContents(NuControl& editor) override {
        // Counted before the possible throw, so a failed attempt is included in the count.
        ++contentsBuilt;
        if (failContents == Failure::kNuException)
            throw NuException(NuString("contents failed"));
        if (failContents == Failure::kOther)
            throw std::runtime_error("contents failed");
        // The child gets its parent at construction and is not deleted here; it goes when the
        // editor is recreated.
        NuControl* child = new NuControl(&editor);
        child->SetMinClientSize(100, 100);
        // A help text keeps the editor's help mark through its layouts.
        child->SetHelp(NuString("help"));
    }
    void BeforeEditorDestroyed(NuControl& editor) override {
        (void)editor;
        ++beforeDestroyed;
    }
    void ProcessUpdate() override { ++processUpdates; }

    int contentsBuilt = 0;
    int beforeDestroyed = 0;
    int processUpdates = 0;
    Failure failContents = Failure::kNone;
};

// Plays the host's side of a resize. A request is recorded even when it is refused, so a test can
// tell a refusal from a question that was never asked.
class SizeAdapter : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override {}
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int32_t width, int32_t height) override {
        requests.push_back(NuPoint{width, height});
        return agree;
    }

    bool agree = true;
    std::vector<NuPoint> requests;
};

class CountingAdapter : public NuAudioPlugin::AutomationAdapter {
public:
    void UpdateEditor() override { ++updates; }
    int updates = 0;
};

// Runs window messages on the calling thread until the condition holds or the time is up. The
// condition is tested before the clock, so one that already holds returns true at once and a late
// success still counts. With a condition that is never true it serves as a fixed wait that keeps
// messages flowing, and its false result is then expected.
template <typename Condition>
bool PumpUntil(Condition condition, int seconds = 10) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        NuWindowSystem::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A module (so the window system can be made), a private data root and a
// work area large enough for every size used here.
class EditorHostingTest : public NuModuleFixture {
protected:
    void SetUp() override {
        NuModuleFixture::SetUp();
        NuEnsureModuleInstance();
        ASSERT_NE(NuGetModuleInstance(), nullptr);
        NuGetModuleInstance()->SetName(NuString("EditorHostingTest"));
        // Edges are inclusive, so this is 1920 x 1040. Without a fixed area the sizes would depend
        // on the screen of the machine running the tests.
        const NuRect area{0, 0, 1919, 1039};
        NuWindowSystem::SetWorkAreaOverride(&area);
        plugin = new EditorPlugin();
    }
    // The plug-in goes first, while the module and the work area are still there. Messages left in
    // the queue are then run before the base class takes the module away.
    void TearDown() override {
        delete plugin;
        plugin = nullptr;
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuWindowSystem::PumpMessages();
        NuModuleFixture::TearDown();
    }

    // A member, so it exists before SetUp runs and is removed only after TearDown has finished
    // with the data files.
    NuScratchFolder scratch;
    EditorPlugin* plugin = nullptr;
};

}  // namespace

TEST_F(EditorHostingTest, ASecondCreateAnswersFalseAndChangesNothing) {
    ASSERT_TRUE(plugin->CreateEditor());
    NuControl* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(plugin->GetEditorWindow(), nullptr);
    EXPECT_TRUE(plugin->HasEditor());
    EXPECT_NE(NuGetWindows(), nullptr) << "the first editor makes the window system";
    // Creating the editor doesn't size it: the window stays 1 wide until PrepareEditor is called.
    EXPECT_EQ(plugin->GetEditorWindow()->GetWidth(), 1);
    EXPECT_EQ(plugin->contentsBuilt, 1);
    EXPECT_TRUE(plugin->IsEditorUpdateThreadRunning());

    // The refusal must leave the first editor alone: same control, contents not built again, and
    // no second update thread.
    EXPECT_FALSE(plugin->CreateEditor());
    EXPECT_EQ(plugin->GetEditor(), editor);
    EXPECT_EQ(plugin->contentsBuilt, 1);
    EXPECT_EQ(plugin->GetEditorUpdateThreadStarts(), 1);
}

TEST_F(EditorHostingTest, AfterDestroyANewEditorIsBuiltOnTheSameUpdateThread) {
    ASSERT_TRUE(plugin->CreateEditor());
    plugin->DestroyEditor();
    EXPECT_FALSE(plugin->HasEditor());
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    EXPECT_EQ(plugin->GetEditorWindow(), nullptr);
    EXPECT_EQ(plugin->beforeDestroyed, 1);
    // Destroying twice is allowed. The second call finds no editor, so the plug-in isn't told
    // again.
    plugin->DestroyEditor();
    EXPECT_EQ(plugin->beforeDestroyed, 1);

    ASSERT_TRUE(plugin->CreateEditor());
    EXPECT_NE(plugin->GetEditor(), nullptr);
    EXPECT_EQ(plugin->contentsBuilt, 2);
    EXPECT_TRUE(plugin->IsEditorUpdateThreadRunning());
    // The update thread outlives the editor. One start for two editors shows that it was kept
    // running and not stopped and started anew.
    EXPECT_EQ(plugin->GetEditorUpdateThreadStarts(), 1);
}

TEST_F(EditorHostingTest, WithoutAWindowSystemNoEditorIsMade) {
    // Detaching removes the module instance, without which the window system cannot be made.
    // CreateEditor must then fail before it starts the update thread.
    NuLibraryDetach();
    ASSERT_EQ(NuGetModuleInstance(), nullptr);
    EXPECT_FALSE(plugin->InitializeNuWindows());
    EXPECT_FALSE(plugin->CreateEditor());
    EXPECT_FALSE(plugin->HasEditor());
    EXPECT_FALSE(plugin->IsEditorUpdateThreadRunning());
}

// A failure while building contents is turned into false and doesn't reach the caller. The
// half-built editor stays, so a later CreateEditor finds one and refuses even though the contents
// would now succeed; the build count stays at 1.
TEST_F(EditorHostingTest, FailingContentsLeaveTheEditorAndLaterCreatesAnswerFalse) {
    for (Failure failure : {Failure::kNuException, Failure::kOther}) {
        EditorPlugin failing;
        failing.failContents = failure;
        EXPECT_FALSE(failing.CreateEditor());
        EXPECT_NE(failing.GetEditor(), nullptr);
        failing.failContents = Failure::kNone;
        EXPECT_FALSE(failing.CreateEditor());
        EXPECT_EQ(failing.contentsBuilt, 1);
        // The recreate boundary swallows the same failures.
        failing.failContents = failure;
        // Unlike CreateEditor, this call does build again when an editor exists, so the failure
        // has to be set once more to be met here.
        EXPECT_FALSE(failing.RecreateEditor());
    }
}

TEST_F(EditorHostingTest, PrepareAppliesTheEmbeddingSettingsAndTheEditorSize) {
    ASSERT_TRUE(plugin->CreateEditor());
    NuControl* editor = plugin->GetEditor();
    NuWindow* window = plugin->GetEditorWindow();
    EXPECT_FALSE(plugin->IsEditorPrepared());
    plugin->PrepareEditor();
    EXPECT_TRUE(plugin->IsEditorPrepared());
    // None of the default window flags may remain, since the host's window surrounds the editor.
    EXPECT_EQ(editor->GetWindowFlags() & NuControl::kDefaultWindowFlags, 0u);
    EXPECT_EQ(editor->GetShowHelp(), NuControl::kShowHelp);
    // The contents alone set the minimum; the editor size is where the
    // editor starts, and a later layout keeps it.
    EXPECT_EQ(editor->GetMinClientWidth(), 0);
    EXPECT_EQ(editor->GetMinClientHeight(), 0);
    // The minimum must lie below the editor size; otherwise the 800 x 560 below could be the
    // effect of the minimum and prove nothing.
    EXPECT_LT(editor->GetMinimalWidth(), 800);
    EXPECT_LT(editor->GetMinimalHeight(), 560);
    EXPECT_EQ(window->GetWidth(), 800);
    EXPECT_EQ(window->GetHeight(), 560);
    // A layout run again must not shrink the window to its minimum or grow it.
    window->LayoutWindow();
    EXPECT_EQ(window->GetWidth(), 800);
    EXPECT_EQ(window->GetHeight(), 560);
    // Every layout (re)starts the 50 ms display timer.
    EXPECT_TRUE(editor->IsTimerRunning());
    EXPECT_EQ(window->GetTimerInterval(*editor), 50u);
}

// A configured size below the contents' minimum is raised, and each dimension is treated alone: 30
// x 700 becomes the minimal width by 700. Sizes under 800 x 560 are kept as long as the contents
// fit, so 640 x 700 stays as it is.
TEST_F(EditorHostingTest, AConfiguredDefaultSizeIsRaisedToTheMinimalSizePerDimension) {
    // The contents' minimum (a 100 x 100 client in the default style).
    int32_t minimalWidth = 0;
    int32_t minimalHeight = 0;
    {
        // The minimum is measured and not written as 100 x 100, because the style may add to the
        // client size. The block ends this plug-in's life before any size is configured.
        EditorPlugin measured;
        ASSERT_TRUE(measured.CreateEditor());
        measured.PrepareEditor();
        minimalWidth = measured.GetEditor()->GetMinimalWidth();
        minimalHeight = measured.GetEditor()->GetMinimalHeight();
    }
    ASSERT_GE(minimalWidth, 100);
    ASSERT_GE(minimalHeight, 100);
    struct Case {
        int32_t width, height;
        int32_t expectedWidth, expectedHeight;
    } cases[] = {
        {1000, 700, 1000, 700},
        {640, 700, 640, 700},
        {1000, 400, 1000, 400},
        {30, 700, minimalWidth, 700},
        {1000, 20, 1000, minimalHeight},
        {1, 1, minimalWidth, minimalHeight},
    };
    for (const Case& c : cases) {
        // Stored through one instance and picked up by another: both have the same product name
        // and therefore share the key of the default size.
        plugin->SetDefaultEditorSize(c.width, c.height);
        EditorPlugin configured;
        ASSERT_TRUE(configured.CreateEditor());
        configured.PrepareEditor();
        NuWindow* window = configured.GetEditorWindow();
        EXPECT_TRUE(configured.GetEditor()->IsWindowSizeSet());
        EXPECT_EQ(window->GetWidth(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(window->GetHeight(), c.expectedHeight) << c.width << " x " << c.height;
        // A later layout keeps it.
        window->LayoutWindow();
        EXPECT_EQ(window->GetWidth(), c.expectedWidth);
        EXPECT_EQ(window->GetHeight(), c.expectedHeight);
    }
}

TEST_F(EditorHostingTest, RecreateRebuildsTheContentsOfTheSameEditor) {
    // Without an editor it is CreateEditor.
    ASSERT_TRUE(plugin->RecreateEditor());
    NuControl* editor = plugin->GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(plugin->contentsBuilt, 1);
    EXPECT_EQ(plugin->GetEditorUpdateThreadStarts(), 1);
    plugin->PrepareEditor();
    NuControl* firstChild = editor->GetChild(0);
    ASSERT_NE(firstChild, nullptr);

    ASSERT_TRUE(plugin->RecreateEditor());
    // The control itself survives and only its contents are replaced, so a pointer to the editor
    // stays valid. Pointers to its children, such as firstChild, do not.
    EXPECT_EQ(plugin->GetEditor(), editor);
    EXPECT_EQ(plugin->beforeDestroyed, 1);
    EXPECT_EQ(plugin->contentsBuilt, 2);
    EXPECT_EQ(editor->GetChildCount(), 1) << "the old contents went";
    // The editor was prepared before, so recreating it leaves it prepared without another call to
    // PrepareEditor.
    EXPECT_TRUE(plugin->IsEditorPrepared());
    EXPECT_LT(editor->GetMinimalWidth(), 800);
    plugin->GetEditorWindow()->LayoutWindow();
    EXPECT_EQ(plugin->GetEditorWindow()->GetWidth(), 800);
    EXPECT_EQ(plugin->GetEditorUpdateThreadStarts(), 1);
}

// Calls OnTimer directly, so no real timer or visible window is needed. A tick on a closed editor
// is dropped and not saved up: after reopening, two ticks give two updates and not three.
TEST_F(EditorHostingTest, TheTimerRefreshesTheDisplayOnlyWhileTheEditorIsOpen) {
    ASSERT_TRUE(plugin->CreateEditor());
    NuControl* editor = plugin->GetEditor();
    plugin->SetEditorOpen(false);
    editor->OnTimer();
    EXPECT_EQ(plugin->processUpdates, 0);
    plugin->SetEditorOpen(true);
    editor->OnTimer();
    editor->OnTimer();
    EXPECT_EQ(plugin->processUpdates, 2);
    plugin->SetEditorOpen(false);
    editor->OnTimer();
    EXPECT_EQ(plugin->processUpdates, 2);
}

TEST_F(EditorHostingTest, ABurstOfUpdateRequestsGivesOneRefreshPerAdapter) {
    auto* first = new CountingAdapter();
    auto* second = new CountingAdapter();
    plugin->AddAutomationAdapter(first);
    plugin->AddAutomationAdapter(second);
    plugin->UpdateParameterIndices();
    ASSERT_TRUE(plugin->CreateEditor());
    // Fifty requests for one adapter and one for the other leave two entries, because an adapter
    // already waiting isn't added again. The count is read before any messages are pumped.
    for (int i = 0; i < 50; ++i)
        plugin->NeedUpdateEditor(first);
    plugin->NeedUpdateEditor(second);
    EXPECT_EQ(plugin->GetUpdateListCount(), 2);
    ASSERT_TRUE(PumpUntil([&] { return first->updates >= 1 && second->updates >= 1; }));
    // Further periods find the list empty.
    PumpUntil([] { return false; }, 1);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_EQ(plugin->GetUpdateListCount(), 0);

    // After the thread stopped nothing is queued any more.
    plugin->StopEditorUpdateThread();
    EXPECT_FALSE(plugin->IsEditorUpdateThreadRunning());
    plugin->NeedUpdateEditor(first);
    PumpUntil([] { return false; }, 1);
    EXPECT_EQ(first->updates, 1);
}

// Four threads make 8000 requests, about 2667 for each adapter. Adding t to the index staggers the
// threads, yet they still keep meeting on the same three adapters.
TEST_F(EditorHostingTest, RequestsFromManyThreadsAllEndInARefresh) {
    CountingAdapter* adapters[3] = {new CountingAdapter(), new CountingAdapter(), new CountingAdapter()};
    for (CountingAdapter* adapter : adapters)
        plugin->AddAutomationAdapter(adapter);
    plugin->UpdateParameterIndices();
    ASSERT_TRUE(plugin->CreateEditor());
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([this, &adapters, t] {
            for (int i = 0; i < 2000; ++i)
                plugin->NeedUpdateEditor(adapters[(i + t) % 3]);
        });
    }
    // The window thread keeps running events meanwhile.
    PumpUntil([] { return false; }, 1);
    for (std::thread& producer : producers)
        producer.join();
    // Only after the joins can no new request arrive, so an empty list now means that the last one
    // has been handled.
    ASSERT_TRUE(PumpUntil([&] { return plugin->GetUpdateListCount() == 0; }));
    for (CountingAdapter* adapter : adapters) {
        EXPECT_GE(adapter->updates, 1);
        // At most one refresh per delivery, never one per request.
        EXPECT_LT(adapter->updates, 100);
    }
}

TEST_F(EditorHostingTest, ChangeEditorSizeResizesOnlyWhenTheHostAgrees) {
    SizeAdapter host;
    // The adapter is a local variable, while the plug-in lives until TearDown. It therefore has to
    // be taken off again on each way out of this test, the skip included.
    plugin->SetHostAdapter(&host);
    ASSERT_TRUE(plugin->CreateEditor());
    plugin->PrepareEditor();
    NuWindow* window = plugin->GetEditorWindow();
    window->LayoutWindow();

    // A refusal must leave the window at 800 although the host was asked. This part needs no
    // native window, so it runs before the frame is made.
    host.agree = false;
    EXPECT_FALSE(plugin->ChangeEditorSize(1000, 700));
    EXPECT_EQ(window->GetWidth(), 800);
    ASSERT_EQ(host.requests.size(), 1u);

    void* frame = nullptr;
    try {
        frame = NuNativeWindow::CreateFrame(NuString("Host"), 1200, 900, false);
    } catch (const NuException&) {
        plugin->SetHostAdapter(nullptr);
        GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    window->SetParentHandle(frame, 0);
    window->Open();
    host.agree = true;
    // Forgets the refused request, so the counts below start from zero.
    host.requests.clear();
    EXPECT_TRUE(plugin->ChangeEditorSize(1000, 700));
    EXPECT_EQ(window->GetWidth(), 1000);
    EXPECT_EQ(window->GetHeight(), 700);
    // The host was asked once, not again by the resize it agreed to.
    EXPECT_EQ(host.requests.size(), 1u);
    int32_t width = 0;
    int32_t height = 0;
    // The native window is asked as well, because the window object could report the new size
    // without the system window having followed.
    NuNativeWindow::GetSize(window->GetNativeHandle(), width, height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 700);

    // A resize from inside the editor asks the host itself.
    plugin->GetEditor()->Resize(900, 600);
    ASSERT_EQ(host.requests.size(), 2u);
    EXPECT_EQ(host.requests[1].x, 900);
    EXPECT_EQ(host.requests[1].y, 600);

    // The editor window is hidden and released from the frame before the frame is destroyed, so it
    // isn't taken down along with its parent.
    window->Hide();
    window->SetParentHandle(nullptr, 0);
    plugin->SetHostAdapter(nullptr);
    NuNativeWindow::DestroyFrame(frame);
}

// Here the ticks come from the real display timer through the message pump, not from direct calls
// to OnTimer.
TEST_F(EditorHostingTest, AnEditorShownInAHostTicksThroughTheWindowSystem) {
    void* frame = nullptr;
    try {
        frame = NuNativeWindow::CreateFrame(NuString("Host"), 1200, 900, false);
    } catch (const NuException&) {
        GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    ASSERT_TRUE(plugin->CreateEditor());
    plugin->PrepareEditor();
    NuWindow* window = plugin->GetEditorWindow();
    window->SetParentHandle(frame, 0);
    // Set before the window opens, because ticks are ignored while the editor counts as closed.
    plugin->SetEditorOpen(true);
    window->Open();
    EXPECT_EQ(NuNativeWindow::GetParent(window->GetNativeHandle()), frame);
    // Waiting for a second update shows that the timer repeats and doesn't fire just once.
    EXPECT_TRUE(PumpUntil([&] { return plugin->processUpdates >= 2; }));
    plugin->SetEditorOpen(false);
    window->Hide();
    window->SetParentHandle(nullptr, 0);
    NuNativeWindow::DestroyFrame(frame);
}
