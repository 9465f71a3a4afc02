#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/object.h"
#include "core/string.h"
#include "core/tree_links.h"
#include "ui/graphics/bitmap.h"

class NuControl;

// One folder (or file) of the directory tree, listed from the disk only when
// its children are needed and freed again when it is closed. Each item hands
// its options to its children; a folder's own ".dirsettings" may name the
// font of its row.
class NuDirectoryTreeDynamic : public NuTreeLinks<NuDirectoryTreeDynamic> {
public:
    // Option bits.
    static constexpr uint8_t kListFiles = 1;
    static constexpr uint8_t kIconsAndSettings = 2;
    // Load-state bits.
    static constexpr uint8_t kLoaded = 1;
    static constexpr uint8_t kProbed = 2;
    static constexpr uint8_t kNoSubfolders = 4;
    // Settings files larger than this are not read.
    static constexpr int64_t kMaxSettingsSize = 64 * 1024;

    // A root for the whole file system, without icons.
    NuDirectoryTreeDynamic() : NuDirectoryTreeDynamic(NuString(), false, false) {}
    // The root: name and base path are the path; no icon, no settings.
    NuDirectoryTreeDynamic(const NuString& path, bool listFiles, bool iconsAndSettings);
    // A child inside parentPath: its icon and folder settings are read here
    // (with the icons-and-settings option).
    NuDirectoryTreeDynamic(const NuString& parentPath, bool iconsAndSettings, const NuString& entryName, bool file,
                           bool listFiles);
    ~NuDirectoryTreeDynamic();
    NuDirectoryTreeDynamic(const NuDirectoryTreeDynamic&) = delete;
    NuDirectoryTreeDynamic& operator=(const NuDirectoryTreeDynamic&) = delete;

    // --- What the tree template asks of its items.
    NuString GetText() const { return name; }
    // The row: the name with the icon and the font; the root shows the
    // caption its control gave it.
    NuContentDataRef GetContent(NuControl* control, uint8_t rowFlags) const;
    // Lists the children when they are not listed yet.
    void EnsureListed();
    bool IsListed() const noexcept { return (loadState & kLoaded) != 0; }
    // Whether the item has or may have sub-folders; probes the disk once.
    bool MayHaveChildren() { return HasSubdirectories(); }
    // Closing frees the children, so the next opening lists them anew.
    void SetExpanded(bool open);

    // Lists the sub-folders (and files with kListFiles) into the children;
    // a folder that cannot be listed keeps what was made so far.
    void Populate();
    bool HasSubdirectories();
    bool IsLeaf() { return isFile || !HasSubdirectories(); }

    // The path below the root ("Rock/Live"), empty for the root.
    NuString GetRelativePath() const;
    // The root's path joined with the relative path.
    NuString GetItemPath() const;
    const NuDirectoryTreeDynamic* GetRootItem() const;

    // The font a folder's own settings file names; -1 when the file is
    // missing, too large, damaged or has no "font".
    static int32_t ReadFolderFont(const NuString& folder);
    // The font of a settings document's text; -1 when it has no "font".
    static int32_t ParseFolderSettings(const uint8_t* data, int64_t size);

    NuString name;
    bool isFile = false;
    int32_t dataKind = 0;
    NuObject* data = nullptr;
    uint8_t loadState = 0;
    NuString basePath;
    uint8_t options = 0;
    NuBitmap icon;
    int32_t font = -1;
    // Shown for the root row; set by the control.
    NuContentDataRef caption;
};
