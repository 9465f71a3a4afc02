/*
 * Builds and cuts path texts, turns system folder kinds into paths, and changes or lists what is
 * on disk through NuFileSystem and NuFileFinder. CombinePath is the joint that the relative paths,
 * system folders and both walks share. The changing functions turn a false result into an
 * exception that carries the system's last error, so that error is read before another system call
 * can replace it. FindFiles collects names with a folder ahead of its contents, while ForEachFile
 * reports the contents first, which is the order DeleteEntry needs to remove a tree.
 */
#include "core/file.h"

#include "core/exception.h"
#include "core/file_system.h"
#include "core/quick_sort.h"
#include "core/sorted_name_table.h"
#include "core/string_format.h"

namespace {

// The index is the NuSystemPathKind value: 4 is "userdocuments", 15 is "temp". A new kind needs
// its name at the same place, because an entry left out would be a null pointer. The names also
// serve as folder names under the application data root.
const char* const kSystemPathNames[kNuPathKindCount] = {
    "data",      "userdata",      "user",         "documents",         "userdocuments",
    "programfiles", "components", "startmenu",    "userstartmenu",     "startmenuprograms",
    "userstartmenuprograms", "desktop", "userdesktop", "system",       "fonts",
    "temp",
};

// The maker's folder inside the application-data folders.
const char kMakerFolder[] = "Korvell";

int32_t FindLastSeparator(const NuString& path, char16_t separator) {
    // The search runs backwards from the last character; an empty path starts it at -1, and
    // callers take a negative answer as "not found".
    return path.FindLast(separator, path.GetLength() - 1);
}

// The file name begins after the last "\", or without one after the last "/".
int32_t FileNameStart(const NuString& path) {
    int32_t index = FindLastSeparator(path, u'\\');
    if (index < 0)
        index = FindLastSeparator(path, u'/');
    // Without a separator the index is -1 and the name starts at 0, so the whole path is the name.
    return index + 1;
}

bool StartsWithClimb(const NuString& name) {
    // The length test comes first because it guards the three character reads.
    return name.GetLength() >= 3 && name.GetChar(0) == u'.' && name.GetChar(1) == u'.' && name.GetChar(2) == u'/';
}

bool IsClimb(const NuString& name) {
    return name.GetLength() == 2 && name.GetChar(0) == u'.' && name.GetChar(1) == u'.';
}

bool EqualIgnoringCase(const NuString& a, const NuString& b) { return a.ToUpper() == b.ToUpper(); }

// The description arrives as finished text, so translating and formatting here cannot disturb the
// system's error. It is appended after formatting, which keeps braces inside it from being read as
// placeholders.
[[noreturn]] void ThrowWithDescription(const NuString& description, const char* pattern, const NuString* first,
                                       const NuString* second) {
    NuStringFormat format(NuTranslate(NuString(pattern)));
    if (first)
        format.AddString(*first);
    if (second)
        format.AddString(*second);
    NuString message = format.ToString();
    message += " ";
    message += description;
    throw NuException(message, kNuErrorGeneral);
}

// folder is the real path used for the disk, prefix the text written to result; both grow by the
// same name at each level. An exception from a subfolder ends the whole walk and leaves the names
// found so far in result.
void Walk(bool includeFolders, bool includeFiles, bool recursive, const NuString& folder, const NuString& prefix,
          NuStringList& result, const NuFileFilterList* filters, NuFileFolderCallback* callback) {
    // Asked before the folder is opened. A refused subfolder has already been listed by its parent
    // when folders are wanted; just its contents are missing.
    if (callback && !callback->EnterFolder(folder))
        return;
    // A recursive walk needs the folders even when they are not wanted in result, so they are
    // requested here and held back below. The finder stays open during the recursion, one for each
    // level of depth.
    NuFileFinder finder(folder, includeFolders || recursive, includeFiles, filters);
    NuFileFinder::Entry entry;
    while (finder.FindNext(entry)) {
        const NuString listed = NuFile::CombinePath(prefix, entry.name);
        if (!entry.isFolder) {
            result.Append(listed);
            continue;
        }
        if (includeFolders)
            result.Append(listed);
        // A link may lead back up the tree; it is listed, not walked into.
        if (recursive && !entry.isLink)
            Walk(includeFolders, includeFiles, recursive, NuFile::CombinePath(folder, entry.name), listed, result,
                 filters, callback);
    }
}

}  // namespace

NuFileFolderCallback::~NuFileFolderCallback() = default;

void NuFile::ThrowSystemError(const char* pattern, const NuString* first, const NuString* second) {
    // The system's error first, before anything else can change it.
    const NuString description = NuFormatLastError();
    ThrowWithDescription(description, pattern, first, second);
}

// ---------------------------------------------------------------------------
// Path texts

NuString NuFile::CombinePath(const NuString& folder, const NuString& name) {
    if (folder.IsEmpty())
        return name;
    if (name.IsEmpty())
        return folder;
    NuString head(folder);
    NuString tail(name);
    if (head.GetChar(head.GetLength() - 1) != u'/')
        head += "/";
    // One leading "/" of the name is dropped, so "a" and "/b" give "a/b".
    if (tail.GetChar(0) == u'/')
        tail.Delete(0, 1);
    // Each round takes one ".." off the name and one component off the folder: "C:/a/b" with
    // "../c" becomes "C:/a/" and "c". A head of "/" is too short to enter, so the root is kept.
    // When the head runs empty the remaining climbs stay: "a" with "../../b" gives "../b".
    while (head.GetLength() >= 2 && (StartsWithClimb(tail) || IsClimb(tail))) {
        // The test below wants ".." as a whole component: "../" stops the loop and "../b" is
        // joined as "../../b", while a folder named "a.." is climbed like others.
        const int32_t length = head.GetLength();
        // A folder that already climbs cannot be climbed further.
        if (length >= 3 && head.GetChar(length - 3) == u'.' && head.GetChar(length - 2) == u'.' &&
            (length == 3 || head.GetChar(length - 4) == u'/'))
            break;
        if (IsClimb(tail))
            tail.Clear();
        else
            tail.Delete(0, 3);
        // The head ends with "/", so the search starts one character before it to find the
        // separator in front of the last component.
        const int32_t cut = head.FindLast(u'/', length - 2);
        if (cut < 0)
            head.Clear();
        else
            head = head.SubString(0, cut + 1);
    }
    return head + tail;
}

NuString NuFile::GetFileName(const NuString& path) {
    const int32_t start = FileNameStart(path);
    // A path that ends with its separator has an empty file name.
    return start == 0 ? path : path.SubString(start, path.GetLength() - start);
}

NuString NuFile::GetExtension(const NuString& path) {
    const NuString name = GetFileName(path);
    // A leading dot counts like other dots: ".profile" has the extension "profile" and, in
    // GetNameWithoutExtension, an empty name.
    const int32_t dot = name.FindLast(u'.', name.GetLength() - 1);
    return dot < 0 ? NuString() : name.SubString(dot + 1, name.GetLength() - dot - 1);
}

NuString NuFile::GetNameWithoutExtension(const NuString& path) {
    const NuString name = GetFileName(path);
    const int32_t dot = name.FindLast(u'.', name.GetLength() - 1);
    return dot < 0 ? name : name.SubString(0, dot);
}

NuString NuFile::ExtractDirectory(const NuString& path) {
    const int32_t start = FileNameStart(path);
    // The separator itself is left out, so "C:/a" gives "C:".
    return start == 0 ? NuString() : path.SubString(0, start - 1);
}

NuString NuFile::AddExtension(NuString name, NuString extension) {
    name += ".";
    name += extension;
    return name;
}

NuString NuFile::ReplaceFileName(NuString path, NuString name) { return CombinePath(ExtractDirectory(path), name); }

NuString NuFile::ChangeExtension(const NuString& path, const NuString& extension) {
    const int32_t backslash = FindLastSeparator(path, u'\\');
    const int32_t slash = FindLastSeparator(path, u'/');
    // The later of the two separators bounds the file name, so a dot in a folder name is not taken
    // for an extension: "C:/a.b/c" with "txt" becomes "C:/a.b/c.txt".
    const int32_t separator = backslash > slash ? backslash : slash;
    const int32_t dot = FindLastSeparator(path, u'.');
    NuString result = dot > separator ? path.SubString(0, dot + 1) : path + NuString(".");
    result += extension;
    return result;
}

NuString NuFile::RemoveExtension(const NuString& path) {
    const NuString extension = GetExtension(path);
    if (extension.IsEmpty())
        return path;
    // The extra 1 is the dot: "a.txt" keeps 5 - 3 - 1 = 1 character.
    return path.SubString(0, path.GetLength() - extension.GetLength() - 1);
}

void NuFile::GetDriveList(NuArray<NuString>& list) {
    constexpr int32_t kCapacity = 1023;
    char16_t answer[kCapacity + 1] = {};
    const int32_t length = NuFileSystem::GetDriveStrings(answer, kCapacity);
    AppendDriveStrings(answer, length, kCapacity, list);
}

void NuFile::AppendDriveStrings(const char16_t* answer, int32_t length, int32_t capacity, NuArray<NuString>& list) {
    // A length above capacity means the answer did not fit, so the buffer holds no usable list.
    if (answer == nullptr || length <= 0 || length > capacity)
        return;
    int32_t start = 0;
    // The loop runs up to length itself so that the last root is closed even when its zero is not
    // counted; the test on i keeps answer[length] from being read.
    for (int32_t i = 0; i <= length; ++i) {
        if (i < length && answer[i] != 0)
            continue;
        // An empty root marks the end of the list.
        if (i == start)
            break;
        NuString root(answer + start, i - start);
        root.ReplaceChar(u'\\', NuString("/"));
        list.Append(root);
        start = i + 1;
    }
}

NuString NuFile::MakeRelativePath(const NuString& path, const NuString& base) {
    if (EqualIgnoringCase(path, base))
        return NuString();
    NuStringList pathParts;
    NuStringList baseParts;
    path.Split(u'/', pathParts);
    base.Split(u'/', baseParts);
    int32_t common = 0;
    // Whole components are compared, so "C:/ab" and "C:/a" share just "C:". For "C:/a/b/c" against
    // "C:/a/d" common is 2 and the result is "../b/c".
    while (common < pathParts.GetCount() && common < baseParts.GetCount() &&
           EqualIgnoringCase(pathParts[common], baseParts[common]))
        ++common;
    if (common == 0)
        return path;
    NuString result;
    // This can stack climbs because CombinePath does not climb out of a folder that is itself
    // "..".
    for (int32_t i = common; i < baseParts.GetCount(); ++i)
        result = CombinePath(result, NuString(".."));
    for (int32_t i = common; i < pathParts.GetCount(); ++i)
        result = CombinePath(result, pathParts[i]);
    return result;
}

// ---------------------------------------------------------------------------
// Disk tests

bool NuFile::Exists(const NuString& path) {
    // The empty path stands for the list of drives, which counts as existing and as a folder.
    if (path.IsEmpty())
        return true;
    NuFileSystem::Attributes attributes;
    return NuFileSystem::GetAttributes(path, attributes);
}

bool NuFile::IsDirectory(const NuString& path) {
    if (path.IsEmpty() || NuFileSystem::IsBareDrive(path))
        return true;
    NuFileSystem::Attributes attributes;
    return NuFileSystem::GetAttributes(path, attributes) && attributes.directory;
}

bool NuFile::IsDriveReady(const NuString& path) {
    if (path.IsEmpty())
        return true;
    // The volume is asked first, so a drive that does not answer is not queried for the folder.
    return NuFileSystem::IsVolumeReady(path) && IsDirectory(path);
}

// ---------------------------------------------------------------------------
// System folders

NuString NuFile::GetSystemPathName(int32_t kind) {
    return kind >= 0 && kind < kNuPathKindCount ? NuString(kSystemPathNames[kind]) : NuString();
}

int32_t NuFile::FindSystemPathKind(const NuString& name) {
    for (int32_t kind = 0; kind < kNuPathKindCount; ++kind)
        if (NuSortedNameTable::CompareNames(NuString(kSystemPathNames[kind]), name) == 0)
            return kind;
    return -1;
}

NuString NuFile::GetSystemPath(int32_t kind) {
    if (kind < 0 || kind >= kNuPathKindCount)
        throw NuException(NuTranslate(NuString("Could not retrieve system path.")), kNuErrorInvalidArgument);
    // The fonts override is looked at before the application data root, which leaves fonts and the
    // system folder alone.
    if (kind == kNuPathFonts) {
        const NuString fonts = NuFileSystem::GetFontsFolder();
        if (!fonts.IsEmpty())
            return NuFileSystem::MakeAbsolutePath(fonts);
    }
    const NuString root = NuFileSystem::GetApplicationDataRoot();
    const bool redirected = !root.IsEmpty() && kind != kNuPathSystem && kind != kNuPathFonts;
    NuString folder;
    if (redirected) {
        // Kind 2 stands for the folder holding the user's documents.
        const int32_t asked = kind == kNuPathUser ? kNuPathUserDocuments : kind;
        // With the root "C:/t", kNuPathData ends as "C:/t/data/Korvell", and kNuPathUser goes
        // through "C:/t/userdocuments" to "C:/t" when its last component is cut below.
        folder = CombinePath(NuFileSystem::MakeAbsolutePath(root), NuString(kSystemPathNames[asked]));
    } else if (kind == kNuPathTemp) {
        // The fallback asks for the system folder, a kind that has no fallback of its own, so the
        // recursion stops after one step.
        if (!NuFileSystem::GetTemporaryFolder(folder))
            return CombinePath(GetSystemPath(kNuPathSystem), NuString("temp"));
        return NuFileSystem::MakeAbsolutePath(folder);
    } else if (NuFileSystem::GetSystemFolder(kind, folder)) {
        folder = NuFileSystem::MakeAbsolutePath(folder);
    } else {
        if (kind == kNuPathDocuments)
            return GetSystemPath(kNuPathUserDocuments);
        ThrowSystemError("Could not retrieve system path.");
    }
    if (kind == kNuPathUser)
        return ExtractDirectory(folder);
    if (kind == kNuPathData || kind == kNuPathUserData)
        return CombinePath(folder, NuString(kMakerFolder));
    return folder;
}

// ---------------------------------------------------------------------------
// Changes

void NuFile::CreateFolder(const NuString& path) {
    if (IsDirectory(path))
        return;
    if (NuFileSystem::CreateFolder(path))
        return;
    // Taken before the second IsDirectory, whose own system call may replace the last error.
    const NuString description = NuFormatLastError();
    // Another process (or plug-in instance) may have just created it.
    if (IsDirectory(path))
        return;
    ThrowWithDescription(description, "Could not create path \"{0}\".", &path, nullptr);
}

void NuFile::CreatePath(const NuString& path) {
    if (IsDirectory(path))
        return;
    // Creates each parent from the top: for "C:/a/b" first "C:", then "C:/a". IsDirectory accepts
    // a bare drive and the empty text before a leading "/", so neither is really created.
    for (int32_t i = 0; i < path.GetLength(); ++i)
        if (path.GetChar(i) == u'/')
            CreateFolder(path.SubString(0, i));
    CreateFolder(path);
    if (!IsDirectory(path))
        ThrowSystemError("Could not create path \"{0}\".", &path);
}

void NuFile::Delete(const NuString& path) {
    // A read-only file could refuse deletion on Windows. The outcome is not checked here, since a
    // failure shows in RemoveFile.
    NuFileSystem::ClearAttributes(path);
    if (!NuFileSystem::RemoveFile(path))
        ThrowSystemError("Could not delete file \"{0}\".", &path);
}

void NuFile::RemoveFolder(const NuString& path) {
    // The folder must be empty by now, except that a link to a folder is removed itself.
    if (!NuFileSystem::RemoveFolder(path))
        ThrowSystemError("Could not remove directory \"{0}\".", &path);
}

void NuFile::Rename(const NuString& from, const NuString& to) {
    // Only identical paths are skipped: names that differ only in accents
    // (or letter case) are different names and are renamed.
    if (from == to)
        return;
    if (!NuFileSystem::MoveEntry(from, to))
        ThrowSystemError("Could not rename file \"{0}\" to \"{1}\".", &from, &to);
}

// ---------------------------------------------------------------------------
// Listings

void NuFile::FindFiles(bool includeFolders, bool includeFiles, const NuString& base, const NuString& folder,
                       bool recursive, NuStringList& result, const NuFileFilterList* filters,
                       NuFileFolderCallback* callback) {
    const NuString path = NuFileSystem::MakeAbsolutePath(folder);
    // Both paths are made absolute so their components can be compared. If folder equals base the
    // prefix is empty and the bare names are listed.
    const NuString prefix = base.IsEmpty() ? path : MakeRelativePath(path, NuFileSystem::MakeAbsolutePath(base));
    if (!IsDirectory(path)) {
        NuFileSystem::Attributes attributes;
        // A path that is a file becomes the single result if it passes the filters; a missing path
        // adds nothing and does not throw.
        if (!NuFileSystem::GetAttributes(path, attributes) || !includeFiles ||
            !NuFileFinder::MatchesFilters(path, filters))
            return;
        result.Append(prefix);
        return;
    }
    Walk(includeFolders, includeFiles, recursive, path, prefix, result, filters, callback);
    // Names the caller already had in result are sorted along with the new ones.
    if (!recursive)
        NuQuickSortStringsNoCase(result, 0, result.GetCount() - 1);
}

void NuFile::ForEachFile(const NuString& path, NuFileEntryCallback callback, void* userData, bool skipRoot) {
    // The empty path stands for all drives; no walk starts there.
    if (path.IsEmpty()) {
        NuStringFormat format(NuTranslate(NuString("Could not access path \"{0}\" to get file list.")));
        throw NuException(format.AddString(path).ToString(), kNuErrorInvalidArgument);
    }
    // A path that is no folder, even a missing one, is reported once as a file, whatever skipRoot
    // says.
    if (!IsDirectory(path)) {
        callback(path, userData, 0);
        return;
    }
    NuFileSystem::Attributes attributes;
    // IsDirectory is also true for a link to a folder, so without this test the walk would enter
    // the link's target.
    if (NuFileSystem::GetAttributes(path, attributes) && attributes.link) {
        if (!skipRoot)
            callback(path, userData, 1);
        return;
    }
    {
        NuFileFinder finder(path, true, true, nullptr);
        NuFileFinder::Entry entry;
        // The finder has already read the following entry when it returns one, so the callback may
        // delete the entry it is given.
        while (finder.FindNext(entry)) {
            const NuString full = CombinePath(path, entry.name);
            // The nested call reports the folder itself after its contents, hence skipRoot is
            // false there.
            if (entry.isFolder && !entry.isLink)
                ForEachFile(full, callback, userData, false);
            else
                callback(full, userData, entry.isFolder ? 1 : 0);
        }
    }
    // (The finder is closed first, so the folder itself can be removed.)
    if (!skipRoot)
        callback(path, userData, 1);
}

void NuFile::DeleteEntry(const NuString& path, void* userData, int32_t isFolder) {
    if (isFolder)
        RemoveFolder(path);
    else
        Delete(path);
}
