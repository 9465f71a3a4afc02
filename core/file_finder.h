#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/file_system.h"
#include "core/string.h"
#include "core/string_list.h"

// A file type of the file dialogs: its description and its extensions
// (without dot), sorted with NuSortedNameTable::CompareNames; a type
// without extensions stands for every file.
struct NuFileFilter {
    NuString description;
    NuStringList extensions;
};

// The file types a listing accepts (not owned by the listing).
using NuFileFilterList = NuArray<NuFileFilter*>;

// Lists the entries of one folder, or the drives for the empty folder.
class NuFileFinder {
public:
    struct Entry {
        NuString name;          // the bare name; for a drive its letter and colon
        bool isFolder = false;
        bool isLink = false;    // a symbolic link or junction (never walked into)
    };

    // Throws "Could not access path "{0}" to get file list." when the
    // folder's drive is not ready or the folder does not exist. Folders are
    // listed when includeFolders is set; files when includeFiles is set and
    // some filter accepts them (every file when filters is null).
    NuFileFinder(const NuString& folder, bool includeFolders, bool includeFiles,
                 const NuFileFilterList* filters = nullptr);
    ~NuFileFinder();
    NuFileFinder(const NuFileFinder&) = delete;
    NuFileFinder& operator=(const NuFileFinder&) = delete;

    // The next accepted entry; false at the end.
    bool FindNext(Entry& entry);

    // Whether some filter's extension list holds the extension of the name
    // (case- and accent-insensitive), or some filter has no extensions; true
    // when filters is null.
    static bool MatchesFilters(const NuString& name, const NuFileFilterList* filters);

private:
    void Advance();

    NuString folder_;
    bool includeFolders_;
    bool includeFiles_;
    const NuFileFilterList* filters_;
    NuFileSystem::Listing* handle_ = nullptr;
    NuFileSystem::ListingEntry findData_;  // the next entry not yet returned
    NuStringList drives_;
    int32_t driveCursor_ = -1;             // next drive, -1 unless drives are listed
};
