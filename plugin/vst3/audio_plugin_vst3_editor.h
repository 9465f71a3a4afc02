#pragma once

#include <atomic>

#include "plugin/vst3/audio_plugin_vst3_adapter.h"

// The adapter's editor view. It draws nothing itself: it has the plug-in
// base build the editor window, embeds that window in the host's "HWND"
// parent, reports and constrains its size and passes host keys on. The
// view lives as long as the host holds it; the editor window is the
// plug-in's. View and adapter unlink each other when either goes first.
class NuAudioPluginVST3Adapter::NuEditor final : public Vst3::IPlugView {
public:
    // Reference count 1.
    explicit NuEditor(NuAudioPluginVST3Adapter* adapter) noexcept : adapter_(adapter) {}
    NuEditor(const NuEditor&) = delete;
    NuEditor& operator=(const NuEditor&) = delete;

    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override;
    Vst3::uint32 addRef() override;
    Vst3::uint32 release() override;
    Vst3::tresult isPlatformTypeSupported(Vst3::FIDString type) override;
    Vst3::tresult attached(void* parent, Vst3::FIDString type) override;
    Vst3::tresult removed() override;
    Vst3::tresult onWheel(float distance) override;
    Vst3::tresult onKeyDown(Vst3::char16 key, Vst3::int16 keyCode, Vst3::int16 modifiers) override;
    Vst3::tresult onKeyUp(Vst3::char16 key, Vst3::int16 keyCode, Vst3::int16 modifiers) override;
    Vst3::tresult getSize(Vst3::ViewRect* size) override;
    Vst3::tresult onSize(Vst3::ViewRect* newSize) override;
    Vst3::tresult onFocus(Vst3::TBool state) override;
    Vst3::tresult setFrame(Vst3::IPlugFrame* frame) override;
    Vst3::tresult canResize() override;
    Vst3::tresult checkSizeConstraint(Vst3::ViewRect* rect) override;

    // Null once the adapter went or replaced this view.
    NuAudioPluginVST3Adapter* GetAdapter() const noexcept { return adapter_; }
    void Unlink() noexcept { adapter_ = nullptr; }
    Vst3::uint32 GetReferenceCount() const noexcept { return references_.load(); }

private:
    ~NuEditor();
    // Builds and prepares the editor window when there is none; false when
    // none could be built.
    bool EnsureEditor();
    Vst3::tresult Key(Vst3::char16 key, Vst3::int16 keyCode, bool pressed, const char* name);

    NuAudioPluginVST3Adapter* adapter_;
    std::atomic<Vst3::uint32> references_{1};
};
