/*
 * Tests the module object itself: the FreeType library it holds, its table of named functions, the
 * resources it loads and the window system it may own. The helpers build argument blocks, write
 * resource packages to disk and trace when styles and window systems are deleted. Many tests put a
 * local module into the process-wide instance pointer, because resource loading looks there for
 * its target, and clear the pointer again before the module leaves its scope. The later tests
 * follow ownership: what a module created goes with it, and what was handed to it stays.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/module.h"
#include "core/resource_package_layout.h"
#include "io/file_stream.h"
#include "io/resource_container.h"
#include "plugin/module.h"
#include "tests/plugin/module_fixture.h"
#include "ui/text/system_font.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

std::string Std(const NuString& text) { return NuToStdString(text); }

// Gives every entry the same neutral content and puts the one value into entry 1, the place
// ReturnSeven reads it from.
NuFunctionArguments PlainArguments(int64_t value) {
    NuFunctionArguments arguments{};
    for (NuFunctionArgument& entry : arguments.entries)
        entry = NuFunctionArgument{1, 0};
    arguments.entries[1].value = value;
    return arguments;
}

// Passes the address and copies nothing, so the text has to live until the call is over; the
// string literals used here do.
int64_t TextArgument(const char* text) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(text)); }

// Records what the named calls reach.
class RecordingModule : public NuModule {
public:
    void RegisterAllPlugins(const NuString& text) override {
        // The base class is not called, so the tests see only that the call arrived and with which
        // text.
        ++registerCalls;
        registerText = text;
    }
    int registerCalls = 0;
    NuString registerText;
};

// Adding the argument lets one result prove two things: that this function was chosen and that the
// arguments reached it.
int64_t ReturnSeven(NuModule*, NuFunctionArguments* arguments) { return 7 + arguments->entries[1].value; }
int64_t ReturnEight(NuModule*, NuFunctionArguments*) { return 8; }

std::vector<NuString> gMessages;
// The handler is a plain function without a place for state, so the messages are collected in a
// global that the test empties first.
void RecordMessage(const NuString& text) { gMessages.push_back(text); }

// The program's own file with another extension: where a module made for
// the main program looks for its resource file.
NuString ResourceFileBesideProgram() {
    // The name is built from the program's own path, so this works wherever the test program lies.
    return NuFile::ChangeExtension(NuGetLibraryFileName(NuGetMainProgramHandle()), NuString("nurf"));
}

// Writes a package with one record "note" of the given bytes.
void WritePackage(const NuString& path, const std::string& bytes) {
    NuResourceContainer container("solution");
    // AllocateBinaryData returns the block that the package's records point into, and the bytes
    // are copied straight there.
    std::memcpy(container.AllocateBinaryData(static_cast<int32_t>(bytes.size())), bytes.data(), bytes.size());
    NuXMLItem* record = container.AddSubItem(NuString("resources"))->AddSubItem(NuString("resource"));
    record->SetAttribute(NuString("id"), NuString("note"));
    // The only record starts at the beginning of the binary block and spans all of it, so offset 0
    // and the size of the bytes describe it fully.
    record->SetAttribute(NuString("offset"), NuString("0"));
    record->SetAttributeInteger(NuString("size"), static_cast<int32_t>(bytes.size()));
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    container.SaveToStream(file);
    // Closed before returning, so that the package is complete on disk when a module opens it.
    file.Close();
}

void WriteBytes(const NuString& path, const std::string& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
}

// Removes the file when the test ends, whatever happens.
struct RemoveAtEnd {
    NuString path;
    // An exception that leaves a destructor would end the test program, so a failed deletion is
    // swallowed. The file is looked for first, since a test may stop before it has written one.
    ~RemoveAtEnd() {
        try {
            if (NuFile::Exists(path))
                NuFile::Delete(path);
        } catch (const NuException&) {
        }
    }
};

class ModuleTest : public NuModuleFixture {};

// A style and a window system that tell when they are prepared and deleted;
// the window system can refuse to start.
class TracedStyle : public NuStyle {
public:
    // The counter belongs to the test and is reached by pointer, because it is read after the
    // style has been deleted.
    explicit TracedStyle(int* deleted) : deleted_(deleted) {}
    ~TracedStyle() override { ++*deleted_; }

private:
    int* deleted_;
};

class TracedWindowSystem : public NuWindowSystemHeadless {
public:
    TracedWindowSystem(int* deleted, bool fails) : deleted_(deleted), fails_(fails) {}
    ~TracedWindowSystem() override { ++*deleted_; }
    void Initialize(NuWindows* owner) override {
        // Throws before the base class runs, so a refusing window system never gets as far as a
        // normal start.
        if (fails_)
            throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
        NuWindowSystemHeadless::Initialize(owner);
    }

private:
    int* deleted_;
    bool fails_;
};

}  // namespace

TEST_F(ModuleTest, ConstructionStartsFreeTypeAndDestructionReleasesIt) {
    auto* module = new NuModule();
    EXPECT_TRUE(NuAreSubsystemsInitialised());
    EXPECT_NE(NuGetFreeTypeLibrary(), nullptr);
    // The plain module's default; the plug-in module uses "DocEffects" instead.
    EXPECT_EQ(Std(module->GetDocumentationFolder()), "Doc");
    EXPECT_EQ(module->GetFunctionCount(), 0);
    EXPECT_TRUE(module->GetPath().IsEmpty());
    EXPECT_TRUE(module->GetName().IsEmpty());
    EXPECT_EQ(module->GetResources().GetSubItemCount(), 0);
    EXPECT_EQ(module->Query(), 0);
    delete module;
    EXPECT_FALSE(NuAreSubsystemsInitialised());
    // The pointer must be null again and not left pointing at a released library.
    EXPECT_EQ(NuGetFreeTypeLibrary(), nullptr);
}

TEST_F(ModuleTest, NestedModulesKeepFreeTypeUntilTheLastEnds) {
    auto* outer = new NuModule();
    FT_LibraryRec_* library = NuGetFreeTypeLibrary();
    ASSERT_NE(library, nullptr);
    // Built and deleted at once while the outer module lives. The FreeType library is counted, so
    // this pair has to leave it alone.
    delete new NuModule();
    EXPECT_TRUE(NuAreSubsystemsInitialised());
    EXPECT_EQ(NuGetFreeTypeLibrary(), library) << "the inner module neither replaced nor released it";
    delete outer;
    EXPECT_FALSE(NuAreSubsystemsInitialised());
    EXPECT_EQ(NuGetFreeTypeLibrary(), nullptr);
}

TEST_F(ModuleTest, NamedCallsReachTheTableAndTheRegistrationSlot) {
    RecordingModule module;
    module.RegisterFunction("First", &ReturnSeven);
    module.RegisterFunction("Second", &ReturnEight);
    // A name may be registered twice. The later entry takes up room in the table but is not
    // reached, as a call finds the first one.
    module.RegisterFunction("First", &ReturnEight);

    NuFunctionArguments arguments = PlainArguments(5);
    // ReturnSeven gives 7 + 5 = 12; had the second "First" been taken, the result would be 8.
    EXPECT_EQ(module.CallFunction("First", &arguments), 12) << "the first entry of a name wins";
    EXPECT_EQ(module.CallFunction("Second", &arguments), 8);
    EXPECT_EQ(module.CallFunction("first", &arguments), -1) << "names compare byte for byte";
    EXPECT_EQ(module.CallFunction("Third", &arguments), -1);
    // A null name is answered like an unknown one, with -1.
    EXPECT_EQ(module.CallFunction(nullptr, &arguments), -1);

    NuFunctionArguments text = PlainArguments(TextArgument("plug-ins"));
    // This name is not in the table: it leads to the virtual RegisterAllPlugins, with the text
    // taken from the argument block.
    EXPECT_EQ(module.CallFunction("NuRegisterAllPlugins", &text), 0);
    EXPECT_EQ(module.registerCalls, 1);
    EXPECT_EQ(Std(module.registerText), "plug-ins");
    NuFunctionArguments none = PlainArguments(0);
    EXPECT_EQ(module.CallFunction("NuRegisterAllPlugins", &none), 0);
    EXPECT_EQ(module.registerCalls, 2);
    EXPECT_TRUE(module.registerText.IsEmpty()) << "a null text counts as empty";
}

TEST_F(ModuleTest, TheFunctionTableHoldsSixtyFourEntries) {
    NuModule module;
    for (int i = 0; i < NuModule::kFunctionCapacity; ++i)
        module.RegisterFunction("Entry", &ReturnEight);
    // One entry beyond the capacity. The exception leaves the table as it was, which the unchanged
    // count and the failed call below confirm.
    EXPECT_THROW(module.RegisterFunction("Overflow", &ReturnSeven), NuException);
    EXPECT_EQ(module.GetFunctionCount(), NuModule::kFunctionCapacity);
    NuFunctionArguments arguments = PlainArguments(0);
    EXPECT_EQ(module.CallFunction("Overflow", &arguments), -1);
}

TEST_F(ModuleTest, InitializeTakesPathNameAndTheBuiltInPackage) {
    NuModule module;
    // NuLoadGlobalResources takes no module as argument but fills the one set here, so this has to
    // come before Initialize.
    NuSetModuleInstance(&module);
    module.SetInstance(NuGetMainProgramHandle());
    module.Initialize();
    // The module is a local. Were the pointer left set, the fixture's reset would afterwards work
    // on an object that no longer exists.
    NuSetModuleInstance(nullptr);

    const NuString program = NuGetLibraryFileName(NuGetMainProgramHandle());
    ASSERT_FALSE(program.IsEmpty());
    EXPECT_EQ(Std(module.GetPath()), Std(program));
    EXPECT_TRUE(NuFileSystem::IsAbsolutePath(module.GetPath()));
    // Paths are kept with forward slashes, on Windows as well.
    EXPECT_EQ(Std(module.GetPath()).find('\\'), std::string::npos);
    EXPECT_EQ(Std(module.GetName()), "plugin_tests");
    EXPECT_EQ(module.GetResources().GetResourceCount(), kNuBuiltInResourceCount);
    EXPECT_EQ(module.GetResources().GetResource(NuString("EQPEAK")).GetData().GetLength(), 1682);
}

TEST_F(ModuleTest, AGivenNameIsKept) {
    NuModule module;
    module.SetName(NuString("Chosen"));
    module.Initialize();
    // Initialize derives a name from the file only where none was set.
    EXPECT_EQ(Std(module.GetName()), "Chosen");
}

TEST_F(ModuleTest, AShortBuiltInPackageLeavesTheStoreEmptyAndInitialisationGoesOn) {
    static const uint8_t kShort[8] = {0, 0, 0, 0, 4, 0, 0, 0};
    NuRegisterResourcePackage(kShort, sizeof(kShort));
    // With no file beside the program either, nothing else could have filled the store, so the
    // result depends on the short package alone.
    ASSERT_FALSE(NuFile::Exists(ResourceFileBesideProgram()));
    NuModule module;
    NuSetModuleInstance(&module);
    // Called once directly, so that a thrown error would show here and could not be hidden by
    // handling inside Initialize.
    EXPECT_NO_THROW(NuLoadGlobalResources());
    EXPECT_EQ(module.GetResources().GetSubItemCount(), 0);
    module.Initialize();
    NuSetModuleInstance(nullptr);
    EXPECT_EQ(Std(module.GetName()), "plugin_tests");
    EXPECT_EQ(module.GetResources().GetResourceCount(), 0);
    // Looking up a record that is not there throws instead of returning an empty one, even in an
    // empty store.
    EXPECT_THROW(module.GetResources().GetResource(NuString("logo")), NuException);
}

TEST_F(ModuleTest, WithoutBuiltInResourcesTheFileBesideTheLibraryIsRead) {
    // A null package removes the built-in one, which is what makes Initialize turn to the file.
    // The fixture registers the built-in package again afterwards.
    NuRegisterResourcePackage(nullptr, 0);
    // Made before the file is written, so that a file left half written by a failure is removed
    // too.
    RemoveAtEnd file{ResourceFileBesideProgram()};
    WritePackage(file.path, "resource bytes");
    NuModule module;
    NuSetModuleInstance(&module);
    module.Initialize();
    NuSetModuleInstance(nullptr);
    ASSERT_EQ(module.GetResources().GetResourceCount(), 1);
    // The record was written as "note" and is found as "NOTE", so the lookup ignores case. The
    // length is that of the text "resource bytes", 8 + 1 + 5 = 14.
    EXPECT_EQ(module.GetResources().GetResource(NuString("NOTE")).GetData().GetLength(), 14);
}

TEST_F(ModuleTest, ADamagedResourceFileIsRefusedAndInitialisationGoesOn) {
    NuRegisterResourcePackage(nullptr, 0);
    RemoveAtEnd file{ResourceFileBesideProgram()};
    // A header whose index claims far more bytes than the file has.
    WriteBytes(file.path, std::string("\0\0\0\0\xff\xff\xff\x7f\x10\0\0\0junk", 16));
    NuModule module;
    NuSetModuleInstance(&module);
    // A module without resources is still usable, so a bad file must cost only the resources; the
    // name is set as usual.
    EXPECT_NO_THROW(module.Initialize());
    NuSetModuleInstance(nullptr);
    EXPECT_EQ(Std(module.GetName()), "plugin_tests");
    EXPECT_EQ(module.GetResources().GetResourceCount(), 0);
}

TEST_F(ModuleTest, TheBuiltInPackageWinsOverTheFileBesideTheLibrary) {
    RemoveAtEnd file{ResourceFileBesideProgram()};
    WritePackage(file.path, "other");
    NuModule module;
    NuSetModuleInstance(&module);
    module.Initialize();
    NuSetModuleInstance(nullptr);
    EXPECT_EQ(module.GetResources().GetResourceCount(), kNuBuiltInResourceCount);
    // The record exists in the file, so its absence shows that the two sources are not merged.
    EXPECT_THROW(module.GetResources().GetResource(NuString("note")), NuException);
}

TEST_F(ModuleTest, WindowsModuleRegistersItsNamedFunctionsInOrder) {
    NuWindowsModule module;
    module.Initialize();
    ASSERT_EQ(module.GetFunctionCount(), 3);
    // The order of registration is part of what is tested, so the entries are read by index and
    // not looked up by name.
    EXPECT_STREQ(module.GetFunction(0).name, "NuWindowsConfiguration");
    EXPECT_STREQ(module.GetFunction(1).name, "NuWindowsCreateStyle");
    EXPECT_STREQ(module.GetFunction(2).name, "NuWindowsRegisterStyle");

    NuWindows loaders(nullptr);
    // The window system's address travels as a plain integer in entry 1, like any other value.
    NuFunctionArguments configuration = PlainArguments(static_cast<int64_t>(reinterpret_cast<intptr_t>(&loaders)));
    EXPECT_EQ(module.CallFunction("NuWindowsConfiguration", &configuration), 0);
    EXPECT_EQ(NuGetWindows(), &loaders);
    NuFunctionArguments style = PlainArguments(TextArgument("dark"));
    EXPECT_EQ(module.CallFunction("NuWindowsCreateStyle", &style), 0);
    // A null style name is accepted as well and gives the same result as a real one.
    NuFunctionArguments noStyle = PlainArguments(0);
    EXPECT_EQ(module.CallFunction("NuWindowsCreateStyle", &noStyle), 0);
    NuFunctionArguments flag = PlainArguments(1);
    EXPECT_EQ(module.CallFunction("NuWindowsRegisterStyle", &flag), 0);
    // The global pointer refers to a local here and is cleared before that local goes.
    NuSetWindows(nullptr);
}

TEST_F(ModuleTest, AModuleDeletesOnlyTheWindowSystemItCreated) {
    {
        NuWindowsModule module;
        NuWindows* windows = module.CreateWindows();
        ASSERT_NE(windows, nullptr);
        EXPECT_EQ(windows->GetModule(), &module);
        EXPECT_EQ(module.CreateWindows(), windows) << "created once";
        EXPECT_TRUE(module.IsWindowsCreator());
    }
    // The block has ended, so the module's destructor has run; it must delete the window system
    // and clear the global pointer too.
    EXPECT_EQ(NuGetWindows(), nullptr);

    auto* handedOver = new NuWindows(nullptr);
    {
        NuWindowsModule module;
        NuSetWindows(handedOver);
        // A window system that is already set is returned as it is, and the module does not become
        // its creator.
        EXPECT_EQ(module.CreateWindows(), handedOver);
        EXPECT_FALSE(module.IsWindowsCreator());
    }
    EXPECT_EQ(NuGetWindows(), handedOver);
    // Still owned by the test, since the module only used it. The pointer is cleared first so that
    // it never refers to a deleted object.
    NuSetWindows(nullptr);
    delete handedOver;
}

TEST_F(ModuleTest, CreateWindowsKeepsTheFirstStyleAndWindowSystem) {
    int stylesDeleted = 0;
    int systemsDeleted = 0;
    {
        // The inner block ends the module's life before the final counts are read.
        NuWindowsModule module;
        auto* style = new TracedStyle(&stylesDeleted);
        auto* system = new TracedWindowSystem(&systemsDeleted, false);
        module.CreateWindows(style, system);
        NuWindows* windows = NuGetWindows();
        ASSERT_NE(windows, nullptr);
        EXPECT_TRUE(module.IsWindowsCreator());
        EXPECT_EQ(windows->GetModule(), &module);
        EXPECT_EQ(windows->GetDefaultStyle(), style);
        // Handing over a style also ties it to the window system that now holds it.
        EXPECT_EQ(style->GetWindows(), windows) << "the style is prepared for its holder";
        EXPECT_EQ(windows->GetWindowSystem(), system);
        EXPECT_EQ(system->GetOwner(), windows);

        // A second call creates nothing; what it hands over is not needed.
        module.CreateWindows(new TracedStyle(&stylesDeleted), new TracedWindowSystem(&systemsDeleted, false));
        EXPECT_EQ(NuGetWindows(), windows);
        EXPECT_EQ(windows->GetDefaultStyle(), style);
        EXPECT_EQ(windows->GetWindowSystem(), system);
        // CreateWindows owns what it is given even when it has no use for it: the second pair is
        // deleted at once, while the first pair is untouched.
        EXPECT_EQ(stylesDeleted, 1);
        EXPECT_EQ(systemsDeleted, 1);
        // Null arguments do not clear what is already set.
        module.CreateWindows(nullptr, nullptr);
        EXPECT_EQ(windows->GetDefaultStyle(), style);
    }
    EXPECT_EQ(NuGetWindows(), nullptr);
    // One style was surplus in the second call and one went with the module, which makes two; the
    // same holds for the window systems.
    EXPECT_EQ(stylesDeleted, 2);
    EXPECT_EQ(systemsDeleted, 2);
}

TEST_F(ModuleTest, AFailedCreateWindowsStoresNothing) {
    int stylesDeleted = 0;
    int systemsDeleted = 0;
    NuWindowsModule module;
    // The style and the window system belong to the call from the start, so a failure has to
    // delete each of them exactly once and the caller frees nothing.
    EXPECT_THROW(module.CreateWindows(new TracedStyle(&stylesDeleted), new TracedWindowSystem(&systemsDeleted, true)),
                 NuException);
    // Nothing half built may stay in the global pointer, otherwise the next call would find it and
    // create nothing.
    EXPECT_EQ(NuGetWindows(), nullptr);
    EXPECT_FALSE(module.IsWindowsCreator());
    EXPECT_EQ(stylesDeleted, 1);
    EXPECT_EQ(systemsDeleted, 1);

    // The next call succeeds.
    module.CreateWindows(nullptr, new TracedWindowSystem(&systemsDeleted, false));
    ASSERT_NE(NuGetWindows(), nullptr);
    EXPECT_TRUE(module.IsWindowsCreator());
    // No style was passed this time, and the one from the failed call has not been kept.
    EXPECT_EQ(NuGetWindows()->GetDefaultStyle(), nullptr);
}

TEST_F(ModuleTest, DestroyingTheModuleEmptiesTheSystemFontList) {
    auto* module = new NuWindowsModule();
    // Marks the list as already filled, so that the test works with its own single entry and not
    // with the fonts installed on the machine.
    NuSystemFont::SetScanned(true);
    auto* font = new NuFontDescriptor();
    font->SetFaceName(NuString("Sans"));
    NuSystemFont::GetList().Add(font);
    delete module;
    EXPECT_EQ(NuSystemFont::GetList().GetCount(), 0);
    // A capacity of 0 shows that the list's storage has been released as well, not only its
    // entries.
    EXPECT_EQ(NuSystemFont::GetList().GetCapacity(), 0);
    EXPECT_FALSE(NuSystemFont::IsScanned());
}

TEST_F(ModuleTest, PluginModuleSetsItsDefaultsAndListsTheEditionsDocumentation) {
    struct Case {
        bool multiParameters;
        std::vector<std::string> documentation;
    };
    const Case cases[] = {
        {true, {"C:/GENDOC_EQ.txt", "C:/GENDOC_MULTIPARAM.txt", "C:/GENDOC_MIDI.txt"}},
        {false, {"C:/GENDOC_EQ.txt", "C:/GENDOC_MIDI.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiParameters);
        // The list and the flag belong to the process and outlive a module, so each case starts by
        // putting both back. The edition has to be set before the module is made, as it decides
        // what the module lists.
        NuGetDeveloperDocumentation().RemoveAll();
        NuSetControlDefaultFlag(0);
        NuTestEdition().multiParameters = c.multiParameters;
        // Made twice: a later module lists nothing twice.
        for (int round = 0; round < 2; ++round) {
            NuModule* module = NuAddModuleUser();
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(Std(module->GetDocumentationFolder()), "DocEffects");
            // It was 0 before the first round, so the 1 comes from the module.
            EXPECT_EQ(NuGetControlDefaultFlag(), 1);
            EXPECT_EQ(module->GetFunctionCount(), 3);
            NuRemoveModuleUser();
            // The only user has left, so the next round really makes a new module and does not
            // find the old one.
            ASSERT_EQ(NuGetModuleInstance(), nullptr);
        }
        std::vector<std::string> listed;
        for (const NuString& entry : NuGetDeveloperDocumentation())
            listed.push_back(Std(entry));
        // The order counts too: the multi-parameter entry, where the edition has it, stands
        // between the other two.
        EXPECT_EQ(listed, c.documentation);
    }
    // Leaves no entries behind for later tests, since the fixture does not empty this list.
    NuGetDeveloperDocumentation().RemoveAll();
}

TEST_F(ModuleTest, SystemMessagesGoThroughTheSeam) {
    gMessages.clear();
    // Takes the place of the system's own message, so the text can be compared; the fixture
    // removes the handler after the test.
    NuSetSystemMessageHandler(&RecordMessage);
    NuShowSystemMessage(NuString("Could not load required resources."));
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(Std(gMessages[0]), "Could not load required resources.");
}
