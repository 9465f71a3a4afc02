#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/date_time.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "ui/lists/list_box.h"
#include "ui/lists/preset_tree_control.h"
#include "ui/window/window.h"

class NuButton;
class NuContentData;
class NuSplitter;

// The preset management window of one preset manager: the collection's
// folders as a tree beside the presets of the selected folder, with the
// preset and folder commands. It works on its own copy of the collection and
// writes the whole copy after every change. What differs per edited type
// (row content, store, load) comes through the three hooks that
// NuPresetWindowT fills from NuPresetOperations<T>.
class NuPresetWindowBase : public NuWindow {
public:
    using Tree = NuPresetTreeControl;

    ~NuPresetWindowBase() override;

    void Layout() override;
    void Actualise() override;
    void LoadState(const NuXMLItem& element) override;

    // Selects the folder that holds the preset, refills the list and makes
    // the preset's row current.
    void FillPresetList(NuXMLItem* preset);
    // Packs the named presets and writes the whole copy.
    void SavePresetFile();

    // --- Commands (each shows its failures in the "Error" box).
    void OnLoadPreset();
    void OnAddPreset();
    void OnReplacePreset();
    void OnDeletePreset();
    void OnAddFolder();
    void OnRenameFolder();
    void OnDeleteFolder();
    void ExportPresetDirectory();
    void ImportPresetDirectory();

    // Refuses an import document before anything changes: every "Directory"
    // below its root must carry "Name".
    static void CheckImport(const NuXMLItem& document);

    NuXMLItem& GetCollection() noexcept { return collection_; }
    const NuString& GetCollectionPath() const noexcept { return collectionPath_; }
    NuPresetTreeNode* GetRootFolder() const noexcept { return rootFolder_; }
    Tree* GetFolderTree() const noexcept { return folderTree_; }
    NuListBox* GetPresetList() const noexcept { return presetList_; }
    NuSplitter* GetSplitter() const noexcept { return splitter_; }
    NuButton* GetRenameFolderButton() const noexcept { return renameFolderButton_; }
    NuButton* GetDeleteFolderButton() const noexcept { return deleteFolderButton_; }
    NuButton* GetExportButton() const noexcept { return exportButton_; }
    NuButton* GetImportButton() const noexcept { return importButton_; }
    NuButton* GetLoadButton() const noexcept { return loadButton_; }
    NuButton* GetReplaceButton() const noexcept { return replaceButton_; }
    NuButton* GetDeletePresetButton() const noexcept { return deletePresetButton_; }
    const NuCloseButton& GetCloseButton() const noexcept { return closeButton_; }
    NuXMLItem* GetPendingPreset() const noexcept { return pendingPreset_; }
    // The preset element a row shows; null outside the list.
    NuXMLItem* GetListedPreset(int32_t row) const noexcept;
    // Set when the collection file exists but could not be read: every
    // changing command then shows the reader's message and writes nothing.
    bool IsReadOnly() const noexcept { return readOnly_; }

    // Test seams. The online exchange the window runs when the last one is
    // old enough (none, nothing done, until NuInstallOnlineExchange),
    // and the clock it measures that age with. Empty functions restore the
    // defaults.
    using ExchangeFunction = std::function<int32_t(NuPresetManagerBase& manager, const NuString& address,
                                                   NuControl* owner)>;
    static void SetExchangeFunction(ExchangeFunction function);
    static void SetClock(std::function<NuDateTime()> clock);

protected:
    NuPresetWindowBase(NuPresetManagerBase& manager, NuControl* owner);
    // The construction steps that reach the type's hooks, run by the
    // derived constructor once the hooks exist.
    void Complete();

    virtual bool MakeContent(NuXMLItem& element, NuContentData& content) = 0;
    virtual bool StorePreset(NuXMLItem& element, int32_t count, bool keepName) = 0;
    virtual bool LoadPreset(NuXMLItem& element) = 0;

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        uint64_t hash = 0;
        bool operator==(const Stamp& other) const noexcept {
            return exists == other.exists && size == other.size && hash == other.hash;
        }
    };
    using Body = void (NuPresetWindowBase::*)();

    void ReadAtOpening();
    void CheckExchange(NuControl* owner);
    void BuildControls();
    NuButton* AddButton(NuControl* parent, NuLayout* row, const char* caption, const char* identifier, int32_t icon,
                        Body command);
    // Runs a command; a NuException rebuilds tree and list from the copy and
    // shows its message.
    void Run(Body body);
    void RebuildViews();
    // The folder nodes built again from the copy, the folder at the path of
    // names selected (the root when it is gone); the folder found or null.
    NuPresetTreeNode* RebuildTree(const std::vector<NuString>& path);
    // The selected folder once the copy is ready for a change; null when
    // there is none.
    NuPresetTreeNode* FolderForChange();
    NuPresetTreeNode* FindNode(NuPresetTreeNode* from, const NuXMLItem* element) const;
    NuXMLItem* GetSelectedPreset();
    void SetCurrentIndexFrom(NuXMLItem* preset);
    bool Ask(const char* question);
    // Before a change: refuses a read-only window, and re-reads the file
    // when it changed since the window last read or wrote it. False when
    // the selection the command needs is gone (the views show the fresh
    // copy then and nothing is written).
    bool PrepareChange(bool needPreset);
    static Stamp TakeStamp(const NuString& path);
    bool ChooseFile(bool save, NuString& path);

    void LoadBody();
    void AddBody();
    void ReplaceBody();
    void DeleteBody();
    void AddFolderBody();
    void RenameFolderBody();
    void DeleteFolderBody();
    void ExportBody();
    void ImportBody();

    NuXMLItem collection_;
    NuString collectionPath_;
    NuPresetTreeNode* rootFolder_ = nullptr;
    Tree* folderTree_ = nullptr;
    NuSplitter* splitter_ = nullptr;
    NuButton* renameFolderButton_ = nullptr;
    NuButton* deleteFolderButton_ = nullptr;
    NuButton* exportButton_ = nullptr;
    NuButton* importButton_ = nullptr;
    NuButton* loadButton_ = nullptr;
    NuButton* replaceButton_ = nullptr;
    NuButton* deletePresetButton_ = nullptr;
    NuPresetManagerBase& manager_;
    NuXMLItem* pendingPreset_ = nullptr;
    NuListBox* presetList_ = nullptr;
    NuCloseButton closeButton_;
    // The element each row shows, in row order (the rows never own them).
    std::vector<NuXMLItem*> rows_;
    bool readOnly_ = false;
    NuString readError_;
    Stamp stamp_;
};

// Puts the preset manager's online exchange behind every preset window's
// automatic exchange (off: the windows exchange nothing).
void NuInstallOnlineExchange(bool install);

// The preset window of the manager of T.
template <typename T>
class NuPresetWindowT : public NuPresetWindowBase {
public:
    using Manager = NuPresetManagerT<T>;
    using Operations = NuPresetOperations<T>;

    NuPresetWindowT(Manager& manager, NuControl* owner) : NuPresetWindowBase(manager, owner), manager_(manager) {
        Complete();
    }

    // The openers' part: a new window, kept by the manager (which deletes
    // the one it kept when it owns it), shown modeless over the control.
    static NuPresetWindowT* Open(Manager& manager, NuControl* owner) {
        auto* window = new NuPresetWindowT(manager, owner);
        manager.KeepWindow(window);
        window->Show(owner);
        return window;
    }

    Manager& GetManager() const noexcept { return manager_; }

protected:
    bool MakeContent(NuXMLItem& element, NuContentData& content) override {
        return Operations::GetContent(Owner(), element, content, this);
    }
    bool StorePreset(NuXMLItem& element, int32_t count, bool keepName) override {
        return Operations::Save(Owner(), element, count, this, keepName);
    }
    bool LoadPreset(NuXMLItem& element) override { return manager_.LoadPresetItem(element, this); }

private:
    T& Owner() const {
        T* owner = manager_.GetOwner();
        if (owner == nullptr)
            throw NuException(NuTranslate(NuString("The preset manager has no edited object.")), kNuErrorInvalidArgument);
        return *owner;
    }

    Manager& manager_;
};
