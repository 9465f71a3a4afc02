// F1 help: the merged documents, the help window and its browser button,
// the documentation page beside its pictures, and window images.
#include "tests/ui/files/dialog_fixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/file.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "tests/core/recording_shell.h"
#include "tests/core/scratch_folder.h"
#include "ui/controls/button.h"
#include "ui/controls/control_content.h"
#include "ui/files/help_window.h"
#include "ui/files/viewer_window.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"
#include "ui/window/help_page.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"

namespace {

NuString S(const char* text) { return NuString(text); }
std::string Std(const NuString& text) { return NuToStdString(text); }

// A control that describes its type as the standard controls do.
class Typed : public NuControl {
public:
    Typed(NuControl* parent, const char* id) : NuControl(parent, NuString(id)) {}
    // The base fills the item first, then the type's own text and two list entries are added. They
    // come back in kUsage: "Drag up" turns into the first list item there.
    void GetHelpText(NuXMLItem& item) override {
        NuControl::GetHelpText(item);
        item.SetAttribute(S("controlname"), S("Knob"));
        item.SetAttribute(S("control"), S("Turns a <value>value</value>."));
        item.AddSubItem(S("controlitem"))->SetText(S("Drag up"));
        item.AddSubItem(S("controlitem"))->SetText(S("Wheel"));
    }
    bool HasTypeHelp() override { return true; }
};

// Returns the file's bytes unchanged, so tests can look for carriage returns and single Latin-1
// bytes. An empty file gives an empty string without a read.
std::string ReadFile(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
    return bytes;
}

// Replaces what the file held before: the style sheet test writes "mine" over a generated sheet
// and reads back just that.
void WriteFile(const NuString& path, const std::string& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
}

// Each non-empty help document starts with these definitions. They give the meaning tags their
// look, for example bold and red for a name, so help texts need no colours of their own.
const std::string kPrelude =
    "<tagset name=\"name\"><b><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";
// Closes the part built from the help of child controls. It is expected for the container and for
// the parent's help, but not for a control with only its own text.
const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 key is "
    "captured by another application, try using Ctrl+F1, Shift+F1 or another combination.</cgreen></i></p>";
// The part that comes from the control's type, built from what Typed::GetHelpText adds.
const std::string kUsage =
    "<center invert=1 singleline=1><l2>General control usage</l2></center><tr><td><justify></justify>"
    "Turns a <value>value</value>.<li>Drag up</li><li>Wheel</li></td></tr>";
// Stands before each help text, so a container with two documented children has it twice.
const std::string kGap = "<justify><s/></justify>";

// The module's name for the test, restored afterwards.
class ModuleName {
public:
    // The old name is copied in the initialiser, before the body replaces it. The tests that check
    // the page title, the page's folder or the numbered window images use this guard.
    explicit ModuleName(const char* name) : saved_(NuGetModuleInstance()->GetName()) {
        NuGetModuleInstance()->SetName(S(name));
    }
    ~ModuleName() { NuGetModuleInstance()->SetName(saved_); }

private:
    NuString saved_;
};

class HelpWindowTest : public DialogTest {
protected:
    // The window system belongs to the base fixture and is already running when this body creates
    // the window.
    HelpWindowTest() {
        NuWindow::Create(window, nullptr, S("Main"), 0, 0, 0, 300, 200);
        window.GetFlags().autoSaveState = false;
    }
    // Drops the out parameter that tells whose help was used. A test that needs it calls
    // NuBuildControlHelp directly.
    NuString Build(NuControl& control, uint32_t mode = 1) {
        NuControl* documented = nullptr;
        return NuBuildControlHelp(&windows.GetWindows(), mode, control, documented);
    }

    // Declared before the window, so the folder is destroyed after it.
    NuScratchFolder scratch;
    // The picture names in the page tests begin with the same words as this id: with the control
    // id "knob" the file is "Korvell Tonalignknob.png", also in tests that leave the module's name
    // alone.
    NuWindow window{nullptr, S("Korvell Tonalign")};
};

}  // namespace

TEST_F(HelpWindowTest, TheDocumentsOfEachKindOfControl) {
    auto* own = new NuControl(&window, S("own"));
    own->SetHelp(S("<name>Gain</name> sets the level."));
    auto* container = new NuControl(&window, S("container"));
    (new NuControl(container, S("a")))->SetHelp(S("First."));
    (new NuControl(container, S("b")))->SetHelp(S("Second."));
    // Has no help, so it must leave neither text nor a gap in the container's document.
    new NuControl(container, S("silent"));
    auto* typed = new Typed(&window, "typed");
    auto* none = new NuControl(&window, S("none"));
    auto* both = new Typed(&window, "both");
    both->SetHelp(S("Both."));

    struct Case {
        NuControl* control;
        std::string document;
    };
    // The "Control meaning" heading appears only where a control's own text meets the usage of its
    // type, as for "both". With one of the two parts it is left out, and with neither the document
    // is empty, without even the prelude.
    const Case cases[] = {
        {own, kPrelude + kGap + "<name>Gain</name> sets the level."},
        {container, kPrelude + kGap + "First." + kGap + "Second." + kHint},
        {typed, kPrelude + kUsage},
        {both, kPrelude + "<center invert=1 singleline=1><l2>Control meaning</l2></center>" + kGap + "Both." +
                   "<p/>" + kUsage},
        {none, ""},
    };
    // The control's id is printed on failure, since all the cases share one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(Std(Build(*c.control)), c.document) << Std(c.control->GetID());
}

TEST_F(HelpWindowTest, AChildUsingItsParentsHelpShowsTheParentsTextAndItsOwnType) {
    auto* panel = new NuControl(&window, S("panel"));
    panel->SetHelp(S("The panel."));
    auto* knob = new Typed(panel, "knob");
    knob->SetHelp(S("The knob."));
    // Moves the request up to the panel, while the type's usage still comes from the knob.
    knob->GetFlags().useParentHelp = true;
    NuControl* documented = nullptr;
    const std::string document = Std(NuBuildControlHelp(&windows.GetWindows(), 1, *knob, documented));
    // The out parameter names the control whose help was taken, here the parent and not the
    // control that was asked.
    EXPECT_EQ(documented, panel);
    // The panel's text is the record's; the knob's own comes as the panel's
    // child.
    EXPECT_EQ(document.find(kPrelude + "<center invert=1 singleline=1><l2>Control meaning</l2></center>" + kGap +
                            "The panel." + kGap + "The knob." + kHint),
              0u);
    EXPECT_NE(document.find(kUsage), std::string::npos);
}

namespace {

// What a script step reads from the help window while it is open. The window is no longer there to
// ask once the call that showed it has returned.
struct Shown {
    std::string text;
    bool stml = false;
    int32_t buttons = 0;
    NuString firstButton;
    int32_t minimalWidth = 0;
    // Starts as true, so a test that expects false also fails when the step never ran.
    bool saveState = true;
};

// Walks the control and all its descendants. Plain text is overwritten by each later find, so the
// last one in child order stays, while formatted content only sets the flag.
void FindContent(NuControl& control, Shown& shown) {
    if (auto* content = dynamic_cast<NuControlContent*>(&control)) {
        NuContentDataRef data;
        content->GetContent(data);
        // Buttons carry content too. Without this check a caption could replace the message text.
        if (data && dynamic_cast<NuButton*>(&control) == nullptr) {
            if (data->GetSTML() != nullptr)
                shown.stml = true;
            else if (!data->GetText().IsEmpty())
                shown.text = Std(data->GetText());
        }
    }
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        FindContent(*control.GetChild(i), shown);
}

void Look(NuWindow& window, void* context) {
    auto* shown = static_cast<Shown*>(context);
    auto* viewer = dynamic_cast<NuViewerWindow*>(&window);
    // A failed ASSERT leaves only this function, not the test. The record then keeps its start
    // values and the test's own expectations fail as well.
    ASSERT_NE(viewer, nullptr);
    FindContent(window, *shown);
    const NuOKCancelButtons& row = viewer->GetButtons();
    shown->buttons = row.layout->GetChildCount();
    // The first button tells the two forms of the window apart: with help the row has two buttons
    // and starts with "Generate", without help it has one.
    shown->firstButton = row.layout->GetChild(0)->GetID();
    shown->minimalWidth = window.GetMinClientWidth();
    shown->saveState = window.GetFlags().autoSaveState;
}

}  // namespace

TEST_F(HelpWindowTest, WithoutHelpModeOneSaysSoAndModeZeroShowsNothing) {
    auto* none = new NuControl(&window, S("none"));
    {
        // The inner block ends this script before the next one is made.
        Shown shown;
        NuModalScript script;
        // The window is read first and closed second. In the other order there would be nothing
        // left to read.
        script.Call(S("Information"), Look, &shown).Key(S("Information"), NuModalScript::kEnter);
        ShowControlHelp(&windows.GetWindows(), 1, none);
        EXPECT_EQ(shown.text, "Sorry, no help is defined for this control.");
        EXPECT_EQ(shown.buttons, 1);
        EXPECT_EQ(shown.minimalWidth, 400);
        EXPECT_FALSE(shown.saveState);
    }
    // Has no steps and only records. An empty list afterwards proves that neither call opened a
    // window: mode 0 stays silent for a control without help, and a null control does so even in
    // mode 1.
    NuModalScript script;
    ShowControlHelp(&windows.GetWindows(), 0, none);
    ShowControlHelp(&windows.GetWindows(), 1, nullptr);
    EXPECT_TRUE(script.GetLoopWindows().empty());
}

TEST_F(HelpWindowTest, F1ReachesTheHelpWindowThroughTheHooks) {
    // The hooks are global, so each test that installs them takes them away again. ShowHelp
    // reaches the help window through them.
    NuInstallHelpHooks(true);
    auto* own = new NuControl(&window, S("own"));
    own->SetHelp(S("<name>Gain</name> sets the level."));
    // Lives outside the block below because it is read after the script has ended.
    Shown shown;
    {
        NuModalScript script;
        script.Call(S("Information"), Look, &shown).Key(S("Information"), NuModalScript::kEnter);
        own->ShowHelp(true, own);
    }
    NuInstallHelpHooks(false);
    EXPECT_TRUE(shown.stml);
    // One more than the window without help has, which is the "Generate" button.
    EXPECT_EQ(shown.buttons, 2);
    EXPECT_EQ(shown.firstButton, S("Generate"));
}

TEST_F(HelpWindowTest, ViewInWebBrowserWritesThePageAndHandsItToTheShell) {
    ModuleName module("Korvell Tonalign");
    const NuString data = NuGetModuleInstance()->GetDataPathCopy();
    // Swaps the last part of the data path, so the folder lies beside the data and not inside it.
    const NuString documentations = NuFile::ReplaceFileName(data, S("Documentations"));
    struct Case {
        const char* id;
        const char* name;
    };
    // The page's name comes from the dialog's id. "korvell Tonalign" loses its first word, though
    // its case differs from the module's name, and an empty id gets a fixed name in its place.
    for (const Case& c : {Case{"korvell Tonalign", "Tonalign"}, Case{"", "IDNotDefined"}}) {
        NuWindow dialog(nullptr, S("dialog"));
        NuXMLItem item(S("window"));
        item.SetAttribute(S("id"), S(c.id));
        // Calls the base class's loading by its full name, so no override in NuWindow runs. It
        // replaces the constructor's id "dialog" with the id of the case, and that may be empty.
        dialog.NuControl::LoadFromXml(item);
        NuWindow::Create(dialog, nullptr, S("Dialog"), 0, 0, 0, 200, 100);
        dialog.GetFlags().autoSaveState = false;
        dialog.SetHelp(S("The dialog."));
        // Records what would be opened, so the test can compare the target with the page's path.
        NuRecordingShell shell;
        NuModalScript script;
        // One step is enough, as the click on "Generate" also ends the help window's loop.
        script.Click(S("Information"), S("Generate"));
        ShowControlHelp(&windows.GetWindows(), 1, &dialog);
        // For the first case this gives Documentations/Tonalign/Tonalign_documentation.htm, with
        // the name used for both the folder and the file.
        const NuString page =
            NuFile::CombinePath(NuFile::CombinePath(documentations, S(c.name)),
                                NuString::Concat(S(c.name), S("_documentation.htm")));
        // Must stop on a mismatch, because the first call is read right after it.
        ASSERT_EQ(shell.calls.size(), 1u) << c.name;
        EXPECT_TRUE(shell.calls[0].open);
        EXPECT_EQ(Std(shell.calls[0].target), Std(page));
        EXPECT_TRUE(NuFile::Exists(page));
        EXPECT_NE(ReadFile(page).find("The dialog."), std::string::npos);
    }
}

namespace {

struct Message {
    std::string text;
};

// Takes the text of an error box through FindContent. The tests only ask that it isn't empty and
// don't depend on its wording.
void ReadError(NuWindow& window, void* context) {
    Shown shown;
    FindContent(window, shown);
    static_cast<Message*>(context)->text = shown.text;
}

}  // namespace

TEST_F(HelpWindowTest, APageFolderThatCannotBeMadeShowsTheErrorAndOpensNothing) {
    ModuleName module("Korvell Tonalign");
    const NuString data = NuGetModuleInstance()->GetDataPathCopy();
    // A file where the folder would go.
    WriteFile(NuFile::ReplaceFileName(data, S("Documentations")), "taken");
    window.SetHelp(S("The window."));
    NuRecordingShell shell;
    Message message;
    NuModalScript script;
    // The error box opens as a result of the click, so its steps come after it. It is read before
    // Enter closes it.
    script.Click(S("Information"), S("Generate")).Call(S("Error"), ReadError, &message).Key(S("Error"),
                                                                                            NuModalScript::kEnter);
    ShowControlHelp(&windows.GetWindows(), 1, &window);
    // The shell must not be given a page that was never written.
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_FALSE(message.text.empty());
}

// --- The page.

class PageTest : public HelpWindowTest {
protected:
    // Opens the window and pumps its messages before a test runs, since the page generator takes
    // pictures of its controls.
    PageTest() {
        window.SetHelp(S("<name>Main window</name> of <cred>everything</cred>."));
        auto* knob = new Typed(&window, "knob");
        // One text for several conversions: an upper-case tag, a paragraph that becomes a line
        // break, a character within Latin-1 and one outside it.
        knob->SetHelp(NuString(u"<NAME>Level</NAME> <p>in dB</p> \u00e9 \u20ac"));
        // A control needs a size to get a picture. One of 0 by 0 keeps its text but has none.
        knob->SetSize(32, 24);
        knob->SetPosition(10, 10);
        window.Layout();
        window.Open();
        windows.Pump();
        folder = NuFile::CombinePath(scratch.GetPath(), S("page"));
        // Only the folder is made here. The page, the images folder and the style sheet come from
        // the generator.
        NuFile::CreatePath(folder);
        page = NuFile::CombinePath(folder, S("gallery.htm"));
    }
    // Runs before the base fixture takes down the window and the window system, so the window is
    // hidden while both still exist.
    ~PageTest() override { window.Hide(); }
    // Files of the module's documentation folder: name and text.
    static void WriteDocumentation(std::initializer_list<std::pair<const char*, const char*>> files) {
        NuModule& module = *NuGetModuleInstance();
        const NuString docs = NuFile::CombinePath(module.GetGlobalDataPath(), module.GetDocumentationFolder());
        // The files can only be written once their folder exists.
        NuFile::CreatePath(docs);
        for (const auto& file : files)
            WriteFile(NuFile::CombinePath(docs, S(file.first)), file.second);
    }
    // Without a name this is the images folder itself. A name may contain a subfolder, as in
    // "controls/Korvell Tonalignknob.png".
    NuString Images(const char* name = nullptr) const {
        const NuString images = NuFile::CombinePath(folder, S("images"));
        return name == nullptr ? images : NuFile::CombinePath(images, S(name));
    }

    NuString folder;
    NuString page;
};

TEST_F(PageTest, ThePageIsLatin1WithItsFrameLinesAndTheStyleSheet) {
    ModuleName module("Korvell Tonalign");
    GenerateHtmlDocumentation(window, page);
    const std::string text = ReadFile(page);
    ASSERT_FALSE(text.empty());
    // The file is read as raw bytes, so this shows that lines end in a bare line feed on each
    // platform.
    EXPECT_EQ(text.find("\r"), std::string::npos);
    // These three bytes are the UTF-8 byte order mark, which would contradict the Latin-1 encoding
    // the page declares.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(0, text.find('\n')), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
    // Index of the first character after the first line feed, where the second line begins.
    const size_t second = text.find('\n') + 1;
    EXPECT_EQ(text.substr(second, text.find('\n', second) - second),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">");
    EXPECT_NE(text.find("<title>Korvell Tonalign</title>"), std::string::npos);
    // Eight characters are the closing body tag, seven long, and its line feed. Nothing may follow
    // them.
    EXPECT_EQ(text.substr(text.size() - 8), "</body>\n");
    // é as its Latin-1 byte, the euro sign as a reference.
    EXPECT_NE(text.find("<span class=\"name\">Level</span> <br />in dB \xE9 &#8364;"), std::string::npos);
    EXPECT_NE(text.find("<span class=\"cred\">everything</span>"), std::string::npos);
    EXPECT_NE(text.find(std::string("<br /><h1>") + kNuHelpGeneralHeading + "</h1><br />"), std::string::npos);
    EXPECT_NE(text.find("<div class=\"controltypeinfo\">Turns a <span class=\"value\">value</span>.</div>"),
              std::string::npos);
    const std::string css = ReadFile(NuFile::CombinePath(folder, S("styles.css")));
    // The space after the class name matters: without it "span.shortcut" would also be found
    // inside "span.shortcutnop".
    for (const char* cls : {"name", "shortcut", "shortcutnop", "control", "value", "range", "reference", "symbol",
                            "example", "cred", "cblue", "cgreen"})
        EXPECT_NE(css.find(std::string("span.") + cls + " "), std::string::npos) << cls;
    EXPECT_NE(css.find("controltypeinfo"), std::string::npos);

    // A style sheet of the user's own stays.
    WriteFile(NuFile::CombinePath(folder, S("styles.css")), "mine");
    // The sheet exists by now, so this run must leave it as it is.
    GenerateHtmlDocumentation(window, page);
    EXPECT_EQ(ReadFile(NuFile::CombinePath(folder, S("styles.css"))), "mine");
}

TEST_F(PageTest, ASecondRunDeletesOnlyThePicturesOfTheFirst) {
    GenerateHtmlDocumentation(window, page);
    // The window's name and the control's id, joined without a separator.
    const NuString knob = Images("Korvell Tonalignknob.png");
    ASSERT_TRUE(NuFile::Exists(knob));
    ASSERT_TRUE(NuFile::Exists(Images("controls/Korvell Tonalignknob.png")));
    // Lies among the generated pictures but is not in the record, so the second run has to keep
    // it.
    WriteFile(Images("holiday.png"), "foreign");
    NuFile::CreatePath(Images("album"));
    WriteFile(Images("album/photo.png"), "foreign");
    // A record that names files elsewhere deletes none of them.
    WriteFile(NuFile::CombinePath(folder, S("outside.png")), "foreign");
    // The true entries stay in the record and two names are added, one leading out of the images
    // folder and one into a subfolder the generator did not make.
    std::string record = ReadFile(Images(".generated"));
    WriteFile(Images(".generated"), record + "../outside.png\nalbum/photo.png\n");
    GenerateHtmlDocumentation(window, page);
    EXPECT_TRUE(NuFile::Exists(knob));
    // A taken name gets a number. Had the first run's picture not been deleted, the second would
    // have been saved with a 0 at the end.
    EXPECT_FALSE(NuFile::Exists(Images("Korvell Tonalignknob0.png"))) << "the first run's picture was left";
    EXPECT_EQ(ReadFile(Images("holiday.png")), "foreign");
    EXPECT_EQ(ReadFile(Images("album/photo.png")), "foreign");
    EXPECT_EQ(ReadFile(NuFile::CombinePath(folder, S("outside.png"))), "foreign");
}

TEST_F(PageTest, IncludeFilesComeFromTheDocumentationFolder) {
    // The intro and the begin text open the page, the numbered file falls somewhere between, and
    // the outro stands right before the closing body tag.
    WriteDocumentation({{"GENDOC_INTRO.txt", "<p>intro</p>"},
                        {"GENDOC_3.txt", "<p>three</p>"},
                        {"GENDOC_OUTRO.txt", "<p>outro</p>"},
                        {"DBEGIN.txt", "<p>begin</p>"}});
    GenerateHtmlDocumentation(window, page);
    const std::string text = ReadFile(page);
    // Searching for both texts in one string also proves that nothing, not even a line break,
    // comes between them.
    const size_t intro = text.find("<p>intro</p><p>begin</p>\n");
    const size_t three = text.find("<p>three</p>");
    const size_t outro = text.find("<p>outro</p></body>\n");
    EXPECT_NE(intro, std::string::npos);
    EXPECT_NE(three, std::string::npos);
    EXPECT_NE(outro, std::string::npos);
    // Compared only after the three checks for npos, since a missing text would have the largest
    // possible position.
    EXPECT_LT(intro, three);
    EXPECT_LT(three, outro);
}

TEST_F(PageTest, AnOwnedDialogHasNoGeneralSection) {
    NuWindow dialog(nullptr, S("Dialog"));
    // The owner passed here is what sets this dialog apart. The fixture's window has none, and its
    // page does carry the general heading.
    NuWindow::Create(dialog, &window, S("Dialog"), 0, 0, 0, 100, 60);
    dialog.GetFlags().autoSaveState = false;
    dialog.SetHelp(S("A dialog."));
    (new Typed(&dialog, "k"))->SetSize(16, 16);
    GenerateHtmlDocumentation(dialog, page);
    const std::string text = ReadFile(page);
    EXPECT_NE(text.find("A dialog."), std::string::npos);
    EXPECT_EQ(text.find(kNuHelpGeneralHeading), std::string::npos);
}

TEST_F(PageTest, AFileThatCannotBeWrittenShowsTheError) {
    Message message;
    NuModalScript script;
    script.Call(S("Error"), ReadError, &message).Key(S("Error"), NuModalScript::kEnter);
    // The generator does not create the page's own folder, and the last check makes sure that none
    // was left behind.
    GenerateHtmlDocumentation(window, NuFile::CombinePath(folder, S("missing/page.htm")));
    EXPECT_FALSE(message.text.empty());
    EXPECT_FALSE(NuFile::Exists(NuFile::CombinePath(folder, S("missing"))));
}

// --- Window images.

TEST_F(PageTest, WindowImagesTakeTheFirstFreeNumberAndAreOpaque) {
    ModuleName module("Korvell Tonalign");
    // The image folder is global, so each test that sets it resets it at the end.
    NuSetWindowImageFolder(folder);
    SaveWindowImage(window);
    SaveWindowImage(window);
    EXPECT_TRUE(NuFile::Exists(NuFile::CombinePath(folder, S("Tonalign00.png"))));
    EXPECT_TRUE(NuFile::Exists(NuFile::CombinePath(folder, S("Tonalign01.png"))));
    // Leaves 00 taken, 01 free and 02 taken. The next image must fill the gap at 01 instead of
    // counting on from the highest number, and the planted 02 must keep its content.
    NuFile::Delete(NuFile::CombinePath(folder, S("Tonalign01.png")));
    WriteFile(NuFile::CombinePath(folder, S("Tonalign02.png")), "x");
    SaveWindowImage(window);
    ASSERT_TRUE(NuFile::Exists(NuFile::CombinePath(folder, S("Tonalign01.png"))));
    EXPECT_EQ(ReadFile(NuFile::CombinePath(folder, S("Tonalign02.png"))), "x");

    NuBitmap image;
    NuStdFileStream file;
    file.Open(NuFile::CombinePath(folder, S("Tonalign01.png")), NuStdFileStream::kRead);
    image.LoadPNG(file);
    file.Close();
    // The sizes have to match before the pixels are looped over, and they show that the image
    // covers the whole window.
    ASSERT_EQ(image.GetWidth(), window.GetWidth());
    ASSERT_EQ(image.GetHeight(), window.GetHeight());
    bool opaque = true;
    const uint32_t* pixels = image.GetPixels();
    // The top byte of each 32-bit pixel is its alpha, so 0xFF102030 shifted right by 24 gives 255,
    // fully opaque.
    for (int32_t i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        opaque = opaque && (pixels[i] >> 24) == 255;
    EXPECT_TRUE(opaque);
    NuSetWindowImageFolder(NuString());
}

TEST_F(PageTest, OnlyCtrlAltShiftWithTheRightClickSavesAnImage) {
    ModuleName module("Korvell Tonalign");
    NuSetWindowImageFolder(folder);
    NuInstallHelpHooks(true);
    const NuString first = NuFile::CombinePath(folder, S("Tonalign00.png"));
    // No key at all, then 80 for Ctrl and Shift without Alt, then 48 for Alt with just one of the
    // other two. None of them may write a file.
    for (int32_t keys : {0, 16 | 64, 16 | 32}) {
        NuSetKeyStateOverride(keys);
        window.OnHelpButtonRightClick();
        EXPECT_FALSE(NuFile::Exists(first)) << keys;
    }
    // All three bits together make 112, the one combination that saves.
    NuSetKeyStateOverride(16 | 32 | 64);
    window.OnHelpButtonRightClick();
    EXPECT_TRUE(NuFile::Exists(first));
    // The override is global as well and is set back to -1 before other tests run.
    NuSetKeyStateOverride(-1);
    NuInstallHelpHooks(false);
    NuSetWindowImageFolder(NuString());
}

TEST_F(PageTest, AnUnwritableImageFolderShowsTheErrorAndWritesNothing) {
    // Several levels are missing, and the check on "no" shows that not even the first was created.
    NuSetWindowImageFolder(NuFile::CombinePath(folder, S("no/such/folder")));
    Message message;
    NuModalScript script;
    script.Call(S("Error"), ReadError, &message).Key(S("Error"), NuModalScript::kEnter);
    SaveWindowImage(window);
    EXPECT_FALSE(message.text.empty());
    EXPECT_FALSE(NuFile::Exists(NuFile::CombinePath(folder, S("no"))));
    // A failed save must leave no forced cursor behind either.
    EXPECT_EQ(NuGetWindows()->GetForcedCursor(), -1);
    NuSetWindowImageFolder(NuString());
}

TEST_F(PageTest, CtrlAndShiftWithoutAltOnTheHelpButtonShowTheHelp) {
    NuInstallHelpHooks(true);
    // The same 80 as in the right-click test: without Alt the button opens the help window instead
    // of doing anything special.
    NuSetKeyStateOverride(16 | 64);
    NuModalScript script;
    script.Key(S("Information"), NuModalScript::kEnter);
    window.OnHelpCaptionButton();
    NuSetKeyStateOverride(-1);
    NuInstallHelpHooks(false);
    ASSERT_EQ(script.GetLoopWindows().size(), 1u);
}

TEST_F(PageTest, AnIconIsPaintedAtItsNaturalSizeUnderAFreeName) {
    // Returns the bare file name, which the test joins with the folder to read the image. With an
    // empty bitmap the window's own standard icon is painted, as the comparison below relies on.
    const NuString first = window.SaveDocumentationIcon(S("help"), NuBitmap(), folder);
    const NuString second = window.SaveDocumentationIcon(S("help"), NuBitmap(), folder);
    EXPECT_EQ(Std(first), "Korvell Tonalign_help.png");
    // The first name is taken by now, so the second gets a 0 at the end.
    EXPECT_EQ(Std(second), "Korvell Tonalign_help0.png");
    NuBitmap image;
    NuStdFileStream file;
    file.Open(NuFile::CombinePath(folder, first), NuStdFileStream::kRead);
    image.LoadPNG(file);
    file.Close();
    const NuBitmap* icon = window.GetStyle()->GetStdIcon(kStdIconHelp, &window, 1);
    ASSERT_NE(icon, nullptr);
    // The icon's size is a lower bound only, as the picture may be larger.
    EXPECT_GE(image.GetWidth(), icon->GetWidth());
    EXPECT_GE(image.GetHeight(), icon->GetHeight());
    // Transparent where the icon does not paint, painted somewhere.
    bool painted = false;
    const uint32_t* pixels = image.GetPixels();
    // One pixel with an alpha above 0 is enough. A picture that stayed wholly transparent would
    // fail.
    for (int32_t i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        painted = painted || (pixels[i] >> 24) != 0;
    EXPECT_TRUE(painted);
}

TEST_F(PageTest, TheEditorsPageOpensWithItsMainTextAndAControlOfNoSizeKeepsItsTextWithoutAPicture) {
    WriteDocumentation({{"DBEGIN.txt", "<p>begin</p>"}, {"DBEGINMAIN.txt", "<p>the editor</p>"}});
    auto* hidden = new Typed(&window, "hidden");
    hidden->SetHelp(S("<name>Folded</name> has no size now."));
    // Without an area there is nothing to take a picture of, yet the page must go on past this
    // control and keep its text.
    hidden->SetSize(0, 0);
    hidden->SetPosition(50, 10);
    // Both runs write to the same page, first as an ordinary window and then with the flag that
    // marks the editor.
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "the editor" : "a window");
        window.GetFlags().applicationTitle = editor;
        // Has no steps and just notes any window that opens, so an error box would show up in its
        // list.
        NuModalScript script;
        GenerateHtmlDocumentation(window, page);
        EXPECT_TRUE(script.GetLoopWindows().empty()) << "no error box";
        const std::string text = ReadFile(page);
        // Comparing the search result with the flag tests both ways at once: the editor must have
        // the text directly after the begin text, and the other window must not.
        EXPECT_EQ(text.find("<p>begin</p>\n<p>the editor</p>\n") != std::string::npos, editor);
        EXPECT_EQ(text.find("<p>the editor</p>") != std::string::npos, editor);
        // Every other control keeps its entry and picture.
        EXPECT_NE(text.find("<span class=\"name\">Level</span>"), std::string::npos);
        EXPECT_TRUE(NuFile::Exists(Images("Korvell Tonalignknob.png")) ||
                    text.find("knob.png") != std::string::npos);
        const size_t folded = text.find("<span class=\"name\">Folded</span> has no size now.");
        // Stops here when the text is missing, since the control without a size is what this test
        // is about.
        ASSERT_NE(folded, std::string::npos);
        EXPECT_EQ(text.find("hidden.png"), std::string::npos) << "no picture of no size";
        // find gives the first match, so this proves that the closing tag stands at the very end
        // and appears only once.
        EXPECT_EQ(text.find("</body>\n"), text.size() - 8) << "the page ran to its end";
    }
    window.GetFlags().applicationTitle = false;
}
