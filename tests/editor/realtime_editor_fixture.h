#pragma once
// The full edition's whole editor as a host opens it (the layer's frame and
// header with the product page, in the built-in default style) on the
// headless window system, over the real product behind the wrapper.

#include <gtest/gtest.h>

#include <memory>

#include "core/event_processor.h"
#include "editor/product_editor_contents.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/effect/editor_host_support.h"
#include "tests/plugin/test_edition.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"

namespace nu_editor_test {

class WholeEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEdition_ = NuTestEdition();
        NuTestEdition() = NuEdition{10, true, true, true, "TonalignLinearPhase"};
        host_ = std::make_unique<NuEditorHostScope>(1200, 1000);
        system_ = host_->system;
        NuInstallProductEditor(true);
    }
    void TearDown() override {
        plugin_.reset();
        NuInstallProductEditor(false);
        host_.reset();
        NuTestEdition() = savedEdition_;
    }

    // The instance, set up for stereo at 48 kHz, with its editor open in
    // the host's frame and painted once.
    void Open() {
        const NuEdition& edition = NuTestEdition();
        plugin_ = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin_->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
        product_ = dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct());
        ASSERT_NE(product_, nullptr);
        plugin_->SetSampleRate(48000.0);
        plugin_->SetChannelCounts(2, 2);
        plugin_->InitProcessing();
        window_ = NuOpenEditorAsHost(*plugin_, host_->frame);
        ASSERT_NE(window_, nullptr);
        Pump();
        viewer_ = dynamic_cast<NuProductViewer*>(product_->GetEditor());
        ASSERT_NE(viewer_, nullptr);
        Repaint(*window_);
    }
    void Pump() {
        NuQueuedMessage message;
        while (system_->Peek(message))
            system_->Dispatch(message);
        NuGetEventProcessor().ExecuteEvents();
    }
    // What the window system paints of the control, now.
    void Repaint(NuControl& control) {
        control.Invalidate();
        system_->Update(*window_);
        system_->Drain();
    }
    // The editor timer's tick: the product's update, then what it made
    // invalid is painted.
    void Tick() {
        plugin_->ProcessUpdate();
        system_->Update(*window_);
        system_->Drain();
    }
    // A left click at the centre of a control, through the window's
    // messages, then the queued handlers.
    void Click(NuControl& control) {
        const NuPoint o = control.GetWindowOffset();
        const int32_t x = o.x + control.GetWidth() / 2;
        const int32_t y = o.y + control.GetHeight() / 2;
        const intptr_t at =
            static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
        system_->SetMouse(NuPoint{x, y}, 0x1);
        system_->Deliver(*window_, kMouseMove, 0x1, at);
        system_->Deliver(*window_, kLeftDown, 0x1, at);
        system_->SetMouse(NuPoint{x, y}, 0);
        system_->Deliver(*window_, kLeftUp, 0, at);
        Pump();
    }
    static constexpr uint32_t kMouseMove = 512;
    static constexpr uint32_t kLeftDown = 513;
    static constexpr uint32_t kLeftUp = 514;

    NuEdition savedEdition_;
    std::unique_ptr<NuEditorHostScope> host_;
    NuWindowSystemHeadless* system_ = nullptr;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin_;
    TonalignAudioEffectPlugin* product_ = nullptr;
    NuWindow* window_ = nullptr;
    NuProductViewer* viewer_ = nullptr;
};

} // namespace nu_editor_test
