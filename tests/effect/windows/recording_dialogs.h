/*
 * Takes the place of the layer's message boxes in tests, so that a command runs through without a
 * user while its messages are kept for comparison.
 */
#pragma once
// The layer's boxes recorded as texts, questions answered as told; modal
// windows run their own loop. Install it with NuSetEffectDialogs.

#include <string>
#include <vector>

#include "core/string.h"
#include "effect/effect_dialogs.h"
#include "ui/window/control.h"

class NuRecordingEffectDialogs : public NuEffectDialogs {
public:
    void ShowError(const NuString& message, NuControl*) override { errors.push_back(NuToStdString(message)); }
    void ShowInformation(const NuString& message, NuControl*) override {
        information.push_back(NuToStdString(message));
    }
    // The default is recorded but does not decide the answer, which comes from the answer field.
    bool AskQuestion(const NuString& message, NuControl*, bool yesDefault) override {
        questions.push_back(NuToStdString(message));
        yesDefaults.push_back(yesDefault);
        return answer;
    }
    // Passed on to the real window, so its modal loop needs something to end it, such as a script.
    int32_t ShowModal(NuControl& window, NuControl* owner) override { return window.ShowModal(owner); }
    void OpenProgress(const NuString&, double, NuControl*) override {}
    void AdvanceProgress(double) override {}
    void CloseProgress() override {}
    void Sleep(uint32_t) override {}

    std::vector<std::string> errors;
    std::vector<std::string> information;
    std::vector<std::string> questions;
    std::vector<bool> yesDefaults;
    // No unless a test sets it.
    bool answer = false;
};
