/*
 * Keeps the bitmaps in function-local statics, so each is built once and callers share the same
 * object by reference. The references stay valid until the statics are destroyed.
 */
#include "plugin/edition_images.h"

#include "core/container_storage.h"
#include "plugin/edition.h"

NuList<NuBitmap, 2>& NuGetBandPointImages() {
    static NuList<NuBitmap, 2> images = [] {
        NuList<NuBitmap, 2> list;
        for (int32_t i = 0; i < NuGetEdition().bandCount; ++i)
            list.Add(new NuBitmap());
        return list;
    }();
    return images;
}

NuBitmap& NuGetEditorIcon(int32_t index) {
    // Each icon is its own static, built when it is first asked for.
    switch (index) {
    case 0: {
        static NuBitmap icon;
        return icon;
    }
    case 1: {
        static NuBitmap icon;
        return icon;
    }
    case 2: {
        static NuBitmap icon;
        return icon;
    }
    default:
        // An index outside 0 to 2 has no bitmap to refer to.
        NuThrowIndexOutOfRange();
    }
}
