#include "ui/files/directory_tree_control.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/string_format.h"
#include "ui/controls/button.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/files/message_dialog.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/values/enum_names.h"
#include "ui/lists/tree_control_impl.h"
#include "ui/window/layout.h"

template class NuTreeControlT<NuDirectoryTreeDynamic>;

namespace {

constexpr int32_t kUserValueTag = 0;
constexpr uint32_t kRootCaptionFont = 2;
constexpr uint32_t kCaptionFlags = 24;
constexpr int32_t kDriveIconSize = 16;

NuContentDataRef Caption(const char* text) {
    return NuContentData::CreateFromString(NuTranslate(NuString(text)), kCaptionFlags);
}

NuString Format(const char* pattern, const NuString& argument) {
    return NuStringFormat(NuTranslate(NuString(pattern))).AddString(argument).ToString();
}

NuButton* AddButton(NuDirectoryTreeControl* tree, NuLayout* row, const char* identifier, const char* caption,
                    bool flat) {
    auto* button = new NuButton(tree, NuString(identifier), Caption(caption));
    button->SetTabStop(false);
    button->SetButtonLook(!flat);
    row->AddControl(button);
    return button;
}

}  // namespace

NuDirectoryTreeControl::NuDirectoryTreeControl(NuControl* parent, const NuString& identifier,
                                               const NuString& rootFolder, bool includeFiles, bool withIcons)
    : NuTreeControlT(parent, identifier) {
    // Rows at least as tall as the icons; the style's row height is in
    // pixels already, the own one in style units.
    if (withIcons && GetItemHeight() < ScaleY(kIconRowHeight))
        SetItemHeight(kIconRowHeight);
    auto* made = new NuDirectoryTreeDynamic(rootFolder, includeFiles, withIcons);
    made->SetFlag(NuTreeItemFlags::kOpen, true);
    NuTreeControlT::SetRoot(made);
    MakeRootCaption();
}

NuDirectoryTreeControl::~NuDirectoryTreeControl() { DeleteRootsMenu(); }

void NuDirectoryTreeControl::DeleteRootsMenu() {
    delete rootsMenu_;
    rootsMenu_ = nullptr;
    for (NuBitmap* icon : rootIcons_)
        delete icon;
    rootIcons_.Free();
}

void NuDirectoryTreeControl::CreateToolBar(NuDirectoryTreeControl* tree, NuLayout* row, bool flat) {
    if (tree == nullptr)
        return;
    // The first bottom row sits at the bottom edge, so the tool bar goes in
    // before the place row above it.
    if (row == nullptr)
        row = new NuLayoutBottom(tree);
    AddButton(tree, row, "create", "Create", flat)->click.AddMethodHandler(tree, &NuDirectoryTreeControl::CreateFolder);
    AddButton(tree, row, "rename", "Rename", flat)->click.AddMethodHandler(tree, &NuDirectoryTreeControl::RenameFolder);
    AddButton(tree, row, "delete", "Delete", flat)->click.AddMethodHandler(tree, &NuDirectoryTreeControl::DeleteFolder);
    if (!tree->GetRootPath().IsEmpty())
        return;
    auto* places = new NuLayoutBottom(tree);
    const struct {
        const char* identifier;
        const char* caption;
        int32_t kind;
    } kPlaces[] = {{"0", "Root", -1}, {"1", "Documents", kNuPathUserDocuments}, {"2", "Home", kNuPathUser},
                   {"3", "Desktop", kNuPathUserDesktop}};
    for (const auto& place : kPlaces) {
        NuButton* button = AddButton(tree, places, place.identifier, place.caption, flat);
        button->GetAttachedData().SetInteger(kUserValueTag, place.kind);
        button->click.AddMethodHandler(tree, &NuDirectoryTreeControl::OnPlaceClick);
    }
    AddButton(tree, places, "Drives", "Drives", flat)
        ->click.AddMethodHandler(tree, &NuDirectoryTreeControl::ShowDrivesMenu);
}

void NuDirectoryTreeControl::OnPlaceClick(NuOnClickParams* params) {
    NuOnNotifyParams notify;
    notify.sender = params != nullptr ? params->sender : nullptr;
    OnPlaceButton(notify);
}

void NuDirectoryTreeControl::ForgetChildren(NuDirectoryTreeDynamic* item) {
    LeaveBranch(item);
    item->DeleteChildren();
    // Probed again too: the folder may have gained its first sub-folder.
    item->loadState = 0;
}

void NuDirectoryTreeControl::CreateFolder() {
    NuDirectoryTreeDynamic* item = GetSelectedItem();
    if (item == nullptr)
        return;
    const NuString folder = GetPath(item);
    // The whole file system's own row has no folder to create in (a bare
    // name would land in the current folder).
    if (folder.IsEmpty())
        return;
    NuString name;
    if (!NuEditTextDialog::Execute(Caption("Enter new directory name"), name, true, this, NuString(), nullptr, false))
        return;
    name.Trim();
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    const NuString path = NuFile::CombinePath(folder, name);
    try {
        NuFile::CreatePath(path);
    } catch (const NuException& e) {
        NuShowErrorMessage(e.GetMessageText(), this);
    }
    ForgetChildren(item);
    SelectPath(NuFile::MakeRelativePath(path, GetRootPath()), true);
    Actualise();
}

void NuDirectoryTreeControl::RenameFolder() {
    NuDirectoryTreeDynamic* item = GetSelectedItem();
    // The root row's name is the root path, not a name to change.
    if (item == nullptr || item->parent == nullptr)
        return;
    NuString name = item->name;
    if (!NuEditTextDialog::Execute(NuContentData::CreateFromString(Format("Rename directory \"{0}\" to", item->name),
                                                                   kCaptionFlags),
                                   name, true, this, NuString(), nullptr, false))
        return;
    name.Trim();
    const NuString oldPath = GetPath(item);
    const NuString newPath = NuFile::CombinePath(NuFile::ExtractDirectory(oldPath), name);
    NuString failure;
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        try {
            NuFile::Rename(oldPath, newPath);
            item->name = name;
            InvalidateItem(item);
        } catch (const NuException& e) {
            failure = e.GetMessageText();
        }
    }
    if (!failure.IsEmpty())
        NuShowErrorMessage(failure, this);
}

void NuDirectoryTreeControl::DeleteFolder() {
    NuDirectoryTreeDynamic* item = GetSelectedItem();
    // The root row stays: without it the tree (and the file list after it)
    // would fall back to the whole file system.
    if (item == nullptr || item->parent == nullptr)
        return;
    const NuString path = GetPath(item);
    if (path.IsEmpty())
        return;
    if (!NuAskQuestion(Format("Are you sure you want to delete directory \"{0}\" and all subdirectories?", item->name),
                       this, false))
        return;
    NuString failure;
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        try {
            // Links inside are removed as entries, never walked into.
            NuFile::ForEachFile(path, &NuFile::DeleteEntry, nullptr, false);
            DeleteItem(item, false);
            Actualise();
            Invalidate();
        } catch (const NuException& e) {
            failure = e.GetMessageText();
        }
    }
    if (!failure.IsEmpty()) {
        NuShowErrorMessage(failure, this);
        return;
    }
    Queue(OnSelectionChange);
}

void NuDirectoryTreeControl::ShowDrivesMenu() {
    rootPaths.Free();
    NuFile::GetDriveList(rootPaths);
    DeleteRootsMenu();
    rootsMenu_ = new NuMenu(GetWindow(), NuString("DrivesMenu"));
    {
        NuSyncLocker lock(rootsMenu_->GetLock(), NuERWLock::kWrite, kNuWaitForever);
        for (int32_t i = 0; i < rootPaths.GetCount(); ++i) {
            auto* icon = new NuBitmap();
            rootIcons_.Append(icon);
            NuBitmap::LoadSystemFileIcon(rootPaths[i], *icon, kDriveIconSize);
            rootsMenu_->AddItem(NuMenuItem::NuMenuItemWithBitmap(rootPaths[i], icon, i));
        }
    }
    rootsMenu_->Actualise();
    // Shown modally, as the file dialog's filter menu: the choice comes back
    // here rather than through a queued event.
    if (rootsMenu_->ShowModal(this) == kModalOk)
        OnRootMenu(static_cast<int32_t>(rootsMenu_->GetResult()));
}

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
