#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/file_finder.h"
#include "core/string.h"
#include "ui/lists/file_list_item.h"

class NuLayout;

// The files of one folder (and optionally its sub-folders) as a list, each
// with the system icon of its type, files first, by name.
class NuFileListBox : public NuFileListBoxT {
public:
    static constexpr int32_t kIconRowHeight = 18;

    NuFileListBox(NuControl* parent, const NuString& identifier, bool listFolders, bool showIcons);
    ~NuFileListBox() override;

    // Lists the folder (the drives for the empty folder) through the filters
    // (null: every file) and lays the list out again. Listing errors pass
    // on with the list already emptied.
    void ReadFolder(const NuString& folder, const NuFileFilterList* filters);
    void Fill(const NuString& folder, const NuFileFilterList* filters) { ReadFolder(folder, filters); }
    // Files before folders, then by shown name without regard to case and
    // accents; equal entries keep their order.
    void SortEntries();
    // Deletes every entry.
    void ClearEntries();

    // The current entry's name when it is a file, else empty.
    NuString GetSelectedFileName();
    // The folder joined with GetSelectedFileName, or empty.
    NuString GetSelectedFilePath();
    // The first entry with that name (case- and accent-insensitive), or -1.
    int32_t FindItemByName(const NuString& name);
    NuString GetFolder() const { return path_; }
    const NuFileFilterList* GetFilters() const noexcept { return filters_; }
    // The name, without its extension for a file when the filters hold one
    // extension in all.
    NuString GetRenameText(const NuFileListBoxItem& item) const;
    // The "Rename" button: asks for the new name and renames the current
    // entry; failures are shown and change nothing.
    void OnRename();
    // The "Delete" button: asks, then deletes the current file (read-only
    // too); a failure is shown and the entry stays.
    void DeleteFile();
    // The "rename" and "delete" buttons into row (null: a new bottom row of
    // the list); flat ones draw no button background.
    static void CreateFileButtons(NuFileListBox* list, NuLayout* row, bool flat);

    // Two characters, the second ':'.
    static bool IsBareDrive(const NuString& path) { return path.GetLength() == 2 && path.GetChar(1) == u':'; }
    // The number of extensions of all filters together.
    static int32_t CountExtensions(const NuFileFilterList* filters);

private:
    NuString ShownText(const NuString& name, bool folder) const;

    NuString path_;
    bool listFolders_;
    bool showIcons_;
    const NuFileFilterList* filters_ = nullptr;
};
