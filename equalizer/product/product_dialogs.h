#pragma once
// The windows the product opens from its handlers (information and error
// boxes, file dialogs, the progress window, the busy cursor), behind one
// small interface. The window system installs the real windows; tests
// install recording or scripted stand-ins. Without one nothing is shown and
// every file dialog answers "cancelled".

#include <cstdint>
#include <vector>

#include "core/string.h"

// One file dialog as the product asks for it.
struct NuProductFileRequest {
    bool save = false;
    NuString identifier;  // remembers the dialog's last folder and size
    NuString title;       // already translated
    NuString filterName;  // one filter: its name and its extensions
    std::vector<NuString> extensions;
    NuString folder;      // start folder; empty: the dialog's own choice
    uint32_t options = 0x76;
};

class NuProductDialogs {
public:
    virtual ~NuProductDialogs() = default;

    // Modal boxes over the editor; the texts are already translated.
    virtual void ShowInformation(const NuString& text) = 0;
    virtual void ShowError(const NuString& text) = 0;
    // True and the chosen path when the user confirmed.
    virtual bool ChooseFile(const NuProductFileRequest& request, NuString& path) = 0;

    // The modal progress window: opened once, changed, closed once.
    virtual void OpenProgress(const NuString& text, double minimum, double maximum) = 0;
    virtual void SetProgressText(const NuString& text) = 0;
    virtual void SetProgressRange(double minimum, double maximum) = 0;
    virtual void SetProgress(double position) = 0;
    virtual void CloseProgress() = 0;

    // The busy cursor on (true) or back to the default (false).
    virtual void SetBusyCursor(bool busy) = 0;
};

// The installed dialogs, or the silent default.
NuProductDialogs& NuGetProductDialogs() noexcept;
// Installs dialogs for the whole process (null: the silent default again);
// returns the previously installed ones (null for the default).
NuProductDialogs* NuSetProductDialogs(NuProductDialogs* dialogs) noexcept;
