#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string.h"
#include "core/string_list.h"

// The item model of a list box with a group tree: items {group, name,
// value} in insertion order under groups made from their path parts, one
// group list for the selected group. Group paths compare without case.
class NuStringListBoxWithTree {
public:
    struct GroupNode {
        NuString text;
        GroupNode* parent = nullptr;
        std::vector<GroupNode*> children;
    };
    struct Item {
        GroupNode* group = nullptr;
        NuString name;
        int32_t value = 0;
    };

    explicit NuStringListBoxWithTree(const NuString& rootText);
    NuStringListBoxWithTree(const NuStringListBoxWithTree&) = delete;
    NuStringListBoxWithTree& operator=(const NuStringListBoxWithTree&) = delete;

    // The last part names the item, the parts before it are its group path;
    // missing groups are created. No parts: nothing happens.
    void AddItem(NuStringList parts, int32_t value);
    // Selects the first item with that value: its group becomes the
    // selected group and its row the selected row. Throws NuException
    // "Unknown item to set." when no item has it.
    void SetValue(int32_t value);

    const GroupNode& GetRoot() const noexcept { return *root_; }
    int32_t GetGroupCount() const noexcept { return static_cast<int32_t>(nodes_.size()) - 1; }
    const std::vector<Item>& GetItems() const noexcept { return items_; }
    // The node of a "#"-joined path; the root for the empty path; null
    // when no such group exists.
    const GroupNode* FindGroup(const NuString& path) const noexcept;
    const GroupNode* GetSelectedGroup() const noexcept { return selectedGroup_; }
    // The names of the selected group's items, in insertion order.
    const NuStringList& GetListRows() const noexcept { return rows_; }
    // -1 while no row is selected.
    int32_t GetSelectedRow() const noexcept { return selectedRow_; }
    // The value of the selected row's item; false with no valid row.
    bool GetSelectedValue(int32_t& value) const noexcept;

private:
    struct IndexEntry {
        NuString path;
        GroupNode* node = nullptr;
    };
    static constexpr int32_t kBuckets = 32;

    GroupNode* LookUp(const NuString& path) const noexcept;
    void Enter(const NuString& path, GroupNode* node);
    void RebuildRows();

    std::vector<std::unique_ptr<GroupNode>> nodes_;
    GroupNode* root_ = nullptr;
    std::vector<IndexEntry> index_[kBuckets];
    std::vector<Item> items_;
    GroupNode* selectedGroup_ = nullptr;
    NuStringList rows_;
    std::vector<int32_t> rowItems_;
    int32_t selectedRow_ = -1;
};
