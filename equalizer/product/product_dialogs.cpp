/*
 * Gives the whole process one dialog object behind a reference, so callers need no null check: a
 * do-nothing implementation answers until another is installed.
 */
#include "equalizer/product/product_dialogs.h"

#include "core/installed_interface.h"

namespace {

class NuSilentProductDialogs final : public NuProductDialogs {
public:
    void ShowInformation(const NuString&) override {}
    void ShowError(const NuString&) override {}
    // The path stays untouched, so callers may use it only after true.
    bool ChooseFile(const NuProductFileRequest&, NuString&) override { return false; }
    void OpenProgress(const NuString&, double, double) override {}
    void SetProgressText(const NuString&) override {}
    void SetProgressRange(double, double) override {}
    void SetProgress(double) override {}
    void CloseProgress() override {}
    void SetBusyCursor(bool) override {}
};

// Defined before the holder that takes it: objects in one file are constructed in order and
// destroyed in reverse.
NuSilentProductDialogs gSilentDialogs;
NuInstalledInterface<NuProductDialogs> gInstalledDialogs(gSilentDialogs);

}  // namespace

NuProductDialogs& NuGetProductDialogs() noexcept { return gInstalledDialogs.Get(); }

NuProductDialogs* NuSetProductDialogs(NuProductDialogs* dialogs) noexcept { return gInstalledDialogs.Install(dialogs); }
