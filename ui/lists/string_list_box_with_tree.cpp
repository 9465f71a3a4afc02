/*
 * Sorts named entries into a tree of groups and shows the entries of the selected group. AddItem
 * creates missing groups, recorded in hash buckets by their joined path, and appends the entry;
 * Layout decides between the splitter and the plain list; Actualise rebuilds the rows. Both lists
 * show the same shownItems_, whose rows hold indexes into entries_, so GetChosenEntry can go back
 * from a row to its entry. Entries are only appended until destruction, which keeps those indexes
 * valid. The window class wraps the picker as a dialog.
 */
#include "ui/lists/string_list_box_with_tree.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/object.h"
#include "ui/controls/splitter.h"
#include "ui/lists/tree_control.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kEntryIndexKind = 1;

// LookUp and Enter both order by this, so a bucket stays sorted for the search. Paths equal here
// need the same HashNoCase, or they land in different buckets.
int32_t ComparePaths(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, INT32_MAX);
}

// A list row keeps its entry's index in its object slot (kind 1, never
// owned).
NuObject* IndexAsData(size_t index) noexcept { return reinterpret_cast<NuObject*>(static_cast<uintptr_t>(index)); }
size_t DataAsIndex(const NuObject* data) noexcept { return static_cast<size_t>(reinterpret_cast<uintptr_t>(data)); }

NuStringListBox* MakeList(NuControl* parent, const char* identifier, NuStringListBox::ItemList* items,
                          int32_t minWidth) {
    auto* list = new NuStringListBox(parent, NuString(identifier));
    // Both lists show the picker's own shownItems_, so neither may delete it.
    list->GetOptions().ownsList = false;
    list->SetItems(items);
    list->SetMinClientSize(minWidth, 200);
    return list;
}

}  // namespace

NuStringListBoxWithTree::NuStringListBoxWithTree(NuControl* parent, const NuString& identifier,
                                                 const NuString& rootText)
    : NuContainer(parent, identifier, false) {
    splitterPane_ = new NuSplitter(this, NuString("splitter"), false);
    splitterPane_->SetSizes(2, 1);

    groupTree_ = new NuTreeControl(splitterPane_, NuString("tree"));
    NuTreeControlItem* root = groupTree_->CreateRootItem();
    root->content = NuContentData::CreateFromString(rootText, kSingleLine);
    groupTree_->SetOption(NuTreeControl::kShowRoot, true);
    groupTree_->SetMinClientSize(200, 200);
    groupTree_->OnSelectionChange.AddMethodHandler(this, &NuStringListBoxWithTree::OnTreeSelection);

    groupList_ = MakeList(splitterPane_, "list", &shownItems_, 200);
    // A child of the picker itself, not of the splitter, so Layout can show it while the splitter
    // is hidden.
    singleList_ = MakeList(this, "listsingle", &shownItems_, 300);

    splitterPane_->SetCellWindow(0, 0, groupTree_);
    splitterPane_->SetCellWindow(1, 0, groupList_);
}

NuStringListBoxWithTree::~NuStringListBoxWithTree() {
    groupCount_ = 0;
    for (std::vector<GroupKey>& bucket : groups_)
        bucket.clear();
    if (ownerDataKind == NuTextWithObject::kOwned)
        delete ownerData;
    ownerData = nullptr;
    entries_.clear();
    // The lists point at the shown items until they go with the children.
    groupList_->SetItems(nullptr);
    // With both lists detached, deleting the rows below leaves neither with a pointer to them.
    singleList_->SetItems(nullptr);
    ClearShownItems();
}

void NuStringListBoxWithTree::OnTreeSelection(NuOnNotifyParams* params) {
    (void)params;
    Actualise();
}

NuTreeControlItem* NuStringListBoxWithTree::GetRoot() const noexcept { return groupTree_->GetRoot(); }

NuTreeControlItem* NuStringListBoxWithTree::GetSelectedGroup() const noexcept {
    return groupTree_->GetSelectedItem();
}

NuTreeControlItem* NuStringListBoxWithTree::LookUp(const NuString& path) const noexcept {
    // The mask picks a bucket because kBuckets is a power of two: hash 77 & 31 is bucket 13.
    const std::vector<GroupKey>& bucket = groups_[path.HashNoCase() & (kBuckets - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), path, [](const GroupKey& key, const NuString& wanted) {
        return ComparePaths(key.path, wanted) < 0;
    });
    // lower_bound gives the first path not less than the wanted one, which may be a different
    // path, hence the second comparison.
    return at != bucket.end() && ComparePaths(at->path, path) == 0 ? at->group : nullptr;
}

// Inserts at the sorted place. It does not look for duplicates, so call it only after LookUp
// returned null.
void NuStringListBoxWithTree::Enter(const NuString& path, NuTreeControlItem* group) {
    std::vector<GroupKey>& bucket = groups_[path.HashNoCase() & (kBuckets - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), path, [](const GroupKey& key, const NuString& wanted) {
        return ComparePaths(key.path, wanted) < 0;
    });
    bucket.insert(at, GroupKey{path, group});
}

NuTreeControlItem* NuStringListBoxWithTree::FindGroup(const NuString& path) const noexcept {
    return path.GetLength() == 0 ? GetRoot() : LookUp(path);
}

// Neither the path table nor the rows are updated here; AddItem does both.
NuTreeControlItem* NuStringListBoxWithTree::MakeGroup(NuTreeControlItem* under, const NuString& text) {
    auto* group = new NuTreeControlItem();
    group->content = NuContentData::CreateFromString(text, kSingleLine);
    under->AppendChild(group);
    ++groupCount_;
    return group;
}

void NuStringListBoxWithTree::AddItem(const NuStringList& parts, int64_t value) {
    const int32_t count = parts.GetCount();
    if (count == 0)
        return;
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuTreeControlItem* group = GetRoot();
    // Drums, Kicks, Punchy give the key "Drums#Kicks" and the entry name Punchy. One part alone
    // goes under the root.
    if (count > 1) {
        NuString key;
        for (int32_t i = 0; i < count - 1; ++i) {
            if (i > 0)
                key += "#";
            key += parts[i];
        }
        if (NuTreeControlItem* known = LookUp(key)) {
            group = known;
        } else {
            // The full path is unknown, but its beginning may exist: the walk tries "Drums", then
            // "Drums#Kicks", and creates only what is missing.
            NuString path;
            for (int32_t i = 0; i < count - 1; ++i) {
                if (i > 0)
                    path += "#";
                path += parts[i];
                NuTreeControlItem* next = LookUp(path);
                if (next == nullptr) {
                    next = MakeGroup(group, parts[i]);
                    Enter(path, next);
                }
                group = next;
            }
            // Once for the whole path, after the last new group.
            groupTree_->RecomputeRows();
        }
    }
    // The lists do not show the entry until the next Actualise or Layout.
    auto entry = std::make_unique<Entry>();
    entry->group = group;
    entry->name = parts[count - 1];
    entry->value = value;
    entries_.push_back(std::move(entry));
}

void NuStringListBoxWithTree::ClearShownItems() noexcept { shownItems_.DeleteAll(); }

void NuStringListBoxWithTree::Actualise() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuTreeControlItem* group = groupTree_->GetSelectedItem();
    ClearShownItems();
    // Matches the exact group, so entries of its subgroups are left out. If entries 1 and 4 match,
    // rows 0 and 1 carry the indexes 1 and 4.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->group == group)
            shownItems_.Add(new NuStringListBoxItem(entries_[i]->name, kEntryIndexKind, IndexAsData(i)));
    groupList_->Actualise();
    singleList_->Actualise();
}

void NuStringListBoxWithTree::Layout() {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const bool groups = GetRoot()->HasChildren();
        splitterPane_->SetVisible(groups);
        singleList_->SetVisible(!groups);
        SetClientControl(groups ? static_cast<NuControl*>(splitterPane_) : singleList_);
        Actualise();
    }
    // The base arranges the client control chosen above, so it comes last.
    NuContainer::Layout();
}

void NuStringListBoxWithTree::SetValue(int64_t value) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const std::unique_ptr<Entry>& entry) { return entry->value == value; });
    if (found == entries_.end())
        throw NuException(NuString("Unknown item to set."), kNuErrorGeneral);
    const Entry& entry = **found;
    // With notify false OnTreeSelection does not run, so Actualise has to be called here before
    // the rows are searched.
    groupTree_->SetSelectedItem(entry.group, false);
    Actualise();
    for (NuStringListBox* list : {groupList_, singleList_}) {
        const int32_t row = list->FindItemByText(entry.name);
        if (row < 0)
            continue;
        list->SetCurrentIndex(row, false);
        list->EnsureVisible(row);
    }
}

NuStringListBox* NuStringListBoxWithTree::GetShownList() const noexcept {
    return singleList_->IsVisible() ? singleList_ : groupList_;
}

const NuStringListBoxWithTree::Entry* NuStringListBoxWithTree::GetChosenEntry() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuStringListBox* list = GetShownList();
    const int32_t row = list->GetCurrentIndex();
    if (!list->IsIndexValid(row))
        return nullptr;
    const NuStringListBoxItem* item = list->GetItem(row);
    if (item == nullptr || item->record.kind != kEntryIndexKind)
        return nullptr;
    // The slot holds an index only under the kind tested above. The entry itself is held by a
    // unique_ptr, so the returned pointer stays good when later AddItem calls grow the vector.
    const size_t index = DataAsIndex(item->record.object);
    return index < entries_.size() ? entries_[index].get() : nullptr;
}

bool NuStringListBoxWithTree::GetSelectedValue(int64_t& value) {
    const Entry* entry = GetChosenEntry();
    if (entry == nullptr)
        return false;
    // When false is returned, value is left untouched.
    value = entry->value;
    return true;
}

NuStringListBoxWithTreeWindow::NuStringListBoxWithTreeWindow(const NuString& identifier, const NuString& title,
                                                             const NuString& rootText)
    : NuWindow(nullptr, identifier) {
    NuWindow::Create(*this, nullptr, title, 0, 0, 0, 1, 1);
    SetTaskbarButton(true);
    GetFlags().saveSubControlState = false;
    picker_ = new NuStringListBoxWithTree(this, NuString("picker"), rootText);
    picker_->GetFlags().useParentHelp = true;
    // Either list can be the one shown, so both need the handler.
    for (NuStringListBox* list : {picker_->GetGroupList(), picker_->GetSingleList()})
        list->leftDoubleClick.AddMethodHandler(this, &NuStringListBoxWithTreeWindow::OnListDoubleClick);
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(picker_);
    }
    AddOKCancelButtons(buttons_, true);
}

NuStringListBoxWithTreeWindow::~NuStringListBoxWithTreeWindow() = default;

void NuStringListBoxWithTreeWindow::OnListDoubleClick(NuOnClickParams* params) {
    (void)params;
    // Ends with the same 1 as OK; without a chosen entry the dialog stays open.
    if (picker_->GetChosenEntry() != nullptr)
        EndModal(1);
}
