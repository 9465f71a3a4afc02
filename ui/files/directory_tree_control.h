#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/content_data.h"
#include "core/event.h"
#include "core/string.h"
#include "ui/lists/directory_tree_item.h"
#include "ui/lists/tree_control.h"

class NuBitmap;
class NuLayout;
class NuMenu;

// The folder tree of the file selector: folders below a root that may change
// at run time, listed only when opened.
class NuDirectoryTreeControl : public NuTreeControlT<NuDirectoryTreeDynamic> {
public:
    static constexpr int32_t kIconRowHeight = 18;

    // An empty root stands for the whole file system (its children are the
    // drives).
    NuDirectoryTreeControl(NuControl* parent, const NuString& identifier, const NuString& rootFolder,
                           bool includeFiles, bool withIcons);
    ~NuDirectoryTreeControl() override;

    bool ProcessEvent(const NuSystemEvent& event) override;

    // Replaces the root; with notify the change notification runs and the
    // selection event is queued.
    void SetRoot(const NuString& path, bool notify);
    // Opens the folders on the way and selects the deepest one the path
    // (relative to the root, "/" between names) reaches.
    void SelectPath(const NuString& path, bool notify);
    // The item a relative path names; with partial the deepest one reached,
    // else null when some name is missing.
    NuDirectoryTreeDynamic* FindItemByPath(const NuString& path, bool partial);

    // The place buttons carry their system-path kind as tag-0 user value;
    // a negative kind is the whole file system.
    void OnPlaceButton(NuOnNotifyParams& params);
    // A drive chosen from the drives menu (its index in rootPaths).
    void OnRootMenu(int32_t index);

    // The folder buttons ("create", "rename", "delete") into row (null: a
    // new bottom row of the tree), and for a tree of the whole file system
    // the place buttons above them. Flat rows draw no button background.
    static void CreateToolBar(NuDirectoryTreeControl* tree, NuLayout* row, bool flat);
    // The buttons' handlers. Each works on the selected folder, asks the
    // user first and shows file-system failures in the error box.
    void CreateFolder();
    void RenameFolder();
    void DeleteFolder();
    // Lists the drives in a pop-up menu; the chosen one becomes the root.
    void ShowDrivesMenu();
    NuMenu* GetRootsMenu() const noexcept { return rootsMenu_; }

    // Empty while the tree has no root.
    NuString GetRootPath();
    NuString GetPath(NuDirectoryTreeDynamic* item);
    NuString GetItemRelativePath(NuDirectoryTreeDynamic* item);
    // Deletes the whole tree.
    void Clear();

    NuArray<NuString> rootPaths;

private:
    void MakeRootCaption();
    void OnPlaceClick(NuOnClickParams* params);
    // Deletes the item's children so the folder is listed anew.
    void ForgetChildren(NuDirectoryTreeDynamic* item);
    void DeleteRootsMenu();

    NuContentDataRef rootCaption_;
    NuMenu* rootsMenu_ = nullptr;
    NuArray<NuBitmap*> rootIcons_;
};
