#pragma once

#include <cstdint>

#include "core/file_finder.h"
#include "core/array.h"
#include "core/string.h"
#include "core/string_list.h"

// Kinds of NuFile::GetSystemPath; their names are NuFile::GetSystemPathName.
enum NuSystemPathKind : int32_t {
    kNuPathData = 0,                   // common application data + "Korvell"
    kNuPathUserData = 1,               // the user's application data + "Korvell"
    kNuPathUser = 2,                   // the folder holding the user's documents
    kNuPathDocuments = 3,              // common documents (else the user's)
    kNuPathUserDocuments = 4,
    kNuPathProgramFiles = 5,
    kNuPathComponents = 6,             // common program files
    kNuPathStartMenu = 7,
    kNuPathUserStartMenu = 8,
    kNuPathStartMenuPrograms = 9,
    kNuPathUserStartMenuPrograms = 10,
    kNuPathDesktop = 11,
    kNuPathUserDesktop = 12,
    kNuPathSystem = 13,                // the Windows folder
    kNuPathFonts = 14,
    kNuPathTemp = 15,
    kNuPathKindCount = 16,
};

// Called by NuFile::FindFiles before it lists a folder.
class NuFileFolderCallback {
public:
    virtual ~NuFileFolderCallback();
    // False skips the folder and everything in it.
    virtual bool EnterFolder(const NuString& folder) = 0;
};

// The callback of NuFile::ForEachFile: a path, the caller's data, and 1 for
// a folder (reported after its contents), 0 for a file.
using NuFileEntryCallback = void (*)(const NuString& path, void* userData, int32_t isFolder);

// The framework's file-system functions on paths in path form (absolute,
// "/" between components). Failures throw NuException (code 0) whose
// message is followed by a blank and the system's description of the error.
class NuFile {
public:
    // Path texts (no disk access). Searches accept "\" and "/".
    // The folder, a "/" and the name, with leading "../" of the name
    // climbing out of the folder.
    static NuString CombinePath(const NuString& folder, const NuString& name);
    // After the last "\"; when there is none, after the last "/".
    static NuString GetFileName(const NuString& path);
    // After the last "." of the file name; empty when it has none.
    static NuString GetExtension(const NuString& path);
    static NuString GetNameWithoutExtension(const NuString& path);
    // Before the last "\" (or, without one, before the last "/"); empty
    // when there is neither.
    static NuString ExtractDirectory(const NuString& path);
    // The path with the extension of its file name replaced; a name without
    // "." gets "." and the extension.
    static NuString ChangeExtension(const NuString& path, const NuString& extension);
    // The name, ".", and the extension, whatever either holds.
    static NuString AddExtension(NuString name, NuString extension);
    // The name in the folder that holds the path's last component.
    static NuString ReplaceFileName(NuString path, NuString name);
    // Path relative to a base folder: empty when equal (ignoring letter
    // case), the path itself when not even the first component is shared,
    // otherwise ".." for each remaining component of the base and then the
    // path's remaining components.
    static NuString MakeRelativePath(const NuString& path, const NuString& base);
    // The path without the extension of its file name; the path itself
    // when the name has none (a trailing "." stays).
    static NuString RemoveExtension(const NuString& path);
    // Appends the machine's drive roots in path form; nothing when the
    // system cannot tell.
    static void GetDriveList(NuArray<NuString>& list);
    // Appends each root of a double-zero-terminated answer of length
    // characters; an answer of 0 or more than capacity characters is a
    // failure and adds nothing.
    static void AppendDriveStrings(const char16_t* answer, int32_t length, int32_t capacity, NuArray<NuString>& list);

    // Disk tests (never throw).
    static bool Exists(const NuString& path);
    static bool IsDirectory(const NuString& path);
    static bool IsDriveReady(const NuString& path);

    // System folders.
    static NuString GetSystemPath(int32_t kind);
    static NuString GetSystemPathName(int32_t kind);
    // The kind of a name (case- and accent-insensitive), or -1.
    static int32_t FindSystemPathKind(const NuString& name);

    // Changes (throw on failure).
    static void CreateFolder(const NuString& path);
    static void CreatePath(const NuString& path);
    static void Delete(const NuString& path);
    static void RemoveFolder(const NuString& path);
    // Nothing is done when the two paths are identical.
    static void Rename(const NuString& from, const NuString& to);

    // Listings. Appends names to result: full paths when base is empty,
    // otherwise relative to base. Non-recursive results (the whole list) are
    // sorted case-insensitively; recursive ones are in walk order, a folder
    // before its contents. Links to folders are listed but not walked into.
    static void FindFiles(bool includeFolders, bool includeFiles, const NuString& base, const NuString& folder,
                          bool recursive, NuStringList& result, const NuFileFilterList* filters = nullptr,
                          NuFileFolderCallback* callback = nullptr);
    // Calls the callback for everything under a path, depth first, each
    // folder after its contents, and the path itself last unless skipRoot.
    // Links (and junctions) are reported as entries of their own and never
    // walked into, so deleting a tree never reaches beyond it.
    static void ForEachFile(const NuString& path, NuFileEntryCallback callback, void* userData, bool skipRoot);
    // The callback that deletes a tree with ForEachFile.
    static void DeleteEntry(const NuString& path, void* userData, int32_t isFolder);

    // Shell execution (core/shell.cpp). Starts the program directly, or
    // hands the path to the shell's "open"; returns the exit code when
    // waiting. Throws "Could not execute file "{0}"." when neither works.
    static int32_t Execute(const NuString& path, const NuStringList* arguments, const NuString& workingFolder,
                           bool wait);
    // Opens a web address (http/https; "http://" put in front of an address
    // without ":") or one of the system's own local pages in the browser.
    // Never throws; anything else is ignored.
    static void ExecuteWWW(const NuString& address);
    // Opens the mail client on a new message. Never throws.
    static void ExecuteMail(const NuString& address, const NuString& subject);

    // Throws NuException (code 0) with the translated pattern formatted with
    // the arguments, a blank and the system's description of its last error.
    [[noreturn]] static void ThrowSystemError(const char* pattern, const NuString* first = nullptr,
                                              const NuString* second = nullptr);
};
