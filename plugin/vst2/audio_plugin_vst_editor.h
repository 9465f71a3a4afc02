#pragma once

#include "plugin/vst2/audio_plugin_vst_adapter.h"

namespace Vst2 {

// The editor face of the VST 2 adapter. It draws nothing itself: it has the
// plug-in base build the editor window, embeds that window in the host's
// parent, reports its size, runs the periodic update on the host's idle
// call and turns host keys into framework events.
class NuAudioPluginVSTAdapter::NuEditor : public AEffEditor {
public:
    explicit NuEditor(NuAudioPluginVSTAdapter* adapter) noexcept : AEffEditor(adapter), adapter_(adapter) {}
    ~NuEditor() override = default;

    bool getRect(ERect** rect) override;
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    virtual void update() {}

    NuAudioPluginVSTAdapter* GetAdapter() const noexcept { return adapter_; }

    // The rectangle handed to hosts: one for the process, valid until the
    // next getRect of any instance.
    static ERect& SharedRect() noexcept;

private:
    // Builds and prepares the editor window when there is none; false when
    // none could be built.
    bool EnsureEditor();

    NuAudioPluginVSTAdapter* adapter_;
};

}  // namespace Vst2
