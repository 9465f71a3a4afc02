// Window-state files: where they live, what a window writes, how damaged or
// hostile files are refused, how a saved rectangle is kept on the work area,
// and that the first layout alone reads the file and centres the window.
#include <gtest/gtest.h>

#include <string>

#include "core/file.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

std::string S(const NuString& text) { return NuToStdString(text); }

// The length is passed explicitly, so exactly the given bytes are written, without a terminator.
// Closing here ends the write before a test lets a window read the same path.
void WriteFile(const NuString& path, const std::string& content) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(content.data(), static_cast<int32_t>(content.size()));
    file.Close();
}

// The string is given the file's full size before the read, so two results can be compared byte
// for byte.
std::string ReadFile(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    std::string content(static_cast<size_t>(file.GetSize()), '\0');
    file.Read(content.data(), static_cast<int32_t>(content.size()));
    return content;
}

// A window "Main" of 200 x 100 at (30, 40) on a 1024 x 768 work area, with
// a collapsable panel; files go to a scratch data folder.
class StateFile : public ::testing::Test {
protected:
    // The module is installed first because the state file's path is built from its data folder.
    // The work area is set twice, once as the static override and once in the headless system,
    // with the same rectangle.
    StateFile() {
        previousModule = NuGetModuleInstance();
        NuSetModuleInstance(&module);
        NuSetWindows(&windows);
        // Right and bottom are inclusive: 0 to 1023 is 1024 pixels wide, 0 to 767 is 768 high.
        const NuRect area{0, 0, 1023, 767};
        NuWindowSystem::SetWorkAreaOverride(&area);
        system->SetWorkArea(area);
        NuWindow::Create(window, nullptr, NuString("Main"), 0, 30, 40, 200, 100);
        window.SetMinClientSize(20, 10);
        panel->GetFlags().collapsable = true;
    }
    // This body runs before the members are destroyed, so the globals stop pointing at the module
    // and the windows object while both still exist. The override is static and would otherwise
    // reach into the next test.
    ~StateFile() override {
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuSetWindows(nullptr);
        NuSetModuleInstance(previousModule);
    }
    NuString Path() { return window.GetStateFilePath(); }

    NuScratchFolder scratch;
    NuModule module;
    NuModule* previousModule = nullptr;
    // Must stay above the windows member: members are initialised in order of declaration, and the
    // next initialiser passes this pointer on.
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, nullptr, system};
    NuWindow window{nullptr, NuString("Main")};
    NuControl* panel = new NuControl(&window, NuString("panel"));
};

}  // namespace

TEST_F(StateFile, TheFileIsNamedAfterTheWindowInTheDataFolderAndRoundTrips) {
    const NuString path = Path();
    EXPECT_EQ(S(NuFile::ExtractDirectory(path)), S(module.GetDataPathCopy()));
    EXPECT_EQ(S(path), S(NuFile::CombinePath(module.GetDataPathCopy(), NuString("Main.winstate"))));

    panel->GetFlags().collapsed = true;
    // The two results read differently: saving returns false on success and true on failure,
    // loading returns 0 when a file was applied and 1 when none was.
    EXPECT_FALSE(window.SaveStateFile());
    const std::string text = ReadFile(path);
    // Searching backwards from position 0 can match only at the very start, so this also proves
    // that no byte order mark precedes the declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<ControlState"), std::string::npos);
    EXPECT_NE(text.find("windowposx=\"30\""), std::string::npos);
    EXPECT_NE(text.find("<panel collapsed=\"1\""), std::string::npos) << text;

    // The same name gives the same path. The window starts at 0, 0 with 50 x 50, so the 30, 40 and
    // 200 checked below can come only from the file.
    NuWindow other(nullptr, NuString("Main"));
    NuControl* otherPanel = new NuControl(&other, NuString("panel"));
    otherPanel->GetFlags().collapsable = true;
    NuWindow::Create(other, nullptr, NuString("Main"), 0, 0, 0, 50, 50);
    EXPECT_EQ(other.LoadStateFile(), 0);
    EXPECT_EQ(other.GetX(), 30);
    EXPECT_EQ(other.GetY(), 40);
    EXPECT_EQ(other.GetWidth(), 200);
    EXPECT_TRUE(otherPanel->IsCollapsed());
    EXPECT_TRUE(other.GetFlags().positionRestored);
}

TEST_F(StateFile, DamagedOrMissingFilesApplyNothing) {
    EXPECT_EQ(window.LoadStateFile(), 1) << "no file yet";
    // The third document holds a complete collapsed="0" for this panel before it breaks off.
    // Starting collapsed reveals a load that applies what it has read before it meets the damage.
    panel->GetFlags().collapsed = true;
    const char* documents[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?><ControlState windowposx=\"5\" windowposy=\"5\"><panel collapsed=\"0\">",
        "<ControlState windowposx=\"5\"",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"nonsense\"?><ControlState windowposx=\"5\"/>",
    };
    for (const char* document : documents) {
        WriteFile(Path(), document);
        EXPECT_EQ(window.LoadStateFile(), 1) << document;
        EXPECT_EQ(window.GetX(), 30) << document;
        EXPECT_TRUE(panel->IsCollapsed()) << document;
        EXPECT_FALSE(window.GetFlags().positionRestored);
    }
    // A damaged file is replaced whole by the next write.
    EXPECT_FALSE(window.SaveStateFile());
    EXPECT_EQ(window.LoadStateFile(), 0);
}

// The root's name is not compared; the panel is still found by its own name below it. A missing
// attribute counts as not collapsed, so it changes the panel instead of leaving it alone.
TEST_F(StateFile, AForeignRootIsAppliedAndAnElementWithoutCollapsedExpands) {
    panel->GetFlags().collapsed = true;
    WriteFile(Path(), "<Other><panel/></Other>");
    EXPECT_EQ(window.LoadStateFile(), 0);
    EXPECT_FALSE(panel->IsCollapsed());
    EXPECT_FALSE(window.GetFlags().positionRestored) << "no windowposx: no rectangle";
    EXPECT_EQ(window.GetX(), 30);
}

TEST_F(StateFile, ARectangleIsKeptOnTheWorkAreaOrDropped) {
    // A rectangle partly outside is moved in: x 900 with width 200 would end at 1100, so x becomes
    // 1024 - 200 = 824, and y becomes 768 - 100 = 668. A size of 1500 x 900 is cut to 1024 x 768,
    // but a width of 3000 drops the whole rectangle, as does x -1025. Sizes -50 and 0 rise to the
    // minimum 20 x 10. Text is read up to the first non-digit, so "12abc" gives 12 and "x" gives
    // 0.
    const struct {
        const char* attributes;
        bool restored;
        int32_t x, y, w, h;
    } rows[] = {
        {R"(windowposx="-20" windowposy="10" windowsizex="300" windowsizey="200")", true, 0, 10, 300, 200},
        {R"(windowposx="-100" windowposy="0")", true, 0, 0, 200, 100},
        {R"(windowposx="-1025" windowposy="0")", false, 30, 40, 200, 100},
        {R"(windowposx="900" windowposy="700")", true, 824, 668, 200, 100},
        {R"(windowposx="0" windowposy="0" windowsizex="3000" windowsizey="100")", false, 30, 40, 200, 100},
        {R"(windowposx="0" windowposy="0" windowsizex="1500" windowsizey="900")", true, 0, 0, 1024, 768},
        {R"(windowposx="10" windowposy="20" windowsizex="-50" windowsizey="0")", true, 10, 20, 20, 10},
        {R"(windowposx="99999999999" windowposy="-99999999999")", false, 30, 40, 200, 100},
        {R"(windowposx="12abc" windowposy="x")", true, 12, 0, 200, 100},
    };
    for (const auto& row : rows) {
        // A new window for each row, so that a dropped rectangle shows as the created 30, 40, 200
        // x 100 and not as what the row before left behind.
        NuWindow target(nullptr, NuString("Main"));
        NuWindow::Create(target, nullptr, NuString("Main"), 0, 30, 40, 200, 100);
        target.SetMinClientSize(20, 10);
        WriteFile(Path(), std::string("<ControlState ") + row.attributes + "/>");
        // Loading reports 0 even where the rectangle is dropped, since the file itself was
        // readable. Only positionRestored tells the two outcomes apart.
        EXPECT_EQ(target.LoadStateFile(), 0);
        EXPECT_EQ(target.GetFlags().positionRestored, row.restored) << row.attributes;
        EXPECT_EQ(target.GetX(), row.x) << row.attributes;
        EXPECT_EQ(target.GetY(), row.y) << row.attributes;
        EXPECT_EQ(target.GetWidth(), row.w) << row.attributes;
        EXPECT_EQ(target.GetHeight(), row.h) << row.attributes;
    }
}

TEST_F(StateFile, AMaximisedWindowWritesNoSizeAndIsRestoredMaximised) {
    // The fixture's window has no native window, and the headless system needs one before it can
    // maximise.
    system->CreateNativeWindow(window, NuString("Main"), false, NuPoint{30, 40}, NuSize{200, 100});
    system->Maximize(window);
    EXPECT_FALSE(window.SaveStateFile());
    const std::string text = ReadFile(Path());
    EXPECT_NE(text.find("maximized=\"1\""), std::string::npos);
    EXPECT_EQ(text.find("windowsizex"), std::string::npos);
    system->DestroyNativeWindow(window);

    NuWindow other(nullptr, NuString("Main"));
    NuWindow::Create(other, nullptr, NuString("Main"), 0, 0, 0, 50, 50);
    // The native window must exist before the load, which maximises it.
    system->CreateNativeWindow(other, NuString("Main"), false, NuPoint{0, 0}, NuSize{50, 50});
    EXPECT_EQ(other.LoadStateFile(), 0);
    EXPECT_TRUE(system->IsMaximized(other));
    EXPECT_TRUE(other.GetFlags().positionRestored);
    system->DestroyNativeWindow(other);
}

TEST_F(StateFile, AWriteThatFailsHalfWayLeavesThePreviousFileReadable) {
    EXPECT_FALSE(window.SaveStateFile());
    const std::string before = ReadFile(Path());
    // A writer that dies half-way through the same safe save.
    EXPECT_THROW(NuStdFileStream::SaveSafely(Path(),
                                             [](NuStream& stream) {
                                                 // 25 is the length of the literal without its
                                                 // terminator: 13 for the tag, one space and 11 for
                                                 // the attribute's name with its equals sign.
                                                 stream.Write("<ControlState windowposx=", 25);
                                                 throw NuException(NuString("killed"));
                                             }),
                 NuException);
    // The exception reaches the caller, and the bytes under the real path are still those of the
    // last complete save.
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_EQ(window.LoadStateFile(), 0);
}

TEST_F(StateFile, WithoutAModuleNothingIsReadOrWritten) {
    NuSetModuleInstance(nullptr);
    EXPECT_TRUE(window.SaveStateFile());
    EXPECT_EQ(window.LoadStateFile(), 1);
    NuSetModuleInstance(&module);
}

TEST_F(StateFile, OnlyTheFirstLayoutReadsTheFileAndCentresTheWindow) {
    // No file: the first layout centres the window, later ones leave it.
    window.LayoutWindow();
    EXPECT_TRUE(window.GetFlags().stateLoaded);
    EXPECT_FALSE(window.GetFlags().moveToScreenCenter);
    // The middle of 0 to 1023 is 511 in whole numbers; an effective width of 200 would give x =
    // 411.
    const int32_t centredX = 511 - window.GetEffectiveWidth() / 2;
    EXPECT_EQ(window.GetX(), centredX);
    // The position 7, 8 differs from both the centre and the 100, 100 written next, so a second
    // read or a second centring would each show.
    window.MoveTo(7, 8);
    WriteFile(Path(), R"(<ControlState windowposx="100" windowposy="100"/>)");
    window.LayoutWindow();
    EXPECT_EQ(window.GetX(), 7) << "neither read again nor centred again";
    EXPECT_EQ(window.GetY(), 8);

    // A position restored by the first layout is not centred.
    NuWindow restored(nullptr, NuString("Main"));
    NuWindow::Create(restored, nullptr, NuString("Main"), 0, 0, 0, 50, 50);
    // This window is new, so its first layout reads the file written above. The restored position
    // also clears the request to centre.
    restored.LayoutWindow();
    EXPECT_EQ(restored.GetX(), 100);
    EXPECT_EQ(restored.GetY(), 100);
    EXPECT_FALSE(restored.GetFlags().moveToScreenCenter);

    // Without "autosavestate" the file is not read.
    NuWindow unsaved(nullptr, NuString("Main"));
    NuWindow::Create(unsaved, nullptr, NuString("Main"), 0, 0, 0, 50, 50);
    unsaved.GetFlags().autoSaveState = false;
    // Centring is switched off as well, because it would move the window even without a file and x
    // would no longer prove anything.
    unsaved.GetFlags().moveToScreenCenter = false;
    unsaved.LayoutWindow();
    EXPECT_EQ(unsaved.GetX(), 0);
    EXPECT_FALSE(unsaved.GetFlags().stateLoaded);
}
