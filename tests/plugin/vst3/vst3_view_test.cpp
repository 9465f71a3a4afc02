#include <cstring>
#include <vector>

#include "plugin/audio_plugin_editor.h"
#include "plugin/host_editor.h"
#include "plugin/vst3/audio_plugin_vst3_editor.h"
#include "tests/plugin/vst3/vst3_stand_in.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

using namespace Vst3;

namespace {

// The editor control of the stand-in: records the key events it is sent.
class KeyRecordingEditor : public NuAudioPlugin::NuEditor {
public:
    explicit KeyRecordingEditor(NuAudioPlugin* owner) : NuAudioPlugin::NuEditor(owner, nullptr) {}
    bool ProcessEvent(const NuSystemEvent& event) override {
        // Relies on the key kinds being contiguous in the enumeration from KeyDown to Character.
        // Events outside that range still go to the base control, so the editor otherwise behaves
        // as an ordinary control.
        if (event.kind < NuSystemEvent::KeyDown || event.kind > NuSystemEvent::Character)
            return NuControl::ProcessEvent(event);
        events.push_back(event);
        // Claims the key as handled; with this editor the tests expect kResultTrue from the view's
        // key methods.
        return true;
    }
    std::vector<NuSystemEvent> events;
};

// A content control that takes any size beyond its minimum.
class StretchingContent : public NuControl {
public:
    // Never focused: the keys go to the editor.
    explicit StretchingContent(NuControl* parent) : NuControl(parent, NuString("content")) { SetTabStop(false); }
    // Free in both directions, so the limit these contents add in the size tests is their minimal
    // client size.
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
};

class ViewStandIn : public NuVst3StandIn {
public:
    // The editor size, and the minimal client size of its one content
    // control (none: the editor has no minimum of its own).
    ViewStandIn(int32_t width = 800, int32_t height = 560, int32_t contentWidth = 0, int32_t contentHeight = 0)
        : contentWidth_(contentWidth), contentHeight_(contentHeight) {
        // Set before an editor exists: getSize and attached build the editor later and start from
        // this size.
        SetEditorSize(width, height);
    }
    NuControl* NewEditor(NuControl* parent, NuStyle* style) override {
        (void)parent;
        (void)style;
        // The member is a plain copy of the pointer for reading the recorded events. It is null
        // until the editor is built and is not reset here afterwards, so use it only while the
        // editor exists.
        editor = new KeyRecordingEditor(this);
        return editor;
    }
    void CreateEditorContents(NuControl& owner) override {
        // The width alone decides: 0 or less makes no contents, whatever the height. The default
        // arguments take this path, 640 by 480 does not.
        if (contentWidth_ <= 0)
            return;
        auto* content = new StretchingContent(&owner);
        content->SetMinClientSize(contentWidth_, contentHeight_);
        owner.SetClientControl(content);
    }
    KeyRecordingEditor* editor = nullptr;

private:
    int32_t contentWidth_;
    int32_t contentHeight_;
};

// Calls a method by its position in the virtual table instead of by name, so that a test notices
// when the binary layout hosts depend on has shifted. R cannot be deduced and comes first. The
// argument types are spelled out by the callers as well, because a literal 0 would be deduced as
// int where the method takes int16.
template <typename R, typename... A>
R CallSlot(void* face, int slot, A... args) {
    using Function = R (*)(void*, A...);
    // The object starts with the pointer to its table, hence the double indirection. The call
    // passes the object as a plain first argument, which relies on virtual methods receiving it in
    // that way.
    void** table = *static_cast<void***>(face);
    return reinterpret_cast<Function>(table[slot])(face, args...);
}

}  // namespace

// Each test has a host frame window to embed the editor in.
class NuVst3ViewTest : public NuVst3AdapterTest {
protected:
    void SetUp() override {
        NuVst3AdapterTest::SetUp();
        try {
            frame_ = NuNativeWindow::CreateFrame(NuString("host"), 1000, 800);
        } catch (const NuException&) {
            // Wine without a display (run under xvfb-run) makes no windows.
            GTEST_SKIP() << "no host window can be made here";
        }
    }
    void TearDown() override {
        // The adapters go before the frame: a test stopped by a failed ASSERT can leave its editor
        // window embedded there, and Windows destroys child windows together with their parent.
        NuVst3AdapterTest::TearDown();
        // TearDown also runs after SetUp has skipped the test, and frame_ is still null then.
        if (frame_ != nullptr)
            NuNativeWindow::DestroyFrame(frame_);
    }
    void* Parent() const noexcept { return frame_; }

    // An unchecked downcast, valid for views that came from the adapter's createView. It gives the
    // tests the adapter link and the reference count.
    static NuAudioPluginVST3Adapter::NuEditor* ViewOf(IPlugView* view) {
        return static_cast<NuAudioPluginVST3Adapter::NuEditor*>(view);
    }

private:
    void* frame_ = nullptr;
};

TEST_F(NuVst3ViewTest, OnlyTheEditorViewForHwndIsOffered) {
    NuAudioPluginVST3Adapter* adapter = Make(new ViewStandIn());
    EXPECT_EQ(adapter->createView("Editor"), nullptr);
    EXPECT_EQ(adapter->createView(""), nullptr);
    EXPECT_EQ(adapter->createView(nullptr), nullptr);
    EXPECT_EQ(adapter->GetView(), nullptr);

    IPlugView* first = adapter->createView("editor");
    ASSERT_NE(first, nullptr);
    // createView hands its caller one reference, which the caller has to release.
    EXPECT_EQ(ViewOf(first)->GetReferenceCount(), 1u);
    // The adapter tracks one view at a time. Asking again replaces the first, which stays alive
    // through the reference held here but is cut off from the adapter.
    IPlugView* second = adapter->createView("editor");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(adapter->GetView(), ViewOf(second));
    // The replaced view no longer reaches the adapter.
    EXPECT_EQ(ViewOf(first)->GetAdapter(), nullptr);
    EXPECT_EQ(first->attached(Parent(), "HWND"), kResultFalse);

    struct Case {
        const char* type;
        tresult answer;
    };
    // The type name is compared with its case, so "hwnd" is refused, as are the empty and the null
    // name.
    const Case cases[] = {{"HWND", kResultTrue},   {"hwnd", kResultFalse}, {"X11EmbedWindowID", kResultFalse},
                          {"NSView", kResultFalse}, {"", kResultFalse},     {nullptr, kResultFalse}};
    for (const Case& c : cases)
        EXPECT_EQ(second->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "null");
    EXPECT_EQ(second->canResize(), kResultTrue);
    EXPECT_EQ(second->onWheel(1.0f), kResultFalse);
    EXPECT_EQ(second->onFocus(1), kResultFalse);

    void* face = nullptr;
    EXPECT_EQ(second->queryInterface(kIPlugViewIID.Data(), &face), kResultOk);
    EXPECT_EQ(face, second);
    // The successful query added a reference, so this release brings the count from 2 to 1.
    EXPECT_EQ(second->release(), 1u);
    // face still holds the view from the query before, so finding null afterwards shows that a
    // refused query clears the pointer.
    EXPECT_EQ(second->queryInterface(kIEditControllerIID.Data(), &face), kNoInterface);
    EXPECT_EQ(face, nullptr);

    // Releasing the replaced view must not clear the adapter's link to the newer one; only the
    // release of the second view does that.
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(adapter->GetView(), ViewOf(second));
    EXPECT_EQ(second->release(), 0u);
    EXPECT_EQ(adapter->GetView(), nullptr);
}

TEST_F(NuVst3ViewTest, GetSizeBuildsTheEditorAndReportsItsSize) {
    struct Case {
        int32_t width, height;
        int32 right, bottom;
    };
    // The last two cases ask for 4 in one direction and expect 0 there, while the other direction
    // keeps its 300.
    const Case cases[] = {{800, 560, 800, 560}, {650, 400, 650, 400}, {300, 4, 300, 0}, {4, 300, 0, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        auto* plugin = new ViewStandIn(c.width, c.height);
        NuAudioPluginVST3Adapter* adapter = Make(plugin);
        IPlugView* view = adapter->createView("editor");
        ASSERT_NE(view, nullptr);
        // Filled with -1 so that the zeros expected for left and top must have been written by
        // getSize.
        ViewRect rect{-1, -1, -1, -1};
        ASSERT_EQ(view->getSize(&rect), kResultOk);
        EXPECT_TRUE(plugin->HasEditor());
        EXPECT_TRUE(plugin->IsEditorPrepared());
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, c.right);
        EXPECT_EQ(rect.bottom, c.bottom);
        NuControl* editor = plugin->GetEditor();
        // Only the first call builds the editor; a repeated one has to find the same control
        // again.
        EXPECT_EQ(view->getSize(&rect), kResultOk);
        EXPECT_EQ(plugin->GetEditor(), editor);
        EXPECT_EQ(view->getSize(nullptr), kResultFalse);
        view->release();
    }
}

TEST_F(NuVst3ViewTest, AttachedEmbedsTheEditorAndRemovedDetachesIt) {
    auto* plugin = new ViewStandIn();
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->removed(), kResultFalse);   // no editor yet
    // A refused platform type must not build an editor as a side effect, which the next line
    // checks.
    EXPECT_EQ(view->attached(Parent(), "X11EmbedWindowID"), kResultFalse);
    EXPECT_FALSE(plugin->HasEditor());

    ASSERT_EQ(view->attached(Parent(), "HWND"), kResultOk);
    NuWindow* window = plugin->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParentHandle(), Parent());
    EXPECT_TRUE(window->HasNativeWindow());
    EXPECT_TRUE(plugin->IsEditorOpen());

    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultTrue);
    EXPECT_FALSE(plugin->editor->events.empty());
    EXPECT_EQ(view->onSize(nullptr), kResultFalse);
    ViewRect bigger{0, 0, 900, 700};
    // The answer is kResultFalse although the editor takes the new size, so the width and height
    // below are the real test.
    EXPECT_EQ(view->onSize(&bigger), kResultFalse);
    EXPECT_EQ(plugin->GetEditor()->GetWidth(), 900);
    EXPECT_EQ(plugin->GetEditor()->GetHeight(), 700);

    EXPECT_EQ(view->removed(), kResultFalse);
    // Reading window after removed is valid because only the native window goes; the window object
    // remains with the plug-in.
    EXPECT_FALSE(window->HasNativeWindow());
    EXPECT_EQ(window->GetParentHandle(), nullptr);
    EXPECT_FALSE(plugin->IsEditorOpen());
    // The editor window stays with the plug-in.
    EXPECT_EQ(plugin->GetEditorWindow(), window);
    view->release();
}

TEST_F(NuVst3ViewTest, SizeConstraintsWidenToTheMinimalSize) {
    auto* plugin = new ViewStandIn(800, 560, 640, 480);
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    // A rectangle of 5 by 5 away from the origin, so that a mix-up of right edge and width would
    // show.
    ViewRect rect{10, 20, 15, 25};
    EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse);   // no editor yet
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    NuWindow* window = plugin->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    // Both minimums must exceed 5, or the rectangle would already be large enough and nothing
    // would be widened.
    ASSERT_GT(window->GetMinimalWidth(), 5);
    ASSERT_GT(window->GetMinimalHeight(), 5);
    ASSERT_EQ(view->checkSizeConstraint(&rect), kResultTrue);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    // Left and top stay put and the far edges move: with a minimal width of 640, for example,
    // right would become 650.
    EXPECT_EQ(rect.right, 10 + window->GetMinimalWidth());
    EXPECT_EQ(rect.bottom, 20 + window->GetMinimalHeight());
    ViewRect large{0, 0, 5000, 4000};
    ASSERT_EQ(view->checkSizeConstraint(&large), kResultTrue);
    EXPECT_EQ(large.right, 5000);
    EXPECT_EQ(large.bottom, 4000);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kResultFalse);
    view->release();
}

// The size told before attaching is the size the host gets, and the editor
// follows the host's rectangle both ways, down to what its contents need.
TEST_F(NuVst3ViewTest, TheEditorKeepsItsToldSizeAndFollowsTheHostDownToItsMinimum) {
    auto* plugin = new ViewStandIn(800, 560, 640, 480);
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    ViewRect told{};
    ASSERT_EQ(view->getSize(&told), kResultOk);
    EXPECT_EQ(told.right, 800);
    EXPECT_EQ(told.bottom, 560);
    ASSERT_EQ(view->attached(Parent(), "HWND"), kResultOk);
    NuControl* editor = plugin->GetEditor();
    EXPECT_EQ(editor->GetWidth(), told.right);
    EXPECT_EQ(editor->GetHeight(), told.bottom);
    // Taken from the editor and not assumed to be 640 by 480, because the editor may need more
    // than its contents do.
    const int32_t minimalWidth = editor->GetMinimalWidth();
    const int32_t minimalHeight = editor->GetMinimalHeight();
    ASSERT_GE(minimalWidth, 640);
    ASSERT_GE(minimalHeight, 480);
    // The told height of 560 must lie above the minimum. The 700 by 500 case below likewise needs
    // minimums no larger than those two values.
    ASSERT_LT(minimalHeight, 560);

    struct Case {
        ViewRect rect;
        int32_t width, height;
    };
    // The size is the difference of the edges: {10, 20, 1010, 720} means 1000 by 700, and {50, 50,
    // 0, -40} means -50 by -90, which ends at the minimum in both directions.
    const Case cases[] = {
        {{0, 0, 1000, 900}, 1000, 900},                       // larger both ways
        {{0, 0, 700, 500}, 700, 500},                         // smaller both ways
        {{10, 20, 1010, 720}, 1000, 700},                     // a rectangle not at the origin
        {{0, 0, 300, 200}, minimalWidth, minimalHeight},      // below the minimum
        {{0, 0, 900, 0}, 900, minimalHeight},                 // no height
        {{50, 50, 0, -40}, minimalWidth, minimalHeight},      // negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.right - c.rect.left << " x " << c.rect.bottom - c.rect.top);
        // onSize takes a pointer to a changeable rectangle, so it gets a copy of the constant
        // case.
        ViewRect rect = c.rect;
        view->onSize(&rect);
        EXPECT_EQ(editor->GetWidth(), c.width);
        EXPECT_EQ(editor->GetHeight(), c.height);
        // Once attached, getSize has to report the editor's present size and not the one told
        // before attaching.
        ViewRect now{};
        ASSERT_EQ(view->getSize(&now), kResultOk);
        EXPECT_EQ(now.right, c.width);
        EXPECT_EQ(now.bottom, c.height);
    }
    // Beyond any window: limited (the system may limit it further).
    ViewRect huge{0, 0, 100000, 100000};
    view->onSize(&huge);
    // A range instead of one value leaves room for the system's own limit. The height has an upper
    // bound only.
    EXPECT_LE(editor->GetWidth(), 16384);
    EXPECT_GE(editor->GetWidth(), 4096);
    EXPECT_LE(editor->GetHeight(), 16384);
    view->removed();
    view->release();
}

TEST_F(NuVst3ViewTest, EditorSizeRequestsGoThroughThePlugFrame) {
    auto* plugin = new ViewStandIn();
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    Vst3Host::PlugFrame frame;
    EXPECT_EQ(view->setFrame(&frame), kResultFalse);
    EXPECT_EQ(adapter->GetPlugFrame(), &frame);
    EXPECT_FALSE(adapter->ChangeEditorSize(900, 600));   // no editor window yet

    ViewRect size{};
    ASSERT_EQ(view->attached(Parent(), "HWND"), kResultOk);
    bool nestedAnswer = false;
    // Runs while the outer ChangeEditorSize is still waiting for the frame, which is why
    // IsResizing is true here.
    frame.onResize = [&](IPlugView*, const ViewRect&) {
        EXPECT_TRUE(adapter->IsResizing());
        // A host that answers by asking again: met without a second request.
        nestedAnswer = adapter->ChangeEditorSize(950, 650);
    };
    EXPECT_TRUE(adapter->ChangeEditorSize(900, 600));
    EXPECT_TRUE(nestedAnswer);
    // One entry for two calls: the nested request was answered with true without reaching the
    // frame. Passing it on would run this callback again and again.
    ASSERT_EQ(frame.requests.size(), 1u);
    EXPECT_EQ(frame.views[0], view);
    EXPECT_EQ(frame.requests[0].left, 0);
    EXPECT_EQ(frame.requests[0].top, 0);
    EXPECT_EQ(frame.requests[0].right, 900);
    EXPECT_EQ(frame.requests[0].bottom, 600);
    EXPECT_FALSE(adapter->IsResizing());
    (void)size;

    // Taking the frame away leaves the adapter nobody to ask, so the next size request fails
    // although the editor window is open.
    EXPECT_EQ(view->setFrame(nullptr), kResultFalse);
    EXPECT_FALSE(adapter->ChangeEditorSize(900, 600));
    EXPECT_EQ(frame.requests.size(), 1u);
    view->removed();
    view->release();
}

TEST_F(NuVst3ViewTest, AViewReleasedWithItsFrameSetLeavesNothingBehind) {
    auto* plugin = new ViewStandIn();
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    Vst3Host::PlugFrame frame;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(Parent(), "HWND"), kResultOk);
    view->removed();
    // The host forgets setFrame(null) before releasing the view.
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(adapter->GetView(), nullptr);
    // The frame is a local of this test and is gone before the fixture releases the adapter, so
    // the adapter must not keep a pointer to it.
    EXPECT_EQ(adapter->GetPlugFrame(), nullptr);
    EXPECT_FALSE(adapter->ChangeEditorSize(700, 500));
    EXPECT_TRUE(frame.requests.empty());
}

TEST_F(NuVst3ViewTest, AViewOutlivingItsAdapterAnswersNeutrally) {
    auto* plugin = new ViewStandIn();
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    ViewRect size{};
    // Builds the editor first, so that the adapter is released while an editor exists.
    ASSERT_EQ(view->getSize(&size), kResultOk);
    // Also takes the adapter off the fixture's list, so TearDown does not release it a second
    // time. The plugin pointer is not used after this.
    Release(adapter);
    EXPECT_EQ(ViewOf(view)->GetAdapter(), nullptr);
    EXPECT_EQ(view->getSize(&size), kResultFalse);
    EXPECT_EQ(view->attached(Parent(), "HWND"), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse);
    EXPECT_EQ(view->checkSizeConstraint(&size), kResultFalse);
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    Vst3Host::PlugFrame frame;
    // Gives the same answer as with a living adapter, so this line checks only that the call copes
    // without one.
    EXPECT_EQ(view->setFrame(&frame), kResultFalse);
    EXPECT_EQ(view->release(), 0u);
}

// Slots 0 to 2 are queryInterface, addRef and release; 3 to 14 are the view's own methods in the
// order IPlugView declares them. Inserting or moving a method there shifts the numbers after it.
TEST_F(NuVst3ViewTest, EverySlotOfTheViewRunsItsMethod) {
    auto* plugin = new ViewStandIn(800, 560, 640, 480);
    NuAudioPluginVST3Adapter* adapter = Make(plugin);
    IPlugView* view = adapter->createView("editor");
    void* face = view;
    auto count = [view]() { return ViewOf(view)->GetReferenceCount(); };
    const uint32 before = count();
    void* other = nullptr;
    // The extra parentheses keep the macro from splitting the call at the commas between the
    // template arguments.
    EXPECT_EQ((CallSlot<tresult, const char*, void**>(face, 0, kIPlugViewIID.Data(), &other)), kResultOk);
    // The query added one reference and this call adds another, giving before + 2. The two
    // releases that follow return to the starting count.
    EXPECT_EQ(CallSlot<uint32>(face, 1), before + 2);
    EXPECT_EQ(CallSlot<uint32>(face, 2), before + 1);
    EXPECT_EQ(CallSlot<uint32>(face, 2), before);

    EXPECT_EQ((CallSlot<tresult, const char*>(face, 3, "HWND")), kResultTrue);
    // Attaching comes before the key slots, because plugin->editor is null until the editor has
    // been built.
    EXPECT_EQ((CallSlot<tresult, void*, const char*>(face, 4, Parent(), "HWND")), kResultOk);
    EXPECT_TRUE(plugin->GetEditorWindow()->HasNativeWindow());
    EXPECT_EQ((CallSlot<tresult, float>(face, 6, 1.0f)), kResultFalse);
    const size_t keys = plugin->editor->events.size();
    EXPECT_EQ((CallSlot<tresult, char16, int16, int16>(face, 7, u'b', 0, 0)), kResultTrue);
    EXPECT_GT(plugin->editor->events.size(), keys);
    EXPECT_EQ((CallSlot<tresult, char16, int16, int16>(face, 8, u'b', 0, 0)), kResultTrue);
    ViewRect size{};
    EXPECT_EQ((CallSlot<tresult, ViewRect*>(face, 9, &size)), kResultOk);
    EXPECT_EQ(size.right, 800);
    ViewRect wider{0, 0, 1000, 600};
    EXPECT_EQ((CallSlot<tresult, ViewRect*>(face, 10, &wider)), kResultFalse);
    EXPECT_EQ(plugin->GetEditor()->GetWidth(), 1000);
    EXPECT_EQ((CallSlot<tresult, TBool>(face, 11, 1)), kResultFalse);
    Vst3Host::PlugFrame frame;
    EXPECT_EQ((CallSlot<tresult, IPlugFrame*>(face, 12, &frame)), kResultFalse);
    EXPECT_EQ(adapter->GetPlugFrame(), &frame);
    EXPECT_EQ(CallSlot<tresult>(face, 13), kResultTrue);
    ViewRect narrow{0, 0, 1, 1};
    // Uses the 640 by 480 contents: without a minimum the 1 by 1 rectangle might stay as it is.
    EXPECT_EQ((CallSlot<tresult, ViewRect*>(face, 14, &narrow)), kResultTrue);
    EXPECT_GT(narrow.right, 1);
    // Slot 5 is called out of order, after the checks that need the attached editor, since it
    // takes the native window away.
    EXPECT_EQ(CallSlot<tresult>(face, 5), kResultFalse);
    EXPECT_FALSE(plugin->GetEditorWindow()->HasNativeWindow());
    view->setFrame(nullptr);
    view->release();
}

// Where the build has no editor to embed (natively), the controller offers
// no view and a view refuses every platform type; the Windows build keeps
// its HWND view.
TEST_F(NuVst3ViewTest, AViewIsOfferedOnlyWhereTheBuildHasAnEditor) {
    NuAudioPluginVST3Adapter* adapter = Make(new ViewStandIn());
    // Made before headless editors are disallowed, so there is a view to question even where the
    // build then offers none.
    IPlugView* view = adapter->createView("editor");
    ASSERT_NE(view, nullptr);
    // A static setting that outlasts this test, so it is set back below. The checks in between use
    // EXPECT, because a failing ASSERT would return before that happens.
    NuHostEditor::AllowHeadless(false);
    const bool offered = NuHostEditor::IsOffered();
    IPlugView* another = adapter->createView("editor");
    EXPECT_EQ(another != nullptr, offered);
    // Where a second view was made, this one has been replaced and has lost its adapter; the
    // answer about platform types does not depend on that link.
    EXPECT_EQ(view->isPlatformTypeSupported("HWND") == kResultTrue, offered);
    for (const char* type : {"X11EmbedWindowID", "NSView", ""})
        EXPECT_EQ(view->isPlatformTypeSupported(type), kResultFalse) << type;
    if (!offered) {
        EXPECT_EQ(view->attached(Parent(), "HWND"), kResultFalse);
        EXPECT_EQ(adapter->GetPlugin()->GetEditorWindow(), nullptr);
    }
    NuHostEditor::AllowHeadless(true);
    if (another != nullptr)
        another->release();
    view->release();
}
