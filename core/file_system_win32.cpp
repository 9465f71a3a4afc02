/*
 * Carries out file operations through the wide-character Windows API and, for open streams, the C
 * runtime. Paths go in through Native; names come back through FromNative, which reinterprets the
 * characters without converting them. Failure shows as a false, null, empty or negative result,
 * and many paths leave the reason in the thread's last error. A listing starts with OpenListing,
 * which delivers the first entry, continues with ReadListing until that returns false, and ends
 * with CloseListing.
 */
#include <windows.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cstdio>
#include <string>

#include "core/file_system.h"
#include "core/memory_block.h"
#include "core/native_path_win32.h"
#include "core/string_list.h"

// The casts between wchar_t and char16_t pointers below depend on this.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

std::wstring Native(const NuString& path) { return NuNativePath(path); }

NuString FromNative(const wchar_t* text) { return NuString(reinterpret_cast<const char16_t*>(text)); }

NuString FromNative(const wchar_t* text, std::size_t length) {
    return NuString(reinterpret_cast<const char16_t*>(text), static_cast<int32_t>(length));
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Indexed by the kind number, so the order must not change. GetSystemFolder checks the range
// before it reads the table.
const int kFolderIds[15] = {
    CSIDL_COMMON_APPDATA,         // 0 data
    CSIDL_APPDATA,                // 1 userdata
    CSIDL_PERSONAL,               // 2 user (its parent is taken)
    CSIDL_COMMON_DOCUMENTS,       // 3 documents
    CSIDL_PERSONAL,               // 4 userdocuments
    CSIDL_PROGRAM_FILES,          // 5 programfiles
    CSIDL_PROGRAM_FILES_COMMON,   // 6 components
    CSIDL_COMMON_STARTMENU,       // 7 startmenu
    CSIDL_STARTMENU,              // 8 userstartmenu
    CSIDL_COMMON_PROGRAMS,        // 9 startmenuprograms
    CSIDL_PROGRAMS,               // 10 userstartmenuprograms
    CSIDL_COMMON_DESKTOPDIRECTORY,  // 11 desktop
    CSIDL_DESKTOPDIRECTORY,       // 12 userdesktop
    CSIDL_WINDOWS,                // 13 system
    CSIDL_FONTS,                  // 14 fonts
};

}  // namespace

// Owns the search handle until CloseListing. No folder path is kept, because the find data already
// carries the attributes of an entry.
class NuFileSystem::Listing {
public:
    explicit Listing(HANDLE handle) : handle(handle) {}
    HANDLE handle;
};

namespace {

void Fill(const WIN32_FIND_DATAW& data, NuFileSystem::ListingEntry& entry) {
    entry.name = FromNative(data.cFileName);
    entry.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // True for every kind of reparse point, not just symbolic links. A link to a folder also has
    // the directory flag.
    entry.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsDotEntry(const WIN32_FIND_DATAW& data) {
    const wchar_t* n = data.cFileName;
    // Matches exactly "." and ".."; names such as ".git" or "..." pass as ordinary entries.
    return n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0));
}

}  // namespace

bool NuFileSystem::IsAbsolutePath(const NuString& path) {
    // A colon in second place is enough, so "C:" and "C:x" count as absolute. Otherwise two
    // leading separators are needed, as in a network path; "\music" has one and does not count.
    if (path.GetLength() >= 2 && path.GetChar(1) == u':')
        return true;
    return path.GetLength() >= 2 && IsSeparator(path.GetChar(0)) && IsSeparator(path.GetChar(1));
}

bool NuFileSystem::IsBareDrive(const NuString& path) { return path.GetLength() == 2 && path.GetChar(1) == u':'; }

NuString NuFileSystem::GetCurrentFolder() {
    // Asked with size 0, the call returns the size including the closing zero; the second call
    // returns the length without it. For "C:\a" these are 5 and 4. A length not below size means
    // that the folder changed to a longer one in between.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return NuString();
    std::wstring buffer(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, &buffer[0]);
    if (length == 0 || length >= size)
        return NuString();
    return FromNative(buffer.data(), length);
}

bool NuFileSystem::SetCurrentFolder(const NuString& path) {
    return SetCurrentDirectoryW(Native(path).c_str()) != 0;
}

bool NuFileSystem::GetAttributes(const NuString& path, Attributes& attributes) {
    const DWORD value = GetFileAttributesW(Native(path).c_str());
    if (value == INVALID_FILE_ATTRIBUTES)
        return false;
    // The values describe a link itself, not its target. A file link therefore counts as regular
    // too, even if its target is missing.
    attributes.directory = (value & FILE_ATTRIBUTE_DIRECTORY) != 0;
    attributes.link = (value & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    attributes.regular = (value & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    return true;
}

void NuFileSystem::ClearAttributes(const NuString& path) {
    // Drops read-only among other attributes; DeleteFileW refuses a read-only file. The result is
    // ignored, so a failure shows up in the operation that follows.
    SetFileAttributesW(Native(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

bool NuFileSystem::CreateFolder(const NuString& path) { return CreateDirectoryW(Native(path).c_str(), nullptr) != 0; }

bool NuFileSystem::RemoveFile(const NuString& path) { return DeleteFileW(Native(path).c_str()) != 0; }

// RemoveDirectoryW takes a junction or folder link away without touching
// what it leads to.
bool NuFileSystem::RemoveFolder(const NuString& path) { return RemoveDirectoryW(Native(path).c_str()) != 0; }

bool NuFileSystem::MoveEntry(const NuString& from, const NuString& to) {
    // MoveFileW fails if the target exists, so no test is needed beforehand.
    return MoveFileW(Native(from).c_str(), Native(to).c_str()) != 0;
}

bool NuFileSystem::ReplaceEntry(const NuString& from, const NuString& to) {
    const std::wstring target = Native(to);
    const DWORD value = GetFileAttributesW(target.c_str());
    // A read-only file would refuse to be replaced; it is replaced as a
    // plain write of the file would replace it.
    if (value != INVALID_FILE_ATTRIBUTES && (value & FILE_ATTRIBUTE_READONLY) && !(value & FILE_ATTRIBUTE_DIRECTORY))
        SetFileAttributesW(target.c_str(), value & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Write-through makes the call return after the move has reached the disk. Without a flag that
    // allows copying, source and target must be on the same volume.
    return MoveFileExW(Native(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool NuFileSystem::IsVolumeReady(const NuString& path) {
    // Paths without a drive letter, such as network or relative ones, count as ready without being
    // tested.
    if (path.GetLength() < 2 || path.GetChar(1) != u':')
        return true;
    // The call needs a root with its trailing backslash, "D:\" for a path on D. It fails for a
    // drive with no medium in it.
    const wchar_t root[4] = {static_cast<wchar_t>(path.GetChar(0)), L':', L'\\', 0};
    return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
}

int32_t NuFileSystem::GetDriveStrings(char16_t* buffer, int32_t capacity) {
    // A negative capacity would turn into a huge unsigned size.
    if (capacity <= 0)
        return 0;
    return static_cast<int32_t>(GetLogicalDriveStringsW(static_cast<DWORD>(capacity), reinterpret_cast<wchar_t*>(buffer)));
}

void NuFileSystem::GetDriveNames(NuStringList& names) {
    // One element more than the call is told of, so that the zero written at buffer[length] fits
    // even at length 260.
    wchar_t buffer[261];
    const DWORD length = GetLogicalDriveStringsW(260, buffer);
    if (length == 0 || length > 260)
        return;
    buffer[length] = 0;
    // The roots follow one another, each with its own zero, and an empty one ends the list. "C:\"
    // takes four characters, and its first two, "C:", are stored: the form IsBareDrive accepts.
    for (const wchar_t* root = buffer; *root; root += wcslen(root) + 1) {
        if (IsDriveLetter(static_cast<char16_t>(root[0])) && root[1] == L':')
            names.Append(FromNative(root, 2));
    }
}

bool NuFileSystem::GetSystemFolder(int32_t kind, NuString& folder) {
    if (kind < 0 || kind > 14) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    wchar_t buffer[MAX_PATH + 1] = {0};
    const HRESULT result = SHGetFolderPathW(nullptr, kFolderIds[kind], nullptr, 0, buffer);
    // S_FALSE, which reports a folder that does not exist, is refused too. The low 16 bits of the
    // result become the last error: 0x80070005 gives 5, access denied. If they are zero,
    // path-not-found stands in.
    if (result != S_OK) {
        SetLastError(static_cast<DWORD>(result & 0xFFFF) ? static_cast<DWORD>(result & 0xFFFF) : ERROR_PATH_NOT_FOUND);
        return false;
    }
    folder = FromNative(buffer);
    return !folder.IsEmpty();
}

bool NuFileSystem::GetTemporaryFolder(NuString& folder) {
    wchar_t buffer[261];
    const DWORD length = GetTempPathW(260, buffer);
    // With too small a buffer the call returns the size it needs, hence the upper test.
    if (length == 0 || length > 260)
        return false;
    folder = FromNative(buffer, length);
    return true;
}

NuFileSystem::Listing* NuFileSystem::OpenListing(const NuString& folder, ListingEntry& first) {
    std::wstring pattern = Native(folder);
    // "C:\music" becomes "C:\music\*", while "C:\" becomes "C:\*" without a doubled backslash.
    if (pattern.empty() || pattern.back() != L'\\')
        pattern.push_back(L'\\');
    pattern.push_back(L'*');
    WIN32_FIND_DATAW data;
    const HANDLE handle = FindFirstFileW(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    Listing* listing = new Listing(handle);
    // The root of a drive has no "." entry, so the first find may already be a real one and must
    // not be dropped.
    if (!IsDotEntry(data)) {
        Fill(data, first);
        return listing;
    }
    // Nothing but dot entries means an empty folder, which gives null like a failure. The listing
    // is closed here, so the caller has nothing to release.
    if (!ReadListing(listing, first)) {
        CloseListing(listing);
        return nullptr;
    }
    return listing;
}

bool NuFileSystem::ReadListing(Listing* listing, ListingEntry& entry) {
    WIN32_FIND_DATAW data;
    do {
        if (!FindNextFileW(listing->handle, &data))
            return false;
    } while (IsDotEntry(data));
    Fill(data, entry);
    return true;
}

void NuFileSystem::CloseListing(Listing* listing) noexcept {
    if (!listing)
        return;
    // Search handles need FindClose; CloseHandle is not meant for them.
    FindClose(listing->handle);
    delete listing;
}

std::FILE* NuFileSystem::OpenFile(const NuString& path, const char* mode) {
    std::wstring wide;
    // Widening character by character is enough because mode strings are plain ASCII.
    for (const char* m = mode; *m; ++m)
        wide.push_back(static_cast<wchar_t>(*m));
    return _wfsopen(Native(path).c_str(), wide.c_str(), _SH_DENYNO);
}

std::FILE* NuFileSystem::CreateNewFile(const NuString& path) {
    // CREATE_NEW makes the existence test and the creation one step, so an existing file is left
    // alone and the call fails.
    const HANDLE handle =
        CreateFileW(Native(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // Ownership moves upward: the descriptor takes over the handle, then the stream takes over the
    // descriptor. After a failure just the topmost owner is closed, since closing the handle as
    // well would close it twice.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "w+b");
    if (!file)
        _close(descriptor);
    return file;
}

bool NuFileSystem::SeekFile(std::FILE* file, int64_t offset, int32_t origin) {
    static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // (The runtime library's own check of the origin would end the process.)
    if (origin < 0 || origin > 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return _fseeki64(file, offset, kOrigins[origin]) == 0;
}

int64_t NuFileSystem::TellFile(std::FILE* file) { return _ftelli64(file); }

bool NuFileSystem::TruncateFile(std::FILE* file, int64_t length) {
    if (length < 0)
        return false;
    // This handle lies beneath the stream's buffer, so pending writes must be flushed before the
    // cut.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // SetEndOfFile cuts at the file pointer, which therefore has to move to the new length and
    // back. The C runtime uses the same pointer, and its next read or write would otherwise happen
    // at the wrong place. With the pointer at 100 and a cut to 40, it returns to 100, beyond the
    // new end.
    LARGE_INTEGER current;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(handle, zero, &current, FILE_CURRENT))
        return false;
    LARGE_INTEGER end;
    end.QuadPart = length;
    const bool done = SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
    SetFilePointerEx(handle, current, nullptr, FILE_BEGIN);
    return done;
}

// Covers data that has reached the descriptor; fflush must come first for the rest.
bool NuFileSystem::CommitFile(std::FILE* file) { return _commit(_fileno(file)) == 0; }
