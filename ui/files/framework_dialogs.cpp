/*
 * Connects the dialog interfaces of the effect layer, the product and the preset engine to real
 * windows. OnWindows counts the window-system holders: the first start creates one
 * NuFrameworkDialogs object and sets it into the three interfaces along with the other hooks, and
 * the last stop takes them out and deletes it. Most methods pass their arguments on to a window or
 * message function. The effect layer and the product share a single progress window and the wait
 * cursor forced with it, while the preset engine gets separate progress objects that it owns.
 */
#include "ui/files/framework_dialogs.h"

#include <atomic>
#include <utility>

#include "core/content_data.h"
#include "core/file.h"
#include "core/sorted_name_table.h"
#include "core/thread.h"
#include "ui/composite/control_loader.h"
#include "ui/composite/keyboard_control.h"
#include "ui/composite/tab_menu.h"
#include "ui/composite/value_state_menu.h"
#include "ui/controls/edit.h"
#include "ui/files/close_query.h"
#include "ui/files/dialog_cursor.h"
#include "ui/files/directory_tree_control.h"
#include "ui/files/edit_context_menu.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/files/file_dialog.h"
#include "ui/files/file_list_box.h"
#include "ui/files/file_selector.h"
#include "ui/files/help_window.h"
#include "ui/files/message_dialog.h"
#include "ui/files/note_window.h"
#include "ui/controls/static.h"
#include "ui/files/progress_window.h"
#include "ui/files/value_entry.h"
#include "ui/graphs/signal_generator_audio_files.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

// Descriptions name the file controls too.
void AddFileControlCreators(NuControlLoaderRegistry& registry) {
    using C = NuControl*;
    // The controls start with empty identifiers and roots. The selector's 118 is 64 + 32 + 16 + 4
    // + 2, that is NuFileSelector's kNoIconsForOneExtension, kListIcons, kTreeIcons,
    // kFilePanelButtons and kFolderToolBar: the tree is shown and there are no captions. It equals
    // kDefaultFlags and must follow it if that changes.
    registry.AddCreator(NuMakeControlCreator(
        "directorytree", [](C p) -> C { return new NuDirectoryTreeControl(p, NuString(), NuString(), false, true); }));
    registry.AddCreator(
        NuMakeControlCreator("filelistbox", [](C p) -> C { return new NuFileListBox(p, NuString(), false, true); }));
    registry.AddCreator(NuMakeControlCreator(
        "fileselector", [](C p) -> C { return new NuFileSelector(p, NuString(), NuString(), nullptr, 118); }));
}

constexpr uint8_t kSingleLine = 24;

NuContentDataRef Line(const NuString& text) { return NuContentData::CreateFromString(text, kSingleLine); }

// One load or save file dialog with a single filter (extensions sorted by
// the caller), modal over the owner; start: a folder to open in (empty:
// the dialog's stored one).
bool RunFileDialog(bool save, const NuString& identifier, const NuString& title, const NuString& filterName,
                   const NuStringList& extensions, uint32_t options, const NuString& start, NuControl* owner,
                   NuString& path) {
    // The list holds a filter made with new, so DeleteAll has to run on both ways out. The dialog
    // is given the list's address and lives inside the try block, so it is destroyed before the
    // filters on success and on an exception alike.
    NuFileDialog::FilterList filters;
    auto* filter = new NuFileFilter();
    filter->description = filterName;
    for (int32_t i = 0; i < extensions.GetCount(); ++i)
        filter->extensions.Append(extensions[i]);
    filters.Append(filter);
    bool chosen = false;
    try {
        // The whole file system as root, opened in the given folder (which
        // the stored folder then does not replace).
        NuFileDialog dialog(identifier, save, title, NuString(), &filters, static_cast<uint16_t>(options));
        // A start folder on a drive that isn't ready is skipped, and the dialog opens where it
        // would have without one.
        if (!start.IsEmpty() && NuFile::IsDriveReady(start))
            dialog.SetPath(start, true);
        if (dialog.ShowModal(owner) == kModalOk) {
            // Written only on OK: after a cancel the caller's path is untouched and the result is
            // false.
            path = dialog.GetSelectedFilePath();
            chosen = true;
        }
    } catch (...) {
        filters.DeleteAll();
        throw;
    }
    filters.DeleteAll();
    return chosen;
}

bool ChooseAudioFile(const NuAudioFileRequest& request, NuControl* owner, NuString& path) {
    // The extensions are passed on in the order they come, so the request must already hold them
    // sorted.
    return RunFileDialog(false, request.identifier, request.title, request.filterName, request.extensions,
                         request.options, NuString(), owner, path);
}

// A preset operation's window: row 0 of the progress window.
class PresetProgress final : public NuPresetProgress {
public:
    // The value starts at the minimum. The window is built here but appears only when Show opens
    // it.
    PresetProgress(const NuString& title, NuControl* owner, double minimum, double maximum, bool cancel)
        : window_(Line(title), owner, minimum, maximum, minimum, cancel, 1, NuString()) {}
    void Show() override { window_.Open(); }
    bool IsCancelled() const override { return window_.IsCancelled(); }
    void SetProgress(double value, int32_t bar) override { window_.SetProgress(value, bar); }
    void SetText(const NuString& text) override { window_.SetItemText(Line(text), 0); }

private:
    NuProgressWindow window_;
};

// One object for the process, installed while holders live.
NuFrameworkDialogs* gDialogs = nullptr;
// Window-system starts not yet matched by a stop; the hooks are in place while it is above zero.
int32_t gHolders = 0;

// Two window systems show the counting: the first start takes gHolders from 0 to 1 and installs,
// the second makes it 2 and returns. The first stop brings it to 1 and returns, the second to 0
// and removes the hooks.
void OnWindows(NuWindows&, bool started) {
    if (started) {
        if (gHolders++ > 0)
            return;
        try {
            gDialogs = new NuFrameworkDialogs();
        } catch (...) {
            // With the count back at zero the next start tries again, and a stop that finds zero
            // returns at once.
            gHolders = 0;
            return;
        }
        NuSetEffectDialogs(gDialogs);
        NuSetProductDialogs(gDialogs);
        NuSetPresetUserInterface(gDialogs);
        NuSetCloseQuestionHook(NuAskCloseQuestion);
        NuKeyboardControl::InstallKeyboardOpener();
        NuInstallEditDialogs(true);
        NuInstallValueEntry(true);
        NuInstallValueStateMenu(true);
        NuInstallTabMenu(true);
        NuInstallHelpHooks(true);
        NuSetAudioFileChooser(ChooseAudioFile);
        // A builder that is already set is kept; ours fills the place only when it is empty. The
        // stop makes the matching test and clears the builder only if it is still ours.
        if (NuPluginParameters::GetGroupBuilder() == nullptr)
            NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
        return;
    }
    if (gHolders == 0 || --gHolders > 0)
        return;
    if (NuPluginParameters::GetGroupBuilder() == &NuBuildGroupPanel)
        NuPluginParameters::SetGroupBuilder(nullptr);
    // The hooks go in the reverse order of their installation. The object is deleted last, after
    // the three interfaces have stopped pointing to it.
    NuSetAudioFileChooser(nullptr);
    NuInstallHelpHooks(false);
    NuInstallTabMenu(false);
    NuInstallValueStateMenu(false);
    NuInstallValueEntry(false);
    NuInstallEditDialogs(false);
    NuEdit::SetKeyboardOpener(nullptr);
    NuSetCloseQuestionHook(nullptr);
    NuSetPresetUserInterface(nullptr);
    NuSetProductDialogs(nullptr);
    NuSetEffectDialogs(nullptr);
    delete gDialogs;
    gDialogs = nullptr;
}

}  // namespace

NuFrameworkDialogs::NuFrameworkDialogs() = default;

// Closing here also gives back the forced wait cursor, which would otherwise outlast the object
// that tracks it.
NuFrameworkDialogs::~NuFrameworkDialogs() { CloseProgressWindow(); }

void NuFrameworkDialogs::InstallWithWindowSystem() noexcept {
    NuAddFileControlCreators();
    NuSetWindowsLifecycleHook(OnWindows);
}

void NuAddFileControlCreators() noexcept {
    // A local static is initialised once, even with several threads calling, so the installer is
    // added a single time. The comma expression only supplies a value to store.
    static const bool added = (NuControlLoader::AddInstaller(&AddFileControlCreators), true);
    (void)added;
}

// --- Effect layer.

void NuFrameworkDialogs::ShowError(const NuString& message, NuControl* owner) { NuShowErrorMessage(message, owner); }

void NuFrameworkDialogs::ShowInformation(const NuString& message, NuControl* owner) {
    NuShowInformationMessage(message, owner);
}

bool NuFrameworkDialogs::AskQuestion(const NuString& message, NuControl* owner, bool yesDefault) {
    return NuAskQuestion(message, owner, yesDefault);
}

int32_t NuFrameworkDialogs::ShowModal(NuControl& window, NuControl* owner) { return window.ShowModal(owner); }

namespace {

// Adapts a plain note window to the effect layer's interface. It sends text notes; the author and
// XML calls do nothing here, and EffectSubmissionWindow is the counterpart that carries them out.
class EffectNoteWindow final : public NuEffectNoteWindow {
public:
    EffectNoteWindow(NuControl* owner, const NuString& identifier, const NuContentDataRef& explanation)
        : window_(owner, identifier, NuString(), &explanation) {}
    NuControl& GetControl() noexcept override { return window_; }
    void SendNote(const NuString& address, const NuString& subject, const NuString& code) override {
        window_.SendNote(address, subject, code);
    }
    void StoreAuthor(NuXMLItem&) override {}
    void SendXml(const NuXMLItem&, const NuString&, const NuString&, const NuString&, const NuString&) override {}

private:
    NuNoteWindow window_;
};

// The submission side of the pair: it stores the author and sends XML with an attachment, while
// SendNote does nothing. Callers must therefore pick the window by the kind of sending they need.
class EffectSubmissionWindow final : public NuEffectNoteWindow {
public:
    explicit EffectSubmissionWindow(const NuString& identifier) : window_(identifier, NuString()) {}
    NuControl& GetControl() noexcept override { return window_; }
    void SendNote(const NuString&, const NuString&, const NuString&) override {}
    void StoreAuthor(NuXMLItem& element) override { window_.StoreAuthor(element); }
    void SendXml(const NuXMLItem& element, const NuString& address, const NuString& subject, const NuString& code,
                 const NuString& attachmentName) override {
        window_.SendXml(element, address, subject, code, attachmentName);
    }

private:
    NuNoteWindowWithAttachement window_;
};

}  // namespace

std::unique_ptr<NuEffectNoteWindow> NuFrameworkDialogs::CreateNoteWindow(NuControl* owner, const NuString& identifier,
                                                                         const NuContentDataRef& explanation) {
    return std::make_unique<EffectNoteWindow>(owner, identifier, explanation);
}

std::unique_ptr<NuEffectNoteWindow> NuFrameworkDialogs::CreateSubmissionWindow(const NuString& identifier) {
    return std::make_unique<EffectSubmissionWindow>(identifier);
}

void NuFrameworkDialogs::OpenProgress(const NuString& text, double steps, NuControl* owner) {
    // The steps become a range from 0, without Cancel. With 4 steps, four calls of
    // AdvanceProgress(1) add up to the maximum.
    OpenProgressWindow(text, owner, 0, steps, false);
}

void NuFrameworkDialogs::AdvanceProgress(double amount) {
    // Without an open window an advance is ignored, so callers needn't check; the product's text,
    // range and position calls do the same.
    if (progress_ != nullptr)
        progress_->AddProgress(amount, 0);
}

void NuFrameworkDialogs::CloseProgress() { CloseProgressWindow(); }

void NuFrameworkDialogs::Sleep(uint32_t milliseconds) { NuThread::Sleep(milliseconds); }

NuWindow* NuFrameworkDialogs::OpenTextDialog(const NuString& title, const NuString& text,
                                             const NuHandlerNoAdditionals& confirmed, NuControl* owner) {
    // Returns while the dialog is still open; the confirmation arrives through the handler, not
    // through the return value.
    return NuEditTextDialog::ShowModeless(NuContentData::CreateFromString(NuString(), 24), text, confirmed, true, owner,
                                          title, nullptr, false);
}

// --- Product.

void NuFrameworkDialogs::ShowInformation(const NuString& text) { NuShowInformationMessage(text, nullptr); }

void NuFrameworkDialogs::ShowError(const NuString& text) { NuShowErrorMessage(text, nullptr); }

bool NuFrameworkDialogs::ChooseFile(const NuProductFileRequest& request, NuString& path) {
    // The request's extensions are copied and put in order by insertion sort, which suits short
    // lists. Under alphabetical order, wav, aif, mp3 becomes aif, wav, mp3 after the first round
    // and aif, mp3, wav after the second. An unsorted list would make the binary search miss
    // extensions that are present.
    NuStringList extensions;
    for (const NuString& extension : request.extensions)
        extensions.Append(extension);
    // The listing looks extensions up by binary search.
    for (int32_t i = 1; i < extensions.GetCount(); ++i)
        for (int32_t j = i; j > 0 && NuSortedNameTable::CompareNames(extensions[j], extensions[j - 1]) < 0; --j)
            std::swap(extensions[j], extensions[j - 1]);
    return RunFileDialog(request.save, request.identifier, request.title, request.filterName, extensions,
                         request.options, request.folder, nullptr, path);
}

void NuFrameworkDialogs::OpenProgress(const NuString& text, double minimum, double maximum) {
    OpenProgressWindow(text, nullptr, minimum, maximum, true);
}

void NuFrameworkDialogs::SetProgressText(const NuString& text) {
    if (progress_ != nullptr)
        progress_->SetItemText(Line(text), 0);
}

void NuFrameworkDialogs::SetProgressRange(double minimum, double maximum) {
    if (progress_ == nullptr)
        return;
    // SetItem replaces the text together with the range, so the present text is read first and
    // handed back. The position returns to the new minimum.
    NuContentDataRef text;
    progress_->GetItemText(0)->GetContent(text);
    progress_->SetItem(text, minimum, maximum, minimum, 0);
}

void NuFrameworkDialogs::SetProgress(double position) {
    if (progress_ != nullptr)
        progress_->SetProgress(position, 0);
}

// A value of -1 ends the forcing instead of naming a cursor.
void NuFrameworkDialogs::SetBusyCursor(bool busy) { NuDialogCursorScope::Force(busy ? kStdCursorWait : -1, nullptr); }

// --- Preset engine.

bool NuFrameworkDialogs::EditText(const NuString& caption, NuString& text, NuControl* owner) {
    return NuEditTextDialog::Execute(Line(caption), text, true, owner, NuString(), &NuCharFilter::AllFilter::Shared,
                                     false);
}

void NuFrameworkDialogs::ShowErrorMessage(const NuString& message, NuControl* owner) {
    NuShowErrorMessage(message, owner);
}

std::unique_ptr<NuPresetProgress> NuFrameworkDialogs::CreateProgress(const NuString& title, NuControl* owner,
                                                                     double minimum, double maximum,
                                                                     bool cancelButton) {
    // A separate window owned by the caller, not the shared progress_, so opening or closing the
    // shared one leaves it alone.
    return std::make_unique<PresetProgress>(title, owner, minimum, maximum, cancelButton);
}

void NuFrameworkDialogs::ProcessMessages() { NuWindowSystem::PumpMessages(); }

void NuFrameworkDialogs::Relayout(NuControl* control) {
    if (control != nullptr)
        control->Relayout();
}

// --- The one progress window of the effect layer and the product.

void NuFrameworkDialogs::OpenProgressWindow(const NuString& text, NuControl* owner, double minimum, double maximum,
                                            bool cancel) {
    // There is one shared window, so opening a second replaces the first. Closing also releases
    // the earlier wait cursor before a new one is forced.
    CloseProgressWindow();
    NuDialogCursorScope::Force(kStdCursorWait, owner);
    // Set before the window is made: if that throws, the next close still knows there is a cursor
    // to give back.
    waitCursor_ = true;
    progress_ = std::make_unique<NuProgressWindow>(Line(text), owner, minimum, maximum, minimum, cancel, 1, NuString());
    progress_->Open();
}

void NuFrameworkDialogs::CloseProgressWindow() noexcept {
    progress_.reset();
    // The flag limits the release to a cursor forced by OpenProgressWindow. A close with no
    // progress window open therefore doesn't undo a SetBusyCursor(true).
    if (waitCursor_) {
        waitCursor_ = false;
        NuDialogCursorScope::Force(-1, nullptr);
    }
}
