#include "ui/files/directory_tree_control.h"

#include <algorithm>

#include "core/file.h"
#include "core/exception.h"
#include "ui/lists/tree_control_impl.h"

template class NuTreeControlT<NuDirectoryTreeDynamic>;

namespace {

constexpr int32_t kUserValueTag = 0;
constexpr uint32_t kRootCaptionFont = 2;

}  // namespace

NuDirectoryTreeControl::NuDirectoryTreeControl(NuControl* parent, const NuString& identifier,
                                               const NuString& rootFolder, bool includeFiles, bool withIcons)
    : NuTreeControlT(parent, identifier) {
    if (withIcons)
        SetItemHeight(std::max(itemHeight_, kIconRowHeight));
    auto* made = new NuDirectoryTreeDynamic(rootFolder, includeFiles, withIcons);
    made->SetFlag(NuTreeItemFlags::kOpen, true);
    NuTreeControlT::SetRoot(made);
    MakeRootCaption();
}

NuDirectoryTreeControl::~NuDirectoryTreeControl() = default;

void NuDirectoryTreeControl::MakeRootCaption() {
    NuContentDataRef caption = NuTreeControlItem::MakeDefaultContent();
    NuContentData& made = caption.MakeUnique();
    made.SetText(NuTranslate(NuString("Root")));
    made.SetFont(kRootCaptionFont);
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    rootCaption_ = caption;
    if (root_ != nullptr)
        root_->caption = rootCaption_;
}

bool NuDirectoryTreeControl::ProcessEvent(const NuSystemEvent& event) {
    // Space only checks; it never opens a folder.
    if (event.kind == NuSystemEvent::KeyDown && event.key == nu_tree_detail::kKeySpace && root_ != nullptr) {
        NuDirectoryTreeDynamic* item = GetSelectedItem();
        if (item != nullptr && item->IsEnabled())
            ToggleItemCheck(item);
        return true;
    }
    return NuTreeControlT::ProcessEvent(event);
}

void NuDirectoryTreeControl::SetRoot(const NuString& path, bool notify) {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        const bool files = root_ != nullptr && (root_->options & NuDirectoryTreeDynamic::kListFiles) != 0;
        const bool icons = root_ == nullptr || (root_->options & NuDirectoryTreeDynamic::kIconsAndSettings) != 0;
        auto* made = new NuDirectoryTreeDynamic(path, files, icons);
        made->SetFlag(NuTreeItemFlags::kOpen, true);
        NuTreeControlT::SetRoot(made);
        MakeRootCaption();
        Actualise();
        Invalidate();
    }
    if (notify) {
        NotifyChange();
        Queue(OnSelectionChange);
    }
}

NuDirectoryTreeDynamic* NuDirectoryTreeControl::FindItemByPath(const NuString& path, bool partial) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuDirectoryTreeDynamic* current = root_;
    if (current == nullptr)
        return nullptr;
    const int32_t length = path.GetLength();
    int32_t at = 0;
    // Below the whole file system a path starting with "/" starts at the
    // drive of that name (the POSIX root).
    if (current->basePath.IsEmpty() && length > 0 && path.GetChar(0) == u'/') {
        const int32_t index = FindChildIndex(current, NuString("/"));
        if (index >= 0) {
            current = current->children[index];
            at = 1;
        }
    }
    while (at < length) {
        while (at < length && path.GetChar(at) == u'/')
            ++at;
        int32_t end = at;
        while (end < length && path.GetChar(end) != u'/')
            ++end;
        if (end == at)
            break;
        const int32_t index = FindChildIndex(current, path.SubString(at, end - at));
        if (index < 0)
            return partial ? current : nullptr;
        current = current->children[index];
        at = end;
    }
    return current;
}

void NuDirectoryTreeControl::SelectPath(const NuString& path, bool notify) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuDirectoryTreeDynamic* item = FindItemByPath(path, true);
    if (item == nullptr)
        return;
    for (NuDirectoryTreeDynamic* up = item->parent; up != nullptr; up = up->parent)
        up->SetFlag(NuTreeItemFlags::kOpen, true);
    Actualise();
    Invalidate();
    ScrollToItem(item);
    SetSelectedItem(item, notify);
}

void NuDirectoryTreeControl::OnPlaceButton(NuOnNotifyParams& params) {
    auto* sender = static_cast<NuControl*>(params.sender);
    int64_t kind = -1;
    if (sender != nullptr)
        sender->GetAttachedData().GetInteger(kUserValueTag, kind);
    const NuString path = kind < 0 ? NuString() : NuFile::GetSystemPath(static_cast<int32_t>(kind));
    SetRoot(path, true);
}

void NuDirectoryTreeControl::OnRootMenu(int32_t index) {
    if (index >= 0 && index < rootPaths.GetCount())
        SetRoot(rootPaths[index], true);
}

NuString NuDirectoryTreeControl::GetRootPath() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return root_ != nullptr ? root_->GetItemPath() : NuString();
}

NuString NuDirectoryTreeControl::GetPath(NuDirectoryTreeDynamic* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return item != nullptr ? item->GetItemPath() : GetRootPath();
}

NuString NuDirectoryTreeControl::GetItemRelativePath(NuDirectoryTreeDynamic* item) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return item != nullptr ? item->GetRelativePath() : NuString();
}

void NuDirectoryTreeControl::Clear() {
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if ((options_ & kOwnsItems) != 0)
            delete root_;
        root_ = nullptr;
        selected_ = nullptr;
        top_ = nullptr;
    }
    Invalidate();
}
