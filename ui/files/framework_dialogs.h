#pragma once

#include <cstdint>
#include <memory>

#include "effect/effect_dialogs.h"
#include "equalizer/product/product_dialogs.h"
#include "presets/preset_user_interface.h"

class NuProgressWindow;

// The real windows behind the dialog seams of the effect layer, the
// product and the preset engine: the message boxes, the text entry dialog,
// the progress window (the effect layer's without Cancel, the others' with
// it), the forced wait cursor and the bounded pump. The product's file
// dialog still answers as the headless default does (cancelled).
class NuFrameworkDialogs final : public NuEffectDialogs, public NuProductDialogs, public NuPresetUserInterface {
public:
    NuFrameworkDialogs();
    ~NuFrameworkDialogs() override;

    // --- Effect layer.
    void ShowError(const NuString& message, NuControl* owner) override;
    void ShowInformation(const NuString& message, NuControl* owner) override;
    bool AskQuestion(const NuString& message, NuControl* owner, bool yesDefault) override;
    int32_t ShowModal(NuControl& window, NuControl* owner) override;
    void OpenProgress(const NuString& text, double steps, NuControl* owner) override;
    void AdvanceProgress(double amount) override;
    void CloseProgress() override;
    NuWindow* OpenTextDialog(const NuString& title, const NuString& text, const NuHandlerNoAdditionals& confirmed,
                             NuControl* owner) override;
    void Sleep(uint32_t milliseconds) override;
    std::unique_ptr<NuEffectNoteWindow> CreateNoteWindow(NuControl* owner, const NuString& identifier,
                                                         const NuContentDataRef& explanation) override;
    std::unique_ptr<NuEffectNoteWindow> CreateSubmissionWindow(const NuString& identifier) override;

    // --- Product.
    void ShowInformation(const NuString& text) override;
    void ShowError(const NuString& text) override;
    bool ChooseFile(const NuProductFileRequest& request, NuString& path) override;
    void OpenProgress(const NuString& text, double minimum, double maximum) override;
    void SetProgressText(const NuString& text) override;
    void SetProgressRange(double minimum, double maximum) override;
    void SetProgress(double position) override;
    void SetBusyCursor(bool busy) override;

    // --- Preset engine.
    bool EditText(const NuString& caption, NuString& text, NuControl* owner) override;
    void ShowErrorMessage(const NuString& message, NuControl* owner) override;
    std::unique_ptr<NuPresetProgress> CreateProgress(const NuString& title, NuControl* owner, double minimum,
                                                     double maximum, bool cancelButton) override;
    void ProcessMessages() override;
    void Relayout(NuControl* control) override;

    NuProgressWindow* GetProgressWindow() const noexcept { return progress_.get(); }

    // Installs the dialogs, the close question and the edits' keyboard
    // window while a window-system
    // holder lives (every holder counts; the last one to go removes them).
    // Idempotent; programs call it once before their first window system.
    static void InstallWithWindowSystem() noexcept;

private:
    void OpenProgressWindow(const NuString& text, NuControl* owner, double minimum, double maximum, bool cancel);
    void CloseProgressWindow() noexcept;

    std::unique_ptr<NuProgressWindow> progress_;
    bool waitCursor_ = false;
};

// Lets descriptions name "directorytree", "filelistbox" and "fileselector"
// (InstallWithWindowSystem does it too). Idempotent.
void NuAddFileControlCreators() noexcept;
