/*
 * Carries out file operations through POSIX calls. Paths arrive as NuString, go to the system as
 * UTF-8 bytes through Native, and names the system returns are decoded by FromNative. Failure
 * shows as a false, null, empty or negative result, and errno usually holds the reason, so several
 * functions save and restore it around side calls. A listing starts with OpenListing, which
 * already delivers the first entry, continues with ReadListing until that returns false, and ends
 * with CloseListing. Entries are examined with lstat, which sees a link itself, and with stat
 * where the kind of the link's target matters.
 */
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/string_list.h"

namespace {

// File names are UTF-8 bytes on POSIX.
std::string Native(const NuString& path) { return NuToStdString(path); }

// Decodes UTF-8 from the system; a broken sequence gives U+FFFD.
NuString FromNative(const char* text) {
    std::u16string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        // The lead byte gives the number of continuation bytes and the first payload bits. E2 82
        // AC starts as 2, becomes 0x82 and ends as 0x20AC.
        uint32_t c = *p++;
        int more = 0;
        // The tests run from high to low, so F5 to FF drop into the next branch and C0 and C1 into
        // the last one. Both get -1, like a stray continuation byte: one U+FFFD for that byte.
        if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            c &= 0x07;
        } else if (c >= 0xE0) {
            more = c <= 0xEF ? 2 : -1;
            c &= 0x0F;
        } else if (c >= 0xC2) {
            more = c <= 0xDF ? 1 : -1;
            c &= 0x1F;
        } else if (c >= 0x80) {
            more = -1;
        }
        if (more < 0) {
            out.push_back(u'\xFFFD');
            continue;
        }
        int i = 0;
        // Stops at the first byte that is not a continuation, the closing zero included, so it
        // cannot run past the text. That byte is left for the next round: E2 82 41 gives U+FFFD,
        // then "A".
        for (; i < more && (*p & 0xC0) == 0x80; ++i)
            c = (c << 6) | (*p++ & 0x3F);
        // A longer form than needed is refused: E0 80 AF would otherwise decode to "/" (0x2F).
        // Two-byte cases need no test, since lead bytes start at C2.
        const bool overlong = (more == 2 && c < 0x800) || (more == 3 && c < 0x10000);
        if (i < more || overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(u'\xFFFD');
            continue;
        }
        if (c >= 0x10000) {
            // Above 0xFFFF a surrogate pair is written: U+1F600 leaves 0xF600, which gives D83D
            // and DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return NuString(out.data(), static_cast<int32_t>(out.size()));
}

// An unset and an empty variable give the same empty string, so callers need just one test.
NuString Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? FromNative(value) : NuString();
}

NuString HomeFolder() {
    NuString home = Environment("HOME");
    if (!home.IsEmpty())
        return home;
    // pw_dir points into this buffer, so the text must be decoded before the buffer goes out of
    // scope. A user without a record gives result 0 with found still null.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return FromNative(found->pw_dir);
    return NuString();
}

// An empty folder stays empty instead of becoming "/name". A missing home thus passes through
// nested calls and is caught by the empty test in GetSystemFolder.
NuString Below(const NuString& folder, const char* name) {
    if (folder.IsEmpty())
        return folder;
    NuString result(folder);
    result += "/";
    result += name;
    return result;
}

}  // namespace

// Owns the open directory stream until CloseListing. The folder is kept as native bytes because
// readdir returns bare names, while lstat and stat need the whole path.
class NuFileSystem::Listing {
public:
    explicit Listing(DIR* handle, const NuString& folder) : handle(handle), folder(Native(folder)) {}
    DIR* handle;
    std::string folder;
};

bool NuFileSystem::IsAbsolutePath(const NuString& path) { return path.GetLength() > 0 && path.GetChar(0) == u'/'; }

bool NuFileSystem::IsBareDrive(const NuString&) { return false; }

NuString NuFileSystem::GetCurrentFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return FromNative(buffer.data());
        // The buffer doubles while getcwd finds it too small; the last attempt is made with 2 MiB.
        // Other errors end the loop at once.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return NuString();
        buffer.resize(buffer.size() * 2);
    }
}

bool NuFileSystem::SetCurrentFolder(const NuString& path) { return chdir(Native(path).c_str()) == 0; }

// The link flag describes the entry itself, the other two what it leads to. A link to a missing
// target still succeeds, with link true and both others false.
bool NuFileSystem::GetAttributes(const NuString& path, Attributes& attributes) {
    const std::string native = Native(path);
    struct stat entry;
    if (lstat(native.c_str(), &entry) != 0)
        return false;
    attributes.link = S_ISLNK(entry.st_mode);
    attributes.directory = S_ISDIR(entry.st_mode);
    attributes.regular = S_ISREG(entry.st_mode);
    if (attributes.link) {
        struct stat target;
        // Following a dangling link fails and sets errno although this call succeeds, so the
        // earlier value is put back.
        const int saved = errno;
        const bool reached = stat(native.c_str(), &target) == 0;
        attributes.directory = reached && S_ISDIR(target.st_mode);
        attributes.regular = reached && S_ISREG(target.st_mode);
        errno = saved;
    }
    return true;
}

void NuFileSystem::ClearAttributes(const NuString&) {}

// The process's umask reduces the mode. The parent must exist, and an existing entry of that name
// makes the call fail.
bool NuFileSystem::CreateFolder(const NuString& path) { return mkdir(Native(path).c_str(), 0777) == 0; }

bool NuFileSystem::RemoveFile(const NuString& path) {
    const std::string native = Native(path);
    struct stat entry;
    // unlink would take a link to a folder too; a real folder is refused as
    // DeleteFileW refuses it.
    if (lstat(native.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Also reached when lstat failed; unlink then fails for its own reason and sets errno.
    return unlink(native.c_str()) == 0;
}

bool NuFileSystem::RemoveFolder(const NuString& path) {
    const std::string native = Native(path);
    struct stat entry;
    // rmdir refuses symbolic links, so a link to a folder is unlinked and the folder behind it
    // stays untouched. Links to files and dangling links get ENOTDIR.
    if (lstat(native.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
        struct stat target;
        if (stat(native.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        return unlink(native.c_str()) == 0;
    }
    return rmdir(native.c_str()) == 0;
}

bool NuFileSystem::MoveEntry(const NuString& from, const NuString& to) {
    const std::string source = Native(from);
    const std::string target = Native(to);
    struct stat entry;
    // rename would silently replace the target; a move must not.
    if (lstat(target.c_str(), &entry) == 0) {
        // Inode numbers are unique just within one device, so both values are compared. On a
        // volume that ignores case, renaming a.txt to A.txt finds its own entry at the target and
        // may go on.
        struct stat original;
        // The same entry under another spelling may be renamed.
        if (lstat(source.c_str(), &original) != 0 || original.st_ino != entry.st_ino ||
            original.st_dev != entry.st_dev) {
            errno = EEXIST;
            return false;
        }
    }
    // rename does not cross file systems; such a move fails with EXDEV, and nothing is copied.
    return rename(source.c_str(), target.c_str()) == 0;
}

bool NuFileSystem::ReplaceEntry(const NuString& from, const NuString& to) {
    const std::string source = Native(from);
    const std::string target = Native(to);
    struct stat entry;
    // The new file keeps the permissions of the one it replaces.
    if (stat(target.c_str(), &entry) == 0 && S_ISREG(entry.st_mode))
        chmod(source.c_str(), entry.st_mode & 07777);
    if (rename(source.c_str(), target.c_str()) != 0)
        return false;
    // Makes the new name itself durable.
    std::string folder = target;
    // "/a/b.txt" gives "/a", "/b.txt" gives "/", and "b.txt" gives ".".
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : folder.substr(0, slash));
    // The rename has already taken place, so trouble opening or syncing the folder changes neither
    // the result nor errno. The file's contents are not synced here; that is CommitFile's work.
    const int saved = errno;
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        fsync(handle);
        close(handle);
    }
    errno = saved;
    return true;
}

bool NuFileSystem::IsVolumeReady(const NuString&) { return true; }

int32_t NuFileSystem::GetDriveStrings(char16_t* buffer, int32_t capacity) {
    // One root for the whole file system.
    if (capacity < 2)
        return 3;
    buffer[0] = u'/';
    buffer[1] = 0;
    buffer[2] = 0;
    // Counts the root and its own zero, but not the zero that closes the list.
    return 2;
}

void NuFileSystem::GetDriveNames(NuStringList& names) { names.Append(NuString("/")); }

bool NuFileSystem::GetSystemFolder(int32_t kind, NuString& folder) {
    const NuString home = HomeFolder();
    // Used for kinds 1, 8 and 10. With XDG_DATA_HOME set to "/d", kind 8 gives "/d/applications".
    NuString data = Environment("XDG_DATA_HOME");
    if (data.IsEmpty())
        data = Below(Below(home, ".local"), "share");
    switch (kind) {
        case 0: folder = NuString("/usr/local/share"); break;
        case 1: folder = data; break;
        case 2:
        case 4: folder = Below(home, "Documents"); break;
        case 3: errno = ENOENT; return false;  // no common documents folder
        case 5: folder = NuString("/opt"); break;
        case 6: folder = NuString("/usr/lib"); break;
        case 7:
        case 9: folder = NuString("/usr/share/applications"); break;
        case 8:
        case 10: folder = Below(data, "applications"); break;
        case 11:
        case 12: folder = Below(home, "Desktop"); break;
        case 13: folder = NuString("/usr/share"); break;
        case 14: folder = NuString("/usr/share/fonts"); break;
        default: errno = EINVAL; return false;
    }
    // Reached with an empty folder when the path depends on a home that could not be found.
    // Whether a folder exists on disk is not checked.
    if (folder.IsEmpty()) {
        errno = ENOENT;
        return false;
    }
    return true;
}

bool NuFileSystem::GetTemporaryFolder(NuString& folder) {
    folder = Environment("TMPDIR");
    if (folder.IsEmpty())
        folder = NuString("/tmp");
    // The folder is filled in even when it is too long and the result is false.
    return folder.GetLength() <= 260;
}

NuFileSystem::Listing* NuFileSystem::OpenListing(const NuString& folder, ListingEntry& first) {
    DIR* handle = opendir(Native(folder).c_str());
    if (!handle)
        return nullptr;
    Listing* listing = new Listing(handle, folder);
    // A folder without entries also gives null, as does a failed first read. The listing is closed
    // here, so a null result leaves the caller nothing to release.
    if (!ReadListing(listing, first)) {
        CloseListing(listing);
        return nullptr;
    }
    return listing;
}

bool NuFileSystem::ReadListing(Listing* listing, ListingEntry& entry) {
    for (;;) {
        // readdir returns null both at the end and on an error, but sets errno just for the error.
        // Clearing it first lets 0 mean the end.
        errno = 0;
        dirent* item = readdir(listing->handle);
        if (!item)
            return false;
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        entry.name = FromNative(item->d_name);
        const std::string full = listing->folder + "/" + item->d_name;
        struct stat status;
        // These values stand if lstat fails, for instance because the entry has just been deleted;
        // its name is still reported.
        entry.link = false;
        entry.directory = false;
        if (lstat(full.c_str(), &status) == 0) {
            entry.link = S_ISLNK(status.st_mode);
            entry.directory = S_ISDIR(status.st_mode);
            if (entry.link) {
                struct stat target;
                // A link to a folder has both flags set, so a recursive walk must test link as
                // well to avoid following it.
                entry.directory = stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
            }
        }
        return true;
    }
}

void NuFileSystem::CloseListing(Listing* listing) noexcept {
    if (!listing)
        return;
    closedir(listing->handle);
    delete listing;
}

std::FILE* NuFileSystem::OpenFile(const NuString& path, const char* mode) {
    // "e": not inherited by programs the process starts.
    std::string flags = std::string(mode) + "e";
    std::FILE* file = std::fopen(Native(path).c_str(), flags.c_str());
    if (!file)
        return nullptr;
    struct stat status;
    // fopen can open a folder for reading, and the error would come no earlier than the first
    // read. errno is set after fclose, which might change it.
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

std::FILE* NuFileSystem::CreateNewFile(const NuString& path) {
    // O_EXCL makes the existence test and the creation one step; any entry of that name, even a
    // dangling link, makes it fail.
    const int handle = open(Native(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0)
        return nullptr;
    // From here the stream owns the descriptor, and fclose closes both. If fdopen fails, the
    // descriptor must be closed by hand.
    std::FILE* file = fdopen(handle, "w+b");
    if (!file) {
        const int saved = errno;
        close(handle);
        errno = saved;
    }
    return file;
}

bool NuFileSystem::SeekFile(std::FILE* file, int64_t offset, int32_t origin) {
    // Origin 0 counts from the start, 1 from the current position, 2 from the end.
    static const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        errno = EINVAL;
        return false;
    }
    return fseeko(file, static_cast<off_t>(offset), kOrigins[origin]) == 0;
}

int64_t NuFileSystem::TellFile(std::FILE* file) { return static_cast<int64_t>(ftello(file)); }

bool NuFileSystem::TruncateFile(std::FILE* file, int64_t length) {
    // Acts on the descriptor beneath the stream's buffer, so pending writes must be flushed first
    // or they may land after the cut. A greater length extends the file with zeros; the position
    // stays.
    return length >= 0 && ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

// Syncs what has reached the descriptor; data still in the stream's buffer needs fflush
// beforehand.
bool NuFileSystem::CommitFile(std::FILE* file) { return fsync(fileno(file)) == 0; }
