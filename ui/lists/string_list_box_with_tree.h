#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/list.h"
#include "core/string.h"
#include "core/string_list.h"
#include "ui/controls/container.h"
#include "ui/lists/list_box.h"
#include "ui/window/window.h"

class NuObject;
class NuSplitter;
class NuTreeControl;
class NuTreeControlItem;

// A picker for a long list of named entries whose names carry a group
// path: the group tree beside the list of the selected group's entries,
// or one plain list when no entry has a group. Group paths compare
// without case and accents. User-interface thread only.
class NuStringListBoxWithTree : public NuContainer {
public:
    struct Entry {
        NuTreeControlItem* group = nullptr;
        NuString name;
        int64_t value = 0;
    };

    NuStringListBoxWithTree(NuControl* parent, const NuString& identifier, const NuString& rootText);
    ~NuStringListBoxWithTree() override;
    NuStringListBoxWithTree(const NuStringListBoxWithTree&) = delete;
    NuStringListBoxWithTree& operator=(const NuStringListBoxWithTree&) = delete;

    // Shows the tree with its list while there are groups, else the plain
    // list, then fills the list.
    void Layout() override;
    // The list again from the entries of the tree's selected group; empty
    // while nothing is selected.
    void Actualise() override;

    // The last part names the entry, the parts before it are its group
    // path; missing groups are created. No parts: nothing happens.
    void AddItem(const NuStringList& parts, int64_t value);
    // The first entry with that value: its group becomes the tree's
    // selection (no notification), the list is rebuilt and, in both lists,
    // the first row of the entry's name becomes current and is shown.
    // Throws NuException "Unknown item to set." when no entry has it.
    void SetValue(int64_t value);

    NuTreeControlItem* GetRoot() const noexcept;
    int32_t GetGroupCount() const noexcept { return groupCount_; }
    const std::vector<std::unique_ptr<Entry>>& GetEntries() const noexcept { return entries_; }
    // The group of a "#"-joined path; the root for the empty path; null
    // when no such group exists.
    NuTreeControlItem* FindGroup(const NuString& path) const noexcept;
    NuTreeControlItem* GetSelectedGroup() const noexcept;

    // The list the user sees: the plain one while it is shown.
    NuStringListBox* GetShownList() const noexcept;
    // The entry of the shown list's current row; null with none.
    const Entry* GetChosenEntry();
    // The chosen entry's value; false with no valid row.
    bool GetSelectedValue(int64_t& value);

    NuSplitter* GetSplitter() const noexcept { return splitterPane_; }
    NuTreeControl* GetTree() const noexcept { return groupTree_; }
    NuStringListBox* GetGroupList() const noexcept { return groupList_; }
    NuStringListBox* GetSingleList() const noexcept { return singleList_; }

    // The owner's data; kind 2 hands the object to the picker.
    int32_t ownerDataKind = 0;
    NuObject* ownerData = nullptr;

private:
    struct GroupKey {
        NuString path;
        NuTreeControlItem* group = nullptr;
    };
    static constexpr int32_t kBuckets = 32;

    void OnTreeSelection(NuOnNotifyParams* params);
    NuTreeControlItem* LookUp(const NuString& path) const noexcept;
    void Enter(const NuString& path, NuTreeControlItem* group);
    NuTreeControlItem* MakeGroup(NuTreeControlItem* under, const NuString& text);
    void ClearShownItems() noexcept;

    NuSplitter* splitterPane_ = nullptr;
    NuTreeControl* groupTree_ = nullptr;
    NuStringListBox* groupList_ = nullptr;
    NuStringListBox* singleList_ = nullptr;
    NuStringListBox::ItemList shownItems_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<GroupKey> groups_[kBuckets];
    int32_t groupCount_ = 0;
};

// The picker as a dialog of its own, with OK and Cancel; a double click on
// an entry accepts it. ShowModal returns 1 for OK (or that double click)
// and 2 for Cancel; the choice is then the picker's GetChosenEntry.
class NuStringListBoxWithTreeWindow : public NuWindow {
public:
    NuStringListBoxWithTreeWindow(const NuString& identifier, const NuString& title, const NuString& rootText);
    ~NuStringListBoxWithTreeWindow() override;

    NuStringListBoxWithTree& GetPicker() const noexcept { return *picker_; }
    void AddItem(const NuStringList& parts, int64_t value) { picker_->AddItem(parts, value); }
    void SetValue(int64_t value) { picker_->SetValue(value); }
    const NuOKCancelButtons& GetButtons() const noexcept { return buttons_; }

private:
    void OnListDoubleClick(NuOnClickParams* params);

    NuStringListBoxWithTree* picker_ = nullptr;
    NuOKCancelButtons buttons_;
};
