#include "equalizer/product/product_dialogs.h"

#include <atomic>

namespace {

class NuSilentProductDialogs final : public NuProductDialogs {
public:
    void ShowInformation(const NuString&) override {}
    void ShowError(const NuString&) override {}
    bool ChooseFile(const NuProductFileRequest&, NuString&) override { return false; }
    void OpenProgress(const NuString&, double, double) override {}
    void SetProgressText(const NuString&) override {}
    void SetProgressRange(double, double) override {}
    void SetProgress(double) override {}
    void CloseProgress() override {}
    void SetBusyCursor(bool) override {}
};

NuSilentProductDialogs gSilentDialogs;
std::atomic<NuProductDialogs*> gInstalledDialogs{nullptr};

}  // namespace

NuProductDialogs& NuGetProductDialogs() noexcept {
    NuProductDialogs* dialogs = gInstalledDialogs.load(std::memory_order_acquire);
    return dialogs != nullptr ? *dialogs : gSilentDialogs;
}

NuProductDialogs* NuSetProductDialogs(NuProductDialogs* dialogs) noexcept {
    return gInstalledDialogs.exchange(dialogs, std::memory_order_acq_rel);
}
