// The dialogs in the built-in default style at the three style scales: the
// message boxes, the text entry dialogs, the viewer, a two-row progress
// window, both note windows, the on-screen keyboard and the file dialog in
// both modes over a generated folder.
#include <memory>
#include <string>
#include <utility>

#include "core/content_data.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/composite/keyboard_control.h"
#include "ui/controls/button.h"
#include "core/file.h"
#include "io/file_stream.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/files/file_dialog.h"
#include "ui/files/file_selector.h"
#include "ui/files/message_dialog.h"
#include "ui/files/note_window.h"
#include "ui/files/progress_window.h"
#include "ui/files/viewer_window.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

// Registers twelve dialogs at each of three style factors, as lambdas that capture the factor and
// build the dialog when they run. Each dialog carries its own built-in style in the base OwnStyle,
// which is constructed ahead of the dialog and destroyed behind it. Styled adds that base to an
// existing dialog class and passes the remaining arguments on. FileDialogPicture does the same by
// hand, because it must also prepare a folder, filters and a work area before it creates its
// contents.
NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuString(text), 24); }

// The style of a dialog, a base made before the dialog and destroyed after
// it, so the children go while the style they were measured with lives and
// the dialog's own destructor still finds them.
struct OwnStyle {
    explicit OwnStyle(double factor) : style_(NuMakeBuiltInStyle(factor)) {}
    std::unique_ptr<NuTexturedStyle> style_;
};

// A dialog that owns its style, so no font outlives the module.
template <typename Dialog>
class Styled : private OwnStyle, public Dialog {
public:
    // The dialog's constructor has finished before the style is set in the body. Arguments arrive
    // with their own types, so a null pointer has to be written as nullptr; a forwarded 0 would be
    // an int.
    template <typename... Args>
    Styled(double factor, Args&&... args) : OwnStyle(factor), Dialog(std::forward<Args>(args)...) {
        // The this-> is required: SetStyle comes from a base that depends on the template
        // parameter, and a bare name would not be looked up there.
        this->SetStyle(style_.get());
    }
};

// The on-screen keyboard in a window of its own.
class KeyboardWindow : public NuWindow {
public:
    KeyboardWindow(bool multiLine) : NuWindow(nullptr, NuString("Keyboard")) {
        NuWindow::Create(*this, nullptr, NuString("Keyboard"), 0, 0, 0, 1, 1);
        // As the edit's keyboard window: no caption bar.
        SetCaptionType(0);
        // The window is the parent of both the keyboard and the layout; AddControl then places the
        // keyboard in that layout.
        auto* keyboard = new NuKeyboardControl(this, NuString("Keyboard"), nullptr, multiLine);
        (new NuLayoutTop(this))->AddControl(keyboard);
    }
};

// The file dialog over a folder of its own below the temporary folder, with
// two filters.
// The dialog takes its size from its style: the style comes first.
class FileDialogPicture : private OwnStyle, public NuFileDialog {
public:
    // The order matters: style, folder tree and filters come first, then CreateContents, which is
    // given the root and the filters, and last the path and file name to show.
    FileDialogPicture(double factor, bool save)
        : OwnStyle(factor), NuFileDialog(NuString(save ? "RenderSave" : "RenderLoad")) {
        // The qualified name selects this base's member even if the dialog base has one of the
        // same name.
        SetStyle(OwnStyle::style_.get());
        const NuString root = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("tonalign-file-dialog"));
        // Folders come before files. "Rock" is not listed by itself; it comes into being as the
        // parent of "Rock/Live", and the files below need it.
        for (const char* folder : {"Rock/Live", "Rock/Studio", "Jazz", "ambient"})
            NuFile::CreatePath(NuFile::CombinePath(root, NuString(folder)));
        for (const char* name : {"Rock/take1.wav", "Rock/Take2.wav", "Rock/bass.aif", "Rock/notes.txt"}) {
            const NuString path = NuFile::CombinePath(root, NuString(name));
            // The folder stays between runs, so a file already there is left as it is. A new one
            // is created with nothing written to it.
            if (!NuFile::Exists(path)) {
                NuStdFileStream file;
                file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
            }
        }
        // Both filters have to be in the list before CreateContents receives its address. Of the
        // generated files, notes.txt matches neither.
        AddFilter("Wave", "wav");
        AddFilter("Audio", "aif");
        // A third of a 1600 x 900 work area.
        const NuRect area{0, 0, 1599, 899};
        // In force just while the contents are created, then cleared so that later windows are not
        // sized by it. The pointer refers to a local, so it must not stay set after this
        // constructor.
        NuWindowSystem::SetWorkAreaOverride(&area);
        CreateContents(save, NuString(save ? "Save" : "Load"), root, &filters_, NuFileSelector::kDefaultFlags);
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        GetFlags().autoSaveState = false;
        // "Rock" is relative to the root given above, and take1.wav is one of the files generated
        // in it. Renaming either there means changing it here too.
        SetPath(NuString("Rock"), false);
        SetFileName(NuString("take1.wav"), false);
    }
    // The contents were given a pointer to filters_, so the children go first and the filters
    // after them. The style is released last and freed by OwnStyle.
    ~FileDialogPicture() override {
        DestroyChildren(0);
        filters_.DeleteAll();
        SetStyle(nullptr);
    }

private:
    // The list holds plain pointers: a filter made here lives until DeleteAll in the destructor.
    // The extension is given without a dot.
    void AddFilter(const char* name, const char* extension) {
        auto* filter = new NuFileFilter();
        filter->description = NuString(name);
        filter->extensions.Append(NuString(extension));
        filters_.Append(filter);
    }
    NuFileDialog::FilterList filters_;
};

// NameAtScale is given an empty base, so it yields the scale's suffix alone, which is then put
// behind the name.
std::string Name(const char* base, double factor) {
    return std::string(base) + NuWindowCatalogue::NameAtScale("", factor);
}

}  // namespace

void NuRegisterDialogWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0}) {
        catalogue.AddDialog(Name("dialog error", factor).c_str(), [factor] {
            auto box = std::make_unique<Styled<NuMessageDialogWindow>>(
                factor, nullptr, NuString("Error"),
                Text("Could not open the file \"take1.wav\": the file is not a valid audio file. Choose another "
                     "file and try again."),
                NuContentData::CreateSharedImage(kStdBitmapExclamation, 0), 1, 0);
            box->GetButton(0)->SetContent(NuContentData::CreateShared(NuString("Close"), kStdIconClose, 1));
            // The lambda's return type is deduced, so the conversion is spelled out; otherwise it
            // would return a pointer to the Styled type.
            return std::unique_ptr<NuWindow>(std::move(box));
        });
        catalogue.AddDialog(Name("dialog question", factor).c_str(), [factor] {
            auto box = std::make_unique<Styled<NuMessageDialogWindow>>(
                factor, nullptr, NuString("Question"), Text("Are you sure you want to delete preset \"Warm\"?"),
                NuContentData::CreateSharedImage(kStdBitmapQuestion, 0), 2, 1);
            // This box has two buttons, so indices 0 and 1 are valid; the error and information
            // boxes have just index 0.
            box->GetButton(0)->SetContent(NuContentData::CreateShared(NuString("Yes"), kStdIconOk, 1));
            box->GetButton(1)->SetContent(NuContentData::CreateShared(NuString("No"), kStdIconClose, 1));
            return std::unique_ptr<NuWindow>(std::move(box));
        });
        catalogue.AddDialog(Name("dialog information", factor).c_str(), [factor] {
            auto box = std::make_unique<Styled<NuMessageDialogWindow>>(
                factor, nullptr, NuString("Information"), Text("The analysis is finished."),
                NuContentData::CreateSharedImage(kStdBitmapNotice, 0), 1, 0);
            // With an empty text, the icon is all the button shows.
            box->GetButton(0)->SetContent(NuContentData::CreateShared(NuString(), kStdIconOk, 1));
            return std::unique_ptr<NuWindow>(std::move(box));
        });
        catalogue.AddDialog(Name("dialog text entry", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new Styled<NuEditTextDialog>(
                factor, nullptr, Text("Enter new directory name"), NuString("Live takes"), true, NuString("Rename"),
                nullptr, false, false));
        });
        // Differs from the entry above in its last argument, true here, and in a text that
        // contains a line break.
        catalogue.AddDialog(Name("dialog text entry multi-line", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new Styled<NuEditTextDialog>(
                factor, nullptr, Text("Information about the parameters"), NuString("First line\nSecond line"), true,
                NuString("Note"), nullptr, false, true));
        });
        catalogue.AddDialog(Name("dialog viewer", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new Styled<NuViewerWindow>(
                factor, nullptr, NuString("help"), Text("The help of the control under the mouse."), NuString(),
                true));
        });
        catalogue.AddDialog(Name("dialog progress", factor).c_str(), [factor] {
            auto window = std::make_unique<Styled<NuProgressWindow>>(factor, Text("Analysing..."), nullptr, 0.0,
                                                                     100.0, 40.0, true, 2, NuString());
            // Fills the second row, index 1, at 3 in a range of 0 to 8. The first row keeps what
            // the constructor gave it, 40 in a range of 0 to 100.
            window->SetItem(Text("Band 3 of 8"), 0, 8, 3, 1);
            return std::unique_ptr<NuWindow>(std::move(window));
        });
        catalogue.AddDialog(Name("dialog note", factor).c_str(), [factor] {
            // Named because the constructor takes its address. It is gone when the lambda returns,
            // so the pointer is good just while the window is being constructed.
            const NuContentDataRef explanation = Text("Write to us: questions, ideas, problems.");
            return std::unique_ptr<NuWindow>(
                new Styled<NuNoteWindow>(factor, nullptr, NuString("note"), NuString(), &explanation));
        });
        catalogue.AddDialog(Name("dialog note preset", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(
                new Styled<NuNoteWindowWithAttachement>(factor, NuString("SendPreset"), NuString()));
        });
        catalogue.AddDialog(Name("dialog keyboard", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new Styled<KeyboardWindow>(factor, false));
        });
        // Not wrapped in Styled, since FileDialogPicture already brings its own style. The load
        // and save entries share one folder and differ in the flag.
        catalogue.AddDialog(Name("dialog file load", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new FileDialogPicture(factor, false));
        });
        catalogue.AddDialog(Name("dialog file save", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new FileDialogPicture(factor, true));
        });
    }
}
