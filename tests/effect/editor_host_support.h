#pragma once
// What a plug-in's editor finds in a host: the window system with the
// default style, the editor's builders and the host's frame window; the
// editor opened as a host opens it, and controls found by identifier
// anywhere in its tree.

#include <memory>

#include "core/event_processor.h"
#include "core/string.h"
#include "plugin/audio_plugin.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

// Set up while it lives, undone in reverse when it goes.
class NuEditorHostScope {
public:
    NuEditorHostScope(int32_t frameWidth, int32_t frameHeight) {
        style = textured_test::MakeDefaultStyle();
        windows_ = std::make_unique<NuWindows>(nullptr, style, system);
        NuSetWindows(windows_.get());
        previousBuilder_ = NuPluginParameters::GetGroupBuilder();
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
        NuInstallEffectPresetBar(true);
        frame = NuNativeWindow::CreateFrame(NuString("host"), frameWidth, frameHeight, false);
    }
    ~NuEditorHostScope() {
        NuNativeWindow::DestroyFrame(frame);
        NuInstallEffectPresetBar(false);
        NuPluginParameters::SetGroupBuilder(previousBuilder_);
        system->Drain();
        NuSetWindows(nullptr);
        windows_.reset();
        NuTakeEventsPending();
        NuGetEventProcessor().ExecuteEvents();
    }
    NuEditorHostScope(const NuEditorHostScope&) = delete;
    NuEditorHostScope& operator=(const NuEditorHostScope&) = delete;

    textured_test::SystemFonts fonts;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTexturedStyle* style = nullptr;
    void* frame = nullptr;

private:
    std::unique_ptr<NuWindows> windows_;
    NuPluginParameters::GroupBuilder previousBuilder_ = nullptr;
};

// Created, prepared at its default size, parented into the host's frame
// and shown; null when the plug-in made no editor window.
inline NuWindow* NuOpenEditorAsHost(NuAudioPlugin& plugin, void* frame) {
    if (!plugin.CreateEditor())
        return nullptr;
    plugin.PrepareEditor();
    NuWindow* window = plugin.GetEditorWindow();
    if (window == nullptr)
        return nullptr;
    window->SetParentHandle(frame, 0);
    plugin.SetEditorOpen(true);
    window->Open();
    return window;
}

// The first control of the identifier in a depth-first walk from parent
// (parent itself included), or null.
inline NuControl* NuFindControlDeep(NuControl& parent, const char* id) {
    if (NuToStdString(parent.GetID()) == id)
        return &parent;
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
        if (NuControl* found = NuFindControlDeep(*parent.GetChild(i), id))
            return found;
    return nullptr;
}

// The left mouse button as a user presses it on an open editor window:
// messages in the window's client coordinates, then the queued events run.
class NuEditorMouse {
public:
    NuEditorMouse(NuWindowSystemHeadless& system, NuWindow& window) noexcept : system_(system), window_(window) {}

    void Pump() {
        NuQueuedMessage message;
        while (system_.Peek(message))
            system_.Dispatch(message);
        NuGetEventProcessor().ExecuteEvents();
    }
    void ClickAt(int32_t x, int32_t y) {
        const intptr_t point =
            static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x));
        system_.SetMouse(NuPoint{x, y}, 0x1);
        system_.Deliver(window_, kMouseMove, 0x1, point);
        system_.Deliver(window_, kLeftDown, 0x1, point);
        system_.SetMouse(NuPoint{x, y}, 0);
        system_.Deliver(window_, kLeftUp, 0, point);
        Pump();
    }
    // At the centre of a control.
    void Click(NuControl& control) {
        const NuPoint o = control.GetWindowOffset();
        ClickAt(o.x + (control.GetWidth() - 1) / 2, o.y + (control.GetHeight() - 1) / 2);
    }

private:
    static constexpr uint32_t kMouseMove = 512;
    static constexpr uint32_t kLeftDown = 513;
    static constexpr uint32_t kLeftUp = 514;
    NuWindowSystemHeadless& system_;
    NuWindow& window_;
};
