#pragma once

#include <cstdint>

#include "core/event.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/file.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "presets/preset_base.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_tree.h"
#include "presets/preset_user_interface.h"

class NuCaptionButton;
class NuControl;
class NuMenu;
// The preset window of the manager's type; defined with the windows, so the
// engine itself links no user interface.
template <typename T>
class NuPresetWindowT;

// The preset manager of one edited object of type T: applies presets of its
// collection to the object, steps through them, stores the object's state
// into the collection and makes random presets. T offers the operations of
// NuPresetBase through NuPresetOperations<T>.
template <typename T>
class NuPresetManagerT : public NuPresetManagerBase {
public:
    using Operations = NuPresetOperations<T>;
    // The folder node of the preset windows' trees: one layout for every T.
    using PresetTree = NuPresetTreeNode;
    using PresetWindow = NuPresetWindowT<T>;
    using ChangeEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;

    NuPresetManagerT() = default;
    ~NuPresetManagerT() override = default;

    T* GetOwner() const noexcept { return owner_; }
    void SetOwner(T* owner) noexcept { owner_ = owner; }
    NuControl* GetEditorControl() const noexcept { return editorControl_; }
    void SetEditorControl(NuControl* control) noexcept { editorControl_ = control; }
    // Queued with the edited object as sender after every applied preset.
    ChangeEvent& GetChangeEvent() noexcept { return changeEvent_; }

    // Applies one preset element (plain or compressed) to the owner; false
    // when the owner reports that the load failed (nothing is announced).
    // A damaged compressed body throws before the owner is touched. The
    // element is never changed, nor the current index.
    bool LoadPresetItem(NuXMLItem& element, NuControl* window) {
        T& object = Owner();
        bool applied;
        if (element.HasAttribute(NuString("compressed"))) {
            NuXMLItem body;
            LoadPresetBody(element, body);
            applied = Operations::Load(object, body, window);
        } else {
            applied = Operations::Load(object, element, window);
        }
        if (!applied)
            return false;
        AnnounceChange();
        return true;
    }

    // Steps from the current preset by step, wrapping at both ends, and
    // applies that preset. False when the collection cannot be read or holds
    // no preset. The chosen position becomes current even when applying it
    // fails; the error then passes on.
    bool LoadAdjacentPreset(NuControl* window, int32_t step) {
        NuXMLItem collection(GetCollectionRootName());
        PresetList list;
        if (!ReadAndGather(collection, list))
            return false;
        const int64_t count = static_cast<int64_t>(list.size());
        // The sum wraps like 32-bit arithmetic.
        int64_t index = static_cast<int32_t>(static_cast<uint32_t>(currentPresetIndex_) + static_cast<uint32_t>(step));
        if (index < 0) {
            index += count * 100;
            if (index < 0)
                index = 0;
        }
        index %= count;
        ApplyAt(list, static_cast<int32_t>(index), window);
        return true;
    }

    // Applies a preset drawn at random (only the first 65536 can be drawn);
    // the result as LoadAdjacentPreset.
    bool LoadRandomCollectionPreset(NuControl* window) {
        NuXMLItem collection(GetCollectionRootName());
        PresetList list;
        if (!ReadAndGather(collection, list))
            return false;
        const int32_t index = static_cast<int32_t>(NuDrawPresetRandom() % list.size());
        ApplyAt(list, index, window);
        return true;
    }

    // The number of presets in the collection; 0 when it cannot be read.
    int32_t CountPresets() {
        NuXMLItem collection(GetCollectionRootName());
        PresetList list;
        if (!ReadAndGather(collection, list))
            return 0;
        return list.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(list.size());
    }

    // Applies the preset at the index of the collection on disk and makes it
    // current; false, with nothing applied, when the collection cannot be
    // read or the index lies outside it.
    bool LoadPresetAt(NuControl* window, int32_t index) {
        NuXMLItem collection(GetCollectionRootName());
        PresetList list;
        if (!ReadAndGather(collection, list))
            return false;
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            return false;
        LoadPresetItem(*list[static_cast<size_t>(index)], window);
        currentPresetIndex_ = index;
        return true;
    }

    // Adds the owner's state as a new preset at the end of the root. A
    // missing file starts a new collection; a file that exists but cannot be
    // read is refused with the reader's message and stays as it was. A
    // cancelled name writes nothing.
    void SaveAsNewPreset() {
        T& object = Owner();
        const NuString path = GetPresetFilePath();
        NuXMLItem collection(GetCollectionRootName());
        if (NuFile::Exists(path))
            ReadCollection(path, collection);
        NuXMLItem* preset = collection.AddSubItem(NuString("preset"));
        if (!Operations::Save(object, *preset, 0, nullptr, false))
            return;
        CompressPresetItems(collection);
        WriteCollection(path, collection);
    }

    // Stores the owner's state over the preset at the current index, keeping
    // its name and place. False, with nothing written, when the collection
    // cannot be read, the index lies outside it or the store fails.
    bool ReplaceCurrentPreset(NuControl* window) {
        T& object = Owner();
        const NuString path = GetPresetFilePath();
        NuXMLItem collection(GetCollectionRootName());
        PresetList list;
        if (!ReadAndGather(collection, list, path))
            return false;
        if (currentPresetIndex_ < 0 || static_cast<size_t>(currentPresetIndex_) >= list.size())
            return false;
        NuXMLItem& old = *list[static_cast<size_t>(currentPresetIndex_)];
        // The state goes into a fresh element first, so a failed store never
        // leaves the stored preset emptied.
        NuXMLItem fresh(old.GetNameRef());
        for (const NuAttribute* attribute : old.GetAttributes())
            if (!NuPresetNames::Equal(attribute->name, "compressed"))
                fresh.SetAttribute(attribute->name, attribute->value);
        const int32_t count = list.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(list.size());
        if (!Operations::Save(object, fresh, count, window, true))
            return false;
        old = fresh;
        CompressPresetItems(collection);
        WriteCollection(path, collection);
        return true;
    }

    // Crosses presets of the collection drawn at random and applies the
    // result; the candidate count (squared for the multi folder), or 0 when
    // nothing was applied. A missing or unreadable collection gives 0;
    // errors after reading (a damaged body) pass on. An owner with stricter
    // rules for its collections may refuse one after it was read (answer 0).
    int32_t LoadRandomPreset(bool (*accept)(const NuXMLItem& collection) = nullptr) {
        T& object = Owner();
        NuXMLItem collection(GetCollectionRootName());
        try {
            ReadCollection(GetPresetFilePath(), collection);
        } catch (const NuException&) {
            return 0;
        }
        if (accept != nullptr && !accept(collection))
            return 0;
        NuXMLItem result;
        const int32_t count = MixRandomPreset(collection, result);
        if (count == 0)
            return 0;
        if (!Operations::ApplyRandom(object, result, editorControl_))
            return 0;
        AnnounceChange();
        return count;
    }

    // --- The preset bar, the preset menu and the Random button. Defined
    // with the windows (ui/presets/preset_bar.h), so the engine links no
    // user interface.
    using CaptionClick = NuOnItemParams<NuCaptionButton*>;
    // Appends "presetbutton" (and with fullForm "presetprevious" and
    // "presetnext") to the control's caption buttons; the Presets button.
    NuCaptionButton* CreatePresetBar(NuControl* control, bool fullForm, bool asMenu);
    // Appends "Random" to the editor's caption buttons.
    void CreateRandomButton(NuControl* editor);
    // The one opener of the preset window: a new window, kept in place of
    // the old one (deleted when owned) once it exists, shown modeless over
    // the owner. A failing construction leaves the kept window as it was.
    void ShowPresetWindow(NuControl* owner);
    // Pops up the top-level presets with "Add", "Edit" and "Close" and acts
    // on the choice; true for "Edit" or when the collection cannot be read
    // (no menu shown).
    bool ExecutePresetMenu(NuControl* parent, const NuString& editorHelp, const NuString& closeHelp);
    // The menu's rows for a read collection; table gets the listed preset
    // elements, row value k for table[k].
    void FillPresetMenu(NuMenu& menu, NuXMLItem& collection, PresetList& table, NuControl* parent,
                        const NuString& editorHelp, const NuString& closeHelp);
    // What a menu result does; true for "Edit". Values outside the table
    // and the commands do nothing.
    bool ActOnPresetMenu(int32_t result, const PresetList& table, NuControl* parent);

    void OnPresetButton(CaptionClick* params);
    void OnPresetButtonMenu(CaptionClick* params);
    void OnNextPreset(CaptionClick* params);
    void OnPreviousPreset(CaptionClick* params);
    void OnRandomButton();

private:
    T& Owner() const {
        if (owner_ == nullptr)
            throw NuException(NuTranslate(NuString("The preset manager has no edited object.")), kNuErrorInvalidArgument);
        return *owner_;
    }

    // False when the collection cannot be read or holds no preset.
    bool ReadAndGather(NuXMLItem& collection, PresetList& list) {
        try {
            return ReadAndGather(collection, list, GetPresetFilePath());
        } catch (const NuException&) {
            return false;
        }
    }

    bool ReadAndGather(NuXMLItem& collection, PresetList& list, const NuString& path) {
        try {
            ReadCollection(path, collection);
        } catch (const NuException&) {
            return false;
        }
        GatherPresetItems(collection, list);
        return !list.empty();
    }

    void ApplyAt(const PresetList& list, int32_t index, NuControl* window) {
        try {
            LoadPresetItem(*list[static_cast<size_t>(index)], window);
        } catch (...) {
            currentPresetIndex_ = index;
            throw;
        }
        currentPresetIndex_ = index;
    }

    void AnnounceChange() {
        NuOnNotifyParams record;
        record.sender = owner_;
        changeEvent_.Queue(NuGetEventProcessor(), record);
        if (editorControl_ != nullptr)
            NuGetPresetUserInterface().Relayout(editorControl_);
    }

    T* owner_ = nullptr;
    NuControl* editorControl_ = nullptr;
    ChangeEvent changeEvent_;
};

template <typename T, typename Traits>
bool NuTraitsPresetOperations<T, Traits>::Save(T& object, NuXMLItem& element, int32_t presetCount, NuControl* owner,
                                               bool doNotAsk) {
    if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
        return false;
    NuLocker lock(Traits::GetLock(object), kNuWaitForever);
    Traits::Store(object, NuStoreContext(true, &element));
    return true;
}

template <typename T, typename Traits>
bool NuTraitsPresetOperations<T, Traits>::Load(T& object, NuXMLItem& element, NuControl* owner) {
    {
        NuLocker lock(Traits::GetLock(object), kNuWaitForever);
        Traits::Store(object, NuStoreContext(false, &element));
    }
    // The refresh takes the object's lock again where it needs it.
    Traits::Refresh(object, owner);
    return true;
}
