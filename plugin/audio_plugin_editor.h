#pragma once

#include "core/content_data.h"
#include "plugin/audio_plugin.h"
#include "ui/window/window.h"

// The plug-in base's editor window: refreshes the display from a 50 ms
// timer while the host shows the editor, and passes resize requests of the
// embedded window to the host adapter.
class NuAudioPlugin::NuEditor : public NuWindow {
public:
    static constexpr uint32_t kTimerPeriodMs = 50;

    // Marked as the plug-in's editor: its documentation page opens with the
    // product's own introduction and its heading is the product's name.
    NuEditor(NuAudioPlugin* owner, NuControl* parent) : NuWindow(parent), owner_(owner) {
        GetFlags().applicationTitle = true;
    }
    ~NuEditor() override = default;

    NuAudioPlugin* GetOwner() const noexcept { return owner_; }
    // The plug-in let go of this editor; it reaches the plug-in no more.
    void Detach() noexcept { owner_ = nullptr; }

    // The base layout, then the display timer (re)started.
    void Layout() override;
    // Asks the host adapter for the new size.
    void OnEmbeddedResize(const NuSize& oldSize, const NuSize& newSize) override;
    // The plug-in's ProcessUpdate while the editor is open.
    void OnTimer() override;

    // The caption's rich content (the product title with its version),
    // shared with the caller; null: the plain caption.
    void SetSharedContent(const NuContentDataRef& content) { captionContent_ = content; }
    const NuContentData* GetCaptionContent() override { return captionContent_.Get(); }

private:
    NuAudioPlugin* owner_;
    NuContentDataRef captionContent_;
};
