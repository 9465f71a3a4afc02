#include "plugin/module.h"

#include "plugin/edition.h"

namespace {

// A module made again after the last one went finds the names already
// listed: each is listed once.
void AddDocumentation(const char* name) {
    NuArray<NuString>& list = NuGetDeveloperDocumentation();
    const NuString text(name);
    for (const NuString& entry : list) {
        if (entry == text)
            return;
    }
    list.Append(text);
}

}  // namespace

void Module::Initialize() {
    SetDocumentationFolder(NuString("DocEffects"));
    NuSetControlDefaultFlag(1);
    NuWindowsModule::Initialize();
    AddDocumentation("C:/GENDOC_EQ.txt");
    if (NuGetEdition().multiParameters)
        AddDocumentation("C:/GENDOC_MULTIPARAM.txt");
    AddDocumentation("C:/GENDOC_MIDI.txt");
}
