/*
 * Steps through the entries of one folder, or through the drives when the folder is empty. It
 * reads one entry ahead: the constructor fetches the first into findData_, and FindNext copies the
 * waiting entry out before it loads the next. A non-null handle_ means an entry is waiting, and a
 * driveCursor_ of 0 or more selects the drive list instead.
 */
#include "core/file_finder.h"

#include "core/file.h"
#include "core/sorted_name_table.h"

NuFileFinder::NuFileFinder(const NuString& folder, bool includeFolders, bool includeFiles,
                           const NuFileFilterList* filters)
    : folder_(folder), includeFolders_(includeFolders), includeFiles_(includeFiles), filters_(filters) {
    if (!folder_.IsEmpty()) {
        if (!NuFile::IsDriveReady(folder_))
            NuFile::ThrowSystemError("Could not access path \"{0}\" to get file list.", &folder_);
        // An empty folder gives null, so the first FindNext returns false.
        handle_ = NuFileSystem::OpenListing(folder_, findData_);
        return;
    }
    if (includeFolders_) {
        NuFileSystem::GetDriveNames(drives_);
        if (drives_.GetCount() > 0)
            driveCursor_ = 0;
    }
}

NuFileFinder::~NuFileFinder() { NuFileSystem::CloseListing(handle_); }

void NuFileFinder::Advance() {
    if (!NuFileSystem::ReadListing(handle_, findData_)) {
        NuFileSystem::CloseListing(handle_);
        // Ends the loop in FindNext and keeps the destructor from closing the listing twice.
        handle_ = nullptr;
    }
}

bool NuFileFinder::FindNext(Entry& entry) {
    if (driveCursor_ >= 0) {
        if (driveCursor_ >= drives_.GetCount())
            return false;
        entry.name = drives_[driveCursor_++];
        entry.isFolder = true;
        entry.isLink = false;
        return true;
    }
    while (handle_) {
        entry.name = findData_.name;
        entry.isFolder = findData_.directory;
        entry.isLink = findData_.link;
        const bool accepted =
            entry.isFolder ? includeFolders_ : (includeFiles_ && MatchesFilters(entry.name, filters_));
        Advance();
        if (accepted)
            return true;
    }
    return false;
}

bool NuFileFinder::MatchesFilters(const NuString& name, const NuFileFilterList* filters) {
    if (!filters)
        return true;
    const NuString extension = NuFile::GetExtension(name);
    for (const NuFileFilter* filter : *filters) {
        if (!filter)
            continue;
        const NuStringList& extensions = filter->extensions;
        // FindSorted depends on the sorted order of the extensions.
        if (extensions.GetCount() == 0 ||
            NuStringArray::FindSorted(0, extensions.GetCount() - 1, extensions, extension) >= 0)
            return true;
    }
    // A list that is present but empty accepts no file.
    return false;
}
