#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/list.h"
#include "core/string.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "ui/lists/list_box.h"

// A row of an assignment list: the assignment's name, and its on/off
// byte as the check mark (written 0 or 1).
template <typename Record, Record& (NuMIDIControllers::*Get)(int32_t) noexcept>
class NuAssignmentListBoxItemT {
public:
    NuAssignmentListBoxItemT(NuAudioEffectPluginToAudioPluginAdapter* owner, int32_t index)
        : owner(owner), index(index) {}
    NuString GetText() const { return GetRecord().parameterName; }
    NuContentDataRef GetItemContent() const { return NuContentData::CreateFromString(GetText(), 24); }
    uint8_t GetCheck() const noexcept { return GetRecord().enabled.load(std::memory_order_relaxed) ? 1 : 0; }
    void StoreCheck(int32_t state) noexcept { GetRecord().enabled.store(state != 0, std::memory_order_relaxed); }
    Record& GetRecord() const noexcept { return (owner->GetMIDIControllers().*Get)(index); }

    uint8_t flags = NuListItemFlags::kDefault;
    NuAudioEffectPluginToAudioPluginAdapter* owner;
    int32_t index;
};

// The MIDI controller list's rows.
class NuAudioEffectPluginToAudioPluginAdapter::NuControllerListBoxItem
    : public NuAssignmentListBoxItemT<NuControllerRecord, &NuMIDIControllers::GetController> {
public:
    using NuAssignmentListBoxItemT::NuAssignmentListBoxItemT;
};

// The note-controller list's rows.
class NuAudioEffectPluginToAudioPluginAdapter::NuNoteControllerListBoxItem
    : public NuAssignmentListBoxItemT<NuNoteControllerRecord, &NuMIDIControllers::GetNoteController> {
public:
    using NuAssignmentListBoxItemT::NuAssignmentListBoxItemT;
};

// The assignment lists keep only the common control state: the on/off
// bytes are the plug-in's settings, which a window's state never restores
// or clears.
template <typename Item>
class NuAssignmentListBoxT : public NuListBoxT<NuList<Item, 2>> {
public:
    NuAssignmentListBoxT(NuControl* parent, const NuString& identifier) : NuListBoxT<NuList<Item, 2>>(parent, identifier) {}
    bool SaveState(NuXMLItem& element) override { return NuControl::SaveState(element); }
    // The common state; the rows lose their selection only.
    void LoadState(const NuXMLItem& element) override;
};

using NuControllerListBox = NuAssignmentListBoxT<NuAudioEffectPluginToAudioPluginAdapter::NuControllerListBoxItem>;
using NuNoteControllerListBox =
    NuAssignmentListBoxT<NuAudioEffectPluginToAudioPluginAdapter::NuNoteControllerListBoxItem>;
