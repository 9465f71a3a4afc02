#include "plugin/audio_plugin_editor.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/module.h"
#include "core/scoped_lock.h"
#include "ui/window/long_operation.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

// --- The editor window.

void NuAudioPlugin::NuEditor::Layout() {
    NuControl::Layout();
    NuWindow* window = GetWindow();
    NuSyncLocker gui(window != nullptr ? &window->GetGUILock() : nullptr, NuERWLock::kWrite, kNuWaitForever);
    SetTimerRunning(true);
    NuWindowSystem::StartTimer(*this, kTimerPeriodMs);
}

void NuAudioPlugin::NuEditor::OnEmbeddedResize(const NuSize& oldSize, const NuSize& newSize) {
    (void)oldSize;
    // The plug-in's own ChangeEditorSize has asked the host already.
    if (owner_ == nullptr || owner_->IsResizingEditorForHost())
        return;
    if (NuAudioPluginAdapter* adapter = owner_->GetHostAdapter())
        adapter->ChangeEditorSize(newSize.width, newSize.height);
}

void NuAudioPlugin::NuEditor::OnTimer() {
    if (owner_ != nullptr && owner_->IsEditorOpen())
        owner_->ProcessUpdate();
}

// --- The update thread.

NuAudioPlugin::AutomationUpdateRequestThread::AutomationUpdateRequestThread(NuAudioPlugin* owner)
    : owner_(owner), receiver_(*this) {
    updateRequestEvent_.AddMethodHandler(&receiver_, &Receiver::OnUpdateRequest);
}

NuAudioPlugin::AutomationUpdateRequestThread::~AutomationUpdateRequestThread() {
    // The body reads the owner and the event, which go with this object.
    StopAndWait();
}

int32_t NuAudioPlugin::AutomationUpdateRequestThread::Run() {
    if (IsStopRequested())
        return 0;
    for (;;) {
        NuAudioPlugin* owner = owner_;
        // One pending delivery is enough: it takes the whole list. Without
        // this a host that never lets events run would grow the queue.
        if (owner != nullptr && (owner->GetUpdateListCount() > 0 || owner->IsWholeUpdatePending()) &&
            NuGetWindows() != nullptr &&
            updateRequestEvent_.GetQueueCount() == 0) {
            NuOnNotifyParams record;
            record.sender = owner;
            updateRequestEvent_.Queue(NuGetEventProcessor(), record);
            NuSetEventsPending();
        }
        WaitForWake(kPeriodMs);
        if (IsStopRequested())
            break;
    }
    return 0;
}

void NuAudioPlugin::AutomationUpdateRequestThread::Receiver::OnUpdateRequest(NuOnNotifyParams* params) {
    (void)params;
    if (thread_.owner_ != nullptr)
        thread_.owner_->OnAutomationUpdateRequest();
}

void NuAudioPlugin::StartEditorUpdateThread() {
    if (updateThread_.HasSystemThread())
        return;
    updateThread_.SetOwner(this);
    updateThread_.Start();
    // The priority is a wish: a system that refuses it still gets updates.
    try {
        updateThread_.SetPriority(NuThread::kLowest);
    } catch (const NuException&) {
    }
    updateThread_.Resume();
    ++updateThreadStarts_;
}

void NuAudioPlugin::StopEditorUpdateThread() {
    NuGuardBoundary("ClearAutomationAdapters", [this]() {
        updateThread_.SignalStop();
        updateThread_.Stop(kNuWaitForever);
    });
}

// --- Editor hosting.

namespace {

// Set while the editor takes a size the host gave or agreed to.
struct ResizingForHost {
    bool& flag;
    explicit ResizingForHost(bool& f) noexcept : flag(f) { flag = true; }
    ~ResizingForHost() { flag = false; }
};

// A host or a stored size may ask for nothing or for far too much.
NuSize ClampEditorSize(NuControl& editor, int32_t width, int32_t height) {
    constexpr int32_t kLargest = 16384;
    const int32_t minimalWidth = std::min(editor.GetMinimalWidth(), kLargest);
    const int32_t minimalHeight = std::min(editor.GetMinimalHeight(), kLargest);
    return NuSize{std::clamp(width, minimalWidth, kLargest), std::clamp(height, minimalHeight, kLargest)};
}

}  // namespace

NuControl* NuAudioPlugin::GetEditor() const noexcept { return static_cast<NuControl*>(editor_); }

NuWindow* NuAudioPlugin::GetEditorWindow() const noexcept {
    NuControl* editor = GetEditor();
    return editor != nullptr ? editor->GetOwnWindow() : nullptr;
}

bool NuAudioPlugin::InitializeNuWindows() {
    return NuGuardBoundary("InitializeNuWindows", false, []() {
        if (NuGetWindows() != nullptr)
            return true;
        auto* module = dynamic_cast<NuWindowsModule*>(NuGetModuleInstance());
        return module != nullptr && module->CreateWindows() != nullptr;
    });
}

NuControl* NuAudioPlugin::NewEditor(NuControl* parent, NuStyle* style) {
    (void)style;
    return new NuEditor(this, parent);
}

void NuAudioPlugin::CreateEditorContents(NuControl& editor) { (void)editor; }

void NuAudioPlugin::BeforeEditorDestroyed(NuControl& editor) { (void)editor; }

bool NuAudioPlugin::CreateEditor() {
    return NuGuardBoundary("NuAudioPlugin::CreateEditor", false, [this]() {
        ApplyTabletMode();
        NuScopedLock hold(setUpLock_, kNuWaitForever);
        if (editor_ != nullptr)
            return false;
        if (NuGetWindows() == nullptr && !InitializeNuWindows())
            return false;
        NuControl* editor = NewEditor(nullptr, nullptr);
        if (editor == nullptr)
            return false;
        editor_ = editor;
        editorAttached_ = true;
        NuWindow::Create(*editor, nullptr, NuString(), 0, 0, 0, 1, 1);
        CreateEditorContents(*editor);
        StartEditorUpdateThread();
        return true;
    });
}

void NuAudioPlugin::PrepareEditor() {
    NuScopedLock hold(setUpLock_, kNuWaitForever);
    NuControl* editor = GetEditor();
    NuWindow* window = GetEditorWindow();
    if (editor == nullptr || window == nullptr)
        return;
    editorPrepared_ = true;
    // Embedded in a host: no centring, no window state file, no Escape.
    editor->SetWindowFlag(NuControl::kMoveToScreenCenter | NuControl::kAutoSaveState | NuControl::kCloseOnEscape,
                          false);
    {
        NuSyncLocker gui(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        if (editor->GetShowHelp() != NuControl::kShowHelp)
            editor->SetShowHelp(NuControl::kShowHelp);
    }
    ApplyEditorSize(*editor);
    editor->BuildTabOrder();
    editor->Relayout();
}

void NuAudioPlugin::ApplyEditorSize(NuControl& editor) {
    NuWindow* window = editor.GetOwnWindow();
    if (window == nullptr)
        return;
    // The contents alone decide the minimum; the product's editor size is
    // where the editor starts, raised to that minimum.
    editor.SetMinClientSize(0, 0);
    window->ComputeMinimalSizes();
    int32_t width = 0;
    int32_t height = 0;
    GetDefaultEditorSize(width, height);
    if (width <= 0 || height <= 0) {
        width = editor.ScaleX(editorWidth_);
        height = editor.ScaleY(editorHeight_);
    }
    editor.SetWindowSizeSet(true);
    const NuSize size = ClampEditorSize(editor, width, height);
    editor.Resize(size.width, size.height);
}

void NuAudioPlugin::ResizeEditorForHost(int32_t width, int32_t height) {
    NuScopedLock hold(setUpLock_, kNuWaitForever);
    NuControl* editor = GetEditor();
    NuWindow* window = GetEditorWindow();
    if (editor == nullptr || window == nullptr)
        return;
    const NuSize size = ClampEditorSize(*editor, width, height);
    // The host gives this size: the editor does not ask it back.
    ResizingForHost resizing(resizingForHost_);
    editor->SetWindowSizeSet(true);
    editor->Resize(size.width, size.height);
    editor->Invalidate();
}

bool NuAudioPlugin::RecreateEditor() {
    return NuGuardBoundary("NuAudioPlugin::CreateEditor", false, [this]() {
        NuScopedLock hold(setUpLock_, kNuWaitForever);
        NuControl* editor = GetEditor();
        NuWindow* window = GetEditorWindow();
        if (editor == nullptr || window == nullptr)
            return CreateEditor();
        BeforeEditorDestroyed(*editor);
        editor->DestroyChildren(0);
        editor->ClearStateObjects();
        editor->BuildTabOrder();
        CreateEditorContents(*editor);
        editor->SetMinimalSize(0, 0);
        editor->SetSize(0, 0);
        window->ComputeMinimalSizes();
        PrepareEditor();
        return true;
    });
}

void NuAudioPlugin::DestroyEditor() {
    NuGuardBoundary("NuAudioPlugin::DestroyEditor", [this]() {
        NuScopedLock hold(setUpLock_, kNuWaitForever);
        NuControl* editor = GetEditor();
        if (editor == nullptr)
            return;
        BeforeEditorDestroyed(*editor);
        editor_ = nullptr;
        editorAttached_ = false;
        if (NuLongOperation::GetDepth() == 0) {
            delete editor;
            return;
        }
        // A long operation runs in one of the editor's handlers and still
        // touches it: hidden now, deleted once that handler has returned.
        if (auto* own = dynamic_cast<NuEditor*>(editor))
            own->Detach();
        NuLongOperation::DeferWhileRunning([editor]() { delete editor; });
        if (NuWindow* window = editor->GetOwnWindow()) {
            NuSyncLocker gui(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            window->Hide();
            window->SetParentHandle(nullptr, 0);
        }
    });
}

bool NuAudioPlugin::ChangeEditorSize(int32_t width, int32_t height) {
    if (hostAdapter_ == nullptr || !hostAdapter_->ChangeEditorSize(width, height))
        return false;
    NuScopedLock hold(setUpLock_, kNuWaitForever);
    if (NuControl* editor = GetEditor()) {
        ResizingForHost resizing(resizingForHost_);
        editor->Resize(width, height);
    }
    return true;
}
