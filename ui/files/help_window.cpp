/*
 * Builds the help for controls in two forms: a formatted text shown in a help window, and an HTML
 * page with pictures written to disk. A help request on a control goes through ShowControlHelp,
 * which collects the text from the control, its parents and its children and shows it; the browser
 * button in that window leads on to the HTML page. The page writer remembers the pictures it made
 * in a list beside them, so its steps have to keep their order. The caption button handlers reach
 * the page writer and a window snapshot when Ctrl, Alt and Shift are held. NuInstallHelpHooks
 * connects all this to the window code.
 */
#include "ui/files/help_window.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_finder.h"
#include "core/locale.h"
#include "core/lock.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "io/stream.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/files/dialog_cursor.h"
#include "ui/files/file_dialog.h"
#include "ui/files/message_dialog.h"
#include "ui/files/viewer_window.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/help_page.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

constexpr uint8_t kCtrlAltShift = 16 | 32 | 64;
const char* const kSeparator = "<justify><s/></justify>";
// The pictures one run wrote, so the next run deletes those and no others.
const char* const kGeneratedList = ".generated";

NuString Text(const char* text) { return NuString(text); }

// Compares whole strings without regard to case; the huge count keeps the comparison from stopping
// early at a prefix.
bool SameName(const NuString& a, const char* b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, NuString(b), 0, 2147483647) == 0;
}

// Masking and comparing with the full mask requires all three keys: two of them, say 16 | 32 = 48,
// don't equal 112.
bool CtrlAltShiftHeld() { return (NuGetCurrentKeyState() & kCtrlAltShift) == kCtrlAltShift; }

// Maps the meaning tags used in help texts to formatting. The style sheet below has a class for
// each of these names, so a new tag needs an entry in both places.
NuString HelpPrelude() {
    return Text("<tagset name=\"name\"><b><cred></tagset>"
                "<tagset name=\"shortcut\"><p><cgreen></tagset>"
                "<tagset name=\"shortcutnop\"><cgreen></tagset>"
                "<tagset name=\"control\"><cgreen></tagset>"
                "<tagset name=\"value\"><cgreen></tagset>"
                "<tagset name=\"reference\"><cred><i></tagset>"
                "<tagset name=\"symbol\"><cgreen></tagset>"
                "<tagset name=\"example\"><i></tagset>"
                "<tagset name=\"range\"><cgreen></tagset>");
}

NuString WithoutMakerPrefix(NuString text) {
    text.ReplaceNoCase(Text("Korvell "), NuString());
    return text;
}

// Controls that get no help entry of their own when children are collected; NuCollectChildrenHelp
// goes into them and gathers from their children instead.
bool IsPanelLike(const NuControl& control) {
    return control.GetFlags().selfContainedHelp || control.GetControlType() == kControlTypePanel;
}

// The control's window as last painted, every pixel opaque; empty without
// a window system.
void CaptureWindow(NuControl& control, NuBitmap& image) {
    // If the window, the windows object or the window system is missing, the image stays as the
    // caller passed it, which here is an empty bitmap.
    NuWindow* window = control.GetWindow();
    NuWindows* windows = NuGetWindows();
    if (window != nullptr && windows != nullptr && windows->GetWindowSystem() != nullptr)
        NuWindowSystem::CaptureWindowImage(*windows->GetWindowSystem(), *window, image);
}

// --- The page.

// The page declares ISO-8859-1: text is written in it, characters above
// 255 as numeric references. Raw bytes (include files) pass unchanged.
class Latin1PageStream final : public NuStream {
public:
    // Keeps a reference to the target, so the target has to outlive this stream.
    explicit Latin1PageStream(NuStream& target) : target_(target) {}
    void Write(const void* data, int32_t count) override { target_.Write(data, count); }
    void WriteString(const NuString& text) override {
        std::string bytes;
        const int32_t length = text.GetLength();
        for (int32_t i = 0; i < length; ++i) {
            uint32_t code = text.GetChar(i);
            // A surrogate pair is joined into one code point and the second half is skipped.
            // 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as
            // the decimal reference 128512.
            if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && text.GetChar(i + 1) >= 0xDC00 &&
                text.GetChar(i + 1) < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (text.GetChar(i + 1) - 0xDC00);
                ++i;
            } else if (code >= 0xD800 && code < 0xE000) {
                // Half a pair standing alone is no character; it is replaced by U+FFFD, the
                // replacement character.
                code = 0xFFFD;
            }
            // Codes 0 to 255 have the same numbers in ISO-8859-1, so they go out as one byte.
            // Markup characters aren't escaped, since the text passed in already contains the
            // page's tags.
            if (code < 256)
                bytes.push_back(static_cast<char>(code));
            else
                bytes += "&#" + std::to_string(code) + ";";
        }
        if (!bytes.empty())
            target_.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    void WriteLine(const NuString& text) override {
        WriteString(text);
        target_.Write("\n", 1);
    }

private:
    NuStream& target_;
};

const char* const kStyleSheet =
    "body { font-family: sans-serif; margin: 2em; }\n"
    "h1, h2, h3 { clear: both; }\n"
    "span.name { font-weight: bold; color: #b00000; }\n"
    "span.shortcut { color: #007000; display: block; }\n"
    "span.shortcutnop { color: #007000; }\n"
    "span.control { color: #007000; }\n"
    "span.value { color: #007000; }\n"
    "span.range { color: #007000; }\n"
    "span.reference { color: #b00000; font-style: italic; }\n"
    "span.symbol { color: #007000; }\n"
    "span.example { font-style: italic; }\n"
    "span.cred { color: #b00000; }\n"
    "span.cblue { color: #0000b0; }\n"
    "span.cgreen { color: #007000; }\n"
    "div.controltypeinfo { margin: 0.5em 0 0.5em 1em; }\n";

void WriteStyleSheetWhenMissing(const NuString& folder) {
    // An existing style sheet is left as it is, so changes a user made to it survive when the
    // documentation is generated again.
    const NuString path = NuFile::CombinePath(folder, Text("styles.css"));
    if (NuFile::Exists(path))
        return;
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(kStyleSheet, static_cast<int32_t>(std::char_traits<char>::length(kStyleSheet)));
    file.Close();
}

// A recorded name is deleted only when it is one of ours: a picture in
// "images" or in its "controls" folder, never a path leading elsewhere.
bool IsPictureName(const NuString& name) {
    NuString rest = name;
    // The folder prefix is cut off once, and what remains must be a bare file name.
    // "controls/knob.png" becomes "knob.png" and passes, while "controls/a/b.png" still has a
    // slash and fails. "controls/" alone isn't longer than 9, keeps its slash and fails too.
    if (rest.GetLength() > 9 && NuGlobalLocale.CompareNoCase(rest, 0, Text("controls/"), 0, 9) == 0)
        rest = rest.SubString(9, rest.GetLength() - 9);
    if (rest.IsEmpty() || rest.FindNoCase(Text("/"), 0) >= 0 || rest.FindNoCase(Text("\\"), 0) >= 0 ||
        rest.FindNoCase(Text(":"), 0) >= 0)
        return false;
    // A leading dot rules out parent-folder names and hidden files, the generated list among them.
    if (rest.GetChar(0) == u'.')
        return false;
    // The length must exceed 4 so that something stands before the extension.
    return rest.GetLength() > 4 && NuGlobalLocale.CompareNoCase(rest, rest.GetLength() - 4, Text(".png"), 0, 4) == 0;
}

// Reverses what RecordPictures noted in the last run. Without a list nothing is deleted, so a
// folder with pictures from elsewhere stays untouched.
void DeleteRecordedPictures(const NuString& images) {
    const NuString list = NuFile::CombinePath(images, Text(kGeneratedList));
    if (!NuFile::Exists(list))
        return;
    NuStdFileStream file;
    file.Open(list, NuStdFileStream::kRead);
    const NuString text = file.ReadAllText(true);
    file.Close();
    NuStringList names;
    text.Split(u'\n', names);
    // Each name is checked again because the list is a file on disk that may have been edited. An
    // empty piece after the last line break fails the check as well.
    for (const NuString& name : names) {
        if (!IsPictureName(name))
            continue;
        const NuString path = NuFile::CombinePath(images, name);
        // One picture that can't be deleted, for example because it is in use, doesn't keep the
        // others from being removed.
        try {
            if (NuFile::Exists(path) && !NuFile::IsDirectory(path))
                NuFile::Delete(path);
        } catch (const NuException&) {
        }
    }
    // The list goes after its pictures, as it is the sole record of them. An exception here leaves
    // the function and is dropped in WritePage.
    NuFile::Delete(list);
    const NuString controls = NuFile::CombinePath(images, Text("controls"));
    std::vector<NuString> left;
    // The subfolder is removed only if the walk finds nothing left in it, so a foreign file there
    // keeps it in place.
    try {
        NuFile::ForEachFile(
            controls, [](const NuString& path, void* data, int32_t) { static_cast<std::vector<NuString>*>(data)->push_back(path); },
            &left, true);
        if (left.empty() && NuFile::IsDirectory(controls))
            NuFile::RemoveFolder(controls);
    } catch (const NuException&) {
    }
}

// Gives the files as paths relative to the folder, which lets RecordPictures compare two moments.
// The walk takes a plain callback, so root and result travel through the data pointer. If the
// folder is missing or the walk fails, the names gathered so far are returned.
std::set<std::u16string> ListFiles(const NuString& images) {
    struct Walk {
        NuString root;
        std::set<std::u16string> files;
    } walk{images, {}};
    try {
        NuFile::ForEachFile(
            images,
            [](const NuString& path, void* data, int32_t isFolder) {
                auto* w = static_cast<Walk*>(data);
                if (isFolder == 0)
                    {
                    const NuString name = NuFile::MakeRelativePath(path, w->root);
                    w->files.insert(std::u16string(name.GetWideData(), name.GetLength()));
                }
            },
            &walk, true);
    } catch (const NuException&) {
    }
    return walk.files;
}

// Records the files that appeared since the snapshot. If logo.png was there before and
// controls/knob.png is new, the list holds just controls/knob.png, and the next run leaves
// logo.png alone.
void RecordPictures(const NuString& images, const std::set<std::u16string>& before) {
    NuString text;
    for (const std::u16string& entry : ListFiles(images)) {
        const NuString name(entry.c_str(), static_cast<int32_t>(entry.size()));
        if (before.count(entry) == 0 && IsPictureName(name)) {
            text += name;
            text += "\n";
        }
    }
    NuStdFileStream file;
    file.Open(NuFile::CombinePath(images, Text(kGeneratedList)), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.WriteString(text);
    file.Close();
}

// The include files come from the module's documentation folder, never from
// a folder every user may write to.
void AppendInclude(const NuString& name, NuStream& page) {
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        return;
    const NuString folder = NuFile::CombinePath(module->GetGlobalDataPath(), module->GetDocumentationFolder());
    // The file name alone is used, so a folder part in the given name can't lead the lookup out of
    // the documentation folder. A file that doesn't exist is passed over silently, which makes
    // each include optional.
    const NuString path = NuFile::CombinePath(folder, NuFile::GetFileName(name));
    if (NuFile::Exists(path))
        NuStream::AppendFile(path, page);
}

NuString Documentation(const char* name) {
    // Without a module the text is empty, and the page gets a blank line in its place.
    NuModule* module = NuGetModuleInstance();
    return module != nullptr ? module->LoadDocumentation(Text(name)) : NuString();
}

// Writes the page from top to bottom. Around that, the old pictures are deleted, the folder is
// created, a snapshot is taken, the page adds its pictures and the difference is recorded. A
// snapshot taken before the deletion would contain the old pictures, and those made again under
// the same names would then be missing from the record.
void WritePage(NuControl& control, const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    Latin1PageStream page(file);
    const NuString folder = NuFile::ExtractDirectory(path);
    const NuString images = NuFile::CombinePath(folder, Text("images"));
    // Trouble with the old pictures or the folder is no reason to give up the page, so these two
    // steps drop their errors; one while writing the text goes to the caller.
    try {
        DeleteRecordedPictures(images);
    } catch (const NuException&) {
    }
    try {
        NuFile::CreatePath(images);
    } catch (const NuException&) {
    }
    const std::set<std::u16string> before = ListFiles(images);

    NuBitmap image;
    CaptureWindow(control, image);
    NuWindow* window = control.GetWindow();

    NuModule* module = NuGetModuleInstance();
    page.WriteLine(Text("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    page.WriteLine(Text("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"));
    page.WriteLine(Text("<head>"));
    page.WriteLine(NuString::Concat(NuString::ConcatText("<title>", module != nullptr ? module->GetName() : NuString()),
                                    Text("</title>")));
    page.WriteLine(Documentation("DTAGS"));
    page.WriteLine(Text("<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />"));
    page.WriteLine(Text("</head>"));
    page.WriteLine(Text("<body>"));
    AppendInclude(Text("GENDOC_INTRO.txt"), page);
    page.WriteLine(Documentation("DBEGIN"));
    if (control.GetFlags().applicationTitle)
        page.WriteLine(Documentation("DBEGINMAIN"));

    // WriteHelpPage is given this document while it writes the controls, and the general section
    // further down prints the types found in it, so that section has to come later.
    NuHelpDocument document;
    control.WriteHelpPage(page, image, images, document);

    for (const NuString& name : NuGetDeveloperDocumentation())
        AppendInclude(name, page);
    // Tries GENDOC_1.txt to GENDOC_9.txt in turn; gaps in the numbering do no harm because
    // AppendInclude skips missing files.
    for (int32_t n = 1; n <= 9; ++n)
        AppendInclude(NuString::Concat(NuString::ConcatText("GENDOC_", NuString::FromInteger(n)), Text(".txt")), page);

    // The general section is meant for main windows: it is left out when the window has an owner,
    // as a dialog opened from another window does.
    if (window == nullptr || window->GetOwnerWindow() == nullptr) {
        for (int i = 0; i < 4; ++i)
            page.WriteLine(NuString());
        page.WriteLine(NuString::ConcatText("<br /><h1>", NuString::Concat(Text(kNuHelpGeneralHeading), Text("</h1><br />"))));
        page.WriteLine(NuString());
        page.WriteLine(NuTranslate(Text(
            "<p>Here we will discuss the general properties of all application controls. As a most important rule "
            "you should note, that you can always use any question mark button or F1 key with mouse cursor at a "
            "specified control to get detailed information about what it does and how to use it. If the F1 key does "
            "not work, it is possible that some other application is using it, so please try holding Ctrl, Alt, "
            "Shift or any combination.</p>")));
        document.GetTypes().ForEach([&](const NuString&, const NuString& block) {
            page.WriteLine(block);
            page.WriteLine(NuString());
            page.WriteLine(NuString());
        });
    }
    page.WriteLine(Documentation("DEND"));
    AppendInclude(Text("GENDOC_OUTRO.txt"), page);
    page.WriteString(Text("</body>"));
    page.Write("\n", 1);
    file.Close();

    // Both steps wait until the page is complete; if an exception ends the writing early, neither
    // the style sheet nor a new picture list is written.
    WriteStyleSheetWhenMissing(folder);
    RecordPictures(images, before);
}

// --- The help window.

void ShowWindow(const NuContentDataRef& content, NuControl* owner, const NuString& title, bool browserButton,
                bool& viaBrowserButton) {
    // The cursor scope lasts until the function returns and so covers the whole time the window is
    // open.
    NuDialogCursorScope cursor(owner);
    std::unique_ptr<NuViewerWindow> window = NuMakeHelpWindow(content, owner, title, browserButton);
    // kModalYes is the value NuMakeHelpWindow gives to its browser button, so the flag tells that
    // button from other ways of closing.
    viaBrowserButton = window->ShowModal(owner != nullptr ? owner->GetWindow() : nullptr) == kModalYes;
}

// Puts the page in a folder of its own below "Documentations", which takes the place of the last
// part of the module's data path. A control with the ID "Filter" gets
// Filter/Filter_documentation.htm there. If the folder can't be made, the error is shown and
// nothing is written or opened.
void WriteAndOpenDocumentation(NuControl& documented) {
    NuModule* module = NuGetModuleInstance();
    NuString page;
    try {
        NuString folder =
            NuFile::ReplaceFileName(module != nullptr ? module->GetDataPathCopy() : NuString(), Text("Documentations"));
        NuString name = WithoutMakerPrefix(documented.GetID());
        // An empty ID would put the page straight into the common folder, so a fixed name stands
        // in for it.
        if (name.IsEmpty())
            name = Text("IDNotDefined");
        folder = NuFile::CombinePath(folder, name);
        NuFile::CreatePath(folder);
        page = NuFile::CombinePath(folder, NuString::Concat(name, Text("_documentation.htm")));
    } catch (const NuException& error) {
        NuShowErrorMessage(error.GetMessageText(), &documented);
        return;
    }
    GenerateHtmlDocumentation(documented, page);
    NuFile::ExecuteWWW(page);
}

// Read and written under the global lock; while it is empty the default folder applies.
NuString gWindowImageFolder;

}  // namespace

// Gathers help from the visible caption buttons first, then from the children in their order. Each
// entry starts with the separator, so an empty result means that nothing was found, and
// NuBuildControlHelp relies on that.
NuString NuCollectChildrenHelp(NuWindows* windows, uint32_t mode, NuControl& control) {
    NuString text;
    for (int32_t i = 0; i < control.GetStateObjectCount(); ++i) {
        auto* button = dynamic_cast<NuCaptionButton*>(control.GetStateObject(i));
        if (button == nullptr || (button->GetButtonFlags() & NuCaptionButton::kVisible) == 0)
            continue;
        const NuString help = button->GetText();
        if (!help.IsEmpty())
            text += NuString::ConcatText(kSeparator, help);
    }
    for (int32_t i = 0; i < control.GetChildCount(); ++i) {
        NuControl* child = control.GetChild(i);
        // Tested before the panel case, so a hidden or undocumented panel takes its whole subtree
        // out of the help.
        if (child == nullptr || !child->GetFlags().visible || !child->GetFlags().documented)
            continue;
        if (IsPanelLike(*child)) {
            text += NuCollectChildrenHelp(windows, mode, *child);
            continue;
        }
        NuXMLItem record(Text("help"));
        child->GetHelpText(record);
        if (record.HasAttribute(Text("info")))
            text += NuString::ConcatText(kSeparator, record.GetAttribute(Text("info"), NuString()));
    }
    return text;
}

NuString NuBuildControlHelp(NuWindows* windows, uint32_t mode, NuControl& control, NuControl*& documented) {
    NuXMLItem record(Text("help"));
    NuControl* d = &control;
    // Climbs while a control defers to its parent, and stops at a window, at a control without the
    // flag or at one without a parent. Each control passed adds to the same record. For the list
    // in a file selector this goes from the list to the splitter to the selector, whose
    // GetHelpText supplies the "control" text.
    while (d->GetWindow() != d && d->GetFlags().useParentHelp && d->GetParent() != nullptr) {
        d->GetHelpText(record);
        d = d->GetParent();
    }
    d->GetHelpText(record);
    // The caller needs the control where the climb ended: its window owns the help window, and the
    // HTML page is written for it.
    documented = d;

    NuString text;
    bool content = false;
    const NuString children = NuCollectChildrenHelp(windows, mode, *d);
    const bool hasInfo = record.HasAttribute(Text("info"));
    if (hasInfo || !children.IsEmpty())
        content = true;
    if (hasInfo)
        text += NuString::ConcatText(kSeparator, record.GetAttribute(Text("info"), NuString()));
    text += children;
    // The hint about pointing at a single control makes sense only if there are children with
    // help.
    if (!children.IsEmpty()) {
        text += "<p/><p><i><cgreen>";
        text += NuTranslate(Text("Move mouse cursor on a control and press F1 to get detailed info about it. If the "
                                 "F1 key is captured by another application, try using Ctrl+F1, Shift+F1 or another "
                                 "combination."));
        text += "</cgreen></i></p>";
    }

    // General usage help exists if there is a "control" text or at least one "controlitem" line;
    // the loop ends at the first one found.
    bool typeHelp = record.HasAttribute(Text("control"));
    for (int32_t i = 0; i < record.GetSubItemCount() && !typeHelp; ++i)
        typeHelp = SameName(record.GetSubItemAt(i)->GetNameRef(), "controlitem");
    if (typeHelp) {
        // The "Control meaning" heading is put in front only when there is specific text and a
        // usage section follows. Specific help alone gets no heading, and usage help alone gets
        // just its own.
        if (!text.IsEmpty())
            text = NuString::Concat(NuString::ConcatText("<center invert=1 singleline=1><l2>",
                                                         NuTranslate(Text("Control meaning"))),
                                    NuString::ConcatText("</l2></center>", text));
        if (content)
            text += "<p/>";
        content = true;
        text += "<center invert=1 singleline=1><l2>";
        text += NuTranslate(Text("General control usage"));
        text += "</l2></center><tr><td><justify></justify>";
        if (record.HasAttribute(Text("control")))
            text += record.GetAttribute(Text("control"), NuString());
        for (int32_t i = 0; i < record.GetSubItemCount(); ++i) {
            const NuXMLItem* line = record.GetSubItemAt(i);
            if (SameName(line->GetNameRef(), "controlitem"))
                text += NuString::Concat(NuString::ConcatText("<li>", line->GetTextRef()), Text("</li>"));
        }
        text += "</td></tr>";
    }
    // Returns an empty string when nothing was found rather than the bare tag definitions, since
    // ShowControlHelp tests for emptiness.
    return content ? NuString::Concat(HelpPrelude(), text) : NuString();
}

void ShowControlHelp(NuWindows* windows, uint32_t mode, NuControl* control) {
    if (control == nullptr)
        return;
    NuControl* documented = control;
    const NuString document = NuBuildControlHelp(windows, mode, *control, documented);
    // With no help to show, mode 1 gets a short apology and other modes end silently.
    if (document.IsEmpty()) {
        if (mode == 1)
            NuShowHelpWindow(NuContentData::CreateFromString(
                                 NuTranslate(Text("Sorry, no help is defined for this control.")), 0),
                             documented->GetWindow(), NuString());
        return;
    }
    // The object belongs to this function until it is handed to CreateFromSTML, so it must be
    // deleted here if SetText throws.
    auto* stml = new NuSTML();
    try {
        stml->SetText(document);
    } catch (...) {
        delete stml;
        throw;
    }
    // The help window has already closed at this point; the page is generated only if the browser
    // button ended it.
    if (NuShowHelpWindowWithBrowserButton(NuContentData::CreateFromSTML(stml), documented->GetWindow(), NuString()))
        WriteAndOpenDocumentation(*documented);
}

std::unique_ptr<NuViewerWindow> NuMakeHelpWindow(const NuContentDataRef& content, NuControl* owner,
                                                 const NuString& title, bool browserButton) {
    auto window = std::make_unique<NuViewerWindow>(owner, Text("help"), content, title, false);
    // Widens the minimum to 400 and keeps the viewer's own minimum height.
    window->SetMinClientSize(400, window->GetMinClientHeight());
    window->GetFlags().autoSaveState = false;
    if (browserButton) {
        auto* button = new NuButton(window.get(), Text("Generate"),
                                    NuContentData::CreateFromString(NuTranslate(Text("View in web browser")), 24));
        // This value ends the modal run, and ShowWindow compares the result with it; the two must
        // stay the same.
        button->SetModalValue(kModalYes);
        button->SetHelp(NuTranslate(Text(
            "<name>View in web browser button</name> generates the documentation as HTML and opens it in your web "
            "browser. This has a few advantages. First you can control the layout, font sizes etc., the same way "
            "you are used to in your browser. Second, you can browse it offline, thus without having the software "
            "open, on your mobile for instance.")));
        // First in the row: the row is rebuilt with it in front.
        const NuOKCancelButtons& row = window->GetButtons();
        row.layout->RemoveControl(row.ok);
        row.layout->AddControl(button);
        row.layout->AddControl(row.ok);
    }
    return window;
}

void NuShowHelpWindow(const NuContentDataRef& content, NuControl* owner, const NuString& title) {
    bool unused = false;
    ShowWindow(content, owner, title, false, unused);
}

bool NuShowHelpWindowWithBrowserButton(const NuContentDataRef& content, NuControl* owner, const NuString& title) {
    bool viaButton = false;
    ShowWindow(content, owner, title, true, viaButton);
    return viaButton;
}

// Turns a NuException into a message box, so callers aren't interrupted, but they also aren't told
// of the failure. Other exceptions pass through.
void GenerateHtmlDocumentation(NuControl& control, const NuString& path) {
    try {
        WritePage(control, path);
    } catch (const NuException& error) {
        NuShowErrorMessage(error.GetMessageText(), &control);
    }
}

void NuOnHelpCaptionButton(NuWindow& window) {
    // An ordinary click shows the window's help. With the three keys held, the user chooses where
    // to save the HTML page of the whole window.
    if (!CtrlAltShiftHeld()) {
        window.ShowHelp(true, &window);
        return;
    }
    NuFileDialog::FilterList filters;
    auto* filter = new NuFileFilter();
    filter->description = NuTranslate(Text("HTM files"));
    filter->extensions.Append(Text("htm"));
    filters.Append(filter);
    {
        // The inner block destroys the dialog before DeleteAll frees the filter, because the
        // dialog was given the address of the list.
        NuFileDialog dialog(Text("generatedocumentation"), true, NuTranslate(Text("Generate documentation")),
                            NuString(), &filters, 118);
        const NuString start = NuFile::GetSystemPath(kNuPathUser);
        if (!start.IsEmpty() && NuFile::IsDriveReady(start))
            dialog.SetPath(start, true);
        if (dialog.ShowModal(&window) == kModalOk)
            GenerateHtmlDocumentation(window, dialog.GetSelectedFilePath());
    }
    filters.DeleteAll();
}

void NuOnHelpButtonRightClick(NuWindow& window) {
    // Without the three keys a right click does nothing here.
    if (CtrlAltShiftHeld())
        SaveWindowImage(window);
}

void NuSetWindowImageFolder(const NuString& folder) {
    NuGlobalLocker lock;
    gWindowImageFolder = folder;
}

NuString NuGetWindowImageFolder() {
    {
        // The lock ends with this block, so the default folder is worked out without holding it.
        // The string is returned while the lock is still held, which keeps a setter on another
        // thread from changing it during the read.
        NuGlobalLocker lock;
        if (!gWindowImageFolder.IsEmpty())
            return gWindowImageFolder;
    }
    return NuDefaultWindowImageFolder();
}

void SaveWindowImage(NuControl& control) {
    // Forced by hand rather than by a scope object so that it can be released before the error box
    // appears; both ways out below must give it back.
    NuDialogCursorScope::Force(kStdCursorWait, &control);
    try {
        NuBitmap image;
        CaptureWindow(control, image);
        NuModule* module = NuGetModuleInstance();
        const NuString name = WithoutMakerPrefix(module != nullptr ? module->GetName() : NuString());
        const NuString folder = NuGetWindowImageFolder();
        NuString path;
        // Takes the first numbered name not in use, so earlier snapshots are kept: if the files
        // for 0 and 1 exist, the picture gets number 2.
        for (int32_t n = 0; n < 100; ++n) {
            path = NuFile::CombinePath(
                folder, NuString::Concat(NuString::Concat(name, NuString::FromInteger(n, 10, 2)), Text(".png")));
            if (!NuFile::Exists(path))
                break;
        }
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        image.SavePNG(file);
        file.Close();
    } catch (const NuException& error) {
        NuDialogCursorScope::Force(-1, &control);
        NuShowErrorMessage(error.GetMessageText(), &control);
        return;
    }
    NuDialogCursorScope::Force(-1, &control);
}

void NuInstallHelpHooks(bool install) noexcept {
    // The hooks are replaced as a set. With install false the fresh structure goes in without the
    // three functions, so none of them stays connected.
    NuHelpHooks hooks;
    if (install) {
        hooks.showControlHelp = &ShowControlHelp;
        hooks.helpCaptionButton = &NuOnHelpCaptionButton;
        hooks.helpButtonRightClick = &NuOnHelpButtonRightClick;
    }
    NuSetHelpHooks(hooks);
}
