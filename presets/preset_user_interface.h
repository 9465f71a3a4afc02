#pragma once

#include <cstdint>
#include <memory>

#include "core/string.h"

class NuControl;

// A progress window of a long preset operation: a bar over a range, elapsed
// and estimated times and, when asked for, a Cancel button.
class NuPresetProgress {
public:
    virtual ~NuPresetProgress();
    // Shows the window modelessly over its owner.
    virtual void Show() = 0;
    // Whether the user has confirmed Cancel.
    virtual bool IsCancelled() const = 0;
    // Throws "Processing has been cancelled." once cancelled; otherwise sets
    // the bar to the value clamped to its range.
    virtual void SetProgress(double value, int32_t bar) = 0;
    // Replaces the line above the bar; windows without one ignore it.
    virtual void SetText(const NuString& text);
};

// What the preset engine asks of the window system. The window system
// installs its implementation when it starts; until then a headless one
// answers (no dialog can be confirmed, nothing is shown).
class NuPresetUserInterface {
public:
    virtual ~NuPresetUserInterface();
    // The modal text-entry dialog; true with the edited text when confirmed.
    virtual bool EditText(const NuString& caption, NuString& text, NuControl* owner) = 0;
    // The modal "Error" message box with one "Close" button.
    virtual void ShowErrorMessage(const NuString& message, NuControl* owner) = 0;
    virtual std::unique_ptr<NuPresetProgress> CreateProgress(const NuString& title, NuControl* owner,
                                                             double minimum, double maximum,
                                                             bool cancelButton) = 0;
    // Runs the pending window messages of the calling (user-interface) thread.
    virtual void ProcessMessages() = 0;
    // Re-lays out a control after its content changed.
    virtual void Relayout(NuControl* control) = 0;
};

// The installed interface (the headless one when none is installed).
NuPresetUserInterface& NuGetPresetUserInterface() noexcept;
// Installs an interface that the caller keeps alive while installed; null
// restores the headless one. Returns the one installed before (null when
// that was the headless one).
NuPresetUserInterface* NuSetPresetUserInterface(NuPresetUserInterface* ui) noexcept;
