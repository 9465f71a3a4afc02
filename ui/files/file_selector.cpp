/*
 * Joins a directory tree and a file list so that the folder selected in the tree decides what the
 * list shows. The tree holds the current folder: the path getters and the listing ask it afresh,
 * and no copy is kept here. A tree change, a new path and new filters all lead to RefreshFileList,
 * and a selection by name is applied after the new listing is in place. The methods that change
 * the listing take the control's write lock and call one another while holding it, so that lock
 * has to allow nesting on one thread.
 */
#include "ui/files/file_selector.h"

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "io/xml_item.h"
#include "ui/controls/splitter.h"
#include "ui/files/directory_tree_control.h"
#include "ui/files/file_list_box.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kMinVisibleRows = 4;

}  // namespace

NuFileSelector::NuFileSelector(NuControl* parent, const NuString& identifier, const NuString& rootFolder,
                               const NuFileFilterList* filters, uint16_t flags)
    : NuPanel(parent, identifier, false), filters_(filters) {
    // Parent of both the tree and the list: the splitter when the tree is shown, otherwise this
    // panel itself.
    NuControl* holder = this;
    if ((flags & kNoTree) == 0) {
        splitter_ = new NuSplitter(this, NuString("splitter"), false);
        splitter_->SetSizes(2, 1);
        splitter_->GetFlags().useParentHelp = true;
        SetClientControl(splitter_);
        holder = splitter_;
    }
    tree_ = new NuDirectoryTreeControl(holder, NuString("DirectoryTree"), rootFolder, false, (flags & kTreeIcons) != 0);
    if ((flags & kCaptions) != 0)
        tree_->SetCaption(NuTranslate(NuString("Directory tree")));
    tree_->GetFlags().useParentHelp = true;
    tree_->SetMinVisibleRows(kMinVisibleRows);
    tree_->OnSelectionChange.AddMethodHandler(this, &NuFileSelector::OnDirectoryChange);

    bool icons = (flags & kListIcons) != 0;
    // The flag drops the icons when the filters hold exactly one extension; with null filters
    // there is nothing to count and the icons stay as asked.
    if (filters != nullptr && (flags & kNoIconsForOneExtension) != 0 && NuFileListBox::CountExtensions(filters) == 1)
        icons = false;
    list_ = new NuFileListBox(holder, NuString("FileList"), false, icons);
    if ((flags & kCaptions) != 0)
        list_->SetCaption(NuTranslate(NuString("Available files")));
    list_->GetFlags().useParentHelp = true;
    list_->SetMinVisibleRows(kMinVisibleRows);
    list_->leftDoubleClick.AddMethodHandler(this, &NuFileSelector::OnFileListActivate);
    list_->OnSelectionChange.AddMethodHandler(this, &NuFileSelector::OnListSelection);

    if ((flags & kFolderToolBar) != 0)
        NuDirectoryTreeControl::CreateToolBar(tree_, nullptr, false);
    if ((flags & kFilePanelButtons) != 0)
        NuFileListBox::CreateFileButtons(list_, nullptr, false);

    // Without a splitter the tree still exists but is hidden, because the path getters and
    // RefreshFileList read the current folder from it.
    if (splitter_ == nullptr) {
        tree_->SetVisible(false);
        SetClientControl(list_);
    } else {
        splitter_->SetCellWindow(0, 0, tree_);
        splitter_->SetCellWindow(1, 0, list_);
    }
    // A root folder that can't be created doesn't stop the construction: a NuException is dropped,
    // anything else is reported, and a failure while building that report is swallowed too.
    try {
        if (!rootFolder.IsEmpty())
            NuFile::CreatePath(rootFolder);
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuFileSelector::NuFileSelector create root path ") + rootFolder);
        } catch (...) {
        }
    }
}

NuFileSelector::~NuFileSelector() = default;

void NuFileSelector::GetHelpText(NuXMLItem& item) {
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuTranslate(NuString("File selector")));
    item.SetAttribute(NuString("control"),
                      NuTranslate(NuString(
                          "File selector contains a directory tree you use to move across the file system. In many "
                          "cases the range is limited to a subtree to maintain better organisation. Next to the tree "
                          "you can see list of files present in selected directory. There is a splitter between both "
                          "of them you can use to change size of both of the lists.")));
}

void NuFileSelector::Raise(NuEvent<NuOnNotifyParams>& event) {
    NuOnNotifyParams params;
    params.sender = this;
    // The event is queued with the processor rather than run here, and events are marked pending
    // only if Queue returns true.
    if (event.Queue(NuGetEventProcessor(), params))
        NuSetEventsPending();
}

NuString NuFileSelector::GetPath() { return tree_->GetPath(tree_->GetSelectedItem()); }

NuString NuFileSelector::GetRelativePath() { return tree_->GetItemRelativePath(tree_->GetSelectedItem()); }

NuString NuFileSelector::GetRootDirectory() { return tree_->GetRootPath(); }

NuString NuFileSelector::GetSelectedName() { return list_->GetSelectedFileName(); }

void NuFileSelector::RefreshFileList(const NuString& nameToSelect) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const NuString folder = GetPath();
    // An empty path skips both tests and goes straight to ReadFolder. The volume is tested first,
    // so IsDirectory isn't asked about a volume that isn't ready.
    if (!folder.IsEmpty() && (!NuFileSystem::IsVolumeReady(folder) || !NuFile::IsDirectory(folder))) {
        list_->SetEnabled(false);
        list_->ClearEntries();
        list_->Actualise();
        return;
    }
    list_->SetEnabled(true);
    try {
        list_->ReadFolder(folder, filters_);
    } catch (const NuException&) {
        // Gone since the test above: an empty, disabled list.
        list_->SetEnabled(false);
        list_->ClearEntries();
        list_->Actualise();
        return;
    }
    if (!nameToSelect.IsEmpty())
        SelectFile(nameToSelect);
}

void NuFileSelector::SelectFile(const NuString& name) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const int32_t index = list_->FindItemByName(name);
    if (index < 0)
        return;
    if (!list_->GetOptions().multiselect) {
        list_->SetCurrentIndex(index, false);
        return;
    }
    // With multiple selection the clearing comes before the item is marked, or SelectAll would
    // wipe the new mark as well.
    list_->SetCurrentIndex(index, false);
    list_->SelectAll(false, false);
    list_->SetItemSelected(index, true, false);
}

void NuFileSelector::SetPath(const NuString& path, const NuString& nameToSelect) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The tree moves first, since RefreshFileList takes the folder to read from it.
    tree_->SelectPath(path, false);
    RefreshFileList(nameToSelect);
}

void NuFileSelector::SetFilters(const NuFileFilterList* filters) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The pointer is kept, not the list behind it, and the destructor doesn't free it: the filters
    // must outlive the selector or be replaced through this method.
    filters_ = filters;
    // Read before the relisting replaces the entries. If the new filters hide that name,
    // SelectFile gets a negative index and does nothing.
    const NuString selected = GetSelectedName();
    RefreshFileList(NuString());
    SelectFile(selected);
}

void NuFileSelector::OnDirectoryChange(NuOnNotifyParams*) {
    // The listing comes before the event is queued, so an owner that handles it finds the new
    // folder's files.
    RefreshFileList(NuString());
    Raise(directoryChangedEvent);
    NotifyChange();
}

void NuFileSelector::OnListSelection(NuOnNotifyParams*) {
    Raise(fileSelectedEvent);
    NotifyChange();
}

void NuFileSelector::OnFileListActivate(NuOnClickParams*) {
    NuFileListBoxItem* item = list_->GetSelectedItem();
    if (item == nullptr)
        return;
    // A double click on a folder row moves the tree there, by joining the row's name to the
    // current relative path; fileActivatedEvent is raised for files alone.
    if (item->folder) {
        SetPath(NuFile::CombinePath(GetRelativePath(), item->name), NuString());
        return;
    }
    Raise(fileActivatedEvent);
}

void NuFileSelector::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // The tree's folders first, then the list's selection over the new
    // listing.
    list_->GetFlags().enableSaveState = false;
    // The same element is loaded twice, each time with one child's enableSaveState off. The first
    // pass restores the tree, RefreshFileList then reads the restored folder, and the second pass
    // restores the list. In one pass the selection could be applied to the old folder's rows. Both
    // flags end up true, whatever they were before.
    NuControl::LoadState(element);
    list_->GetFlags().enableSaveState = true;
    RefreshFileList(NuString());
    tree_->GetFlags().enableSaveState = false;
    NuControl::LoadState(element);
    tree_->GetFlags().enableSaveState = true;
}
