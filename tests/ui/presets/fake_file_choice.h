#pragma once
// The product's file dialog for preset window tests and tools: answers with
// the next path given, or cancelled when none is left, and keeps every
// request. The other boxes show nothing.
#include <vector>

#include "core/string.h"
#include "equalizer/product/product_dialogs.h"

namespace presets_test {

class FakeFileChoice : public NuProductDialogs {
public:
    void ShowInformation(const NuString&) override {}
    void ShowError(const NuString&) override {}
    bool ChooseFile(const NuProductFileRequest& request, NuString& path) override {
        requests.push_back(request);
        if (answers.empty())
            return false;
        path = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    void OpenProgress(const NuString&, double, double) override {}
    void SetProgressText(const NuString&) override {}
    void SetProgressRange(double, double) override {}
    void SetProgress(double) override {}
    void CloseProgress() override {}
    void SetBusyCursor(bool) override {}

    std::vector<NuString> answers;
    std::vector<NuProductFileRequest> requests;
};

}  // namespace presets_test
