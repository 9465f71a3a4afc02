// An editor torn down by the host while a long operation in one of its
// handlers pumps: hidden at once, deleted once only and only after the
// handler (the error box it opens included) has returned, and the
// operation's next progress call throws the cancel exception.
#include "tests/ui/files/dialog_fixture.h"

#include "core/exception.h"
#include "plugin/audio_plugin.h"
#include "plugin/audio_plugin_editor.h"
#include "ui/controls/button.h"
#include "ui/files/message_dialog.h"
#include "ui/files/progress_window.h"
#include "ui/window/long_operation.h"

namespace {

NuString S(const char* text) { return NuString(text); }

int gEditorsAlive = 0;
int gEditorsDeleted = 0;

class CountedEditor : public NuAudioPlugin::NuEditor {
public:
    explicit CountedEditor(NuAudioPlugin* owner) : NuEditor(owner, nullptr) { ++gEditorsAlive; }
    ~CountedEditor() override {
        --gEditorsAlive;
        ++gEditorsDeleted;
    }
};

// The plug-in's editor has one button; its handler runs a long operation
// under a progress window owned by the editor, as the product's do.
class WorkPlugin : public NuAudioPlugin, public NuEventTarget {
public:
    WorkPlugin() { SetEditorSize(300, 200); }

    NuControl* NewEditor(NuControl*, NuStyle*) override { return new CountedEditor(this); }
    void CreateEditorContents(NuControl& editor) override {
        auto* button = new NuButton(&editor, S("work"), NuContentData::CreateFromString(S("Work"), 24));
        button->SetPosition(10, 10);
        button->SetSize(100, 30);
        button->click.AddMemberHandler(this, &WorkPlugin::OnWork);
    }

    void OnWork(NuOnClickParams* params) {
        auto* button = static_cast<NuButton*>(params->sender);
        NuWindow* editor = button->GetWindow();
        {
            NuProgressWindow progress(NuContentData::CreateFromString(S("Working"), 24), editor, 0, 10, 0, true, 1,
                                      NuString());
            progress.Open();
            // The user presses Cancel at the first pump.
            NuModalScript::PostClick(progress, S("cancel"));
            try {
                for (int i = 1; i <= 10; ++i) {
                    progress.SetItemText(NuContentData::CreateFromString(S("Step"), 24), 0);
                    progress.SetProgress(i, 0);
                    ++steps;
                }
            } catch (const NuException& e) {
                message = e.GetMessageText();
            }
        }
        aliveAfterOperation = gEditorsAlive;
        // The handler still reaches its editor and opens a box over it.
        editorCaption = editor->GetCaption();
        NuShowErrorMessage(message, editor);
        aliveAfterBox = gEditorsAlive;
        buttonId = button->GetIdentifier();
    }

    int steps = 0;
    NuString message;
    NuString editorCaption;
    NuString buttonId;
    int aliveAfterOperation = -1;
    int aliveAfterBox = -1;
};

struct Closing {
    WorkPlugin* plugin;
    NuWindow* editor;
    bool hidden = false;
    int alive = -1;
    bool forgotten = false;
    int depth = 0;
};

class EditorTeardownTest : public DialogTest {
protected:
    // The editor made and shown; null when that failed.
    NuWindow* OpenEditor() {
        gEditorsAlive = 0;
        gEditorsDeleted = 0;
        if (!plugin->CreateEditor())
            return nullptr;
        plugin->PrepareEditor();
        NuWindow* editor = plugin->GetEditorWindow();
        if (editor == nullptr)
            return nullptr;
        editor->Open();
        windows.Pump();
        return editor->HasNativeWindow() ? editor : nullptr;
    }
    // The user clicks "work" and presses Cancel at its first pump; the
    // host's step runs while the question is up; the handler's error box is
    // closed with Enter.
    void RunWork(NuWindow& editor, void (*host)(NuWindow&, void*), Closing& closing) {
        NuModalScript script;
        script.Call(S("Question"), host, &closing).Key(S("Error"), NuModalScript::kEnter);
        NuModalScript::PostClick(editor, S("work"));
        windows.Pump();
        EXPECT_TRUE(script.IsDone());
    }
    void TearDown() override {
        plugin.reset();
        DialogTest::TearDown();
    }
    std::unique_ptr<WorkPlugin> plugin = std::make_unique<WorkPlugin>();
};

// The host's teardown, run from the Cancel question inside the pump.
void HostDestroysEditor(NuWindow&, void* context) {
    auto& closing = *static_cast<Closing*>(context);
    closing.depth = NuLongOperation::GetDepth();
    closing.plugin->DestroyEditor();
    closing.hidden = !closing.editor->HasNativeWindow();
    closing.alive = gEditorsAlive;
    closing.forgotten = closing.plugin->GetEditor() == nullptr;
}

}  // namespace

TEST_F(EditorTeardownTest, TheHostTakesTheEditorAwayWhileAnOperationPumps) {
    NuWindow* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);

    // While the Cancel question is up the host destroys the editor, which
    // hides the question with it (its loop ends).
    Closing closing{plugin.get(), editor};
    RunWork(*editor, &HostDestroysEditor, closing);
    EXPECT_EQ(closing.depth, 1) << "the teardown came while the operation ran";
    EXPECT_TRUE(closing.hidden) << "hidden at once";
    EXPECT_TRUE(closing.forgotten) << "the plug-in has no editor from then on";
    EXPECT_EQ(closing.alive, 1) << "not deleted inside the pump";
    EXPECT_EQ(plugin->steps, 0) << "the progress call after the teardown threw";
    EXPECT_EQ(plugin->message, S("Processing has been cancelled."));
    EXPECT_EQ(plugin->aliveAfterOperation, 1) << "not deleted when the progress window went";
    EXPECT_EQ(plugin->aliveAfterBox, 1) << "not deleted inside the handler's error box";
    EXPECT_EQ(plugin->buttonId, S("work"));
    EXPECT_EQ(gEditorsAlive, 0) << "deleted once the handler returned";
    EXPECT_EQ(gEditorsDeleted, 1);
    EXPECT_FALSE(NuLongOperation::IsAbandoned());

    // A new editor and a new operation run as usual.
    ASSERT_TRUE(plugin->CreateEditor());
    EXPECT_EQ(gEditorsAlive, 1);
    NuProgressWindow progress(NuContentData::CreateFromString(S("Again"), 24), nullptr, 0, 10, 0, true, 1,
                              NuString());
    EXPECT_NO_THROW(progress.SetProgress(5, 0));
}

TEST_F(EditorTeardownTest, WithoutAnOperationTheEditorGoesAtOnce) {
    gEditorsAlive = 0;
    gEditorsDeleted = 0;
    ASSERT_TRUE(plugin->CreateEditor());
    plugin->DestroyEditor();
    EXPECT_EQ(gEditorsDeleted, 1);
    EXPECT_EQ(plugin->GetEditor(), nullptr);
}

namespace {

// The host's close as the format adapters do it: the window is hidden and
// detached, the editor stays.
void HostClosesEditor(NuWindow&, void* context) {
    auto& closing = *static_cast<Closing*>(context);
    closing.plugin->SetEditorOpen(false);
    closing.editor->Hide();
    closing.editor->SetParentHandle(nullptr, 0);
    closing.hidden = !closing.editor->HasNativeWindow();
}

}  // namespace

TEST_F(EditorTeardownTest, AHostCloseDuringTheCancelQuestionEndsItAndTheWorkGoesOn) {
    NuWindow* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    // The question, hidden with its owners, ends without a Yes.
    Closing closing{plugin.get(), editor};
    RunWork(*editor, &HostClosesEditor, closing);
    EXPECT_TRUE(closing.hidden);
    EXPECT_EQ(plugin->steps, 10) << "not cancelled: the work ran to its end";
    EXPECT_TRUE(plugin->message.IsEmpty());
    EXPECT_EQ(gEditorsDeleted, 0);
    EXPECT_EQ(plugin->GetEditorWindow(), editor);
}
