#pragma once

#include <cstdint>

#include "core/file_finder.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuButton;
class NuContainer;
class NuEdit;
class NuFileSelector;
class NuStatic;

// The modal window through which a file to load or a name to save to is
// chosen: a path line, the file selector, a file-name line in save mode, a
// filter button, a free panel for the caller and OK and Cancel. Folder, name,
// filter and size are kept in the window state under the identifier.
class NuFileDialog : public NuWindow {
public:
    // The caller's filters; it deletes them (DeleteAll) after the dialog.
    class FilterList : public NuFileFilterList {
    public:
        void DeleteAll() noexcept;
    };

    // An empty dialog; CreateContents builds it.
    explicit NuFileDialog(const NuString& identifier);
    NuFileDialog(const NuString& identifier, bool save, const NuString& title, const NuString& rootFolder,
                 const NuFileFilterList* filters, uint16_t flags);
    ~NuFileDialog() override;

    void CreateContents(bool save, const NuString& title, const NuString& rootFolder, const NuFileFilterList* filters,
                        uint16_t flags);

    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // The folder of the tree joined with GetFileName; may name a file that
    // does not exist (save mode).
    NuString GetSelectedFilePath();
    // Load mode: the selected file's name. Save mode: the typed name, with
    // "." and the current filter's one extension unless it ends in it.
    NuString GetFileName();
    // The selected folder relative to the root: the path line's text.
    NuString GetSelectedDirectory();
    // The full path of the root folder the relative path starts from.
    NuString GetRootDirectory();
    void SetPath(const NuString& path, bool fromState);
    void SetFileName(const NuString& name, bool fromState);
    void ApplyFilter();
    // "{0} ({1})" of the name and the extensions joined with ";", or the name.
    NuString GetFilterText(int32_t index) const;
    // Asks before an existing file is overwritten in save mode.
    void EndModal(int32_t result);

    bool IsSaveMode() const noexcept { return save_; }
    int32_t GetFilterIndex() const noexcept { return filterIndex_; }
    NuEdit* GetPathEdit() const noexcept { return pathEdit_; }
    NuFileSelector* GetSelector() const noexcept { return selector_; }
    NuEdit* GetFileNameEdit() const noexcept { return fileNameEdit_; }
    NuButton* GetFilterButton() const noexcept { return filterButton_; }
    NuContainer* GetCustomPanel() const noexcept { return customPanel_; }

    // Handlers.
    void OnPathEnter(NuOnNotifyParams* params);
    void OnDirectoryChange(NuOnNotifyParams* params);
    void OnFileSelect(NuOnNotifyParams* params);
    void OnFileActivate(NuOnNotifyParams* params);
    void OnFilter(NuOnClickParams* params);
    void OnFilterMenuItem(int32_t index);
    void OnOk(NuOnClickParams* params);

private:
    int32_t FilterCount() const noexcept { return filters_ != nullptr ? filters_->GetCount() : 0; }
    // The current filter's one extension, or empty.
    NuString SingleExtension() const;
    void UpdateFileName();
    void PutFileName(const NuString& name);

    NuEdit* pathEdit_ = nullptr;
    NuFileSelector* selector_ = nullptr;
    NuEdit* fileNameEdit_ = nullptr;
    NuButton* filterButton_ = nullptr;
    NuContainer* customPanel_ = nullptr;
    const NuFileFilterList* filters_ = nullptr;
    int32_t filterIndex_ = 0;
    FilterList activeFilters_;
    NuString rootFolder_;
    bool save_ = false;
    bool confirmOverwrite_ = false;
};
