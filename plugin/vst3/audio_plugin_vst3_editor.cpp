#include "plugin/vst3/audio_plugin_vst3_editor.h"

#include <cstring>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_editor.h"
#include "plugin/vst2/vst_key_translation.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

using namespace Vst3;

NuAudioPluginVST3Adapter::NuEditor::~NuEditor() {
    if (adapter_ != nullptr)
        adapter_->ForgetView(this);
}

tresult NuAudioPluginVST3Adapter::NuEditor::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr)
        return kInvalidArgument;
    if (kIPlugViewIID.Matches(iid) || kFUnknownIID.Matches(iid)) {
        addRef();
        *obj = static_cast<IPlugView*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 NuAudioPluginVST3Adapter::NuEditor::addRef() {
    return ++references_;
}

uint32 NuAudioPluginVST3Adapter::NuEditor::release() {
    const uint32 count = --references_;
    if (count == 0)
        delete this;
    return count;
}

tresult NuAudioPluginVST3Adapter::NuEditor::isPlatformTypeSupported(FIDString type) {
    return NuHostEditor::IsOffered() && type != nullptr && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue
                                                                                                    : kResultFalse;
}

bool NuAudioPluginVST3Adapter::NuEditor::EnsureEditor() {
    NuAudioPlugin& plugin = *adapter_->plugin_;
    if (plugin.GetEditorWindow() == nullptr && plugin.CreateEditor())
        plugin.PrepareEditor();
    return plugin.GetEditorWindow() != nullptr;
}

tresult NuAudioPluginVST3Adapter::NuEditor::attached(void* parent, FIDString type) {
    if (adapter_ == nullptr || isPlatformTypeSupported(type) != kResultTrue)
        return kResultFalse;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::NuEditor::attached", kResultFalse, [&]() -> tresult {
        if (!EnsureEditor())
            return kResultFalse;
        NuAudioPlugin& plugin = *adapter_->plugin_;
        NuWindow* window = plugin.GetEditorWindow();
        window->SetParentHandle(parent, 0);
        plugin.SetEditorOpen(true);
        window->Open();
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::NuEditor::removed() {
    if (adapter_ == nullptr)
        return kResultFalse;
    NuGuardBoundary("NuAudioPluginVST3Adapter::NuEditor::removed", [&]() {
        NuAudioPlugin& plugin = *adapter_->plugin_;
        NuWindow* window = plugin.GetEditorWindow();
        if (window == nullptr)
            return;
        plugin.SetEditorOpen(false);
        NuSyncLocker lock(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        window->Hide();
        window->SetParentHandle(nullptr, 0);
    });
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::NuEditor::onWheel(float distance) {
    (void)distance;
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::NuEditor::Key(char16 key, int16 keyCode, bool pressed, const char* name) {
    if (adapter_ == nullptr)
        return kResultFalse;
    return NuGuardBoundary(name, kResultFalse, [&]() -> tresult {
        NuWindow* window = adapter_->plugin_->GetEditorWindow();
        if (window == nullptr)
            return kResultFalse;
        return ProcessVSTKeyDown(key, keyCode, window, pressed) ? kResultTrue : kResultFalse;
    });
}

tresult NuAudioPluginVST3Adapter::NuEditor::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
    // The current key state is read instead of the host's modifiers.
    (void)modifiers;
    return Key(key, keyCode, true, "NuAudioPluginVST3Adapter::NuEditor::onKeyDown");
}

tresult NuAudioPluginVST3Adapter::NuEditor::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
    (void)modifiers;
    return Key(key, keyCode, false, "NuAudioPluginVST3Adapter::NuEditor::onKeyUp");
}

tresult NuAudioPluginVST3Adapter::NuEditor::getSize(ViewRect* size) {
    if (adapter_ == nullptr || size == nullptr)
        return kResultFalse;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::NuEditor::getSize", kResultFalse, [&]() -> tresult {
        if (!EnsureEditor())
            return kResultFalse;
        NuWindow* window = adapter_->plugin_->GetEditorWindow();
        NuSyncLocker lock(&window->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        if (window->GetWidth() < 4)
            window->LayoutWindow();
        const int32_t width = window->GetWidth();
        const int32_t height = window->GetHeight();
        size->left = 0;
        size->top = 0;
        size->right = width < 5 ? 0 : width;
        size->bottom = height < 5 ? 0 : height;
        return kResultOk;
    });
}

tresult NuAudioPluginVST3Adapter::NuEditor::onSize(ViewRect* newSize) {
    if (adapter_ == nullptr || newSize == nullptr)
        return kResultFalse;
    NuGuardBoundary("NuAudioPluginVST3Adapter::NuEditor::onSize", [&]() {
        // Both directions, never below what the contents need.
        adapter_->plugin_->ResizeEditorForHost(newSize->right - newSize->left, newSize->bottom - newSize->top);
    });
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::NuEditor::onFocus(TBool state) {
    (void)state;
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::NuEditor::setFrame(IPlugFrame* frame) {
    if (adapter_ != nullptr)
        adapter_->plugFrame_ = frame;
    return kResultFalse;
}

tresult NuAudioPluginVST3Adapter::NuEditor::canResize() {
    return kResultTrue;
}

tresult NuAudioPluginVST3Adapter::NuEditor::checkSizeConstraint(ViewRect* rect) {
    if (adapter_ == nullptr || rect == nullptr)
        return kResultFalse;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::NuEditor::checkSizeConstraint", kResultFalse,
                           [&]() -> tresult {
                               NuWindow* window = adapter_->plugin_->GetEditorWindow();
                               if (window == nullptr)
                                   return kResultFalse;
                               const int32_t minimalRight = rect->left + window->GetMinimalWidth();
                               const int32_t minimalBottom = rect->top + window->GetMinimalHeight();
                               if (rect->right < minimalRight)
                                   rect->right = minimalRight;
                               if (rect->bottom < minimalBottom)
                                   rect->bottom = minimalBottom;
                               return kResultTrue;
                           });
}

// --- The adapter's side of the view.

IPlugView* NuAudioPluginVST3Adapter::createView(FIDString name) {
    if (name == nullptr || std::strcmp(name, kEditorViewName) != 0 || !NuHostEditor::IsOffered())
        return nullptr;
    return NuGuardBoundary("NuAudioPluginVST3Adapter::createView", static_cast<IPlugView*>(nullptr),
                           [&]() -> IPlugView* {
                               NuEditor* view = new NuEditor(this);
                               // The replaced view no longer reaches this adapter.
                               if (view_ != nullptr)
                                   DetachView();
                               view_ = view;
                               return view;
                           });
}

void NuAudioPluginVST3Adapter::DetachView() noexcept {
    if (view_ != nullptr)
        view_->Unlink();
    view_ = nullptr;
    plugFrame_ = nullptr;
}

void NuAudioPluginVST3Adapter::ForgetView(NuEditor* view) noexcept {
    if (view_ == view) {
        view_ = nullptr;
        plugFrame_ = nullptr;
    }
}

bool NuAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
    return NuGuardBoundary("NuAudioPluginVST3Adapter::ChangeEditorSize", false, [&]() -> bool {
        // A request made while the host answers one is already being met.
        if (resizing_)
            return true;
        if (plugin_->GetEditorWindow() == nullptr || plugFrame_ == nullptr || view_ == nullptr)
            return false;
        resizing_ = true;
        ViewRect rect{0, 0, width, height};
        tresult answer = kResultFalse;
        try {
            answer = plugFrame_->resizeView(view_, &rect);
        } catch (...) {
            resizing_ = false;
            throw;
        }
        resizing_ = false;
        // A host that refuses keeps its window: the editor fits into it.
        return answer == kResultOk;
    });
}
