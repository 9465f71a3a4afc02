/*
 * Keeps items in insertion order and hangs them on a tree of groups, with a hashed index from
 * joined path to node. AddItem creates missing groups and enters them in the index; SetValue finds
 * an item, selects its group and rebuilds the visible rows. Items should be added before SetValue,
 * since the rows are filled there.
 */
#include "effect/string_list_box_with_tree.h"

#include <algorithm>

#include "core/exception.h"
#include "core/locale.h"

namespace {

// Insertion and search must share this ordering, or the binary search in a bucket would miss
// entries.
int32_t ComparePaths(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
}

}  // namespace

NuStringListBoxWithTree::NuStringListBoxWithTree(const NuString& rootText) {
    // Nodes are held by pointer, so node addresses stay valid when the vector grows. The root is
    // not entered in the index; FindGroup answers the empty path itself.
    nodes_.push_back(std::make_unique<GroupNode>());
    root_ = nodes_.back().get();
    root_->text = rootText;
    selectedGroup_ = root_;
}

NuStringListBoxWithTree::GroupNode* NuStringListBoxWithTree::LookUp(const NuString& path) const noexcept {
    // The mask works because kBuckets is a power of two. The hash ignores case like the
    // comparison, so spellings that differ in case share a bucket.
    const std::vector<IndexEntry>& bucket = index_[path.HashNoCase() & (kBuckets - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), path, [](const IndexEntry& entry, const NuString& key) {
        return ComparePaths(entry.path, key) < 0;
    });
    return at != bucket.end() && ComparePaths(at->path, path) == 0 ? at->node : nullptr;
}

// Keeps the bucket sorted but does not check for duplicates; AddItem looks the path up first.
void NuStringListBoxWithTree::Enter(const NuString& path, GroupNode* node) {
    std::vector<IndexEntry>& bucket = index_[path.HashNoCase() & (kBuckets - 1)];
    auto at = std::lower_bound(bucket.begin(), bucket.end(), path, [](const IndexEntry& entry, const NuString& key) {
        return ComparePaths(entry.path, key) < 0;
    });
    bucket.insert(at, IndexEntry{path, node});
}

const NuStringListBoxWithTree::GroupNode* NuStringListBoxWithTree::FindGroup(const NuString& path) const noexcept {
    return path.GetLength() == 0 ? root_ : LookUp(path);
}

void NuStringListBoxWithTree::AddItem(NuStringList parts, int32_t value) {
    const int32_t count = parts.GetCount();
    if (count == 0)
        return;
    Item item;
    item.name = parts[count - 1];
    item.value = value;
    GroupNode* node = root_;
    if (count > 1) {
        NuString key;
        for (int32_t i = 0; i < count - 1; ++i) {
            if (i > 0)
                key += "#";
            key += parts[i];
        }
        // Tries the full path first. For parts A, B, x that is "A#B"; if unknown, the loop below
        // walks "A", then "A#B", creating what is missing.
        if (GroupNode* known = LookUp(key)) {
            node = known;
        } else {
            NuString path;
            for (int32_t i = 0; i < count - 1; ++i) {
                if (i > 0)
                    path += "#";
                path += parts[i];
                GroupNode* next = LookUp(path);
                if (next == nullptr) {
                    nodes_.push_back(std::make_unique<GroupNode>());
                    next = nodes_.back().get();
                    next->text = parts[i];
                    next->parent = node;
                    node->children.push_back(next);
                    Enter(path, next);
                }
                node = next;
            }
        }
    }
    item.group = node;
    items_.push_back(item);
}

void NuStringListBoxWithTree::RebuildRows() {
    rows_.Free();
    // Maps a row to its index in items_: if items 0 and 3 belong to the group, row 1 leads to item
    // 3.
    rowItems_.clear();
    selectedRow_ = -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].group == selectedGroup_) {
            rows_.Append(items_[i].name);
            rowItems_.push_back(static_cast<int32_t>(i));
        }
}

void NuStringListBoxWithTree::SetValue(int32_t value) {
    auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.value == value; });
    // Thrown before anything changes, so the old selection survives an unknown value.
    if (found == items_.end())
        throw NuException(NuString("Unknown item to set."), kNuErrorGeneral);
    selectedGroup_ = found->group;
    RebuildRows();
    for (int32_t row = 0; row < rows_.GetCount(); ++row)
        if (ComparePaths(rows_[row], found->name) == 0) {
            selectedRow_ = row;
            break;
        }
}

bool NuStringListBoxWithTree::GetSelectedValue(int32_t& value) const noexcept {
    // On false the caller's value is left untouched.
    if (selectedRow_ < 0 || selectedRow_ >= static_cast<int32_t>(rowItems_.size()))
        return false;
    value = items_[static_cast<size_t>(rowItems_[static_cast<size_t>(selectedRow_)])].value;
    return true;
}
