/*
 * Writes the bytes to the manager's collection file, reads them back, and checks the menu rows and
 * the current preset index against what was read. When the file does not parse, the menu checks
 * are skipped and the preset count stays 0, but the steps, the random pick and the random button
 * still run. Refusals by exception are tolerated, whereas a broken rule ends in Fault, which
 * aborts and so cannot be swallowed by the catch blocks around it.
 */
#include "tools/fuzz/preset_menu_fuzz_part.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "ui/presets/preset_bar.h"

namespace {

// An edited object that only counts what reaches it.
struct FuzzEdited {
    int32_t loads = 0;
};

struct FuzzEditedTraits {
    static NuSynchronizer* GetLock(FuzzEdited&) { return nullptr; }
    // Called for saving and loading alike. A load only raises the counter and reads nothing from
    // the context's item, so this object never refuses a preset because of its contents.
    static void Store(FuzzEdited& object, const NuStoreContext& context) {
        if (!context.IsSaving())
            ++object.loads;
    }
    static void Refresh(FuzzEdited&, NuControl*) {}
    static bool GetContent(FuzzEdited&, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return NuPresetManagerBase::GetPresetName(element, content, window);
    }
};

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "preset menu fuzz: %s\n", what);
    std::abort();
}

// Creates the folder first, because opening a file for writing does not create directories. The
// mode truncates, so no bytes of an earlier input remain, and a size of 0 gives an empty file.
// Closing flushes the data before the manager reads it.
void WriteFile(const NuString& path, const uint8_t* data, size_t size) {
    const NuString folder = NuFile::ExtractDirectory(path);
    if (!NuFile::IsDirectory(folder))
        NuFile::CreatePath(folder);
    std::FILE* file = NuFileSystem::OpenFile(path, "w+b");
    if (file == nullptr)
        Fault("the collection file cannot be written");
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The index the bytes start from: both ends of the 32-bit range, small
// values and whatever the first bytes say.
int32_t StartIndex(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const int32_t kStarts[] = {0, -1, 1, 7, -1000, INT32_MIN, INT32_MAX, 65536};
    uint32_t mixed = 0;
    // Mixes at most four bytes. For bytes 1 and 2, mixed becomes 1, then 1 * 131 + 2 = 133, and
    // 133 % 8 = 5 picks INT32_MIN.
    for (size_t i = 0; i < size && i < 4; ++i)
        mixed = mixed * 131u + data[i];
    return kStarts[mixed % (sizeof kStarts / sizeof kStarts[0])];
}

}  // namespace

// Has to come before the first use of the manager for FuzzEdited, since a template may not be
// specialised after it has been instantiated for the same type.
template <>
struct NuPresetOperations<FuzzEdited> : NuTraitsPresetOperations<FuzzEdited, FuzzEditedTraits> {};

void NuFuzzPresetMenuAndStep(const uint8_t* data, size_t size) {
    // Declared before the manager that is given its address, so it is destroyed after it.
    FuzzEdited edited;
    NuPresetManagerT<FuzzEdited> manager;
    manager.SetCategory(NuString("NuPresetMenuFuzz"));
    manager.SetOwner(&edited);

    // The rows, from the file as the menu reads it.
    const NuString path = manager.GetPresetFilePath();
    WriteFile(path, data, size);
    NuXMLItem collection(manager.GetCollectionRootName());
    bool parsed = false;
    try {
        NuPresetManagerBase::ReadCollection(path, collection);
        parsed = true;
    } catch (const NuException&) {
    }
    if (parsed) {
        NuPresetManagerBase::PresetList table;
        NuMenu menu(nullptr, NuString());
        manager.FillPresetMenu(menu, collection, table, nullptr, NuString("e"), NuString("c"));
        // Three command rows go with the presets: two listed presets must give five rows.
        if (menu.GetCount() != static_cast<int32_t>(table.size()) + 3)
            Fault("a row that is neither a listed preset nor a command");
        for (size_t k = 0; k < table.size(); ++k) {
            if (table[k]->GetParent() != &collection)
                Fault("a listed preset below the root's children");
            // The row's value is its position in the table, which is what lets a menu result be
            // used as an index into the same table.
            if (menu.GetItem(static_cast<int32_t>(k))->value != static_cast<int64_t>(k))
                Fault("a preset row with the value of another");
        }
        const auto n = static_cast<int32_t>(table.size());
        // "Add" asks for a name; every other result is acted on.
        for (int32_t result : {-1, 0, n - 1, n, n + 1, 99999, 100000, 100002, INT32_MAX, INT32_MIN}) {
            try {
                const bool edit = manager.ActOnPresetMenu(result, table, nullptr);
                if (edit != (result == 100000))
                    Fault("only Edit asks for the window");
            } catch (const NuException&) {
            }
        }
        // The manager is new and its index has not been set yet, so 0 is the expected value; this
        // check must stay ahead of the steps below, which set it.
        if (manager.GetCurrentPresetIndex() != 0)
            Fault("a menu choice moved the current index");
    }

    // A step, a random pick and the random mix over the same file.
    int32_t count = 0;
    if (parsed) {
        NuPresetManagerBase::PresetList all;
        NuPresetManagerBase::GatherPresetItems(collection, all);
        // Counted from the gathered list and not from the menu's table, which is held to direct
        // children of the root.
        count = static_cast<int32_t>(all.size());
    }
    for (int32_t step : {1, -1}) {
        const int32_t start = StartIndex(data, size);
        // Set again for each direction, so the backward step does not start from where the forward
        // one ended.
        manager.SetCurrentPresetIndex(start);
        bool stepped = false;
        try {
            stepped = manager.LoadAdjacentPreset(nullptr, step);
        } catch (const NuException&) {
            stepped = true;  // the position moves even when applying fails
        }
        const int32_t index = manager.GetCurrentPresetIndex();
        // With a count of 0 no index passes, so a step that reports a load from an empty or
        // unparsed collection aborts.
        if (stepped && (index < 0 || index >= count))
            Fault("a step landed outside the collection");
        if (!stepped && index != start)
            Fault("a step that loaded nothing moved the index");
    }
    try {
        // The index is looked at only when the pick reports success; a pick that throws or finds
        // nothing is not checked.
        if (manager.LoadRandomCollectionPreset(nullptr) &&
            (manager.GetCurrentPresetIndex() < 0 || manager.GetCurrentPresetIndex() >= count))
            Fault("a random pick landed outside the collection");
    } catch (const NuException&) {
    }
    try {
        manager.OnRandomButton();
    } catch (const NuException&) {
    }
    NuFile::Delete(path);
}
