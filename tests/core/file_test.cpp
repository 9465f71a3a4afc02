/*
 * Tests path texts, disk changes, listings and tree walks of NuFile with its helpers NuFileSystem
 * and NuFileFinder. The path tests mostly run tables of inputs and expected texts. The disk tests
 * derive from FileTest and work below its scratch folder, which also serves as the redirected root
 * of the system paths. Touch creates their files, and ExpectSystemError checks the message of an
 * operation that has to fail. ListingTest adds a fixed tree, and the counts in its tests depend on
 * exactly that tree.
 */
#include "core/file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_finder.h"
#include "core/file_system.h"
#include "core/quick_sort.h"
#include "core/sorted_name_table.h"
#include "tests/core/file_link.h"
#include "tests/core/scratch_folder.h"
#include "tests/core/test_environment.h"

namespace {

NuString U(const char* utf8) {
    // Test texts are ASCII or given as UTF-16 below.
    return NuString::FromNarrow(utf8);
}

// Standard strings let the test framework compare whole lists and print them readably on failure.
std::vector<std::string> Texts(const NuStringList& list) {
    std::vector<std::string> result;
    for (const NuString& item : list)
        result.push_back(NuToStdString(item));
    return result;
}

// A file with a little content, written without the stream layer.
void Touch(const NuString& path) {
    std::FILE* file = NuFileSystem::OpenFile(path, "w+b");
    // A fatal assertion leaves just this function, so the calling test goes on after the failure
    // is recorded.
    ASSERT_NE(file, nullptr) << NuToStdString(path);
    std::fputs("x", file);
    std::fclose(file);
}

// Expects a file-system failure: the message, a blank, then the system's text.
template <typename Body>
void ExpectSystemError(Body body, const std::string& message) {
    // For the message "Could not delete file "x"." the text has to start with exactly that and a
    // blank, and something has to follow. The system's part differs by platform and language, so
    // its wording is not compared.
    try {
        body();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const NuException& e) {
        const std::string text = NuToStdString(e.GetMessageText());
        EXPECT_EQ(text.substr(0, message.size() + 1), message + " ") << text;
        // The added 1 is the blank; a text of just that length would lack the description.
        EXPECT_GT(text.size(), message.size() + 1) << "no system description";
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

class FileTest : public ::testing::Test {
protected:
    // As a member it exists before SetUp of a derived fixture runs and until after TearDown.
    NuScratchFolder scratch;
};

}  // namespace

// ---------------------------------------------------------------------------
// Path texts

TEST(NuFilePaths, NameExtensionAndDirectory) {
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        const char* withoutExtension;
        const char* directory;
    };
    // The extension starts after the last dot of the name: "b.tar.gz" splits into "b.tar" and
    // "gz". A dot in a folder does not count, as "C:/a.b/c" shows, but a leading one does, so
    // ".cfg" has the extension "cfg" and an empty name.
    const Case cases[] = {
        {"C:/a/b.tar.gz", "b.tar.gz", "gz", "b.tar", "C:/a"},
        {"C:/a.b/c", "c", "", "c", "C:/a.b"},
        {"C:/a/.cfg", ".cfg", "cfg", "", "C:/a"},
        {"C:/x/y.txt", "y.txt", "txt", "y", "C:/x"},
        // A backslash wins over a later slash.
        {"a\\b/c", "b/c", "", "b/c", "a"},
        {"plain", "plain", "", "plain", ""},
        {"/usr/x.", "x.", "", "x", "/usr"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NuFile::GetFileName(U(c.path)), U(c.name));
        EXPECT_EQ(NuFile::GetExtension(U(c.path)), U(c.extension));
        EXPECT_EQ(NuFile::GetNameWithoutExtension(U(c.path)), U(c.withoutExtension));
        EXPECT_EQ(NuFile::ExtractDirectory(U(c.path)), U(c.directory));
    }
}

TEST(NuFilePaths, CombinePath) {
    // The columns are folder, name and result. Each leading ".." of the name takes one component
    // off the folder: "C:/a/b" with "../c" gives "C:/a/c". A ".." at the end of the folder cannot
    // be taken off and the new one is appended, so "../" with "../c" gives "../../c". Doubled
    // slashes at the joint become one.
    const char* const cases[][3] = {
        {"C:/a/b", "c.txt", "C:/a/b/c.txt"},
        {"C:/a/b/", "/c", "C:/a/b/c"},
        {"C:/a/b", "../c", "C:/a/c"},
        {"C:/a", "../../c", "c"},  // the folder runs out
        {"../", "../c", "../../c"},
        {"..", "..", "../.."},
        {"a/../", "../x", "a/../../x"},
        {"C:/a/b", "..", "C:/a/"},
        {"/usr/share", "fonts", "/usr/share/fonts"},
        {"/", "home", "/home"},
        {"", "name", "name"},
        {"", "/name", "/name"},
        {"C:/a", "", "C:/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " + " + c[1]);
        EXPECT_EQ(NuFile::CombinePath(U(c[0]), U(c[1])), U(c[2]));
    }
}

TEST(NuFilePaths, ChangeExtension) {
    // An existing extension is replaced from the last dot of the name on; without one the new
    // extension is appended. In "C:/a.d/b" the dot belongs to the folder, so the result is
    // "C:/a.d/b.xml".
    const char* const cases[][3] = {
        {"C:/a/b.txt", "xml", "C:/a/b.xml"},
        {"C:/a/b", "xml", "C:/a/b.xml"},
        {"C:/a.d/b", "xml", "C:/a.d/b.xml"},
        {"C:\\a.d\\b.tar.gz", "zip", "C:\\a.d\\b.tar.zip"},
        {"x.", "txt", "x.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NuFile::ChangeExtension(U(c[0]), U(c[1])), U(c[2])) << c[0];
}

TEST(NuFilePaths, AddExtensionAndReplaceFileName) {
    // A dot is inserted without looking at the extension, so ".txt" gives two dots and an empty
    // one leaves "name.".
    const char* const extensions[][3] = {
        {"nustyle", "nurf", "nustyle.nurf"},
        {"name", "", "name."},
        {"name", ".txt", "name..txt"},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(NuFile::AddExtension(U(c[0]), U(c[1])), U(c[2])) << c[0];
    // What follows the last separator is replaced, and the joint becomes a slash even where a
    // backslash stood: "C:\Data\x" turns into "C:\Data/y".
    const char* const replaced[][3] = {
        {"C:/Data/Product", "Documentations", "C:/Data/Documentations"},
        {"plain", "Documentations", "Documentations"},
        {"C:/Data/", "Documentations", "C:/Data/Documentations"},
        {"C:\\Data\\x", "y", "C:\\Data/y"},
        {"/a/b?c", "d", "/a/d"},
    };
    for (const auto& c : replaced)
        EXPECT_EQ(NuFile::ReplaceFileName(U(c[0]), U(c[1])), U(c[2])) << c[0];
}

TEST(NuFilePaths, MakeRelativePath) {
    // The columns are path, base folder and result. "C:/Music/Drums/Kick.wav" and "C:/Music/Bass"
    // share two components; the one left in the base gives one "../", followed by
    // "Drums/Kick.wav". Components compare without regard to case, and equal paths give an empty
    // text.
    const char* const cases[][3] = {
        {"C:/Music", "c:/music", ""},
        {"C:/Music/Drums/Kick.wav", "C:/Music/Bass", "../Drums/Kick.wav"},
        {"Music/Drums/Kick.wav", "Music/Bass", "../Drums/Kick.wav"},
        {"C:/a/b/c.txt", "C:/a", "b/c.txt"},
        {"D:/x/y", "C:/x", "D:/x/y"},  // no common first component
        {"/home/u/a", "/home/u/b/c", "../../a"},
        {"C:/a", "C:/a/b/c", "../.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " from " + c[1]);
        EXPECT_EQ(NuFile::MakeRelativePath(U(c[0]), U(c[1])), U(c[2]));
    }
}

TEST(NuFilePaths, RemoveExtension) {
    // The folder part is kept, and a dot inside it is not taken for an extension. A trailing dot
    // stays too: "name." is unchanged, whereas GetNameWithoutExtension turns "x." into "x".
    const char* const cases[][2] = {
        {"Music\\Drums\\Kick.wav", "Music\\Drums\\Kick"},
        {"archive.tar.gz", "archive.tar"},
        {"Sets.old\\Kick", "Sets.old\\Kick"},
        {"Sets.old/Kick", "Sets.old/Kick"},
        {"name.", "name."},
        {"", ""},
        {".hidden", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NuFile::RemoveExtension(U(c[0])), U(c[1])) << c[0];
}

TEST(NuFilePaths, DriveStringsBecomeRootsInPathForm) {
    // Drive roots in sequence, each closed by a null character, with an empty one at the end. The
    // length 8 is two times three characters plus a terminator.
    const char16_t answer[] = u"C:\\\0D:\\\0\0";
    NuArray<NuString> roots;
    NuFile::AppendDriveStrings(answer, 8, 1023, roots);
    ASSERT_EQ(roots.GetCount(), 2);
    EXPECT_EQ(roots[0], U("C:/"));
    EXPECT_EQ(roots[1], U("D:/"));
    // A failed or truncated answer adds nothing.
    NuArray<NuString> none;
    NuFile::AppendDriveStrings(answer, 0, 1023, none);
    // 2000 is more than the capacity of 1023, so it cannot be the number of characters written.
    NuFile::AppendDriveStrings(answer, 2000, 1023, none);
    NuFile::AppendDriveStrings(nullptr, 8, 1023, none);
    EXPECT_EQ(none.GetCount(), 0);

    NuArray<NuString> machine;
    // Asks the real machine, so just what holds everywhere is checked: at least one root and no
    // backslash.
    NuFile::GetDriveList(machine);
    ASSERT_GE(machine.GetCount(), 1);
    for (const NuString& root : machine)
        EXPECT_EQ(root.FindLast(u'\\', root.GetLength() - 1), -1);
}

TEST(NuFilePaths, MakeAbsolutePath) {
    EXPECT_TRUE(NuFileSystem::MakeAbsolutePath(NuString()).IsEmpty());
    // Passing the current folder through the function brings it into the same form as the results
    // it is compared with.
    const NuString current = NuFileSystem::MakeAbsolutePath(NuFileSystem::GetCurrentFolder());
    ASSERT_FALSE(current.IsEmpty());
    EXPECT_EQ(current.FindLast(u'\\', current.GetLength()), -1);
    EXPECT_TRUE(NuFileSystem::IsAbsolutePath(current));
    // A relative path is put behind the current folder, its backslashes become slashes and the
    // trailing one is dropped.
    EXPECT_EQ(NuFileSystem::MakeAbsolutePath(U("sub\\name\\")), NuFile::CombinePath(current, U("sub/name")));
#if defined(_WIN32)
    EXPECT_EQ(NuFileSystem::MakeAbsolutePath(U("C:\\a\\b\\")), U("C:/a/b"));
    // The two leading separators of a network path survive as slashes.
    EXPECT_EQ(NuFileSystem::MakeAbsolutePath(U("\\\\server\\share\\x")), U("//server/share/x"));
#else
    EXPECT_EQ(NuFileSystem::MakeAbsolutePath(U("/")), U("/")) << "the root stays";
    EXPECT_EQ(NuFileSystem::MakeAbsolutePath(U("/a/b/")), U("/a/b"));
    EXPECT_EQ(NuFileSystem::MakeAbsolutePath(U("/a\\b")), U("/a/b"));
#endif
}

TEST(NuStringArray, FindSortedSearchesCaseAndAccentInsensitively) {
    // The items are appended in ascending order when case is ignored.
    NuStringList list;
    for (const char* text : {"aiff", "FLAC", "mp3", "wav"})
        list.Append(U(text));
    // The first two arguments are the first and last index, both inclusive, so 0 and 3 cover the
    // four items.
    EXPECT_EQ(NuStringArray::FindSorted(0, 3, list, U("flac")), 1);
    EXPECT_EQ(NuStringArray::FindSorted(0, 3, list, U("WAV")), 3);
    EXPECT_EQ(NuStringArray::FindSorted(0, 3, list, U("aiff")), 0);
    // A superscript three is a different character, not an accented 3, so it does not match. The
    // accented "a" in the next line does.
    EXPECT_EQ(NuStringArray::FindSorted(0, 3, list, NuString(u"MP\u00B3")), -1);
    EXPECT_EQ(NuStringArray::FindSorted(0, 3, list, NuString(u"w\u00E1v")), 3);
    EXPECT_EQ(NuStringArray::FindSorted(0, 3, list, U("ogg")), -1);
    EXPECT_EQ(NuStringArray::FindSorted(2, 3, list, U("aiff")), -1) << "outside the range";
    EXPECT_EQ(NuStringArray::FindSorted(0, -1, list, U("aiff")), -1) << "empty range";
    // Index 4 lies behind the last item. This is an error, unlike the empty range above, which
    // simply finds nothing.
    EXPECT_THROW(NuStringArray::FindSorted(0, 4, list, U("wav")), NuException);
}

// ---------------------------------------------------------------------------
// Disk tests and changes

TEST_F(FileTest, DiskTests) {
    // The empty path stands for the list of drives, so it counts as an existing folder.
    EXPECT_TRUE(NuFile::Exists(NuString()));
    EXPECT_TRUE(NuFile::IsDirectory(NuString()));
    EXPECT_TRUE(NuFile::IsDriveReady(NuString()));
    EXPECT_TRUE(NuFile::IsDirectory(scratch.GetPath()));
    EXPECT_TRUE(NuFile::IsDriveReady(scratch.GetPath()));
    const NuString file = scratch / "f.txt";
    Touch(file);
    EXPECT_TRUE(NuFile::Exists(file));
    EXPECT_FALSE(NuFile::IsDirectory(file));
    // Being ready is a property of folders; an existing file does not have it.
    EXPECT_FALSE(NuFile::IsDriveReady(file));
    EXPECT_FALSE(NuFile::Exists(scratch / "missing"));
    EXPECT_FALSE(NuFile::IsDirectory(scratch / "missing"));
    EXPECT_FALSE(NuFile::IsDriveReady(scratch / "missing"));
#if defined(_WIN32)
    // A bare drive is a folder without asking the system.
    EXPECT_TRUE(NuFile::IsDirectory(U("Q:")));
    EXPECT_TRUE(NuFile::IsDriveReady(U("C:")));
#else
    // Here "Q:" is an ordinary relative name, and nothing of that name exists.
    EXPECT_FALSE(NuFile::IsDirectory(U("Q:")));
#endif
}

TEST_F(FileTest, CreatePathCreatesEveryLevelAndNamesTheOneThatFails) {
    const NuString deep = scratch / "new/a/b";
    NuFile::CreatePath(deep);
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "new"));
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "new/a"));
    EXPECT_TRUE(NuFile::IsDirectory(deep));
    NuFile::CreatePath(deep);  // existing: nothing to do
    NuFile::CreateFolder(deep);

    const NuString blocker = scratch / "new/file";
    Touch(blocker);
    // The file stands where a folder is needed. The message names that level, "new/file", and not
    // the whole requested path, so the user sees what is in the way.
    ExpectSystemError([&] { NuFile::CreatePath(scratch / "new/file/x/y"); },
                      "Could not create path \"" + NuToStdString(blocker) + "\".");
    // CreateFolder makes a single level, so a missing parent is an error here, where CreatePath
    // would create it.
    ExpectSystemError([&] { NuFile::CreateFolder(scratch / "missing/x"); },
                      "Could not create path \"" + NuToStdString(scratch / "missing/x") + "\".");
}

TEST_F(FileTest, DeleteAndRemoveFolder) {
    const NuString file = scratch / "f.txt";
    Touch(file);
    NuFile::Delete(file);
    EXPECT_FALSE(NuFile::Exists(file));
    // Deleting a file that is already gone is an error, not a silent success.
    ExpectSystemError([&] { NuFile::Delete(file); }, "Could not delete file \"" + NuToStdString(file) + "\".");

    const NuString folder = scratch / "folder";
    NuFile::CreateFolder(folder);
    Touch(scratch / "folder/inside");
    // A folder has to be empty before it can be removed.
    ExpectSystemError([&] { NuFile::RemoveFolder(folder); },
                      "Could not remove directory \"" + NuToStdString(folder) + "\".");
    // Delete is for files and refuses a folder.
    ExpectSystemError([&] { NuFile::Delete(folder); }, "Could not delete file \"" + NuToStdString(folder) + "\".");
    NuFile::Delete(scratch / "folder/inside");
    NuFile::RemoveFolder(folder);
    EXPECT_FALSE(NuFile::Exists(folder));
}

TEST_F(FileTest, RenameSkipsOnlyIdenticalPaths) {
    const NuString from = scratch / "a.txt";
    Touch(from);
    // Source and target are the same text, so nothing is done and the file has to survive.
    NuFile::Rename(from, from);
    EXPECT_TRUE(NuFile::Exists(from));

    // Names that differ only in an accent are different names.
    const NuString accented = NuFile::CombinePath(scratch.GetPath(), NuString(u"caf\u00E9.txt"));
    const NuString plain = scratch / "cafe.txt";
    // A comparison that ignores accents would take these two names for identical and skip the
    // rename, leaving the file under its old name.
    NuFile::Rename(from, accented);
    NuFile::Rename(accented, plain);
    EXPECT_TRUE(NuFile::Exists(plain));
    EXPECT_FALSE(NuFile::Exists(accented));

    const NuString other = scratch / "b.txt";
    Touch(other);
    // An existing target is not overwritten.
    ExpectSystemError([&] { NuFile::Rename(plain, other); },
                      "Could not rename file \"" + NuToStdString(plain) + "\" to \"" + NuToStdString(other) + "\".");
    EXPECT_TRUE(NuFile::Exists(plain)) << "a failed rename keeps both";

    NuFile::CreateFolder(scratch / "dir");
    NuFile::Rename(scratch / "dir", scratch / "moved");
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "moved"));
}

TEST_F(FileTest, SystemPathsLieInTheRedirectedRoot) {
    // The expected paths below are built from this folder, which stands in for the real user and
    // data folders.
    const NuString root = scratch.GetPath();
    EXPECT_EQ(NuFile::GetSystemPath(kNuPathUserData), root + U("/userdata/Korvell"));
    EXPECT_EQ(NuFile::GetSystemPath(kNuPathData), root + U("/data/Korvell"));
    EXPECT_EQ(NuFile::GetSystemPath(kNuPathUser), root) << "the folder that holds the user's documents";
    EXPECT_EQ(NuFile::GetSystemPath(kNuPathUserDocuments), root + U("/userdocuments"));
    EXPECT_EQ(NuFile::GetSystemPath(kNuPathDocuments), root + U("/documents"));
    EXPECT_EQ(NuFile::GetSystemPath(kNuPathTemp), root + U("/temp"));
    EXPECT_FALSE(NuFile::Exists(NuFile::GetSystemPath(kNuPathUserData))) << "nothing is created";
    for (const int32_t kind : {kNuPathSystem, kNuPathFonts}) {
        const NuString path = NuFile::GetSystemPath(kind);
        // A result of 0 would mean that the path begins with the redirected root.
        EXPECT_NE(path.FindNoCase(root, 0), 0) << "system folders are the system's";
        EXPECT_TRUE(NuFileSystem::IsAbsolutePath(path));
    }
    // Numbers outside the known kinds throw here, while looking up the name of such a kind below
    // returns an empty text.
    EXPECT_THROW(NuFile::GetSystemPath(16), NuException);
    EXPECT_THROW(NuFile::GetSystemPath(-1), NuException);

    EXPECT_EQ(NuFile::GetSystemPathName(kNuPathUserStartMenuPrograms), U("userstartmenuprograms"));
    EXPECT_EQ(NuFile::GetSystemPathName(kNuPathTemp), U("temp"));
    EXPECT_TRUE(NuFile::GetSystemPathName(16).IsEmpty());
    // The lookup ignores case: "UserData" finds the kind named "userdata".
    EXPECT_EQ(NuFile::FindSystemPathKind(U("UserData")), kNuPathUserData);
    EXPECT_EQ(NuFile::FindSystemPathKind(U("fonts")), kNuPathFonts);
    EXPECT_EQ(NuFile::FindSystemPathKind(U("nothing")), -1);
}

TEST_F(FileTest, SystemPathsOfTheSystemAreReadWithoutThrowing) {
    // Only read here: the real folders are asked for, never written.
    NuFileSystem::SetApplicationDataRoot(NuString());
    const NuString temp = NuFile::GetSystemPath(kNuPathTemp);
    const NuString data = NuFile::GetSystemPath(kNuPathUserData);
    const NuString documents = NuFile::GetSystemPath(kNuPathDocuments);
    const NuString user = NuFile::GetSystemPath(kNuPathUser);
    // Switched back before the checks, so the redirection is in force again whatever they find.
    NuFileSystem::SetApplicationDataRoot(scratch.GetPath());
    EXPECT_TRUE(NuFileSystem::IsAbsolutePath(temp));
    EXPECT_EQ(temp.FindLast(u'\\', temp.GetLength()), -1) << "path form";
    EXPECT_EQ(NuFile::GetFileName(data), U("Korvell"));
    EXPECT_FALSE(documents.IsEmpty());
    EXPECT_FALSE(user.IsEmpty());
#if !defined(_WIN32)
    // Without common documents the user's own are given.
    NuFileSystem::SetApplicationDataRoot(NuString());
    // The first value was read without redirection, so the one it is compared with has to be read
    // the same way.
    EXPECT_EQ(documents, NuFile::GetSystemPath(kNuPathUserDocuments));
    NuFileSystem::SetApplicationDataRoot(scratch.GetPath());
#endif
}

// ---------------------------------------------------------------------------
// Listings

namespace {

class ListingTest : public FileTest {
protected:
    // Builds five files and two folders at the top and two files in "sub", seven files in all.
    // "Sub2.wav" is a folder with an audio extension, which would expose a filter that is applied
    // to folders. "B.WAV" does the same for a comparison that minds case.
    void SetUp() override {
        for (const char* name : {"a.wav", "B.WAV", "c.flac", "d.txt", "noext"})
            Touch(scratch / name);
        NuFile::CreateFolder(scratch / "sub");
        NuFile::CreateFolder(scratch / "Sub2.wav");
        Touch(scratch / "sub/inner.wav");
        Touch(scratch / "sub/inner.txt");
    }

    static NuFileFilter Filter(std::initializer_list<const char*> extensions) {
        NuFileFilter filter;
        for (const char* extension : extensions)
            filter.extensions.Append(U(extension));
        // The extensions are put in order without regard to case: "wav", "flac" becomes "flac",
        // "wav". For an empty filter the last index is -1, an empty range.
        NuQuickSortStringsNoCase(filter.extensions, 0, filter.extensions.GetCount() - 1);
        return filter;
    }

    std::vector<std::string> List(bool folders, bool files, const NuFileFilterList* filters) {
        NuStringList names;
        // The same folder is given as base and as place to search, so the names come out relative
        // to it.
        NuFile::FindFiles(folders, files, scratch.GetPath(), scratch.GetPath(), false, names, filters);
        return Texts(names);
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(ListingTest, FinderSkipsDotEntriesAndReportsFolders) {
    NuFileFinder finder(scratch.GetPath(), true, true);
    NuFileFinder::Entry entry;
    int folders = 0;
    int files = 0;
    // The finder reads a single level, so the two files inside "sub" are not part of the counts.
    while (finder.FindNext(entry)) {
        EXPECT_NE(entry.name, U("."));
        EXPECT_NE(entry.name, U(".."));
        (entry.isFolder ? folders : files)++;
    }
    EXPECT_EQ(folders, 2);
    EXPECT_EQ(files, 5);
    EXPECT_FALSE(finder.FindNext(entry)) << "stays at the end";
}

TEST_F(ListingTest, FiltersSelectFilesButNeverFolders) {
    const NuFileFilter audio = Filter({"wav", "flac"});
    // A filter without extensions accepts every file, even "noext".
    const NuFileFilter everything = Filter({});
    const NuFileFilter text = Filter({"TXT"});
    NuFileFilterList audioOnly;
    // The list takes non-const pointers, hence the cast; the filters remain locals of the test.
    audioOnly.Append(const_cast<NuFileFilter*>(&audio));
    NuFileFilterList all;
    all.Append(const_cast<NuFileFilter*>(&text));
    all.Append(const_cast<NuFileFilter*>(&everything));
    NuFileFilterList textOnly;
    textOnly.Append(const_cast<NuFileFilter*>(&text));
    const NuFileFilterList none;

    // Files and folders are sorted together, without regard to case.
    EXPECT_EQ(List(true, true, &audioOnly), (Names{"a.wav", "B.WAV", "c.flac", "sub", "Sub2.wav"}));
    EXPECT_EQ(List(false, true, &audioOnly), (Names{"a.wav", "B.WAV", "c.flac"}));
    // One accepting filter is enough: "text" takes just d.txt, "everything" takes the rest.
    EXPECT_EQ(List(false, true, &all), (Names{"a.wav", "B.WAV", "c.flac", "d.txt", "noext"}));
    EXPECT_EQ(List(false, true, &textOnly), (Names{"d.txt"}));
    // No list at all means no filtering, in contrast to the empty list in the next check.
    EXPECT_EQ(List(false, true, nullptr), (Names{"a.wav", "B.WAV", "c.flac", "d.txt", "noext"}));
    EXPECT_EQ(List(false, true, &none), Names{}) << "a list without filters accepts nothing";
    EXPECT_EQ(List(true, false, &audioOnly), (Names{"sub", "Sub2.wav"}));
}

TEST_F(ListingTest, NonRecursiveListingsAreSortedWholeAndNameFullPaths) {
    NuStringList names;
    // Entries that are in the list before the call. "!a" sorts before the found paths and "~z"
    // after them, so the result shows that old and new entries are sorted as one list.
    names.Append(U("~z"));
    names.Append(U("!a"));
    // With an empty base there is nothing to cut off, and full paths are listed.
    NuFile::FindFiles(true, false, NuString(), scratch.GetPath(), false, names);
    EXPECT_EQ(Texts(names), (Names{"!a", NuToStdString(scratch / "sub"), NuToStdString(scratch / "Sub2.wav"), "~z"}));
}

TEST_F(ListingTest, RecursiveListingsPutAFolderBeforeItsContents) {
    NuStringList names;
    NuFile::FindFiles(true, true, scratch.GetPath(), scratch.GetPath(), true, names);
    const Names listed = Texts(names);
    // Seven files and two folders.
    ASSERT_EQ(listed.size(), 9u);
    // Gives the position of a name in the listing, or -1 if it is missing.
    auto at = [&](const char* name) {
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i] == name)
                return static_cast<int>(i);
        return -1;
    };
    // Checked first, because a missing "sub" would give -1 and pass the two comparisons below.
    EXPECT_GE(at("sub"), 0);
    EXPECT_LT(at("sub"), at("sub/inner.wav"));
    EXPECT_LT(at("sub"), at("sub/inner.txt"));

    // Files only, full paths: what the font scan asks for.
    NuStringList files;
    NuFile::FindFiles(false, true, NuString(), scratch.GetPath(), true, files);
    EXPECT_EQ(files.GetCount(), 7);
    bool found = false;
    for (const NuString& name : files)
        found = found || name == scratch / "sub/inner.txt";
    EXPECT_TRUE(found);
}

TEST_F(ListingTest, FolderCallbackSkipsFolders) {
    class SkipSub : public NuFileFolderCallback {
    public:
        // Returning false keeps the walk out of the folder. It is noted before the decision, so a
        // refused folder is recorded too.
        bool EnterFolder(const NuString& folder) override {
            entered.push_back(NuToStdString(folder));
            return NuFile::GetFileName(folder) != U("sub");
        }
        Names entered;
    } callback;
    NuStringList names;
    NuFile::FindFiles(false, true, scratch.GetPath(), scratch.GetPath(), true, names, nullptr, &callback);
    EXPECT_EQ(names.GetCount(), 5) << "nothing of sub";
    // The start folder, "sub" and "Sub2.wav": the callback is asked about the root as well.
    EXPECT_EQ(callback.entered.size(), 3u);
}

TEST_F(ListingTest, AFileOrAMissingPathListsItselfOrNothing) {
    const NuFileFilter audio = Filter({"wav"});
    NuFileFilterList filters;
    filters.Append(const_cast<NuFileFilter*>(&audio));
    NuStringList names;
    // A path that names a file is treated as a listing of that one file, still subject to the
    // filters.
    NuFile::FindFiles(false, true, NuString(), scratch / "a.wav", false, names, &filters);
    EXPECT_EQ(Texts(names), (Names{NuToStdString(scratch / "a.wav")}));
    names.RemoveAll();
    // Three ways to get nothing: the filter rejects the file, files are not wanted, or the path
    // does not exist. None of them throws.
    NuFile::FindFiles(false, true, scratch.GetPath(), scratch / "d.txt", false, names, &filters);
    NuFile::FindFiles(false, false, scratch.GetPath(), scratch / "a.wav", false, names);
    NuFile::FindFiles(true, true, scratch.GetPath(), scratch / "missing", false, names);
    EXPECT_EQ(names.GetCount(), 0);
}

TEST_F(ListingTest, AFolderThatCannotBeListedThrows) {
    const NuString missing = scratch / "missing";
    // The constructor already opens the folder, so the failure comes before the first FindNext.
    ExpectSystemError([&] { NuFileFinder finder(missing, true, true); },
                      "Could not access path \"" + NuToStdString(missing) + "\" to get file list.");
    // The path leads through a file and does not exist. The walk passes it to the callback like a
    // file, so the error comes from deleting and not from listing.
    ExpectSystemError([&] { NuFile::ForEachFile(scratch / "a.wav/x", &NuFile::DeleteEntry, nullptr, false); },
                      "Could not delete file \"" + NuToStdString(scratch / "a.wav/x") + "\".");
}

TEST_F(ListingTest, TheEmptyFolderListsTheDrives) {
    NuFileFinder finder(NuString(), true, true);
    NuFileFinder::Entry entry;
    int count = 0;
    while (finder.FindNext(entry)) {
        ++count;
        EXPECT_TRUE(entry.isFolder);
#if defined(_WIN32)
        // A drive is listed as letter and colon, without a separator.
        ASSERT_EQ(entry.name.GetLength(), 2);
        EXPECT_EQ(entry.name.GetChar(1), u':');
#else
        EXPECT_EQ(entry.name, U("/"));
#endif
    }
    EXPECT_GE(count, 1);
    // Drives are reported as folders, so nothing is left when folders are not wanted.
    NuFileFinder withoutFolders(NuString(), false, true);
    EXPECT_FALSE(withoutFolders.FindNext(entry));
}

// ---------------------------------------------------------------------------
// Walks and deleting trees

TEST_F(ListingTest, ForEachFileReportsEveryFolderAfterItsContents) {
    struct Visit {
        std::string path;
        int32_t isFolder;
    };
    std::vector<Visit> visits;
    // Captures nothing and reaches the result through the data pointer, which the walk hands on to
    // each call.
    auto record = [](const NuString& path, void* data, int32_t isFolder) {
        static_cast<std::vector<Visit>*>(data)->push_back({NuToStdString(path), isFolder});
    };
    NuFile::ForEachFile(scratch.GetPath(), record, &visits, false);
    // Seven files, two folders and the root itself.
    ASSERT_EQ(visits.size(), 10u);
    EXPECT_EQ(visits.back().path, NuToStdString(scratch.GetPath()));
    EXPECT_EQ(visits.back().isFolder, 1);
    int sub = -1;
    int inner = -1;
    for (int i = 0; i < static_cast<int>(visits.size()); ++i) {
        if (visits[i].path == NuToStdString(scratch / "sub")) {
            sub = i;
            EXPECT_EQ(visits[i].isFolder, 1);
        }
        if (visits[i].path == NuToStdString(scratch / "sub/inner.wav")) {
            inner = i;
            EXPECT_EQ(visits[i].isFolder, 0);
        }
    }
    // Contents come before their folder. DeleteEntry depends on this, since a folder can be
    // removed only once it is empty.
    EXPECT_LT(inner, sub);

    visits.clear();
    NuFile::ForEachFile(scratch / "sub", record, &visits, true);
    EXPECT_EQ(visits.size(), 2u) << "the root itself is skipped";
    visits.clear();
    // The request to skip the root concerns folders; a file given as root is still reported.
    NuFile::ForEachFile(scratch / "a.wav", record, &visits, true);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].isFolder, 0);
}

TEST_F(ListingTest, DeletingATree) {
    NuFile::CreatePath(scratch / "tree/a/b");
    Touch(scratch / "tree/a/b/f1");
    Touch(scratch / "tree/a/f2");
    // The walk goes from the inside out, so "b" is already empty when it is to be removed, then
    // "a".
    NuFile::ForEachFile(scratch / "tree", &NuFile::DeleteEntry, nullptr, true);
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "tree")) << "skip root keeps the folder";
    EXPECT_FALSE(NuFile::Exists(scratch / "tree/a"));
    NuFile::ForEachFile(scratch / "tree", &NuFile::DeleteEntry, nullptr, false);
    EXPECT_FALSE(NuFile::Exists(scratch / "tree"));
    // The empty path would stand for every drive.
    EXPECT_THROW(NuFile::ForEachFile(NuString(), &NuFile::DeleteEntry, nullptr, false), NuException);
    // The refused call must not have deleted anything before it threw.
    EXPECT_TRUE(NuFile::Exists(scratch / "a.wav"));
}

TEST_F(FileTest, DeletingATreeRemovesLinksWithoutFollowingThem) {
    NuFile::CreatePath(scratch / "outside/deep");
    Touch(scratch / "outside/keep.txt");
    Touch(scratch / "outside/deep/keep2.txt");
    NuFile::CreatePath(scratch / "tree/sub");
    Touch(scratch / "tree/sub/gone.txt");
    // Creating links may need a right that the test does not have; then the test is skipped, not
    // failed.
    if (!NuTestCreateFolderLink(scratch / "outside", scratch / "tree/sub/link"))
        GTEST_SKIP() << "this system does not let the test create a symbolic link to a folder";

    NuFileSystem::Attributes attributes;
    ASSERT_TRUE(NuFileSystem::GetAttributes(scratch / "tree/sub/link", attributes));
    // The entry is both a link and, seen through the link, a folder. A walk that asks only
    // IsDirectory would descend into "outside" and delete what is there.
    EXPECT_TRUE(attributes.link);
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "tree/sub/link"));

    // Listed as a folder, not walked into.
    NuStringList names;
    NuFile::FindFiles(true, true, scratch / "tree", scratch / "tree", true, names);
    // A recursive listing is not sorted as a whole, so it is sorted here to compare it with a
    // fixed list.
    NuQuickSortStringsNoCase(names, 0, names.GetCount() - 1);
    EXPECT_EQ(Texts(names), (Names{"sub", "sub/gone.txt", "sub/link"}));

    // "sub" can be removed only after the link in it is gone, so the link itself has to be deleted
    // while its target stays.
    NuFile::ForEachFile(scratch / "tree", &NuFile::DeleteEntry, nullptr, false);
    EXPECT_FALSE(NuFile::Exists(scratch / "tree"));
    EXPECT_TRUE(NuFile::Exists(scratch / "outside/keep.txt"));
    EXPECT_TRUE(NuFile::Exists(scratch / "outside/deep/keep2.txt"));

    // A link as the root of the walk is removed itself.
    ASSERT_TRUE(NuTestCreateFolderLink(scratch / "outside", scratch / "rootlink"));
    // The root is not skipped, so the link is deleted as a single entry and its target is left
    // untouched.
    NuFile::ForEachFile(scratch / "rootlink", &NuFile::DeleteEntry, nullptr, false);
    EXPECT_FALSE(NuFile::Exists(scratch / "rootlink"));
    EXPECT_TRUE(NuFile::Exists(scratch / "outside/keep.txt"));
}
