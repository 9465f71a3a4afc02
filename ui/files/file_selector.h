#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/file_finder.h"
#include "core/string.h"
#include "ui/controls/panel.h"

class NuDirectoryTreeControl;
class NuFileListBox;
class NuSplitter;

// A directory tree beside a file list: choosing a folder lists its files
// through the filters. Owners hear three notifications: the folder changed,
// a file was selected, a file was activated.
class NuFileSelector : public NuPanel {
public:
    // Creation flags.
    static constexpr uint16_t kCaptions = 0x01;
    static constexpr uint16_t kFolderToolBar = 0x02;
    static constexpr uint16_t kFilePanelButtons = 0x04;
    static constexpr uint16_t kTreeIcons = 0x10;
    static constexpr uint16_t kListIcons = 0x20;
    static constexpr uint16_t kNoIconsForOneExtension = 0x40;
    static constexpr uint16_t kNoTree = 0x80;
    // What every caller of the product passes.
    static constexpr uint16_t kDefaultFlags = 118;

    // The root folder is created when missing; an empty root is the whole
    // file system.
    NuFileSelector(NuControl* parent, const NuString& identifier, const NuString& rootFolder,
                   const NuFileFilterList* filters, uint16_t flags);
    ~NuFileSelector() override;

    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void GetHelpText(NuXMLItem& item) override;
    bool HasTypeHelp() override { return true; }
    void LoadState(const NuXMLItem& element) override;

    // Lists the folder selected in the tree again; an unreadable folder
    // leaves the list empty and disabled.
    void RefreshFileList(const NuString& nameToSelect);
    void SelectFile(const NuString& name);
    // The folder relative to the root, then the listing.
    void SetPath(const NuString& path, const NuString& nameToSelect);
    // Relists and keeps the selected file selected when it still matches.
    void SetFilters(const NuFileFilterList* filters);
    // The full path of the folder selected in the tree (the root when none).
    NuString GetPath();
    // The folder selected in the tree relative to the root.
    NuString GetRelativePath();
    // The selected file's name; empty for none or a folder.
    NuString GetSelectedName();
    // The full path of the tree's root folder, whatever is selected.
    NuString GetRootDirectory();

    NuDirectoryTreeControl* GetTree() const noexcept { return tree_; }
    NuFileListBox* GetList() const noexcept { return list_; }
    NuSplitter* GetSplitter() const noexcept { return splitter_; }
    const NuFileFilterList* GetFilters() const noexcept { return filters_; }

    NuEvent<NuOnNotifyParams> directoryChangedEvent;
    NuEvent<NuOnNotifyParams> fileSelectedEvent;
    NuEvent<NuOnNotifyParams> fileActivatedEvent;

private:
    void OnDirectoryChange(NuOnNotifyParams* params);
    void OnListSelection(NuOnNotifyParams* params);
    void OnFileListActivate(NuOnClickParams* params);
    void Raise(NuEvent<NuOnNotifyParams>& event);

    const NuFileFilterList* filters_;
    NuSplitter* splitter_ = nullptr;
    NuDirectoryTreeControl* tree_ = nullptr;
    NuFileListBox* list_ = nullptr;
};
