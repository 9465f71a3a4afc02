/*
 * Keeps the process-wide dialogs that the effect layer calls, with a headless object behind them,
 * so that NuGetEffectDialogs has something to return before a window system installs its own.
 */
#include "effect/effect_dialogs.h"

#include "core/installed_interface.h"
#include "core/thread.h"

NuEffectDialogs::~NuEffectDialogs() = default;

NuEffectNoteWindow::~NuEffectNoteWindow() = default;


namespace {

class NuHeadlessEffectDialogs final : public NuEffectDialogs {
public:
    void ShowError(const NuString&, NuControl*) override {}
    // The answer is "No" even if yesDefault is true, so nothing is confirmed without a user.
    bool AskQuestion(const NuString&, NuControl*, bool) override { return false; }
    int32_t ShowModal(NuControl&, NuControl*) override { return 0; }
    void OpenProgress(const NuString&, double, NuControl*) override {}
    void AdvanceProgress(double) override {}
    void CloseProgress() override {}
    void Sleep(uint32_t milliseconds) override { NuThread::Sleep(milliseconds); }
};

// Has to stand before gInstalledDialogs, whose constructor takes it: objects of one file are
// constructed in the order of their definitions.
NuHeadlessEffectDialogs gHeadlessDialogs;
NuInstalledInterface<NuEffectDialogs> gInstalledDialogs(gHeadlessDialogs);

}  // namespace

NuEffectDialogs& NuGetEffectDialogs() noexcept { return gInstalledDialogs.Get(); }

NuEffectDialogs* NuSetEffectDialogs(NuEffectDialogs* dialogs) noexcept { return gInstalledDialogs.Install(dialogs); }
