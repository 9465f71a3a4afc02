/*
 * Shows a preset collection as a folder tree beside a list of the selected folder's presets, and
 * carries out the user's changes to it. The window works on a copy in memory, collection_; tree
 * nodes and rows_ hold pointers into that copy, so they are rebuilt whenever it is read again.
 * Button commands go through Run, which catches their errors. Those that change the collection
 * call PrepareChange first, to take in changes made to the file by others, and then
 * SavePresetFile, which writes the copy and renews the stamp that PrepareChange compares.
 */
#include "ui/presets/preset_window.h"

#include <cstdio>
#include <utility>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/locale.h"
#include "equalizer/product/product_dialogs.h"
#include "io/file_stream.h"
#include "presets/preset_user_interface.h"
#include "ui/controls/button.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/controls/splitter.h"
#include "ui/draw/drawer.h"
#include "ui/files/message_dialog.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kSmallCaption = 1;
constexpr uint8_t kEntryTextFlag = 0x10;
// The modal result after a successful Add or Replace, both of which close the window.
constexpr int32_t kAddEndsWith = 2;

const char* const kPreset = "preset";
const char* const kDirectory = "Directory";
const char* const kFolderName = "Name";
// Attribute on the collection's root element with the time of the last exchange; CheckExchange
// reads it.
const char* const kExchangeStamp = "LastOnlineExchange";

// Shared by all preset windows; while it is empty no exchange is run.
NuPresetWindowBase::ExchangeFunction gExchange;
std::function<NuDateTime()> gClock;

bool IsPreset(const NuXMLItem& item) { return NuPresetNames::Equal(item.GetNameRef(), kPreset); }
bool IsFolder(const NuXMLItem& item) { return NuPresetNames::Equal(item.GetNameRef(), kDirectory); }

// A preset without a name reads as the empty string, so name comparisons need no separate test.
NuString PresetName(const NuXMLItem& item) { return item.GetAttribute(NuString("name"), NuString()); }

// The folder names from below the root down to the node.
std::vector<NuString> PathOf(NuPresetTreeNode* node) {
    // The root has no parent and ends the loop, so its name is left out: folder B inside A gives
    // A, B. Both the root and a null node give an empty path.
    std::vector<NuString> path;
    for (; node != nullptr && node->parent != nullptr; node = node->parent)
        path.insert(path.begin(), node->name);
    return path;
}

// Takes the first child of each name in turn and returns null as soon as one is missing. An empty
// path leads back to the root.
NuPresetTreeNode* FollowPath(NuPresetTreeNode* root, const std::vector<NuString>& path) {
    NuPresetTreeNode* at = root;
    for (const NuString& name : path) {
        NuPresetTreeNode* next = nullptr;
        for (NuPresetTreeNode* child : at->children)
            if (NuPresetNames::Equal(child->name, name)) {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        at = next;
    }
    return at;
}

// Walks upwards from the node, so the branch itself counts as inside.
bool IsInside(NuPresetTreeNode* node, NuPresetTreeNode* branch) {
    for (; node != nullptr; node = node->parent)
        if (node == branch)
            return true;
    return false;
}

}  // namespace

NuPresetWindowBase::NuPresetWindowBase(NuPresetManagerBase& manager, NuControl* owner)
    : NuWindow(nullptr, manager.GetCategory() + NuString("presets")), manager_(manager) {
    NuWindow::Create(*this, owner != nullptr ? owner->GetWindow() : nullptr, NuTranslate(NuString("Presets")), 0, 0,
                     0, 1, 1);
    // The window identifier followed by "presets" once more: the name a
    // collection the window writes first gets.
    collection_.SetName(GetIdentifier() + NuString("presets"));
    collectionPath_ = manager.GetPresetFilePath();
    ReadAtOpening();
    SetHelp(NuTranslate(NuString("<name>Preset management window</name> provides management for your presets.")));
    CheckExchange(owner);
    // Taken after the reading and the exchange, as both may write the file; an earlier stamp would
    // make the window's own write look like someone else's.
    stamp_ = TakeStamp(collectionPath_);
    // Comes after the last replacement of collection_ in this constructor, because the tree built
    // here points into it.
    BuildControls();
}

NuPresetWindowBase::~NuPresetWindowBase() = default;

// A missing file leaves the collection empty and writable, so the first save creates it. A file
// that fails to read sets readOnly_, and PrepareChange then refuses changes with the message kept
// here.
void NuPresetWindowBase::ReadAtOpening() {
    if (!NuFile::Exists(collectionPath_))
        return;
    try {
        // Read into a temporary, so a failure halfway leaves collection_ as it was.
        NuXMLItem read(collection_.GetNameRef());
        NuPresetManagerBase::ReadCollection(collectionPath_, read);
        collection_ = read;
    } catch (const NuException& e) {
        // A file that is there but unreadable is never overwritten.
        readOnly_ = true;
        readError_ = e.GetMessageText();
        return;
    }
    try {
        // The file is written only when packing reports something other than 0.
        if (NuPresetManagerBase::CompressPresetItems(collection_) != 0)
            NuPresetManagerBase::WriteCollection(collectionPath_, collection_);
    } catch (const NuException&) {
        // The packed copy stays in memory and reaches the file with the
        // next write.
    }
}

// Runs the exchange when the manager has an address, the file was readable and the last exchange
// is older than the manager's interval. Failures are swallowed, since the window must open with
// the local presets in any case.
void NuPresetWindowBase::CheckExchange(NuControl* owner) {
    const NuString address = manager_.GetExchangeAddress();
    if (address.IsEmpty() || readOnly_)
        return;
    try {
        if (collection_.HasAttribute(NuString(kExchangeStamp))) {
            // GetCachedAttribute takes no name and relies on the HasAttribute call just before it,
            // so no other attribute access may come between them.
            const NuDateTime last = NuDateTime::Parse(collection_.GetCachedAttribute());
            const NuDateTime now = gClock ? gClock() : NuDateTime();
            // The interval is in days, so 7 gives 604800 seconds: exactly seven days still
            // returns, one second more lets the exchange run. The 64-bit product keeps long
            // intervals from overflowing. A stamp in the future gives a negative difference and
            // returns as well.
            if (now.GetSeconds() - last.GetSeconds() <= int64_t(manager_.GetExchangeInterval()) * 86400)
                return;
        }
    } catch (const NuException&) {
        // An unreadable stamp counts as none: the exchange runs and stamps
        // anew.
    }
    try {
        if (gExchange)
            gExchange(manager_, address, owner);
    } catch (const NuException&) {
    }
    // Whatever the exchange answered, it may have stamped the file; the
    // copy takes the file again so the next write keeps that stamp.
    try {
        if (NuFile::Exists(collectionPath_)) {
            NuXMLItem read(collection_.GetNameRef());
            NuPresetManagerBase::ReadCollection(collectionPath_, read);
            collection_ = read;
        }
    } catch (const NuException&) {
    }
}

// The button is a child of the control while the row only places it. It takes no tab stop, so
// tabbing does not stop at the command buttons.
NuButton* NuPresetWindowBase::AddButton(NuControl* parent, NuLayout* row, const char* caption,
                                        const char* identifier, int32_t icon, Body command) {
    auto* button = new NuButton(parent, NuString(identifier),
                                NuContentData::CreateShared(NuTranslate(NuString(caption)), static_cast<uint32_t>(icon), 1));
    button->click.AddMethodHandler(this, command);
    button->SetTabStop(false);
    row->AddControl(button);
    return button;
}

// Creates the tree before the list, and the buttons together with the control they sit under.
// Actualise uses the stored button pointers without testing them, so they must be set before it
// first gets past its own guard.
void NuPresetWindowBase::BuildControls() {
    rootFolder_ = new NuPresetTreeNode();
    rootFolder_->LoadDirectories(&collection_, false);

    splitter_ = new NuSplitter(this, NuString("splitter"), false);
    splitter_->SetSizes(2, 1);
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(splitter_);
    }

    folderTree_ = new Tree(splitter_, NuString("tree"));
    folderTree_->SetCaption(NuTranslate(NuString("Folders")), kSmallCaption);
    // Selecting a folder refills the preset list. The list does not exist yet at this point, which
    // is why Actualise tests for it.
    folderTree_->OnSelectionChange.AddMethodHandler(this, &NuPresetWindowBase::Actualise);
    folderTree_->SetRoot(rootFolder_);
    folderTree_->SetOption(Tree::kShowRoot, true);
    folderTree_->SetHelp(NuTranslate(NuString(
        "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons in "
        "the bottom to create, rename or delete subfolders.")));
    auto* folderRow = new NuLayoutBottom(folderTree_);
    AddButton(folderTree_, folderRow, "Add", "add", kStdIconAdd, &NuPresetWindowBase::OnAddFolder);
    renameFolderButton_ =
        AddButton(folderTree_, folderRow, "Rename", "rename", kStdIconProcess, &NuPresetWindowBase::OnRenameFolder);
    deleteFolderButton_ =
        AddButton(folderTree_, folderRow, "Delete", "delete", kStdIconDelete, &NuPresetWindowBase::OnDeleteFolder);
    exportButton_ = AddButton(folderTree_, folderRow, "Export", "export", kStdIconSave,
                              &NuPresetWindowBase::ExportPresetDirectory);
    importButton_ = AddButton(folderTree_, folderRow, "Import", "import", kStdIconLoad,
                              &NuPresetWindowBase::ImportPresetDirectory);

    presetList_ = new NuListBox(splitter_, NuString("listbox"));
    presetList_->SetCaption(NuTranslate(NuString("Presets")), kSmallCaption);
    presetList_->SetItemHeight(0);
    if (presetList_->GetItems() == nullptr)
        presetList_->SetItems(new NuListBox::ItemList());
    presetList_->SetMinClientSize(150, 300);
    // Double-click, Enter and the Load button share one handler, so they behave alike.
    presetList_->leftDoubleClick.AddMethodHandler(this, &NuPresetWindowBase::OnLoadPreset);
    presetList_->OnEnter.AddMethodHandler(this, &NuPresetWindowBase::OnLoadPreset);
    NuWindow::SetFocus(*presetList_);
    presetList_->SetHelp(NuTranslate(NuString(
        "<name>Presets list</name> contains all presets available in selected folder. <control>Double-click</control> "
        "or a preset or use <control>Load</control> button to load a preset. Use buttons in the bottom of the list "
        "to perform additional changes.")));
    auto* presetRow = new NuLayoutBottom(presetList_);
    loadButton_ = AddButton(presetList_, presetRow, "Load", "load", kStdIconLoad, &NuPresetWindowBase::OnLoadPreset);
    AddButton(presetList_, presetRow, "Add", "add", kStdIconAdd, &NuPresetWindowBase::OnAddPreset);
    replaceButton_ =
        AddButton(presetList_, presetRow, "Replace", "replace", kStdIconProcess, &NuPresetWindowBase::OnReplacePreset);
    deletePresetButton_ =
        AddButton(presetList_, presetRow, "Delete", "delete", kStdIconDelete, &NuPresetWindowBase::OnDeletePreset);

    splitter_->SetCellWindow(0, 0, folderTree_);
    splitter_->SetCellWindow(1, 0, presetList_);
    // Both columns share the width alike, whatever the controls' own ratios.
    splitter_->GetColumn(0).size = 100.0;
    splitter_->GetColumn(1).size = 100.0;
    splitter_->GetRow(0).size = 100.0;
}

// The manager's index counts presets across the whole collection, in the order GatherPresetItems
// returns them. An index of -1 or past the end selects nothing. The preset is also kept as
// pending, because LoadState may move the selection afterwards and must then restore it.
void NuPresetWindowBase::Complete() {
    NuPresetManagerBase::PresetList presets;
    NuPresetManagerBase::GatherPresetItems(collection_, presets);
    const int32_t index = manager_.GetCurrentPresetIndex();
    if (index >= 0 && static_cast<size_t>(index) < presets.size()) {
        pendingPreset_ = presets[static_cast<size_t>(index)];
        FillPresetList(pendingPreset_);
    }
    closeButton_ = NuCreateCloseButton(*this);
}

// The list is refilled after the base layout.
void NuPresetWindowBase::Layout() {
    NuWindow::Layout();
    Actualise();
}

// Row numbers of the list are indexes into rows_; a row of -1 or beyond the end gives null.
NuXMLItem* NuPresetWindowBase::GetListedPreset(int32_t row) const noexcept {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)] : nullptr;
}

// Refills the list from the selected folder's element, then sets the column width, the current row
// and which buttons are enabled. It can be called again at any time and tries to keep the current
// row number.
void NuPresetWindowBase::Actualise() {
    if (presetList_ == nullptr || folderTree_ == nullptr)
        return;
    Invalidate();
    // Read before the items are deleted, because the list cannot be asked for it afterwards.
    const int32_t remembered = presetList_->GetCurrentIndex();
    {
        NuSyncLocker lock(presetList_->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (presetList_->GetItems() == nullptr)
            presetList_->SetItems(new NuListBox::ItemList());
        // Items and rows_ are emptied under one lock, so no row is left without its element.
        presetList_->GetItems()->DeleteAll();
        rows_.clear();
    }
    // With nothing selected the root folder is shown.
    if (folderTree_->GetSelectedItem() == nullptr)
        folderTree_->SetSelectedItem(rootFolder_, false);
    NuPresetTreeNode* folder = folderTree_->GetSelectedItem();
    int32_t widest = 0;
    {
        NuMeasuringDrawer measuring(*this);
        NuXMLItem* element = folder != nullptr ? folder->element : nullptr;
        if (element != nullptr) {
            for (NuXMLItem* child : element->GetSubItems()) {
                // Subfolders are children of the same element; they belong to the tree and get no
                // row.
                if (child == nullptr || !IsPreset(*child))
                    continue;
                NuContentDataRef content = NuContentData::CreateFromString(NuString(), kSingleLine);
                NuContentData& record = content.MakeUnique();
                // A preset whose content cannot be made gets no row, so a row number may differ
                // from the preset's place in the folder. Use rows_ to get from one to the other.
                if (!MakeContent(*child, record))
                    continue;
                record.SetTextLayoutFlags(static_cast<uint8_t>(record.GetTextLayoutFlags() | kEntryTextFlag));
                // Without a drawer nothing is measured and the column ends up 10 wide.
                if (NuDrawer* drawer = measuring.Get()) {
                    int32_t width = 0;
                    int32_t height = 0;
                    drawer->MeasureContent(*content, content, width, height);
                    if (width > widest)
                        widest = width;
                }
                // Item and element are added as a pair; this keeps list index and rows_ index
                // equal.
                presetList_->GetItems()->Add(new NuListBoxItem(content));
                rows_.push_back(child);
            }
        }
    }
    const int32_t count = presetList_->GetCount();
    {
        NuSyncLocker lock(presetList_->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // A widest entry of 120 gives a column of 130; an unchanged width is not set again.
        if (presetList_->GetColumnWidth() != widest + 10)
            presetList_->SetColumnWidth(widest + 10);
    }
    if (!presetList_->GetOptions().computecolumncount)
        presetList_->SetComputeColumnCount(true);
    // A remembered row inside the new rows stays current; otherwise the
    // first row is, so a list with rows always has a current row.
    if (count > 0) {
        const int32_t current = remembered >= 0 && remembered < count ? remembered : 0;
        // With row 5 remembered and three rows left, row 0 is chosen. The second test sets it even
        // if the list already reports 0.
        if (current != presetList_->GetCurrentIndex() || remembered >= count) {
            presetList_->SetCurrentIndex(current, false);
            presetList_->EnsureVisible(current);
        }
    }
    presetList_->Actualise();
    // The root stands for the collection itself, so it can be neither renamed nor deleted.
    const bool folderChosen = folder != nullptr && folder != rootFolder_;
    renameFolderButton_->SetEnabled(folderChosen);
    deleteFolderButton_->SetEnabled(folderChosen);
    loadButton_->SetEnabled(count > 0);
    replaceButton_->SetEnabled(count > 0);
    deletePresetButton_->SetEnabled(count > 0);
}

// Searches depth first and compares element addresses, not names, so folders of the same name are
// told apart. Returns null when no node stands for the element.
NuPresetTreeNode* NuPresetWindowBase::FindNode(NuPresetTreeNode* from, const NuXMLItem* element) const {
    if (from == nullptr)
        return nullptr;
    if (from->element == element)
        return from;
    for (NuPresetTreeNode* child : from->children)
        if (NuPresetTreeNode* found = FindNode(child, element))
            return found;
    return nullptr;
}

// Selects the folder that holds the preset, refills the list and makes the preset's row current.
// If the preset has no row, the current row stays as Actualise left it.
void NuPresetWindowBase::FillPresetList(NuXMLItem* preset) {
    if (preset == nullptr)
        return;
    NuXMLItem* folder = preset;
    // Climbs to the nearest Directory above the preset, or to the topmost element when there is
    // none. A preset in folder B inside A stops at B, one outside all folders at the collection.
    while (folder->GetParent() != nullptr && !(folder != preset && IsFolder(*folder)))
        folder = folder->GetParent();
    NuPresetTreeNode* node = FindNode(rootFolder_, folder);
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        if (node != folderTree_->GetSelectedItem())
            folderTree_->SetSelectedItem(node, false);
    }
    folderTree_->ScrollToItem(node);
    Actualise();
    // The row whose element is the preset, so presets the list leaves out
    // never shift the choice.
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row] != preset)
            continue;
        const int32_t index = static_cast<int32_t>(row);
        if (index != presetList_->GetCurrentIndex()) {
            presetList_->SetCurrentIndex(index, false);
            presetList_->EnsureVisible(index);
        }
        break;
    }
}

// The state is loaded twice because the list depends on the tree. The first pass leaves out the
// list and restores the folder, Actualise then fills the rows, and the second pass leaves out the
// tree and restores the row among them.
void NuPresetWindowBase::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    presetList_->GetFlags().enableSaveState = false;
    try {
        NuWindow::LoadState(element);
    } catch (...) {
        // The flag is set back on failure too, or the list would stay excluded from saved state.
        presetList_->GetFlags().enableSaveState = true;
        throw;
    }
    presetList_->GetFlags().enableSaveState = true;
    Actualise();
    folderTree_->GetFlags().enableSaveState = false;
    try {
        NuWindow::LoadState(element);
    } catch (...) {
        folderTree_->GetFlags().enableSaveState = true;
        throw;
    }
    folderTree_->GetFlags().enableSaveState = true;
    // The manager's current preset outranks the stored selection. It is cleared before use, so it
    // applies only once and a later LoadState keeps what the state says.
    if (pendingPreset_ != nullptr) {
        NuXMLItem* preset = pendingPreset_;
        pendingPreset_ = nullptr;
        FillPresetList(preset);
    }
}

// Packs, writes and only then takes the stamp, so the next PrepareChange recognises the file as
// the window's own. If the write throws, the old stamp stays.
void NuPresetWindowBase::SavePresetFile() {
    NuPresetManagerBase::CompressPresetItems(collection_);
    NuPresetManagerBase::WriteCollection(collectionPath_, collection_);
    stamp_ = TakeStamp(collectionPath_);
}

// --- Commands.

void NuPresetWindowBase::Run(Body body) {
    // Common frame of the button commands: a NuException ends the command and is shown to the
    // user, other exceptions pass through. The views are rebuilt before the message, as the window
    // may be repainted while it is open.
    try {
        (this->*body)();
    } catch (const NuException& e) {
        // No row or node may keep pointing at an element the command removed.
        RebuildViews();
        NuGetPresetUserInterface().ShowErrorMessage(e.GetMessageText(), this);
    }
}

// Builds new nodes from collection_ and selects the folder at the path. When that folder is gone
// the root is selected but null is returned, so the caller can tell the two cases apart.
NuPresetTreeNode* NuPresetWindowBase::RebuildTree(const std::vector<NuString>& path) {
    auto* root = new NuPresetTreeNode();
    root->LoadDirectories(&collection_, false);
    folderTree_->SetRoot(root);
    // rootFolder_ is compared by address elsewhere, so it must follow the tree's new root.
    rootFolder_ = root;
    NuPresetTreeNode* again = FollowPath(root, path);
    folderTree_->SetSelectedItem(again != nullptr ? again : root, false);
    folderTree_->Actualise();
    return again;
}

NuPresetTreeNode* NuPresetWindowBase::FolderForChange() {
    if (folderTree_->GetSelectedItem() == nullptr || !PrepareChange(false))
        return nullptr;
    // Asked for again, because PrepareChange may have replaced all nodes.
    return folderTree_->GetSelectedItem();
}

void NuPresetWindowBase::RebuildViews() {
    try {
        // The path is made of copied names before the old nodes are replaced.
        RebuildTree(PathOf(folderTree_->GetSelectedItem()));
        Actualise();
    } catch (const NuException&) {
        // The message of the command's own failure is what the user sees.
    }
}

NuXMLItem* NuPresetWindowBase::GetSelectedPreset() {
    int32_t index;
    {
        NuSyncLocker lock(presetList_->GetLock(), NuERWLock::kRead, kNuWaitForever);
        index = presetList_->GetCurrentIndex();
    }
    return GetListedPreset(index);
}

// Gives the manager the preset's position in the whole collection, not its row in the folder: the
// fourth preset gathered gets 3, whichever row shows it. A preset that is not found gives -1.
void NuPresetWindowBase::SetCurrentIndexFrom(NuXMLItem* preset) {
    NuPresetManagerBase::PresetList presets;
    NuPresetManagerBase::GatherPresetItems(collection_, presets);
    int32_t index = -1;
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i] == preset) {
            index = static_cast<int32_t>(i);
            break;
        }
    manager_.SetCurrentPresetIndex(index);
}

bool NuPresetWindowBase::Ask(const char* question) { return NuAskQuestion(NuTranslate(NuString(question)), this, true); }

NuPresetWindowBase::Stamp NuPresetWindowBase::TakeStamp(const NuString& path) {
    Stamp stamp;
    std::FILE* file = NuFileSystem::OpenFile(path, "rb");
    // A file that cannot be opened gives a default stamp; PrepareChange reads exists to tell that
    // case from changed content.
    if (file == nullptr)
        return stamp;
    stamp.exists = true;
    // FNV-1a over the bytes: a change of content is seen whatever the
    // clock resolution of the file system.
    uint64_t hash = 1469598103934665603ull;
    unsigned char buffer[65536];
    size_t n;
    // Size and hash carry over from block to block, so the buffer's length does not affect the
    // result.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        stamp.size += static_cast<int64_t>(n);
        for (size_t i = 0; i < n; ++i)
            hash = (hash ^ buffer[i]) * 1099511628211ull;
    }
    std::fclose(file);
    stamp.hash = hash;
    return stamp;
}

// Must run before a command changes collection_. It returns true when the command may go on, false
// when the folder or the needed preset is no longer there, and throws when the file was unreadable
// at opening. After it, earlier node and element pointers may be stale and must be fetched again.
bool NuPresetWindowBase::PrepareChange(bool needPreset) {
    if (readOnly_)
        throw NuException(readError_, kNuErrorGeneral);
    const Stamp now = TakeStamp(collectionPath_);
    // A file that went away is written again from the copy.
    if (now == stamp_ || !now.exists)
        return true;
    // The file has changed, so the selection is noted as folder path, preset name and position;
    // pointers would not survive the reading below.
    NuPresetTreeNode* folder = folderTree_->GetSelectedItem();
    const std::vector<NuString> path = PathOf(folder);
    NuXMLItem* preset = GetSelectedPreset();
    NuString name;
    int32_t position = -1;
    if (preset != nullptr && preset->GetParent() != nullptr) {
        name = PresetName(*preset);
        int32_t at = 0;
        for (NuXMLItem* child : preset->GetParent()->GetSubItems()) {
            // Only presets are counted: in a folder holding a subfolder, preset A and preset B, B
            // has position 1.
            if (!IsPreset(*child))
                continue;
            if (child == preset) {
                position = at;
                break;
            }
            ++at;
        }
    }
    // Reading into a temporary keeps the old copy and its views valid if the file cannot be read.
    NuXMLItem read(collection_.GetNameRef());
    NuPresetManagerBase::ReadCollection(collectionPath_, read);
    // It points into the content about to be replaced.
    pendingPreset_ = nullptr;
    collection_ = read;
    // This stamp was taken before the reading. If the file changed again in between, the next
    // check sees a difference and reads once more.
    stamp_ = now;
    NuPresetTreeNode* again = RebuildTree(path);
    Actualise();
    // The folder has gone; the root is selected now, and the command must not be applied there.
    if (again == nullptr)
        return false;
    if (!needPreset)
        return true;
    // The preset again: at its old place when the name still matches there,
    // else the first of that name in the folder.
    NuXMLItem* found = nullptr;
    int32_t at = 0;
    for (NuXMLItem* child : again->element->GetSubItems()) {
        if (!IsPreset(*child))
            continue;
        if (at == position && PresetName(*child) == name) {
            found = child;
            break;
        }
        ++at;
    }
    // Position is -1 when no preset was selected, and then no name is searched for.
    if (found == nullptr && position >= 0)
        for (NuXMLItem* child : again->element->GetSubItems())
            if (IsPreset(*child) && PresetName(*child) == name) {
                found = child;
                break;
            }
    // The command acts on the current row, so a preset that is found but has no row also ends in
    // false.
    for (size_t row = 0; found != nullptr && row < rows_.size(); ++row)
        if (rows_[row] == found) {
            presetList_->SetCurrentIndex(static_cast<int32_t>(row), false);
            return true;
        }
    return false;
}

// The handlers only hand their body to Run, so errors are treated in one place.
void NuPresetWindowBase::OnLoadPreset() { Run(&NuPresetWindowBase::LoadBody); }
void NuPresetWindowBase::OnAddPreset() { Run(&NuPresetWindowBase::AddBody); }
void NuPresetWindowBase::OnReplacePreset() { Run(&NuPresetWindowBase::ReplaceBody); }
void NuPresetWindowBase::OnDeletePreset() { Run(&NuPresetWindowBase::DeleteBody); }
void NuPresetWindowBase::OnAddFolder() { Run(&NuPresetWindowBase::AddFolderBody); }
void NuPresetWindowBase::OnRenameFolder() { Run(&NuPresetWindowBase::RenameFolderBody); }
void NuPresetWindowBase::OnDeleteFolder() { Run(&NuPresetWindowBase::DeleteFolderBody); }
void NuPresetWindowBase::ExportPresetDirectory() { Run(&NuPresetWindowBase::ExportBody); }
void NuPresetWindowBase::ImportPresetDirectory() { Run(&NuPresetWindowBase::ImportBody); }

// Loading changes nothing in the collection, so the file is not checked and the window stays open.
// The index is set only after the load has succeeded.
void NuPresetWindowBase::LoadBody() {
    NuXMLItem* preset = GetSelectedPreset();
    if (preset == nullptr)
        return;
    LoadPreset(*preset);
    SetCurrentIndexFrom(preset);
}

// The new element is added to the folder first and then filled in place. If StorePreset returns
// false or throws, it is removed again before anything is written.
void NuPresetWindowBase::AddBody() {
    NuPresetTreeNode* node = FolderForChange();
    if (node == nullptr)
        return;
    NuXMLItem* folder = node->element;
    NuXMLItem* preset = folder->AddSubItem(NuString(kPreset));
    bool stored;
    try {
        // The number of rows shown is passed along: with four presets listed, StorePreset gets 4.
        // The last argument is false here and true when replacing.
        stored = StorePreset(*preset, presetList_->GetCount(), false);
    } catch (...) {
        // A preset whose store failed is half made: it never reaches the file.
        preset->Delete();
        throw;
    }
    if (!stored) {
        preset->Delete();
        return;
    }
    SavePresetFile();
    SetCurrentIndexFrom(preset);
    EndModal(kAddEndsWith);
}

// Tests the selection before PrepareChange, so that with nothing selected the file is not even
// looked at.
void NuPresetWindowBase::ReplaceBody() {
    if (GetSelectedPreset() == nullptr)
        return;
    if (!PrepareChange(true))
        return;
    // Fetched again, since PrepareChange may have read the collection anew.
    NuXMLItem* preset = GetSelectedPreset();
    if (preset == nullptr || !Ask("Are you sure you want to replace selected preset?"))
        return;
    // The state goes into a fresh element that keeps the old attributes but
    // "compressed"; a failed store leaves the preset as it was.
    NuXMLItem fresh(preset->GetNameRef());
    for (const NuAttribute* attribute : preset->GetAttributes())
        if (!NuPresetNames::Equal(attribute->name, "compressed"))
            fresh.SetAttribute(attribute->name, attribute->value);
    if (!StorePreset(fresh, presetList_->GetCount(), true))
        return;
    *preset = fresh;
    SavePresetFile();
    // The content was assigned into the existing element, so its address and its place among the
    // presets are unchanged and its index can be looked up as before.
    SetCurrentIndexFrom(preset);
    EndModal(kAddEndsWith);
}

void NuPresetWindowBase::DeleteBody() {
    if (folderTree_->GetSelectedItem() == nullptr || GetSelectedPreset() == nullptr)
        return;
    if (!PrepareChange(true))
        return;
    NuXMLItem* preset = GetSelectedPreset();
    if (preset == nullptr || !Ask("Are you sure you want to delete selected preset?"))
        return;
    // Read only after PrepareChange, which may have moved the preset to another row.
    const int32_t row = presetList_->GetCurrentIndex();
    preset->Delete();
    {
        NuSyncLocker lock(presetList_->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        // The element is already deleted, so its row and its pointer go together under the lock,
        // before anything can use them.
        presetList_->GetItems()->DeleteAt(row);
        rows_.erase(rows_.begin() + row);
    }
    SavePresetFile();
    Actualise();
}

void NuPresetWindowBase::AddFolderBody() {
    NuPresetTreeNode* parent = FolderForChange();
    if (parent == nullptr)
        return;
    // Serves as the suggested text and receives the user's answer; cancelling leaves the
    // collection unchanged.
    NuString name = NuTranslate(NuString("New folder "));
    if (!NuGetPresetUserInterface().EditText(NuTranslate(NuString("Enter name of the new folder")), name, this))
        return;
    NuXMLItem* element = parent->element->AddSubItem(NuString(kDirectory));
    element->SetAttribute(NuString(kFolderName), name);
    // A node is added by hand instead of rebuilding the tree, so the existing nodes stay valid. It
    // must carry the same name and element that LoadDirectories would find after a new reading.
    auto* node = new NuPresetTreeNode();
    node->name = name;
    node->element = element;
    parent->AppendChild(node);
    SavePresetFile();
    folderTree_->SetSelectedItem(node, false);
    folderTree_->Actualise();
    Actualise();
}

void NuPresetWindowBase::RenameFolderBody() {
    NuPresetTreeNode* node = FolderForChange();
    if (node == nullptr)
        return;
    NuString name = node->name;
    if (!NuGetPresetUserInterface().EditText(NuTranslate(NuString("Enter new name of the folder")), name, this))
        return;
    // Attribute and node name must change together, because PathOf uses node names to find the
    // folder again after the file has been read anew.
    node->element->SetAttribute(NuString(kFolderName), name);
    node->name = name;
    SavePresetFile();
    folderTree_->Actualise();
    Actualise();
}

// Tests for the root twice, as PrepareChange may rebuild the tree and leave the root selected.
void NuPresetWindowBase::DeleteFolderBody() {
    NuPresetTreeNode* node = folderTree_->GetSelectedItem();
    // The root folder is the collection itself and is never deleted.
    if (node == nullptr || node == rootFolder_)
        return;
    if (!PrepareChange(false))
        return;
    node = folderTree_->GetSelectedItem();
    if (node == nullptr || node == rootFolder_ ||
        !Ask("Are you sure you want to delete selected folder including all presets and subfolders?"))
        return;
    // Never null here, because only the root has no parent; kept because the selection moves to
    // it.
    NuPresetTreeNode* parent = node->parent;
    node->element->Delete();
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        // The selection leaves the node before the node is removed.
        if (folderTree_->GetSelectedItem() != parent)
            folderTree_->SetSelectedItem(parent, false);
        // The top row must stay a node of the tree.
        if (IsInside(folderTree_->GetTopItem(), node))
            folderTree_->ScrollToItem(parent);
        // DeleteChild takes an index, so the node is looked up among its siblings.
        int32_t index = 0;
        while (index < parent->children.GetCount() && parent->children[index] != node)
            ++index;
        // Closes the sibling chain around the node: of A, B and C, removing B at index 1 links A
        // to C in both directions.
        if (node->previous != nullptr)
            node->previous->next = node->next;
        if (node->next != nullptr)
            node->next->previous = node->previous;
        parent->DeleteChild(index, false);
    }
    SavePresetFile();
    folderTree_->Actualise();
    Actualise();
}

// Serves both directions; save only changes the dialog's mode and title, so export and import use
// the same identifier, filter and extension.
bool NuPresetWindowBase::ChooseFile(bool save, NuString& path) {
    NuProductFileRequest request;
    request.save = save;
    request.identifier = NuString("ExportPresets");
    request.title = NuTranslate(NuString(save ? "Export preset directory" : "Import preset directory"));
    request.filterName = NuTranslate(NuString("Preset directories"));
    request.extensions.push_back(NuString("nupresets"));
    request.options = 0x76;
    return NuGetProductDialogs().ChooseFile(request, path);
}

// Writes the selected folder's element with all it contains; with the root selected this is the
// whole collection. The collection is not changed, so PrepareChange is not needed.
void NuPresetWindowBase::ExportBody() {
    NuPresetTreeNode* node = folderTree_->GetSelectedItem();
    if (node == nullptr || node->element == nullptr)
        return;
    NuString path;
    if (!ChooseFile(true, path))
        return;
    node->element->SaveToFile(path, false, NuString("utf-8"));
}

// Checks that the folders of an import, at any depth, have a name, so a faulty file is turned down
// before presets are deleted.
void NuPresetWindowBase::CheckImport(const NuXMLItem& document) {
    // Without recursion: an import may be as deep as the reader allows.
    std::vector<const NuXMLItem*> pending(document.GetSubItems().begin(), document.GetSubItems().end());
    while (!pending.empty()) {
        const NuXMLItem* item = pending.back();
        pending.pop_back();
        if (item == nullptr || !IsFolder(*item))
            continue;
        // The result is not used; the call is made for the error it raises when the name is
        // missing.
        item->GetRequiredAttribute(NuString(kFolderName));
        pending.insert(pending.end(), item->GetSubItems().begin(), item->GetSubItems().end());
    }
}

// The file is read and checked before the user is asked and before anything is deleted, so a bad
// import leaves the collection as it was.
void NuPresetWindowBase::ImportBody() {
    if (folderTree_->GetSelectedItem() == nullptr)
        return;
    NuString path;
    if (!ChooseFile(false, path))
        return;
    NuXMLItem document;
    NuPresetManagerBase::ReadCollection(path, document);
    CheckImport(document);
    if (!PrepareChange(false))
        return;
    if (!Ask("This function will replace remove all presets in selected directory and replace them with presets "
             "loaded from the file. Are you sure you want to continue?"))
        return;
    // Taken after PrepareChange, which may have replaced the node and its element.
    NuXMLItem* target = folderTree_->GetSelectedItem()->element;
    target->DeleteSubItems();
    // Only the children of the file's root are copied, so the target folder keeps its own name and
    // attributes.
    for (const NuXMLItem* child : document.GetSubItems()) {
        NuXMLItem* copy = target->AddSubItem(child->GetNameRef());
        *copy = *child;
    }
    // The tree first, so no node refers to a deleted folder even when the
    // write fails; the root is selected after an import.
    RebuildTree({});
    SavePresetFile();
    Actualise();
}

// Applies to windows opened afterwards, as the exchange runs in the constructor; an empty function
// turns it off.
void NuPresetWindowBase::SetExchangeFunction(ExchangeFunction function) { gExchange = std::move(function); }

// Replaces the time that CheckExchange compares with the stamp; an empty function goes back to a
// default NuDateTime.
void NuPresetWindowBase::SetClock(std::function<NuDateTime()> clock) { gClock = std::move(clock); }

// Installing forwards the exchange to the manager's own PerformOnlineExchange; removing leaves the
// function empty, so CheckExchange calls nothing.
void NuInstallOnlineExchange(bool install) {
    if (!install) {
        NuPresetWindowBase::SetExchangeFunction(nullptr);
        return;
    }
    NuPresetWindowBase::SetExchangeFunction([](NuPresetManagerBase& manager, const NuString& address, NuControl* owner) {
        return manager.PerformOnlineExchange(address, owner);
    });
}
