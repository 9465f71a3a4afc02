#pragma once

#include <cstdint>
#include <cstdio>

#include "core/string.h"

class NuStringList;

// The thin layer between the framework's paths and the operating system.
// Paths are in path form: absolute, "/" between components on every
// platform; the Win32 form turns "/" into "\" only at the system call.
// The operations report failure by their result and leave the system's last
// error (GetLastError / errno) for NuFormatLastError; they never throw.
class NuFileSystem {
public:
    // Path form: a relative path gets the current folder in front, every
    // "\" becomes "/" and one trailing "/" is removed (never the only one
    // left, so "/" stays the root). The empty path is returned unchanged.
    static NuString MakeAbsolutePath(const NuString& path);
    // Whether a path needs no current folder: on Windows a drive letter and
    // a colon, or a network path beginning with two separators; on POSIX a
    // leading "/".
    static bool IsAbsolutePath(const NuString& path);
    // A drive letter and its colon alone (Windows only; never on POSIX).
    static bool IsBareDrive(const NuString& path);

    // The process's current folder as the system gives it ("\" kept on
    // Windows); empty when the system cannot tell.
    static NuString GetCurrentFolder();
    static bool SetCurrentFolder(const NuString& path);

    struct Attributes {
        bool directory = false;  // a folder, or a link that leads to one
        bool link = false;       // a symbolic link, junction or other reparse point
        bool regular = false;    // a plain file (after links): no folder, device, pipe or socket
    };
    // False when the system reports no attributes for the path (nothing
    // there). A link is reported with what it leads to as directory and
    // link set; a dangling link exists as a link.
    static bool GetAttributes(const NuString& path, Attributes& attributes);
    // Clears read-only and similar attributes (Windows); nothing on POSIX,
    // where deleting depends on the folder, not on the file.
    static void ClearAttributes(const NuString& path);

    static bool CreateFolder(const NuString& path);
    static bool RemoveFile(const NuString& path);
    // Removes an empty folder; a link to a folder is removed itself.
    static bool RemoveFolder(const NuString& path);
    // Moves a file or folder; fails when something exists at the target.
    static bool MoveEntry(const NuString& from, const NuString& to);
    // Puts a finished file in the place of another atomically, replacing
    // it (MoveFileExW with replace and write-through; rename on POSIX).
    static bool ReplaceEntry(const NuString& from, const NuString& to);

    // Whether the volume of the path's drive answers (Windows drive paths);
    // true for paths without a drive letter.
    static bool IsVolumeReady(const NuString& path);
    // The drive roots as the system lists them, each zero-terminated, then
    // one more zero, into at most capacity characters; the length without
    // the final zero, 0 on failure, more than capacity when it did not fit.
    static int32_t GetDriveStrings(char16_t* buffer, int32_t capacity);
    // The names the finder lists for an empty folder: the drive letters with
    // their colons on Windows ("C:", "D:" ...), "/" on POSIX.
    static void GetDriveNames(NuStringList& names);

    // The system folder behind a kind of NuFile::GetSystemPath (0 to 14),
    // before the kind's extra rules; false when the system has none.
    static bool GetSystemFolder(int32_t kind, NuString& folder);
    // The system temporary folder; false when unavailable or longer than
    // 260 characters.
    static bool GetTemporaryFolder(NuString& folder);

    // A folder listing; "." and ".." are never returned.
    class Listing;
    struct ListingEntry {
        NuString name;
        bool directory = false;
        bool link = false;
    };
    // Starts listing a folder and reads its first entry; null when the
    // folder cannot be listed or is empty.
    static Listing* OpenListing(const NuString& folder, ListingEntry& first);
    // The next entry; false at the end (the listing stays to be closed).
    static bool ReadListing(Listing* listing, ListingEntry& entry);
    static void CloseListing(Listing* listing) noexcept;

    // The runtime library's buffered files, opened by their UTF-16 names
    // without sharing restrictions; mode is "rb", "r+b" or "w+b". Null on
    // failure (a folder never opens as a file).
    static std::FILE* OpenFile(const NuString& path, const char* mode);
    // Creates a new file that must not exist yet, opened "w+b".
    static std::FILE* CreateNewFile(const NuString& path);
    // 64-bit positioning of a buffered file; origin 0, 1 or 2.
    static bool SeekFile(std::FILE* file, int64_t offset, int32_t origin);
    static int64_t TellFile(std::FILE* file);
    // Sets the file's length (its buffer must be flushed).
    static bool TruncateFile(std::FILE* file, int64_t length);
    // Forces the file's written data to the disk (its buffer must be flushed).
    static bool CommitFile(std::FILE* file);

    // Test seam: while a root is set, every system folder except the system
    // and font folders (kinds 13 and 14) lies inside it, as root/<kind name>,
    // so no test touches the real user folders. The empty text restores the
    // system's folders.
    static void SetApplicationDataRoot(const NuString& root);
    static NuString GetApplicationDataRoot();
    // Test seam: while set, the fonts folder (kind 14) is this folder. The
    // empty text restores the system's fonts folder.
    static void SetFontsFolder(const NuString& folder);
    static NuString GetFontsFolder();
};
