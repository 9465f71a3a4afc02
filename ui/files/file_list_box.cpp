#include "ui/files/file_list_box.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/files/message_dialog.h"
#include "ui/controls/button.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/layout.h"

namespace {

constexpr int32_t kIconSize = 16;
constexpr uint8_t kNewEntryFlags = 0x24;

bool NamesEqual(const NuString& a, const NuString& b) {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, INT32_MAX) == 0;
}

}  // namespace

NuFileListBox::NuFileListBox(NuControl* parent, const NuString& identifier, bool listFolders, bool showIcons)
    : NuFileListBoxT(parent, identifier), listFolders_(listFolders), showIcons_(showIcons) {
    SetItems(new ItemList());
    // Rows at least as tall as the icons; the style's row height is in
    // pixels already, the own one in style units.
    if (showIcons && GetItemHeight() < ScaleY(kIconRowHeight))
        SetItemHeight(kIconRowHeight);
}

NuFileListBox::~NuFileListBox() = default;

int32_t NuFileListBox::CountExtensions(const NuFileFilterList* filters) {
    if (filters == nullptr)
        return 0;
    int32_t count = 0;
    for (const NuFileFilter* filter : *filters)
        if (filter != nullptr)
            count += filter->extensions.GetCount();
    return count;
}

NuString NuFileListBox::ShownText(const NuString& name, bool folder) const {
    if (!folder && filters_ != nullptr && CountExtensions(filters_) == 1)
        return NuFile::GetNameWithoutExtension(name);
    return name;
}

NuString NuFileListBox::GetRenameText(const NuFileListBoxItem& item) const { return ShownText(item.name, item.folder); }

void NuFileListBox::ClearEntries() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (items_ != nullptr)
        items_->DeleteAll();
}

void NuFileListBox::ReadFolder(const NuString& folder, const NuFileFilterList* filters) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    path_ = folder;
    filters_ = filters;
    ClearEntries();
    const auto add = [this, &folder](const NuString& name, bool isFolder) {
        auto* item = new NuFileListBoxItem();
        item->flags = kNewEntryFlags;
        item->name = name;
        item->displayText = ShownText(name, isFolder);
        item->folder = isFolder;
        if (isFolder || showIcons_)
            NuBitmap::LoadSystemFileIcon(NuFile::CombinePath(folder, name), item->picture, kIconSize);
        items_->Add(item);
    };
    if (listFolders_) {
        NuFileFinder finder(folder, true, false);
        NuFileFinder::Entry entry;
        while (finder.FindNext(entry))
            if (entry.isFolder)
                add(entry.name, true);
    }
    NuFileFinder finder(folder, false, true, filters);
    NuFileFinder::Entry entry;
    while (finder.FindNext(entry))
        if (!entry.isFolder)
            add(entry.name, false);
    SortEntries();
    Actualise();
}

void NuFileListBox::SortEntries() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (items_ == nullptr || items_->GetCount() < 2)
        return;
    NuFileListBoxItem** begin = items_->GetItems();
    std::stable_sort(begin, begin + items_->GetCount(), [](const NuFileListBoxItem* a, const NuFileListBoxItem* b) {
        if (a->folder != b->folder)
            return !a->folder;
        return NuGlobalLocale.CompareNoCase(a->displayText, 0, b->displayText, 0, INT32_MAX) < 0;
    });
}

NuString NuFileListBox::GetSelectedFileName() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuFileListBoxItem* item = GetSelectedItem();
    return item != nullptr && !item->folder ? item->name : NuString();
}

NuString NuFileListBox::GetSelectedFilePath() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    const NuString name = GetSelectedFileName();
    return name.IsEmpty() ? NuString() : NuFile::CombinePath(path_, name);
}

int32_t NuFileListBox::FindItemByName(const NuString& name) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    for (int32_t i = 0; i < GetCount(); ++i)
        if (NamesEqual(GetItem(i)->name, name))
            return i;
    return -1;
}

void NuFileListBox::OnRename() {
    NuFileListBoxItem* item = GetSelectedItem();
    if (item == nullptr)
        return;
    try {
        const NuString oldPath = NuFile::CombinePath(path_, item->name);
        const bool isDirectory = NuFileListBox::IsBareDrive(oldPath) || NuFile::IsDirectory(oldPath);
        const NuString question = NuStringFormat(NuTranslate(NuString(isDirectory ? "Rename directory \"{0}\" to"
                                                                                  : "Rename file \"{0}\" to")))
                                      .AddString(item->displayText)
                                      .ToString();
        NuString text = item->displayText;
        if (!NuEditTextDialog::Execute(NuContentData::CreateFromString(question, 24), text, true, this, NuString(),
                                       nullptr, false))
            return;
        text.Trim();
        if (CountExtensions(filters_) == 1 && !item->folder) {
            for (const NuFileFilter* filter : *filters_)
                if (filter != nullptr && filter->extensions.GetCount() == 1) {
                    text += ".";
                    text += filter->extensions[0];
                }
        }
        NuFile::Rename(oldPath, NuFile::CombinePath(NuFile::ExtractDirectory(oldPath), text));
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        item->name = text;
        item->displayText = ShownText(text, item->folder);
        SortEntries();
        const int32_t index = FindItemByName(text);
        if (GetOptions().multiselect) {
            SelectAll(false, false);
            SetCurrentIndex(index, false);
            SetItemSelected(index, true, false);
        } else {
            SetCurrentIndex(index, false);
        }
        Actualise();
    } catch (const NuException& e) {
        NuShowErrorMessage(e.GetMessageText(), this);
    }
}

void NuFileListBox::DeleteFile() {
    NuString path;
    NuString shown;
    int32_t index = -1;
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
        NuFileListBoxItem* item = GetSelectedItem();
        if (item == nullptr)
            return;
        index = GetCurrentIndex();
        path = NuFile::CombinePath(path_, item->name);
        shown = item->displayText;
    }
    const NuString question =
        NuStringFormat(NuTranslate(NuString("Are you sure you want to delete file \"{0}\"?"))).AddString(shown).ToString();
    if (!NuAskQuestion(question, this, false))
        return;
    try {
        NuFile::Delete(path);
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (index >= 0 && index < GetCount()) {
            items_->DeleteAt(index);
            if (GetCurrentIndex() >= GetCount())
                SetCurrentIndex(GetCount() - 1, false);
        }
    } catch (const NuException& e) {
        NuShowErrorMessage(e.GetMessageText(), this);
    }
    Actualise();
}

void NuFileListBox::CreateFileButtons(NuFileListBox* list, NuLayout* row, bool flat) {
    if (list == nullptr)
        return;
    NuSyncLocker lock(list->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (row == nullptr)
        row = new NuLayoutBottom(list);
    const struct {
        const char* identifier;
        const char* caption;
        void (NuFileListBox::*click)();
    } kButtons[] = {{"rename", "Rename", &NuFileListBox::OnRename}, {"delete", "Delete", &NuFileListBox::DeleteFile}};
    for (const auto& entry : kButtons) {
        auto* button = new NuButton(list, NuString(entry.identifier),
                                    NuContentData::CreateFromString(NuTranslate(NuString(entry.caption)), 24));
        button->SetTabStop(false);
        button->SetButtonLook(!flat);
        button->click.AddMethodHandler(list, entry.click);
        row->AddControl(button);
    }
}
