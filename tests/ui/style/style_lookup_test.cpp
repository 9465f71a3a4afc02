/*
 * Writes style definitions that differ in one colour byte into scratch folders, lets a textured
 * style choose among them, and reads that byte back to tell which one it took. Definition and
 * WriteFile make the inputs, Configure runs one lookup and turns an exception into a value, and
 * BuiltInStyle fills the module's resources for as long as it lives. The later tests leave the
 * folder out and check the built-in package, the current directory and the file beside the
 * library. The module's resources, its path and the current directory belong to the whole process,
 * so a test that changes one of them puts it back at its end.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/style/configuration_checks.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/style/textured_style.h"

namespace {

using NuStyleFixture::Builder;
using NuStyleFixture::Message;

// A complete definition told apart by its first main colour's red byte.
std::vector<uint8_t> Definition(uint8_t marker) {
    Builder b;
    b.Complete();
    char text[16];
    // The marker becomes the red pair of a six-digit colour: 9 gives "090000", and
    // GetMainColor(0).red then reads 9.
    std::snprintf(text, sizeof(text), "%02X0000", marker);
    Builder::Set(&b.root, "maincolor0", text);
    // The other main colours are the same in every definition, so only the first one tells two
    // files apart.
    for (const char* name : {"maincolor1", "maincolor2", "maincolor3"})
        Builder::Set(&b.root, name, "FFFFFF");
    return b.Bytes();
}

void WriteFile(const NuString& path, const std::vector<uint8_t>& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Closed before returning, so a lookup that follows reads a finished file.
    file.Close();
}

struct Loaded {
    std::string name;
    int32_t marker;  // -1: the configuration failed
    // Stays empty when the configuration succeeded.
    std::string error;
};

// Runs one whole lookup on a fresh style, so no definition from an earlier case can stand in for
// one that was not found.
Loaded Configure(const NuString& folder, const char* styleName) {
    NuTexturedStyle style;
    style.SetFolder(folder);
    NuXMLItem configuration(NuString("StyleConfiguration"));
    // A null name leaves the attribute out, while "" sets it to an empty value; the cases cover
    // both.
    if (styleName != nullptr)
        configuration.SetAttribute(NuString("Style"), NuString::FromNarrow(styleName));
    try {
        // Loading and initialising share one try block, because a missing definition may be
        // reported by either step.
        style.LoadConfiguration(configuration);
        style.Initialize(nullptr);
    } catch (const NuException& e) {
        // The name is read after the failure too: a style asked for "Dark" in an empty folder
        // reports "Default".
        return Loaded{NuToStdString(style.GetStyleName()), -1, Message(e)};
    }
    return Loaded{NuToStdString(style.GetStyleName()), style.GetMainColor(0).red, std::string()};
}

TEST(StyleLookupTest, TheNamedFileThenDefaultThenTheFirstFile) {
    NuScratchFolder scratch;
    const NuString full = scratch / "full";
    const NuString two = scratch / "two";
    const NuString none = scratch / "none";
    for (const NuString& f : {full, two, none})
        NuFile::CreatePath(f);
    WriteFile(NuFile::CombinePath(full, NuString("Default.nurf")), Definition(1));
    WriteFile(NuFile::CombinePath(full, NuString("Dark.nurf")), Definition(2));
    // This folder has no Default.nurf, so a missing name falls to the first file. Blue is written
    // before Amber, yet Amber with marker 4 is expected: the order is by name and not by creation.
    WriteFile(NuFile::CombinePath(two, NuString("Blue.nurf")), Definition(3));
    WriteFile(NuFile::CombinePath(two, NuString("Amber.nurf")), Definition(4));
    WriteFile(NuFile::CombinePath(two, NuString("notes.txt")), {1, 2, 3});
    // A row gives the folder, the requested style, then the name and marker that must result.
    // Checking both catches a style that reports one name but loads another file.
    const struct {
        const NuString* folder;
        const char* style;
        const char* name;
        int32_t marker;
    } cases[] = {
        {&full, nullptr, "Default", 1},
        {&full, "", "Default", 1},
        {&full, "Dark", "Dark", 2},
        {&full, "Deleted", "Default", 1},
        {&full, "Default (light)", "Default", 1},
        {&two, "Deleted", "Amber", 4},
        {&two, "Blue", "Blue", 3},
        // Names that would leave the folder count as missing.
        {&full, "../two/Blue", "Default", 1},
        {&full, "..", "Default", 1},
        {&two, "/tmp/Blue", "Amber", 4},
        {&two, "C:Blue", "Amber", 4},
        {&two, "Bl\x01ue", "Amber", 4},
        {&two, "sub\\Blue", "Amber", 4},
    };
    for (const auto& c : cases) {
        const Loaded loaded = Configure(*c.folder, c.style);
        EXPECT_EQ(loaded.name, c.name) << (c.style ? c.style : "(none)");
        EXPECT_EQ(loaded.marker, c.marker) << (c.style ? c.style : "(none)") << " " << loaded.error;
    }
    // An empty folder without any built-in definition.
    const Loaded empty = Configure(none, "Dark");
    EXPECT_EQ(empty.marker, -1);
    EXPECT_EQ(empty.error, "No styles are available. Please reinstall the software.");
    EXPECT_EQ(empty.name, "Default");
}

TEST(StyleLookupTest, ABrokenNamedFileKeepsThePreviousDefinition) {
    NuScratchFolder scratch;
    const NuString folder = scratch / "styles";
    NuFile::CreatePath(folder);
    WriteFile(NuFile::CombinePath(folder, NuString("Default.nurf")), Definition(7));
    // The file exists under the requested name, so the lookup takes it and fails on its content; a
    // missing file would have fallen back to Default instead.
    WriteFile(NuFile::CombinePath(folder, NuString("Broken.nurf")), {0, 0, 0, 0, 9, 9});
    NuTexturedStyle style;
    style.SetFolder(folder);
    NuXMLItem configuration(NuString("StyleConfiguration"));
    // Without a Style attribute this loads Default.nurf, the definition that must survive the
    // failure below.
    style.LoadConfiguration(configuration);
    configuration.SetAttribute(NuString("Style"), NuString("Broken"));
    EXPECT_THROW(style.LoadConfiguration(configuration), NuException);
    // Initialising only after the failed load shows which definition the style still holds: red
    // byte 7 is the one loaded first.
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetMainColor(0).red, 7);
}

// The module's built-in package holding "nustyle".
class BuiltInStyle {
public:
    BuiltInStyle(const std::vector<uint8_t>& definition, bool compressed) {
        Builder package;
        package.AddResource("nustyle", definition, compressed);
        // The bytes are kept in a member, so the buffer attached to the stream stays valid for the
        // object's whole life.
        bytes_ = package.Bytes();
        NuMemoryStream stream;
        stream.AttachData(bytes_.data(), static_cast<int32_t>(bytes_.size()));
        resources().LoadFromStream(stream);
    }
    // Empties the module's whole resource container, so the next pass of a loop, or the next test,
    // starts without a built-in definition.
    ~BuiltInStyle() { resources().Clear(); }
    NuResourceContainer& resources() { return NuGetModuleInstance()->GetResources(); }

private:
    std::vector<uint8_t> bytes_;
};

TEST(StyleLookupTest, TheBuiltInDefinitionServesWhenTheFolderHasNone) {
    NuScratchFolder scratch;  // a data root without any styles folder
    for (bool compressed : {false, true}) {
        BuiltInStyle builtIn(Definition(9), compressed);
        if (!compressed) {
            // An earlier read leaves the plain stream elsewhere.
            NuResourceContainer::Resource& resource = builtIn.resources().GetResource(NuString("nustyle"));
            uint8_t skip[10];
            // The ten bytes read here move the stream's position, so the style has to go back to
            // the start to find a whole definition.
            resource.GetData().Read(skip, sizeof(skip));
        }
        NuTexturedStyle style;
        NuXMLItem configuration(NuString("StyleConfiguration"));
        NuConfigurationChecks::SetFallback(configuration);
        style.LoadConfiguration(configuration);
        style.Initialize(nullptr);
        EXPECT_EQ(style.GetMainColor(0).alpha, 0xB6);
        // Definition(9) writes FFFFFF as the fourth main colour, so a green of 0xE3 cannot be the
        // definition's own value.
        EXPECT_EQ(style.GetMainColor(3).green, 0xE3);
        NuConfigurationChecks::ExpectSavedAndReloaded(style);
    }
}

TEST(StyleLookupTest, ADefinitionInTheCurrentDirectoryIsNeverRead) {
    NuScratchFolder scratch;
    const NuString previous = NuFileSystem::GetCurrentFolder();
    // Asserted, because without the change of folder the test would pass without having tried the
    // current directory.
    ASSERT_TRUE(NuFileSystem::SetCurrentFolder(scratch.GetPath()));
    WriteFile(scratch / "nustyle.nurf", Definition(5));
    NuTexturedStyle style;
    try {
        style.Initialize(nullptr);
        // Reached only if Initialize found a definition somewhere and did not throw.
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "No style definition has been found.");
    }
    EXPECT_FALSE(style.HasDefinition());
    NuFileSystem::SetCurrentFolder(previous);
}

TEST(StyleLookupTest, TheFileBesideTheLibraryServesWithoutABuiltInOne) {
    NuScratchFolder scratch;
    NuModule* module = NuGetModuleInstance();
    const NuString previous = module->GetPath();
    // No plugin.dll is written; only the folder part of the path matters to the lookup.
    module->SetPath(scratch / "plugin.dll");
    WriteFile(scratch / "nustyle.nurf", Definition(6));
    NuTexturedStyle style;
    style.Initialize(nullptr);
    EXPECT_EQ(style.GetMainColor(0).red, 6);
    module->SetPath(previous);
}

TEST(StyleLookupTest, TheStylesFolderPrefersTheUsersFolder) {
    NuScratchFolder scratch;
    NuTexturedStyle style;
    const NuString common =
        NuFile::CombinePath(NuFile::GetSystemPath(kNuPathData), NuString("NuTexturedStyles"));
    const NuString user =
        NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), NuString("NuTexturedStyles"));
    // This check needs the user's folder to be absent, so it has to come before CreatePath makes
    // it.
    EXPECT_EQ(NuToStdString(style.GetStylesFolder()), NuToStdString(common));
    NuFile::CreatePath(user);
    EXPECT_EQ(NuToStdString(style.GetStylesFolder()), NuToStdString(user));
    // A folder set by hand wins over both others, even though the test never creates it.
    style.SetFolder(scratch / "own");
    EXPECT_EQ(NuToStdString(style.GetStylesFolder()), NuToStdString(scratch / "own"));
}

}  // namespace
