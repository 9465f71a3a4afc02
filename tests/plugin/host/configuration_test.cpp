/*
 * Writes, reads and damages the two configuration files, one global and one for the plug-in, and
 * checks what the plug-in's getters and setters make of them. A typical test sets a value through
 * one instance, or puts raw XML on disk with WriteFile, and then reads it back through a getter, a
 * second instance or a fresh Load of the file. The files, the tablet mode, the window system and
 * the work area are shared by the whole process, so the fixture clears or restores them around
 * each test. The parser of size texts is also tested on its own, without the fixture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>
#include <string>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "core/parse_size.h"
#include "io/xml_item.h"
#include "plugin/module_instance.h"
#include "plugin/plugin_configuration.h"
#include "tests/plugin/host/test_library/stand_in_plugin.h"
#include "tests/plugin/module_fixture.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

// Writes the bytes exactly as given, in binary mode and by length, so zero bytes and broken XML
// reach the disk unchanged. A failed ASSERT here ends only this helper; the calling test goes on.
void WriteFile(const NuString& path, const std::string& bytes) {
    // Opening for writing creates a file but not its folder, so the folder has to come first.
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    std::FILE* file = NuFileSystem::OpenFile(path, "w+b");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Returns the raw bytes of a file. A missing file gives the same empty string as an empty one, so
// a test that must tell them apart has to ask NuFile::Exists.
std::string ReadFile(const NuString& path) {
    std::FILE* file = NuFileSystem::OpenFile(path, "rb");
    if (file == nullptr)
        return std::string();
    std::string bytes;
    char buffer[4096];
    size_t n;
    // The last read is usually short, so n bytes are appended and not the whole buffer.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

void DeleteIfPresent(const NuString& path) {
    if (NuFile::Exists(path))
        NuFile::Delete(path);
}

// Each test starts with a module and without either configuration file.
class ConfigurationTest : public NuModuleFixture {
protected:
    // The global file lies in the module instance's data folder, so the instance must exist before
    // the paths are asked for. The files are deleted here as well as in TearDown, because a run
    // that was cut short may have left them behind.
    void SetUp() override {
        NuModuleFixture::SetUp();
        NuEnsureModuleInstance();
        ASSERT_NE(NuGetModuleInstance(), nullptr);
        NuGetModuleInstance()->SetName(NuString("ConfigurationTest"));
        globalPath_ = NuAudioPlugin::GetGlobalConfigurationPath();
        pluginPath_ = NuAudioPlugin::GetPluginConfigurationPath();
        DeleteIfPresent(globalPath_);
        DeleteIfPresent(pluginPath_);
        // The tablet mode belongs to the process and not to a plug-in, so its value is kept here
        // and put back at the end.
        tabletMode_ = NuGetTabletMode();
    }
    // The registered pointer is cleared before the object behind it is destroyed, so that
    // NuGetWindows cannot hand out a dead window system. The base class goes last because the
    // calls above still use what it set up.
    void TearDown() override {
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        if (windows_) {
            NuSetWindows(nullptr);
            windows_.reset();
        }
        NuSetTabletMode(tabletMode_);
        DeleteIfPresent(globalPath_);
        DeleteIfPresent(pluginPath_);
        NuModuleFixture::TearDown();
    }

    // A window system, so the default size is kept inside the work area.
    void UseWorkArea(int32_t width, int32_t height) {
        // The old window system, if there is one, is replaced before the new one is registered.
        // Tests that don't call this method run without a window system made here.
        windows_.reset(new NuWindows(nullptr));
        NuSetWindows(windows_.get());
        NuRect area;
        // The right and bottom edges are inclusive: a width of 1920 gives 1919.
        area.right = width - 1;
        area.bottom = height - 1;
        NuWindowSystem::SetWorkAreaOverride(&area);
    }

    // Loads the global file anew on each call, so the answer is what is on disk and not what an
    // instance may remember. The fallback text differs from an empty string, which lets a test
    // tell a missing attribute from an empty one.
    NuString GlobalAttribute(const char* name) {
        NuXMLItem item;
        NuGlobalConfiguration::Load(item);
        return item.GetAttribute(NuString(name), NuString("<absent>"));
    }

    NuString globalPath_;
    NuString pluginPath_;
    bool tabletMode_ = false;
    // Owned here, while the global window system pointer refers to the same object. Null unless
    // UseWorkArea was called.
    std::unique_ptr<NuWindows> windows_;
};

TEST_F(ConfigurationTest, WithoutFilesEverythingReadsAsItsDefault) {
    NuStandInPlugin plugin;
    // The gain and the tablet mode are set first, so a load that wrongly applied something from
    // the missing files would show. 0.125 is exact in binary, which makes the equality check below
    // valid.
    plugin.SetValueDirect(NuStandInPlugin::kGain, 0.125);
    NuSetTabletMode(true);
    EXPECT_EQ(plugin.GetEditorMode(), 0);
    EXPECT_EQ(plugin.IsSurroundEnabled(), 0);
    EXPECT_EQ(plugin.IsConfirmationEnabled(), 1);
    // Starting at -1 shows that the getter itself writes the zeros that mean no stored size.
    int32_t width = -1;
    int32_t height = -1;
    plugin.GetDefaultEditorSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_FALSE(plugin.LoadDefaultSettings());
    EXPECT_EQ(plugin.GetValue(NuStandInPlugin::kGain), 0.125);
    plugin.ApplyTabletMode();
    EXPECT_TRUE(NuGetTabletMode());
    // Reading creates no file.
    EXPECT_FALSE(NuFile::Exists(globalPath_));
    EXPECT_FALSE(NuFile::Exists(pluginPath_));
}

TEST_F(ConfigurationTest, FilesLiveInTheirFoldersUnderTheirNames) {
    EXPECT_EQ(NuFile::GetFileName(globalPath_), NuString("GlobalConfiguration.xml"));
    EXPECT_EQ(NuFile::ExtractDirectory(globalPath_), NuGetModuleInstance()->GetDataPathCopy());
    EXPECT_EQ(NuFile::GetFileName(pluginPath_), NuString("NuPluginConfiguration.xml"));
    EXPECT_EQ(NuFile::ExtractDirectory(pluginPath_), NuFile::GetSystemPath(kNuPathUserData));
    // No backslash may appear, so the path uses forward slashes on each platform.
    EXPECT_EQ(globalPath_.FindNoCase(NuString("\\"), 0), -1);

    NuStandInPlugin plugin;
    // One setter call is enough to bring the file into being; the text is then checked as raw
    // bytes, without the XML reader.
    plugin.SetSurroundEnabled(1);
    const std::string text = ReadFile(pluginPath_);
    // 38 is the length of the XML declaration, which must start at the very first byte.
    EXPECT_EQ(text.compare(0, 38, "<?xml version=\"1.0\" encoding=\"utf-8\"?>"), 0) << text;
    EXPECT_NE(text.find("<Configuration"), std::string::npos) << text;
    EXPECT_NE(text.find("Surround=\"1\""), std::string::npos) << text;
}

TEST_F(ConfigurationTest, PluginSettingsRoundTripAndKeepEachOther) {
    NuStandInPlugin plugin;
    plugin.SetSurroundEnabled(1);
    plugin.SetConfirmationEnabled(0);
    EXPECT_EQ(plugin.IsSurroundEnabled(), 1);
    EXPECT_EQ(plugin.IsConfirmationEnabled(), 0);
    // The mode is switched off between storing and applying, so the true seen afterwards can only
    // come from the file.
    NuSetTabletMode(true);
    plugin.StoreTabletMode();
    NuSetTabletMode(false);
    plugin.ApplyTabletMode();
    EXPECT_TRUE(NuGetTabletMode());
    // Another instance sees what the first one wrote.
    NuStandInPlugin other;
    EXPECT_EQ(other.IsSurroundEnabled(), 1);
    other.SetSurroundEnabled(0);
    // The first instance sees the 0 written by the second, so the value is read from the file on
    // each call and not cached in the instance. The confirmation setting survives because a setter
    // keeps the other attributes.
    EXPECT_EQ(plugin.IsSurroundEnabled(), 0);
    EXPECT_EQ(plugin.IsConfirmationEnabled(), 0);
}

// The same text is stored as a number and as a flag. "12abc" gives 12, and "abc" gives 0 because
// no digit comes first. For the flag, 256 has a low byte of 0 and reads as false, while 257 has a
// low byte of 1 and reads as true.
TEST_F(ConfigurationTest, IntegersReadUpToTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        int32_t surround;
        bool tablet;
    };
    const Case cases[] = {
        {"1", 1, true},    {"-3", -3, true},  {"12abc", 12, true}, {"abc", 0, false},
        {"", 0, false},    {"256", 256, false},  // only the low byte is the tablet flag
        {"257", 257, true},
    };
    NuStandInPlugin plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(pluginPath_, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration Surround=\"") +
                                   c.text + "\" TabletMode=\"" + c.text + "\"/>");
        EXPECT_EQ(plugin.IsSurroundEnabled(), c.surround);
        // Starts from the opposite mode, so the check passes only if ApplyTabletMode really
        // changed it.
        NuSetTabletMode(!c.tablet);
        plugin.ApplyTabletMode();
        EXPECT_EQ(NuGetTabletMode(), c.tablet);
    }
}

// White space in the product name, here a space and a tab, is dropped when the key is built, since
// an XML attribute name cannot hold it. The size is stored under that key as "width,height".
TEST_F(ConfigurationTest, DefaultSizeKeyRunsTheProductNameTogether) {
    NuStandInPlugin plugin;
    plugin.ProductName = NuString("Tonalign Linear\tPhase");
    EXPECT_EQ(plugin.GetDefaultSizeKey(), NuString("DefaultSizeTonalignLinearPhase"));
    plugin.SetDefaultEditorSize(800, 560);
    EXPECT_EQ(GlobalAttribute("DefaultSizeTonalignLinearPhase"), NuString("800,560"));
    int32_t width = 0;
    int32_t height = 0;
    plugin.GetDefaultEditorSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 560);

    // Another product keeps its own size.
    NuStandInPlugin other;
    // This instance has its own product name and so its own key. It finds nothing and overwrites
    // the 800 still in width with 0.
    other.GetDefaultEditorSize(width, height);
    EXPECT_EQ(width, 0);

    // A reset removes the attribute instead of storing a zero size, as the raw lookup below
    // confirms.
    plugin.ResetDefaultEditorSize();
    plugin.GetDefaultEditorSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(GlobalAttribute("DefaultSizeTonalignLinearPhase"), NuString("<absent>"));

    // Each dimension must be above zero: 0 is refused as well as -1, because 0 is the answer for
    // no stored size.
    EXPECT_THROW(plugin.SetDefaultEditorSize(0, 560), NuException);
    EXPECT_THROW(plugin.SetDefaultEditorSize(800, -1), NuException);
}

// Trailing characters after the second number are ignored, so "800,560,7" gives 800 and 560.
// Without a comma or semicolon, as in "800 x 560", nothing is read. "-5,10" does parse as two
// numbers, but a size that isn't positive counts as none, and then both dimensions become 0.
TEST_F(ConfigurationTest, StoredSizeTextsAreReadLeniently) {
    struct Case {
        const char* text;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"800,560", 800, 560}, {"800;560", 800, 560}, {"640,480 ", 640, 480}, {"800,560,7", 800, 560},
        {"800 x 560", 0, 0},   {"800,", 0, 0},         {"abc", 0, 0},          {"", 0, 0},
        {"-5,10", 0, 0},       {"0;0", 0, 0},
    };
    NuStandInPlugin plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is written straight into the file because the setter takes two numbers and
        // could not produce most of these forms.
        WriteFile(globalPath_, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration ") +
                                   NuToStdString(plugin.GetDefaultSizeKey()) + "=\"" + c.text + "\"/>");
        int32_t width = -1;
        int32_t height = -1;
        plugin.GetDefaultEditorSize(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// The limit is applied when the size is read, not when it is stored: the same stored 5000 reads as
// 5000 at first and as 1888 once a work area exists.
TEST_F(ConfigurationTest, DefaultSizeStaysInsideTheWorkArea) {
    NuStandInPlugin plugin;
    plugin.SetDefaultEditorSize(5000, 5000);
    int32_t width = 0;
    int32_t height = 0;
    // Without a window system the size is as stored.
    plugin.GetDefaultEditorSize(width, height);
    EXPECT_EQ(width, 5000);
    EXPECT_EQ(height, 5000);

    UseWorkArea(1920, 1040);
    plugin.GetDefaultEditorSize(width, height);
    // The limit is 32 less than the work area in each dimension: 1920 - 32 = 1888 and 1040 - 32 =
    // 1008.
    EXPECT_EQ(width, 1888);
    EXPECT_EQ(height, 1008);
    // Each dimension on its own.
    plugin.SetDefaultEditorSize(1000, 5000);
    plugin.GetDefaultEditorSize(width, height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 1008);
}

// The size attribute and the DefaultSettings element are written first, so a mode setter that
// rebuilt the file from nothing would lose them and fail below.
TEST_F(ConfigurationTest, EditorModeIsStoredByNameAndKeepsTheRest) {
    NuStandInPlugin plugin;
    plugin.SetDefaultEditorSize(700, 500);
    plugin.SetDefaultSettingsToCurrent();
    plugin.SetEditorMode(1);
    EXPECT_EQ(GlobalAttribute("EditorMode"), NuString("Knobs"));
    EXPECT_EQ(plugin.GetEditorMode(), 1);
    plugin.SetEditorMode(2);
    EXPECT_EQ(GlobalAttribute("EditorMode"), NuString("Buttons"));
    EXPECT_EQ(GlobalAttribute(NuToStdString(plugin.GetDefaultSizeKey()).c_str()), NuString("700,500"));
    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    EXPECT_NE(item.FindSubItem(NuString("DefaultSettings")), nullptr);

    // Out-of-range modes are refused and change nothing.
    EXPECT_THROW(plugin.SetEditorMode(3), NuException);
    EXPECT_THROW(plugin.SetEditorMode(-1), NuException);
    EXPECT_EQ(plugin.GetEditorMode(), 2);
}

// Names match without regard to case. A number counts only if it is a valid mode, so "2" gives 2,
// while "3", "12" and "-1" fall back to 0; "12" is not taken as a leading 1.
TEST_F(ConfigurationTest, EditorModeReadsNamesAndTheOldIntegerForm) {
    struct Case {
        const char* text;
        int32_t mode;
    };
    const Case cases[] = {
        {"Sliders", 0}, {"Knobs", 1}, {"Buttons", 2}, {"kNoBs", 1}, {"0", 0},  {"1", 1},
        {"2", 2},       {"3", 0},     {"12", 0},      {"-1", 0},    {"", 0},   {"Dials", 0},
    };
    NuStandInPlugin plugin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(globalPath_,
                  std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration EditorMode=\"") + c.text +
                      "\"/>");
        EXPECT_EQ(plugin.GetEditorMode(), c.mode);
    }
}

// Storing twice must replace the element and not add a second one. The gain therefore comes back
// as 0.375 from the second call, and the mode as the 1.0 that both calls stored.
TEST_F(ConfigurationTest, DefaultSettingsApplyToANewInstanceAndStayOneElement) {
    NuStandInPlugin source;
    source.SetValueDirect(NuStandInPlugin::kGain, 0.125);
    source.SetValueDirect(NuStandInPlugin::kMode, 1.0);
    source.SetDefaultSettingsToCurrent();
    source.SetValueDirect(NuStandInPlugin::kGain, 0.375);
    source.SetDefaultSettingsToCurrent();

    NuXMLItem item;
    NuGlobalConfiguration::Load(item);
    int32_t elements = 0;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        if (item.GetSubItemAt(i)->GetName() == NuString("DefaultSettings"))
            ++elements;
    EXPECT_EQ(elements, 1);

    NuStandInPlugin fresh;
    EXPECT_TRUE(fresh.LoadDefaultSettings());
    EXPECT_EQ(fresh.GetValue(NuStandInPlugin::kGain), 0.375);
    EXPECT_EQ(fresh.GetValue(NuStandInPlugin::kMode), 1.0);
}

// Each text fails at a different stage of decoding. Whatever the stage, the load must answer false
// and leave the new instance untouched.
TEST_F(ConfigurationTest, DamagedDefaultSettingsLeaveANewInstanceAtItsDefaults) {
    const char* const damaged[] = {
        "ZZZZ",          // not hexadecimal
        "789C0000",      // cut zlib data
        "3C613E3C2F613E",  // plain "<a></a>" stored uncompressed
        "",
    };
    NuStandInPlugin other;
    // This text is compressed correctly and decodes to well-formed XML, but under a root named
    // "Preset". It must be refused for its root name alone, although its Gain attribute looks
    // usable.
    NuXMLItem wrongRoot{NuString("Preset")};
    wrongRoot.SetAttribute(NuString("Gain"), NuString("0.9"));
    NuXMLItem holder{NuString("DefaultSettings")};
    NuXMLItem::SetCompressedItem(holder, wrongRoot, true);
    std::vector<std::string> texts(std::begin(damaged), std::end(damaged));
    texts.push_back(NuToStdString(holder.GetText()));
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        WriteFile(globalPath_, "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration><DefaultSettings>" + text +
                                   "</DefaultSettings></Configuration>");
        NuStandInPlugin fresh;
        EXPECT_FALSE(fresh.LoadDefaultSettings());
        // A count of 0 shows that the settings were turned down before the plug-in was asked to
        // load anything.
        EXPECT_EQ(fresh.GetLoadCount(), 0);
        EXPECT_EQ(fresh.GetValue(NuStandInPlugin::kGain), NuStandInPlugin::GetDefault(NuStandInPlugin::kGain));
    }
}

TEST_F(ConfigurationTest, DamagedFilesReadAsDefaultsAndAreReplacedWhole) {
    // The first entry needs its explicit length of 10, because a string built from the bare
    // literal would end at the leading zero byte.
    const std::string damaged[] = {
        std::string("\x00\xFF\x13garbage", 10),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configuration EditorMode=\"Knobs\"",
        "<Configuration><Unclosed></Configuration>",
        "",
    };
    NuStandInPlugin plugin;
    for (const std::string& bytes : damaged) {
        WriteFile(globalPath_, bytes);
        WriteFile(pluginPath_, bytes);
        EXPECT_EQ(plugin.GetEditorMode(), 0);
        EXPECT_EQ(plugin.IsConfirmationEnabled(), 1);
        EXPECT_FALSE(plugin.LoadDefaultSettings());
        int32_t width = -1;
        int32_t height = -1;
        plugin.GetDefaultEditorSize(width, height);
        EXPECT_EQ(width, 0);
        // A setter writes a whole new file with only its item.
        plugin.SetEditorMode(2);
        EXPECT_EQ(plugin.GetEditorMode(), 2);
        NuXMLItem item;
        NuGlobalConfiguration::Load(item);
        EXPECT_EQ(item.GetName(), NuString("Configuration"));
        EXPECT_EQ(item.GetAttributeCount(), 1);
    }
}

// Save changes the name of the caller's own item, not just the text it writes, so an item built
// under another name is not the same afterwards.
TEST_F(ConfigurationTest, SaveRenamesTheRoot) {
    NuXMLItem item{NuString("Anything")};
    item.SetAttribute(NuString("Surround"), NuString("1"));
    NuPluginConfiguration::Save(item);
    EXPECT_EQ(item.GetName(), NuString("Configuration"));
    NuXMLItem loaded;
    NuPluginConfiguration::Load(loaded);
    EXPECT_EQ(loaded.GetName(), NuString("Configuration"));
    EXPECT_EQ(loaded.GetAttribute(NuString("Surround"), NuString()), NuString("1"));
}

// The comma is looked for first, so "12,34;56" splits into "12" and "34;56", and the second part
// reads as 34 up to the semicolon. Negative numbers parse here, and it is the editor size getter
// that refuses them. A space before the second number, as in "640, 480", makes the parse fail.
TEST(ParseSizeTest, CommaFirstThenSemicolon) {
    struct Case {
        const char* text;
        bool parsed;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"800,560", true, 800, 560}, {"800;560", true, 800, 560}, {"-4,7", true, -4, 7},
        {"12,34;56", true, 12, 34},  {"7;8", true, 7, 8},       {"800", false, 0, 0},
        {"800,", false, 0, 0},       {",560", false, 0, 0},       {"a,b", false, 0, 0},
        {"", false, 0, 0},           {"640, 480", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t width = 0;
        int32_t height = 0;
        EXPECT_EQ(NuParseSize(NuString(c.text), width, height), c.parsed);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

}  // namespace

namespace {

TEST_F(ConfigurationTest, CurrentEditorSizeBecomesTheDefault) {
    NuStandInPlugin plugin;
    // Without an editor nothing is written.
    plugin.SetCurrentSizeAsDefault();
    EXPECT_FALSE(NuFile::Exists(globalPath_));

    plugin.SetEditorSize(320, 240);
    ASSERT_TRUE(plugin.CreateEditor());
    NuWindow* window = plugin.GetEditorWindow();
    ASSERT_NE(window, nullptr);
    plugin.SetCurrentSizeAsDefault();
    int32_t width = 0;
    int32_t height = 0;
    plugin.GetDefaultEditorSize(width, height);
    // The stored size is compared with the window's own size and not with 320 x 240, because the
    // window is what the call measures.
    EXPECT_EQ(width, window->GetWidth());
    EXPECT_EQ(height, window->GetHeight());
    // Rules out the 0 that would mean nothing was stored, which the two comparisons alone would
    // let pass for an empty window.
    EXPECT_GT(width, 0);
    plugin.DestroyEditor();
}

}  // namespace
