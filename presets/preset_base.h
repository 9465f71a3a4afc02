#pragma once

#include <cstdint>

class NuContentData;
class NuControl;
class NuXMLItem;

// The three operations an edited type offers its preset manager. The
// plug-in and its MIDI settings window implement them as virtual operations;
// the framework editors supply them through NuPresetOperations.
class NuPresetBase {
public:
    virtual ~NuPresetBase();
    // The display content of a preset element in lists and menus.
    virtual bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) = 0;
    // Stores the object into the element. Unless doNotAsk is set a type that
    // names its presets asks for the name first; false when that was
    // cancelled (nothing is stored then).
    virtual bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) = 0;
    // Restores the object from the element (its plain form); false when the
    // type reports that the load failed.
    virtual bool LoadFromPreset(NuXMLItem& element, NuControl* owner) = 0;
};

// How NuPresetManagerT<T> reaches the operations of T. The default calls
// members of those names; a type whose store and load functions are named
// otherwise specialises this template.
template <typename T>
struct NuPresetOperations {
    static bool GetContent(T& object, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return object.GetPresetContent(element, content, window);
    }
    static bool Save(T& object, NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) {
        return object.SaveToPreset(element, presetCount, owner, doNotAsk);
    }
    static bool Load(T& object, NuXMLItem& element, NuControl* owner) { return object.LoadFromPreset(element, owner); }
    // The apply step of the random preset; the result of the crossing is
    // loaded like a preset, with the editor control as owner window.
    static bool ApplyRandom(T& object, NuXMLItem& result, NuControl* editorControl) {
        return object.LoadFromPreset(result, editorControl);
    }
};

// The per-type part of a preset store for types described by a traits
// entry: Traits::GetLock(object) gives the lock held around the store
// function (null: none), Traits::Store(object, context) is the store
// function for both directions, Traits::Refresh(object, sender) runs the
// type's refresh in its order after the lock is released, and
// Traits::GetContent makes the row content. A type adopts it by deriving
// its NuPresetOperations from this.
template <typename T, typename Traits>
struct NuTraitsPresetOperations {
    static bool GetContent(T& object, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return Traits::GetContent(object, element, content, window);
    }
    static bool Save(T& object, NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk);
    static bool Load(T& object, NuXMLItem& element, NuControl* owner);
    static bool ApplyRandom(T& object, NuXMLItem& result, NuControl* editorControl) {
        return Load(object, result, editorControl);
    }
};
