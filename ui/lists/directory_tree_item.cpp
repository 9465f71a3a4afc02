#include "ui/lists/directory_tree_item.h"

#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_finder.h"
#include "core/file_system.h"
#include "core/quick_sort.h"
#include "core/string_list.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/lists/tree_item.h"
#include "ui/values/enum_names.h"

namespace {

constexpr uint8_t kNewItemFlags = NuTreeItemFlags::kEnabled | NuTreeItemFlags::kHasCheckBox;
constexpr int32_t kIconSize = 16;

uint8_t MakeOptions(bool listFiles, bool iconsAndSettings) {
    return static_cast<uint8_t>((listFiles ? NuDirectoryTreeDynamic::kListFiles : 0) |
                                (iconsAndSettings ? NuDirectoryTreeDynamic::kIconsAndSettings : 0));
}

// The names of one kind of entry, sorted without regard to case and accents.
void ListNames(const NuString& path, bool folders, NuStringList& names) {
    NuFileFinder finder(path, folders, !folders);
    NuFileFinder::Entry entry;
    while (finder.FindNext(entry))
        if (entry.isFolder == folders)
            names.Append(entry.name);
    if (names.GetCount() > 1)
        NuQuickSortStringsNoCase(names, 0, names.GetCount() - 1);
}

}  // namespace

NuDirectoryTreeDynamic::NuDirectoryTreeDynamic(const NuString& path, bool listFiles, bool iconsAndSettings)
    : name(path), basePath(path), options(MakeOptions(listFiles, iconsAndSettings)) {
    flags = kNewItemFlags;
}

NuDirectoryTreeDynamic::NuDirectoryTreeDynamic(const NuString& parentPath, bool iconsAndSettings,
                                               const NuString& entryName, bool file, bool listFiles)
    : name(entryName), isFile(file), options(MakeOptions(listFiles, iconsAndSettings)) {
    flags = kNewItemFlags;
    if (!iconsAndSettings)
        return;
    const NuString path = NuFile::CombinePath(parentPath, name);
    NuBitmap::LoadSystemFileIcon(path, icon, kIconSize);
    // No settings from a drive without a medium, nor from a file.
    if (path.IsEmpty() || !NuFileSystem::IsVolumeReady(path) || !NuFile::IsDirectory(path))
        return;
    font = ReadFolderFont(path);
}

NuDirectoryTreeDynamic::~NuDirectoryTreeDynamic() {
    if (dataKind == NuTreeControlItem::kOwned)
        delete data;
    data = nullptr;
    DeleteChildren();
}

NuContentDataRef NuDirectoryTreeDynamic::GetContent(NuControl* control, uint8_t rowFlags) const {
    (void)control;
    (void)rowFlags;
    if (parent == nullptr && !caption.IsNull())
        return caption;
    NuContentDataRef content = NuTreeControlItem::MakeDefaultContent();
    NuContentData& made = content.MakeUnique();
    made.SetText(name);
    if (icon.GetWidth() > 0 && icon.GetHeight() > 0)
        made.SetImage(const_cast<NuBitmap*>(&icon));
    if (font != -1)
        made.SetFont(static_cast<uint32_t>(font));
    return content;
}

void NuDirectoryTreeDynamic::EnsureListed() {
    if (IsListed())
        return;
    Populate();
    loadState |= kLoaded;
}

void NuDirectoryTreeDynamic::SetExpanded(bool open) {
    SetFlag(NuTreeItemFlags::kOpen, open);
    if (open)
        return;
    DeleteChildren();
    loadState = static_cast<uint8_t>(loadState & ~kLoaded);
}

void NuDirectoryTreeDynamic::Populate() {
    if (isFile)
        return;
    const NuString path = GetItemPath();
    const bool withSettings = (options & kIconsAndSettings) != 0;
    const bool listFiles = (options & kListFiles) != 0;
    // An inaccessible folder, or a child that cannot be made, ends the
    // listing with what was made so far.
    try {
        for (int pass = 0; pass < (listFiles ? 2 : 1); ++pass) {
            NuStringList names;
            ListNames(path, pass == 0, names);
            for (const NuString& entry : names)
                AppendChild(new NuDirectoryTreeDynamic(path, withSettings, entry, pass == 1, listFiles));
        }
    } catch (const NuException&) {
    }
}

bool NuDirectoryTreeDynamic::HasSubdirectories() {
    if (isFile)
        return false;
    if (IsListed())
        return HasChildren();
    if ((loadState & kProbed) == 0) {
        loadState |= kProbed;
        try {
            NuFileFinder finder(GetItemPath(), true, false);
            NuFileFinder::Entry entry;
            bool found = false;
            while (!found && finder.FindNext(entry))
                found = entry.isFolder;
            if (!found)
                loadState |= kNoSubfolders;
        } catch (const NuException&) {
            // A folder that cannot be probed may still be opened.
        }
    }
    return (loadState & kNoSubfolders) == 0;
}

const NuDirectoryTreeDynamic* NuDirectoryTreeDynamic::GetRootItem() const {
    const NuDirectoryTreeDynamic* at = this;
    while (at->parent != nullptr)
        at = at->parent;
    return at;
}

NuString NuDirectoryTreeDynamic::GetRelativePath() const {
    if (parent == nullptr)
        return NuString();
    NuString path = name;
    for (const NuDirectoryTreeDynamic* up = parent; up != nullptr && up->parent != nullptr; up = up->parent)
        path = NuFile::CombinePath(up->name, path);
    return path;
}

NuString NuDirectoryTreeDynamic::GetItemPath() const {
    const NuString& base = GetRootItem()->basePath;
    if (parent == nullptr)
        return base;
    return NuFile::CombinePath(base, GetRelativePath());
}

int32_t NuDirectoryTreeDynamic::ReadFolderFont(const NuString& folder) {
    const NuString path = NuFile::CombinePath(folder, NuString(".dirsettings"));
    if (!NuFile::Exists(path) || NuFile::IsDirectory(path))
        return -1;
    try {
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kRead);
        const int64_t size = file.GetSize();
        if (size <= 0 || size > kMaxSettingsSize)
            return -1;
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (file.Read(bytes.data(), static_cast<int32_t>(size)) != static_cast<int32_t>(size))
            return -1;
        return ParseFolderSettings(bytes.data(), size);
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("Load directory settings"));
        } catch (...) {
        }
    }
    return -1;
}

int32_t NuDirectoryTreeDynamic::ParseFolderSettings(const uint8_t* data, int64_t size) {
    if (data == nullptr || size <= 0 || size > kMaxSettingsSize)
        return -1;
    NuXMLItem document;
    try {
        NuMemoryStream stream;
        stream.AttachData(data, static_cast<int32_t>(size));
        if (!document.Load(stream))
            return -1;
    } catch (const NuException&) {
        return -1;
    }
    // Only the root's own attribute counts.
    if (!document.HasAttribute(NuString("font")))
        return -1;
    const int32_t index = NuStdFontFromText(document.GetCachedAttribute());
    return index < 0 ? 0 : index;
}
