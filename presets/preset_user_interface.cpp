#include "presets/preset_user_interface.h"

#include "core/exception.h"
#include "core/installed_interface.h"
#include "core/locale.h"

NuPresetProgress::~NuPresetProgress() = default;

void NuPresetProgress::SetText(const NuString&) {}

NuPresetUserInterface::~NuPresetUserInterface() = default;

namespace {

class HeadlessProgress : public NuPresetProgress {
public:
    void Show() override {}
    bool IsCancelled() const override { return false; }
    void SetProgress(double, int32_t) override {}
};

// Without a window system nobody can answer a dialog: every question counts
// as cancelled, so nothing is stored on a guess.
class HeadlessUserInterface : public NuPresetUserInterface {
public:
    bool EditText(const NuString&, NuString&, NuControl*) override { return false; }
    void ShowErrorMessage(const NuString&, NuControl*) override {}
    std::unique_ptr<NuPresetProgress> CreateProgress(const NuString&, NuControl*, double, double, bool) override {
        return std::make_unique<HeadlessProgress>();
    }
    void ProcessMessages() override {}
    void Relayout(NuControl*) override {}
};

HeadlessUserInterface gHeadless;
NuInstalledInterface<NuPresetUserInterface> gInstalled(gHeadless);

}  // namespace

NuPresetUserInterface& NuGetPresetUserInterface() noexcept { return gInstalled.Get(); }

NuPresetUserInterface* NuSetPresetUserInterface(NuPresetUserInterface* ui) noexcept { return gInstalled.Install(ui); }
