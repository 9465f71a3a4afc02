#include "ui/files/file_dialog.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/files/directory_tree_control.h"
#include "ui/files/file_list_box.h"
#include "ui/files/file_selector.h"
#include "ui/files/message_dialog.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr int32_t kEditBorder = 4;
constexpr int32_t kListRows = 16;
constexpr int32_t kStaticControlType = 5;

NuContentDataRef Line(const char* text) { return NuContentData::CreateFromString(NuTranslate(NuString(text)), kSingleLine); }

bool EndsWithExtension(const NuString& name, const NuString& extension) {
    const int32_t n = name.GetLength();
    const int32_t e = extension.GetLength();
    if (n < e + 1 || name.GetChar(n - e - 1) != u'.')
        return false;
    return NuGlobalLocale.CompareNoCase(name, n - e, extension, 0, INT32_MAX) == 0;
}

// Decimal digits with an optional leading '-'; reading stops at the first
// other character.
int64_t ParseIndex(const NuString& text) {
    int64_t value = 0;
    int32_t i = 0;
    const bool negative = text.GetLength() > 0 && text.GetChar(0) == u'-';
    if (negative)
        i = 1;
    for (; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (c < u'0' || c > u'9')
            break;
        value = std::min<int64_t>(value * 10 + (c - u'0'), INT32_MAX);
    }
    return negative ? -value : value;
}

bool HasAttribute(const NuXMLItem& element, const char* name) {
    return element.FindAttributeIndex(0, element.GetAttributeCount() - 1, NuString(name)) >= 0;
}

}  // namespace

void NuFileDialog::FilterList::DeleteAll() noexcept {
    for (NuFileFilter* filter : *this)
        delete filter;
    Free();
}

NuFileDialog::NuFileDialog(const NuString& identifier) : NuWindow(nullptr, identifier) {}

NuFileDialog::NuFileDialog(const NuString& identifier, bool save, const NuString& title, const NuString& rootFolder,
                           const NuFileFilterList* filters, uint16_t flags)
    : NuWindow(nullptr, identifier) {
    CreateContents(save, title, rootFolder, filters, flags);
}

NuFileDialog::~NuFileDialog() { activeFilters_.DeleteAll(); }

void NuFileDialog::CreateContents(bool save, const NuString& title, const NuString& rootFolder,
                                  const NuFileFilterList* filters, uint16_t flags) {
    const NuRect area = NuControl::GetWorkArea(nullptr);
    const int32_t width = (area.right - area.left + 1) / 3;
    const int32_t height = (area.bottom - area.top + 1) / 3;
    NuWindow::Create(*this, nullptr, title, 0, 0, 0, width, height);
    SetTaskbarButton(true);
    // The window keeps that size rather than its contents' minimum.
    GetFlags().windowSizeSet = true;
    GetFlags().saveSubControlState = false;
    GetFlags().showHelp = false;
    confirmOverwrite_ = true;
    save_ = save;
    filterIndex_ = 0;
    filters_ = filters;
    rootFolder_ = rootFolder;
    SetHelp(NuTranslate(NuString(
        "<name>File selection window</name> serves to select a file to save to or load from. The file selector in "
        "the middle contains a directory tree you use to move across the file system, in many cases limited to a "
        "subtree, the list of files present in the selected directory next to it and a splitter between them you "
        "can use to change the size of both.")));

    // The rows along the bottom, from the bottom edge upwards.
    auto* buttons = new NuLayoutBottom(this);
    auto* customRow = new NuLayoutBottom(this);
    NuLayoutBottom* filterRow = FilterCount() > 0 ? new NuLayoutBottom(this) : nullptr;
    NuLayoutBottom* nameRow = save ? new NuLayoutBottom(this) : nullptr;

    // The path line above the selector: a label and the edit in a row.
    // (In a panel of their own: the window's own caption is laid out after
    // the layouts made here.)
    auto* middle = new NuPanel(this, NuString("middle"), false);
    auto* column = new NuLayoutVertical(middle);
    auto* pathLine = new NuPanel(middle, NuString("pathline"), false);
    pathLine->SetLayoutRatio(pathLine->GetLayoutRatioX(), 0);
    pathEdit_ = new NuEdit(pathLine, NuString("path"), NuString(), false);
    pathEdit_->SetLayoutBorder(0, kEditBorder);
    pathLine->AddLabel(pathEdit_, Line("Path"));
    column->AddControl(pathLine);
    pathEdit_->enter.AddMethodHandler(this, &NuFileDialog::OnPathEnter);
    pathEdit_->SetHelp(NuTranslate(
        NuString("<name>Path</name> contains current path. Write a different one and press enter to get into it.")));
    if ((flags & NuFileSelector::kNoTree) != 0)
        pathLine->SetVisible(false);

    selector_ = new NuFileSelector(middle, NuString("fileselector"), rootFolder, filters, flags);
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        selector_->GetTree()->SetMinVisibleRows(kListRows);
        selector_->GetList()->SetMinVisibleRows(kListRows);
        column->AddControl(selector_);
        SetClientControl(middle);
    }
    selector_->directoryChangedEvent.AddMethodHandler(this, &NuFileDialog::OnDirectoryChange);
    selector_->fileSelectedEvent.AddMethodHandler(this, &NuFileDialog::OnFileSelect);
    selector_->fileActivatedEvent.AddMethodHandler(this, &NuFileDialog::OnFileActivate);

    if (save) {
        auto* label = new NuStatic(this, NuString("filenamelabel"), Line("Filename"));
        label->SetControlType(kStaticControlType);
        label->SetLayoutRatio(0, 0);
        fileNameEdit_ = new NuEdit(this, NuString("filename"), NuString(), false);
        fileNameEdit_->SetLayoutBorder(kEditBorder, kEditBorder);
        fileNameEdit_->SetLayoutRatio(100, fileNameEdit_->GetLayoutRatioY());
        fileNameEdit_->SetHelp(NuTranslate(NuString(
            "<name>Filename</name> contains current filename to save data to. It is modified automatically when you "
            "select an existing file or you can modify it manually.")));
        nameRow->AddControl(label);
        nameRow->AddControl(fileNameEdit_);
    }
    if (FilterCount() > 0) {
        filterButton_ = new NuButton(this, NuString("filter"), Line("Filter"));
        filterButton_->SetEnabled(FilterCount() >= 2);
        filterButton_->click.AddMethodHandler(this, &NuFileDialog::OnFilter);
        filterButton_->SetHelp(NuTranslate(NuString(
            "<name>Filter button</name> changes current filter, which modifies files shown in the file list. It may "
            "also define resulting file extension.")));
        filterRow->AddControl(filterButton_);
        ApplyFilter();
    } else {
        selector_->RefreshFileList(NuString());
    }
    customPanel_ = new NuContainer(this, NuString("custom"));
    customRow->AddControl(customPanel_);

    auto* ok = new NuButton(this, NuString("ok"), NuContentData::CreateFromIcon(kStdIconOk, 0));
    ok->SetDefault();
    ok->click.AddMethodHandler(this, &NuFileDialog::OnOk);
    auto* cancel = new NuButton(this, NuString("cancel"), NuContentData::CreateFromIcon(kStdIconCancel, 0));
    cancel->SetModalValue(kModalCancel);
    buttons->AddControl(ok);
    buttons->AddControl(cancel);
    if (fileNameEdit_ != nullptr)
        NuWindow::SetFocus(*fileNameEdit_);
    else
        NuWindow::SetFocus(*selector_->GetList());
}

NuString NuFileDialog::SingleExtension() const {
    if (filterIndex_ < 0 || filterIndex_ >= FilterCount())
        return NuString();
    const NuFileFilter* filter = (*filters_)[filterIndex_];
    return filter != nullptr && filter->extensions.GetCount() == 1 ? filter->extensions[0] : NuString();
}

NuString NuFileDialog::GetFileName() {
    if (fileNameEdit_ == nullptr)
        return selector_->GetSelectedName();
    NuString name = fileNameEdit_->GetText();
    const NuString extension = SingleExtension();
    // A name that already ends in the extension keeps it once.
    if (!extension.IsEmpty() && !EndsWithExtension(name, extension)) {
        name += ".";
        name += extension;
    }
    return name;
}

NuString NuFileDialog::GetSelectedFilePath() { return NuFile::CombinePath(selector_->GetPath(), GetFileName()); }

NuString NuFileDialog::GetSelectedDirectory() { return selector_->GetRelativePath(); }

NuString NuFileDialog::GetRootDirectory() { return selector_->GetRootDirectory(); }

NuString NuFileDialog::GetFilterText(int32_t index) const {
    if (index < 0 || index >= FilterCount() || (*filters_)[index] == nullptr)
        return NuString();
    const NuFileFilter& filter = *(*filters_)[index];
    NuString joined;
    for (int32_t i = 0; i < filter.extensions.GetCount(); ++i) {
        if (i > 0)
            joined += ";";
        joined += filter.extensions[i];
    }
    if (joined.IsEmpty())
        return NuStringFormat(NuString("{0}")).AddString(filter.description).ToString();
    return NuStringFormat(NuString("{0} ({1})")).AddString(filter.description).AddString(joined).ToString();
}

void NuFileDialog::ApplyFilter() {
    if (FilterCount() == 0) {
        selector_->SetFilters(nullptr);
        if (filterButton_ != nullptr)
            filterButton_->SetVisible(false);
        return;
    }
    if (filterIndex_ < 0 || filterIndex_ >= FilterCount())
        filterIndex_ = 0;
    activeFilters_.DeleteAll();
    const NuFileFilter* current = (*filters_)[filterIndex_];
    auto* copy = new NuFileFilter();
    if (current != nullptr)
        *copy = *current;
    activeFilters_.Append(copy);
    selector_->SetFilters(&activeFilters_);
    filterButton_->SetVisible(true);
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    filterButton_->SetContent(NuContentData::CreateFromString(GetFilterText(filterIndex_), kSingleLine));
    filterButton_->Invalidate();
}

void NuFileDialog::PutFileName(const NuString& name) {
    // The filter's one extension is added back when the name is read.
    NuString shown = name;
    const NuString extension = SingleExtension();
    if (!extension.IsEmpty() && EndsWithExtension(shown, extension))
        shown = NuFile::RemoveExtension(shown);
    fileNameEdit_->SetText(shown);
    fileNameEdit_->SetSelection(0, shown.GetLength());
    fileNameEdit_->Invalidate();
}

void NuFileDialog::UpdateFileName() {
    if (fileNameEdit_ == nullptr)
        return;
    PutFileName(selector_->GetSelectedName());
}

void NuFileDialog::SetPath(const NuString& path, bool fromState) {
    const NuString full = NuFile::CombinePath(rootFolder_, path);
    if (!NuFile::IsDriveReady(full)) {
        NuShowErrorMessage(NuTranslate(NuString("Sorry, this directory is not accessible.")), this);
        return;
    }
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        selector_->GetTree()->SelectPath(path, false);
        selector_->RefreshFileList(NuString());
    }
    pathEdit_->SetText(GetSelectedDirectory());
    pathEdit_->GetFlags().enableSaveState = !fromState;
}

void NuFileDialog::SetFileName(const NuString& name, bool fromState) {
    selector_->SelectFile(name);
    selector_->GetFlags().enableSaveState = !fromState;
    if (fileNameEdit_ == nullptr)
        return;
    PutFileName(name);
}

void NuFileDialog::EndModal(int32_t result) {
    if (result == kModalOk && save_ && confirmOverwrite_) {
        const NuString path = GetSelectedFilePath();
        if (NuFile::Exists(path)) {
            const NuString question =
                NuStringFormat(NuTranslate(NuString("Are you sure you want to rewrite file \"{0}\"?")))
                    .AddString(path)
                    .ToString();
            if (!NuAskQuestion(question, this, false))
                return;
        }
    }
    NuWindow::EndModal(result);
}

void NuFileDialog::OnOk(NuOnClickParams*) {
    const NuString path = GetSelectedFilePath();
    bool refuse = path.IsEmpty() || NuFileListBox::IsBareDrive(path) || NuFile::IsDirectory(path);
    if (!save_ && !path.IsEmpty() && !NuFile::Exists(path))
        refuse = true;
    if (refuse) {
        NuShowInformationMessage(NuTranslate(NuString("You have to select a file.")), this);
        return;
    }
    EndModal(kModalOk);
}

void NuFileDialog::OnPathEnter(NuOnNotifyParams*) { SetPath(pathEdit_->GetText(), false); }

void NuFileDialog::OnDirectoryChange(NuOnNotifyParams*) { pathEdit_->SetText(GetSelectedDirectory()); }

void NuFileDialog::OnFileSelect(NuOnNotifyParams*) {
    NuFileListBoxItem* item = selector_->GetList()->GetSelectedItem();
    if (item != nullptr && !item->folder)
        UpdateFileName();
}

void NuFileDialog::OnFileActivate(NuOnNotifyParams*) {
    NuFileListBoxItem* item = selector_->GetList()->GetSelectedItem();
    if (item == nullptr)
        return;
    if (item->folder) {
        SetPath(NuFile::CombinePath(GetSelectedDirectory(), item->name), false);
        return;
    }
    UpdateFileName();
    EndModal(kModalOk);
}

void NuFileDialog::OnFilter(NuOnClickParams*) {
    if (FilterCount() < 2)
        return;
    NuMenu menu(this, NuString("FilterMenu"));
    for (int32_t i = 0; i < FilterCount(); ++i)
        menu.AddItem(new NuMenuItem(NuContentData::CreateFromString(GetFilterText(i), kSingleLine), i));
    if (menu.ShowModal(this) == kModalOk && menu.GetChosenItem() != nullptr)
        OnFilterMenuItem(static_cast<int32_t>(menu.GetChosenItem()->value));
}

void NuFileDialog::OnFilterMenuItem(int32_t index) {
    if (index < 0 || index >= FilterCount())
        return;
    filterIndex_ = index;
    ApplyFilter();
}

bool NuFileDialog::SaveState(NuXMLItem& element) {
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow::SaveState(element);
    const auto child = [&element](const char* name) {
        NuXMLItem* found = element.FindSubItem(NuString(name));
        return found != nullptr ? found : element.AddSubItem(NuString(name));
    };
    selector_->SaveState(*child("Selector"));
    customPanel_->SaveState(*child("Custom"));
    if (FilterCount() >= 2)
        element.SetAttribute(NuString("filterindex"), NuString::FromInteger(filterIndex_));
    element.SetAttribute(NuString("Path"), GetSelectedDirectory());
    element.SetAttribute(NuString("FileName"), GetFileName());
    return true;
}

void NuFileDialog::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    NuWindow::LoadState(element);
    if (selector_->GetFlags().enableSaveState)
        if (const NuXMLItem* stored = element.FindSubItem(NuString("Selector")))
            selector_->LoadState(*stored);
    if (const NuXMLItem* stored = element.FindSubItem(NuString("Custom")))
        customPanel_->LoadState(*stored);
    const NuString noValue;
    const NuString index = element.GetAttribute(NuString("filterindex"), noValue);
    if (FilterCount() >= 2 && !index.IsEmpty()) {
        // A stored index outside the caller's filters is the first filter.
        const int64_t value = ParseIndex(index);
        filterIndex_ = value >= 0 && value < FilterCount() ? static_cast<int32_t>(value) : 0;
        ApplyFilter();
    }
    if (save_)
        selector_->SelectFile(selector_->GetSelectedName());
    if (pathEdit_->GetFlags().enableSaveState && HasAttribute(element, "Path"))
        SetPath(element.GetAttribute(NuString("Path"), noValue), false);
    if (selector_->GetFlags().enableSaveState && HasAttribute(element, "FileName"))
        SetFileName(element.GetAttribute(NuString("FileName"), noValue), true);
}
