/*
 * Connects a VST 2 host's editor calls to the plug-in's own window. Asking for the size or opening
 * builds the editor when there is none, while closing only hides and detaches the window and
 * destroys nothing here. Size requests run the other way, from the plug-in to the host, and are
 * refused unless the editor is marked open, which open and close take care of.
 */
#include "plugin/vst2/audio_plugin_vst_editor.h"

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/message_loop_counter.h"
#include "plugin/audio_plugin.h"
#include "plugin/vst2/vst_key_translation.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace Vst2 {

namespace {

// The interface's rectangle holds 16-bit values.
int16_t RectValue(int32_t value) noexcept {
    // Sizes below 5 are reported as 0 and large ones stop at 32767, because 40000 does not fit 16
    // bits: 4 gives 0, 5 gives 5, 40000 gives 32767.
    if (value < 5)
        return 0;
    return static_cast<int16_t>(value > 32767 ? 32767 : value);
}

}  // namespace

ERect& NuAudioPluginVSTAdapter::NuEditor::SharedRect() noexcept {
    static ERect rect{0, 0, 0, 0};
    return rect;
}

bool NuAudioPluginVSTAdapter::NuEditor::EnsureEditor() {
    NuAudioPlugin* plugin = adapter_->GetPlugin();
    // Preparation follows only a fresh creation, so getRect and open can both come through here
    // without repeating it. The window test at the end also covers an editor that exists without a
    // window.
    if (!plugin->HasEditor()) {
        if (!plugin->CreateEditor())
            return false;
        plugin->PrepareEditor();
    }
    return plugin->GetEditorWindow() != nullptr;
}

bool NuAudioPluginVSTAdapter::NuEditor::getRect(ERect** rect) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::NuEditor::getRect", false, [&]() -> bool {
        if (rect == nullptr || !EnsureEditor())
            return false;
        NuWindow* window = adapter_->GetPlugin()->GetEditorWindow();
        ERect& shared = SharedRect();
        {
            NuSyncLocker lock(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            int32_t width = window->GetWidth();
            // A width under 4 is taken as not laid out yet. The height is read only after this, so
            // that both values come from the same layout.
            if (width < 4) {
                window->LayoutWindow();
                width = window->GetWidth();
            }
            const int32_t height = window->GetHeight();
            shared.top = 0;
            shared.left = 0;
            shared.right = RectValue(width);
            shared.bottom = RectValue(height);
        }
        *rect = &shared;
        return true;
    });
}

bool NuAudioPluginVSTAdapter::NuEditor::open(void* parent) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::NuEditor::open", false, [&]() -> bool {
        AEffEditor::open(parent);
        if (!EnsureEditor())
            return false;
        NuAudioPlugin* plugin = adapter_->GetPlugin();
        NuWindow* window = plugin->GetEditorWindow();
        window->SetParentHandle(parent, 0);
        // Set before Open, so that a size request made while the window opens already passes the
        // test in ChangeEditorSize.
        plugin->SetEditorOpen(true);
        window->Open();
        return true;
    });
}

void NuAudioPluginVSTAdapter::NuEditor::close() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::NuEditor::close", [&] {
        NuAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin->HasEditor())
            return;
        // Cleared before the window is looked at, so size requests are refused from here on even
        // when there is no window to hide.
        plugin->SetEditorOpen(false);
        NuWindow* window = plugin->GetEditorWindow();
        if (window == nullptr)
            return;
        NuSyncLocker lock(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        window->Hide();
        window->SetParentHandle(nullptr, 0);
    });
}

void NuAudioPluginVSTAdapter::NuEditor::idle() {
    NuGuardBoundary("NuAudioPluginVSTAdapter::NuEditor::idle", [&] {
        adapter_->GetPlugin()->ProcessUpdate();
        NuWindowSystem::RunQueuedEvents();
        update();
    });
}

bool NuAudioPluginVSTAdapter::NuEditor::onKeyDown(VstKeyCode& keyCode) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::NuEditor::onKeyDown", false, [&] {
        // The last argument tells a press (true) from a release (false); onKeyUp shares this
        // translation.
        return ProcessVSTKeyDown(keyCode.character, keyCode.virt, adapter_->GetPlugin()->GetEditorWindow(), true);
    });
}

bool NuAudioPluginVSTAdapter::NuEditor::onKeyUp(VstKeyCode& keyCode) {
    return NuGuardBoundary<bool>("NuAudioPluginVSTAdapter::NuEditor::onKeyUp", false, [&] {
        return ProcessVSTKeyDown(keyCode.character, keyCode.virt, adapter_->GetPlugin()->GetEditorWindow(), false);
    });
}

bool NuAudioPluginVSTAdapter::ChangeEditorSize(int32_t width, int32_t height) {
    NuWindow* window = plugin_->GetEditorWindow();
    if (window == nullptr || !plugin_->IsEditorOpen())
        return false;
    if (sizeWindow(width, height))
        return true;
    // The host refused: resize its containers by hand, with queued events
    // held back meanwhile.
    NuMessageLoopCounter counter(NuWindowSystem::GetMessageLoopOwner(), false);
    // The counter has to stay a named local: it lives until this call has returned, whereas a
    // temporary would be gone before the resize began.
    return NuWindowSystem::ResizeHostWindows(*window, width, height);
}

}  // namespace Vst2
