#include "core/exception.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/parameter_base_custom.h"
#include "plugin/parameters/parameter_adsr.h"
#include "plugin/parameters/parameter_envelope.h"
#include "plugin/parameters/parameter_leaves.h"
#include "plugin/parameters/parameter_signal_generator.h"

namespace {

[[noreturn]] void ThrowInvalidType() {
    throw NuException(NuTranslate(NuString("Invalid plugin parameter type.")), kNuErrorGeneral);
}

bool IsAutomatable(const NuPluginParameterDefinition& record) noexcept {
    return (record.flags & NuPluginParameterDefinition::kFlagHostParameter) != 0;
}

}  // namespace

// --- Parameter lists

void NuAudioEffectPluginToAudioPluginAdapter::ParameterLists::Clear() noexcept {
    for (NuArray<ParameterListEntry>& list : lists)
        list.Free();
    count = 0;
}

void NuAudioEffectPluginToAudioPluginAdapter::ParameterLists::Insert(uint32_t index, Adapter* adapter) {
    NuArray<ParameterListEntry>& list = lists[index % kListCount];
    int32_t position = 0;
    while (position < list.GetCount() && list[position].index < index)
        ++position;
    ParameterListEntry entry;
    entry.index = index;
    entry.adapter = adapter;
    list.Insert(position, entry);
    ++count;
}

void NuAudioEffectPluginToAudioPluginAdapter::ParameterLists::RemoveTemporary() noexcept {
    for (NuArray<ParameterListEntry>& list : lists) {
        for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
            if (list[i].adapter != nullptr && list[i].adapter->temporary) {
                list.RemoveAt(i);
                --count;
            }
        }
    }
}

NuAudioPlugin::AutomationAdapter* NuAudioEffectPluginToAudioPluginAdapter::ParameterLists::Find(
    uint32_t index) const noexcept {
    const NuArray<ParameterListEntry>& list = lists[index % kListCount];
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        if (list[i].index == index)
            return list[i].adapter;
        if (list[i].index > index)
            break;
    }
    return nullptr;
}

// --- Creation

void NuAudioEffectPluginToAudioPluginAdapter::CreateAutomationAdapters() {
    if (host_ == nullptr || product_ == nullptr)
        return;
    CreateAutomationAdapter(host_, product_, parameterLists_, &panelSlot_, NuString());
}

NuAudioPlugin::AutomationAdapter* NuAudioEffectPluginToAudioPluginAdapter::MakeParameterAdapter(
    NuPluginParameterDefinition& record, uint32_t runningIndex, const NuString& group, NuAudioEffectPlugin* product,
    NuParameterEditorMap** panelSlot, const NuString& prefix, bool temporary) {
    ParameterBase* adapter = nullptr;
    switch (record.kind) {
    case NuPluginParameterDefinition::kKindFloat: adapter = new ParameterFloatT<ParameterBase>(); break;
    case NuPluginParameterDefinition::kKindInteger: adapter = new ParameterIntT<ParameterBase>(); break;
    case NuPluginParameterDefinition::kKindEnumeration: adapter = new ParameterEnumT<ParameterBase>(); break;
    case NuPluginParameterDefinition::kKindOnOff: adapter = new ParameterBoolT<ParameterBase>(); break;
    case NuPluginParameterDefinition::kKindGroup: adapter = new ParameterGroupT<ParameterBase>(); break;
    default: return nullptr;
    }
    adapter->plugin = product;
    adapter->definition = &record;
    adapter->definitionIndex = runningIndex;
    adapter->editorMap = panelSlot;
    adapter->parameterName = record.name;
    adapter->fullName = record.GetFullName();
    adapter->groupName = group;
    adapter->owner = this;
    adapter->order = record.order;
    adapter->identifierPrefix = prefix;
    adapter->temporary = temporary;
    return adapter;
}

void NuAudioEffectPluginToAudioPluginAdapter::MakeSpecialAdapters(NuPluginSpecialParameter& record,
                                                                  NuAudioEffectPlugin* product,
                                                                  NuParameterEditorMap** panelSlot,
                                                                  const NuString& prefix, bool temporary) {
    (void)panelSlot;
    if (record.object == nullptr || record.kind > NuPluginSpecialParameter::kReadyMadeAdapter)
        return;
    NuPluginParameterDefinition names;
    names.fullNameTail = record.fullNameTail;
    names.fullNameHead = record.fullNameHead;
    const NuString fullName = names.GetFullName();

    if (record.kind == NuPluginSpecialParameter::kReadyMadeAdapter) {
        Adapter* adapter = static_cast<Adapter*>(record.object);
        adapter->owned = false;
        adapter->owner = this;
        adapter->order = record.order;
        adapter->identifierPrefix = prefix;
        adapter->temporary = temporary;
        if (ParameterMainBase* named = dynamic_cast<ParameterMainBase*>(adapter)) {
            named->parameterName = record.name;
            named->fullName = fullName;
        } else {
            adapter->name = record.name;
        }
        AddAutomationAdapter(adapter);
        return;
    }

    auto add = [&](ParameterSpecialMainBase* adapter, uint32_t order) {
        adapter->plugin = product;
        adapter->object = record.object;
        adapter->editorHolder = record.data;
        adapter->owner = this;
        adapter->order = order;
        adapter->identifierPrefix = prefix;
        adapter->temporary = temporary;
        adapter->name = fullName;
        adapter->entryName = record.name;
        try {
            AddAutomationAdapter(adapter);
        } catch (...) {
            delete adapter;
            throw;
        }
    };
    switch (record.kind) {
    case NuPluginSpecialParameter::kSignalGenerator:
    case NuPluginSpecialParameter::kSignalGeneratorWithHarmonics: {
        const uint32_t order = record.order > NuPluginSpecialParameter::kLowestGeneratorOrder
                                   ? record.order
                                   : NuPluginSpecialParameter::kLowestGeneratorOrder;
        using Common = ParameterSignalGeneratorCommon;
        add(new ParameterSignalGeneratorT<Common>(), order);
        add(new ParameterSignalGeneratorStepSequencerT<Common>(), order);
        add(new ParameterSignalGeneratorStepSequencerTypesT<Common>(), order);
        add(new ParameterSignalGeneratorTransformationsT<Common>(), order);
        add(new ParameterSignalGeneratorShapeHarmonicsT<Common>(), order);
        if (record.kind == NuPluginSpecialParameter::kSignalGeneratorWithHarmonics)
            add(new ParameterSignalGeneratorHarmonicsT<Common>(), order);
        break;
    }
    case NuPluginSpecialParameter::kADSR: add(new ParameterADSRT<ParameterADSRBase>(), record.order); break;
    case NuPluginSpecialParameter::kEnvelope: {
        auto* adapter = new ParameterEnvelope();
        adapter->graphControlHolder = record.graphControlHolder;
        add(adapter, record.order);
        break;
    }
    default: add(new ParameterEnvelopeGraph(), record.order); break;
    }
}

void NuAudioEffectPluginToAudioPluginAdapter::CreateAutomationAdapter(NuAudioEffectPluginHost* host,
                                                                      NuAudioEffectPlugin* product,
                                                                      ParameterLists& lists,
                                                                      NuParameterEditorMap** panelSlot,
                                                                      const NuString& prefix) {
    if (host == nullptr || product == nullptr || host->GetInformation() == nullptr)
        return;
    NuPluginInformation& information = *host->GetInformation();
    // A rebuild keeps the adapters of the fixed lists and the custom ones.
    const bool rebuild = fixedAdaptersBuilt_ && dynamicParameters_;
    fixedAdaptersBuilt_ = true;
    transportNeeded_ = (information.flags & NuPluginInformation::kUsesTransport) != 0;
    product->SetLockPointer(&stateLock_);
    if (!rebuild)
        lists.Clear();
    dynamicParameters_ = dynamicParameters_ || (information.flags & NuPluginInformation::kDynamicParameters) != 0;

    uint32_t runningIndex = 0;
    NuString group;
    auto handle = [&](NuPluginParameterDefinition& record, bool temporary) {
        if ((record.flags2 & NuPluginParameterDefinition::kFlag2EndsGroup) != 0)
            group = NuString();
        if (IsAutomatable(record)) {
            const int32_t kind = record.kind;
            if (kind == 6 || kind > 7 || kind < 0)
                ThrowInvalidType();
            Adapter* adapter = nullptr;
            const bool make = !rebuild || temporary;
            if (kind == NuPluginParameterDefinition::kKindGroup) {
                group = record.name;
                if (make && record.groupSwitch != nullptr)
                    adapter = MakeParameterAdapter(record, runningIndex, group, product, panelSlot, prefix, temporary);
            } else if (make && kind >= 1 && kind <= 4) {
                adapter = MakeParameterAdapter(record, runningIndex, group, product, panelSlot, prefix, temporary);
            }
            if (adapter != nullptr) {
                try {
                    lists.Insert(runningIndex, adapter);
                    AddAutomationAdapter(adapter);
                } catch (...) {
                    delete adapter;
                    throw;
                }
            }
        }
        ++runningIndex;
    };

    for (int32_t i = 0; i < information.parameters.GetCount(); ++i)
        handle(information.parameters[i], false);
    if (dynamicParameters_) {
        for (int32_t i = 0; i < information.dynamicParameters.GetCount(); ++i)
            if (information.dynamicParameters[i] != nullptr)
                handle(*information.dynamicParameters[i], true);
    }

    if (!rebuild)
        for (int32_t i = 0; i < information.specialParameters.GetCount(); ++i)
            MakeSpecialAdapters(information.specialParameters[i], product, panelSlot, prefix, false);
    if (dynamicParameters_) {
        for (int32_t i = 0; i < information.dynamicSpecialParameters.GetCount(); ++i)
            if (information.dynamicSpecialParameters[i] != nullptr)
                MakeSpecialAdapters(*information.dynamicSpecialParameters[i], product, panelSlot, prefix, true);
    }
}

ParameterBaseCustom* NuAudioEffectPluginToAudioPluginAdapter::CreateCustomParameter(NuPluginParameterDefinition* record,
                                                                                    const NuString& group,
                                                                                    uint32_t order) {
    if (record == nullptr)
        ThrowInvalidType();
    ParameterBaseCustom* adapter = nullptr;
    switch (record->kind) {
    case NuPluginParameterDefinition::kKindFloat: adapter = new ParameterFloatT<ParameterBaseCustom>(); break;
    case NuPluginParameterDefinition::kKindInteger: adapter = new ParameterIntT<ParameterBaseCustom>(); break;
    case NuPluginParameterDefinition::kKindEnumeration: adapter = new ParameterEnumT<ParameterBaseCustom>(); break;
    case NuPluginParameterDefinition::kKindOnOff: adapter = new ParameterBoolT<ParameterBaseCustom>(); break;
    default: ThrowInvalidType();
    }
    adapter->definition = record;
    adapter->parameterName = record->name;
    adapter->fullName = record->GetFullName();
    adapter->owner = this;
    adapter->order = order;
    adapter->identifierPrefix = group;
    try {
        AddAutomationAdapter(adapter);
    } catch (...) {
        delete adapter;
        throw;
    }
    record->customAdapter = adapter;
    return adapter;
}

void NuAudioEffectPluginToAudioPluginAdapter::OnPluginParametersChanged() {
    if (!dynamicParameters_)
        return;
    parameterLists_.RemoveTemporary();
    DestroyTemporaryAutomationAdapters();
    CreateAutomationAdapters();
    UpdateParameterIndices();
    for (NuMultiParameter* multiParameter : multiParameters_)
        if (multiParameter != nullptr)
            multiParameter->RebindParameters();
    controllers_.RebindParameters();
    for (int32_t i = 0; i < automationAdapters_.GetCount(); ++i)
        automationAdapters_[i]->ConnectEvents();
}
