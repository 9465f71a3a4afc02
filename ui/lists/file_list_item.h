#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/list.h"
#include "core/string.h"
#include "ui/graphics/bitmap.h"
#include "ui/lists/list_box.h"

// A row of the file browser's file list: the entry's name (what searches
// and the window state know it by), the text its row shows, whether it is
// a folder, and its own picture (shown when not empty; a folder without
// one shows the "directory" icon).
struct NuFileListBoxItem {
    NuString GetText() const { return name; }
    NuContentDataRef GetItemContent() const;
    uint8_t GetCheck() const noexcept { return flags & NuListItemFlags::kCheckMask; }
    void StoreCheck(int32_t state) noexcept {
        flags = static_cast<uint8_t>((flags & ~NuListItemFlags::kCheckMask) | (state & NuListItemFlags::kCheckMask));
    }

    uint8_t flags = NuListItemFlags::kDefault;
    NuString name;
    NuString displayText;
    bool folder = false;
    NuBitmap picture;
};

// The list box over file rows; the file list box of the file browser
// derives from it.
using NuFileListBoxT = NuListBoxT<NuList<NuFileListBoxItem, 2>>;
