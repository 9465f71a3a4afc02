#pragma once

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/dynamic_library.h"
#include "core/event_target.h"
#include "core/lock.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "core/event.h"
#include "plugin/event_queue_set.h"
#include "plugin/plugin_parameter_record.h"
#include "plugin/plugin_parameter_definition.h"

// The numeric protocol between the effect layer (host side) and a product
// (plug-in side): one plain function (object, operation, arguments) in both
// directions and a block of four argument slots.

// One slot: kind 0 empty, 1 a plain value (integer, pointer or pointer to a
// double), 2 a NuObject the slot owns.
struct NuPluginCallArgument {
    static constexpr uint32_t kEmpty = 0;
    static constexpr uint32_t kValue = 1;
    static constexpr uint32_t kObject = 2;

    uint32_t kind = kEmpty;
    uint64_t value = 0;

    void SetValue(int64_t v) noexcept {
        Clear();
        kind = kValue;
        value = static_cast<uint64_t>(v);
    }
    void SetPointer(const void* pointer) noexcept {
        Clear();
        kind = kValue;
        value = reinterpret_cast<uintptr_t>(pointer);
    }
    // Takes ownership.
    void SetObject(NuObject* object) noexcept {
        Clear();
        kind = kObject;
        value = reinterpret_cast<uintptr_t>(object);
    }
    void* GetPointer() const noexcept { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }
    // Deletes an owned object and empties the slot.
    void Clear() noexcept;
};

// Zero-filled on construction; cleared from the fourth slot to the first
// when destroyed.
struct NuPluginCallArguments {
    NuPluginCallArguments() noexcept = default;
    ~NuPluginCallArguments() { Clear(); }
    NuPluginCallArguments(const NuPluginCallArguments&) = delete;
    NuPluginCallArguments& operator=(const NuPluginCallArguments&) = delete;

    void Clear() noexcept {
        for (int32_t i = 3; i >= 0; --i)
            slots[i].Clear();
    }

    NuPluginCallArgument slots[4];
};

using NuPluginInterfaceFunction = int64_t (*)(void* object, int64_t operation, NuPluginCallArguments* arguments);

// What a product hands the layer after each block.
struct NuPluginBlockRecord {
    NuPluginBlockRecord() noexcept { ResetChannelGains(); }
    void ResetChannelGains() noexcept {
        for (double& gain : gainReduction)
            gain = 1.0;
    }

    NuEventQueueSet queues;
    double gainReduction[8];
};

class NuPathEnergyModel;

class NuMIDIProcessor;

// One entry of a product's special list: an object that brings its own host
// parameters. The object by kind: 0 a signal generator (NuSignalGenerator),
// 1 the same with its harmonics, 2 an ADSR (NuADSR), 3 an envelope
// (NuEnvelope), 4 an envelope graph (NuSpecialEnvelopeGraph), 5 a ready-made
// automation adapter. data is the place holding the object's editor pointer
// (kind 3: the envelope graph, kind 4: the graph editor control);
// graphControlHolder, for kind 3, the place holding the graph control.
struct NuPluginSpecialParameter {
    static constexpr uint32_t kSignalGenerator = 0;
    static constexpr uint32_t kSignalGeneratorWithHarmonics = 1;
    static constexpr uint32_t kADSR = 2;
    static constexpr uint32_t kEnvelope = 3;
    static constexpr uint32_t kEnvelopeGraph = 4;
    static constexpr uint32_t kReadyMadeAdapter = 5;
    // Signal-generator adapters sort at least here.
    static constexpr uint32_t kLowestGeneratorOrder = 78;

    uint32_t kind = 0;
    NuString name;
    NuString fullNameTail;
    NuString fullNameHead;
    void* object = nullptr;
    void* data = nullptr;
    void* graphControlHolder = nullptr;
    uint32_t order = 0;
};

// The information block of a product (code 2).
struct NuPluginInformation {
    static constexpr uint8_t kResetPending = 0x04;   // in flags2
    static constexpr uint8_t kUsesTransport = 0x40;       // in flags
    static constexpr uint8_t kDynamicParameters = 0x80;   // in flags
    static constexpr uint8_t kProductMeter = 0x02;        // in flags2

    int32_t processingDisabled = 0;
    int32_t outputChannelCount = 2;
    uint8_t flags = 0x22;
    uint8_t flags2 = 0;
    NuArray<NuPluginParameterDefinition> parameters;
    // The group the whole table belongs to; the editor's records link to it.
    NuPluginParameterGroupRecord parameterGroup;
    int32_t inputBusCount = 1;
    int32_t maximumInputBusCount = 1;
    int32_t furtherCount = 1;
    NuPluginBlockRecord blockRecord;
    int32_t furtherIntegers[2] = {-1, 0};
    int32_t maximumBlockLength = 2147483647;
    double factors[8] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    // Deleted with the plug-in.
    NuObject* ownedObject = nullptr;
    // The two dynamic lists are read only while kDynamicParameters is set;
    // the records they point to stay the product's.
    NuArray<NuPluginParameterDefinition*> dynamicParameters;
    NuArray<NuPluginSpecialParameter> specialParameters;
    NuArray<NuPluginSpecialParameter*> dynamicSpecialParameters;
    // Receives every MIDI event of the instance; not owned.
    NuMIDIProcessor* midiReceiver = nullptr;
};

namespace NuParameterStorage {
struct RestoredValues;
}

// The product-side base: answers the operation codes.
class NuPlugin : public NuEventTarget {
public:
    // What a load reads from its node ahead of applying it.
    class PreparedState {
    public:
        virtual ~PreparedState();
    };

    NuPlugin();
    ~NuPlugin() override;

    // -1 for every unknown code, a missing argument block or an argument of
    // the wrong kind.
    virtual int64_t Dispatch(int64_t operation, NuPluginCallArguments* arguments);
    virtual NuPlugin* SetHost(void* hostObject, NuPluginInterfaceFunction hostCallback);
    virtual void EmptyOperation();
    // Copies the value of every float parameter into its processing copy.
    virtual void RefreshProcessingCopies();
    virtual void OnParameterChanged(int32_t index);
    virtual void Reset();
    virtual void CreateEditorContents(void* parent);
    virtual void OnEditorDestroyed(void* editor);
    virtual bool SaveToNode(NuXMLItem* node);
    virtual bool LoadFromNode(NuXMLItem* node);
    // A load in two steps: PrepareLoad reads what depends only on the node,
    // outside the caller's locks; LoadPrepared then applies the node with
    // it (or without it, as LoadFromNode, when it is null). A product that
    // overrides LoadFromNode overrides both.
    virtual std::unique_ptr<PreparedState> PrepareLoad(NuXMLItem* node);
    virtual bool LoadPrepared(NuXMLItem* node, PreparedState* prepared);
    virtual void Store(NuStoreContext& context);
    // From definition first up to the next group definition.
    virtual void StoreParameterGroup(int32_t first, NuXMLItem* element);
    virtual void RestoreParameterGroup(int32_t first, NuXMLItem* element);
    virtual void SecondEmptyOperation();
    virtual void ThirdEmptyOperation();
    virtual int32_t Query(int64_t value);
    // Every parameter by the amount (RandomizeParameter); the special
    // parameters too at 1.0; then Reset.
    virtual void Randomize(double amount);
    virtual void RandomizeSpecialParameters();
    virtual void RandomizeParameterPresets();
    virtual int64_t AnswerMinusOne(NuPluginCallArguments* arguments);
    // One parameter record by the amount; the parameter layer supplies it.
    virtual void RandomizeParameter(int32_t index, double amount);

    // Calls the host callback; -1 when none is set.
    int64_t CallHost(int64_t operation, NuPluginCallArguments* arguments);
    // Runs Reset and clears the reset-pending bit when it is set.
    void CheckPendingReset();

    NuPluginInformation& GetInformation() noexcept { return information_; }
    NuLock& GetPluginLock() noexcept { return lock_; }
    NuSynchronizer* GetLockPointer() const noexcept { return lockPointer_; }
    void SetLockPointer(NuSynchronizer* lock) noexcept { lockPointer_ = lock != nullptr ? lock : &lock_; }
    void* GetHostObject() const noexcept { return hostObject_; }

private:
    NuPluginInterfaceFunction hostCallback_ = nullptr;
    void* hostObject_ = nullptr;
    NuLock lock_;
    NuSynchronizer* lockPointer_;
    NuPluginInformation information_;
};

// Host call 3 with the index: which preset of the host's own list is
// current; -1 for none.
void NuNotifyPresetIndex(NuPlugin& plugin, int32_t index);

// The effect face of a product: codes 100 to 107.
class NuAudioEffectPlugin : public NuPlugin {
public:
    NuAudioEffectPlugin() = default;
    ~NuAudioEffectPlugin() override;

    int64_t Dispatch(int64_t operation, NuPluginCallArguments* arguments) override;

    // The definition table as attributes of the element, then Store;
    // both answer false.
    bool SaveToNode(NuXMLItem* node) override;
    bool LoadFromNode(NuXMLItem* node) override;
    // The parameter table's restored values.
    class PreparedParameters : public PreparedState {
    public:
        PreparedParameters();
        ~PreparedParameters() override;
        std::unique_ptr<NuParameterStorage::RestoredValues> values;
    };
    std::unique_ptr<PreparedState> PrepareLoad(NuXMLItem* node) override;
    bool LoadPrepared(NuXMLItem* node, PreparedState* prepared) override;
    void StoreParameterGroup(int32_t first, NuXMLItem* element) override;
    void RestoreParameterGroup(int32_t first, NuXMLItem* element) override;

    virtual int32_t InitProcessing(int32_t channelCount, double sampleRate);
    virtual void EmptyEffectOperation();
    virtual void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount);
    virtual void ProcessUpdate();
    virtual int32_t QueryOne();
    virtual int32_t GetLatency();
    virtual int32_t GetTailSize();
    virtual void EmptyIntegerOperation(int32_t value);
    // The highest processing rate the product serves (0: any); the layer
    // refuses a set-up above it before anything changes.
    virtual double GetMaxSampleRate() const { return 0.0; }
    // On the processing thread: before Process, whether the next blocks
    // need the largest gain the product's path gives any frequency; after
    // it, that gain (linear; 0: not known).
    virtual void WantLargestGain(bool wanted) { (void)wanted; }
    virtual double GetLargestGain() { return 0.0; }
    // Beside it, a copy of the path that gave it (without the output gain;
    // null: none).
    virtual NuPathEnergyModel* GetPathModel() { return nullptr; }
    // At the very start of each host processing call (sampleCount 0 for
    // one made before the call's changes are in); every call with samples
    // runs the product, bypassed too. What another thread left to the next
    // block is made here, before anything of the block runs.
    virtual void OnProcessingCall(int32_t sampleCount) { (void)sampleCount; }
    // The host stopped calling (stopped processing, deactivated, suspended).
    // Takes no lock it may wait for (it may come from the audio thread,
    // also inside a call).
    virtual void OnProcessingStopped() {}
    // The layer's path restarts without a set-up (after a host's stop and
    // start, or a mode switch): at the start of a call, before any of its
    // input, what the product holds from before plays as silence, writing
    // nothing of a queue's length.
    virtual void RestartProcessing() {}
    // True once after the product's processing restarted by itself (a mode
    // switch took effect): the layer restarts the rest of the processed
    // path with it; the bypass delay lines go on.
    virtual bool TakePathRestart() { return false; }
    // Set by the layer at each call's start: its bypass crossfade hears the
    // processed side, which a restart of the product's own would cut. A
    // mode switch made on the audio thread then waits, as it waits for its
    // queues, and the layer's crossfade heads to the dry input for it.
    virtual void HoldPathRestart(bool hold) { (void)hold; }
    // A restart of the product's own (a mode switch) waits to be made.
    virtual bool IsPathRestartWaiting() { return false; }

    // Zeroes the first output-channel-count outputs and answers true while
    // the processing-disabled counter is not 0.
    bool SilenceIfDisabled(float** inputs, float** outputs, int32_t sampleCount);

    // The upsampling factor the layer hands a linear-phase product, and the
    // product's filter-type word that the layer copies into the oversampler
    // (0: linear-phase resampling).
    int32_t GetUpsamplingSetting() const noexcept { return upsamplingSetting_; }
    virtual void SetUpsamplingSetting(int32_t factor) { upsamplingSetting_ = factor; }
    int32_t GetFilterTypeWord() const noexcept { return filterTypeWord_; }
    void SetFilterTypeWord(int32_t word) noexcept { filterTypeWord_ = word; }
    // The host renders offline: the layer sets it before each Process.
    bool IsOfflineProcessing() const noexcept { return offline_; }
    void SetOfflineProcessing(bool on) noexcept { offline_ = on; }

private:
    int32_t upsamplingSetting_ = 1;
    bool offline_ = false;
    int32_t filterTypeWord_ = 0;
};

// The host-side object that makes the calls and answers the plug-in's.
class NuPluginHost : public NuEventTarget {
public:
    // (host, value, arguments): value is the operation, or slot 1 for code 3.
    using Handler = void (*)(NuPluginHost* host, int64_t value, NuPluginCallArguments* arguments);
    static constexpr int32_t kContextSlots = 8;

    NuPluginHost() = default;
    // Releases the plug-in when an owner was set, clears the context slots
    // and unloads the library.
    ~NuPluginHost() override;

    // True on failure.
    virtual bool Connect(NuPluginInterfaceFunction hostCallback) = 0;
    virtual void OnConnected();
    virtual int64_t HandlePluginCall(int64_t operation, NuPluginCallArguments* arguments);
    virtual int32_t Query(int64_t value);

    // The host callback handed to plug-ins: forwards to HandlePluginCall.
    static int64_t CallbackEntry(void* hostObject, int64_t operation, NuPluginCallArguments* arguments);

    // The interface function on (plug-in object, operation, arguments); a
    // null block is replaced by an empty one; -1 without a function.
    int64_t Call(int64_t operation, NuPluginCallArguments* arguments = nullptr);
    void* GetObject();
    void Release();

    void SetHandler(int32_t operation, Handler handler) noexcept {
        if (operation >= 1 && operation <= 7)
            handlers_[operation - 1] = handler;
    }
    // Attaches a value under an id (replacing one of the same id); false
    // when all slots are taken. A kind-2 value is owned by the host.
    bool SetContext(int32_t id, const NuPluginCallArgument& value);
    const NuPluginCallArgument* GetContext(int32_t id) const noexcept;

    // --- What the editor's parameter panels bind to.
    // The entry of a four-byte tag: searched from the tag's home entry (the
    // exclusive-or of its bytes modulo 8) round the table; AttachTagged
    // takes the first entry that is free or carries the tag, false when
    // there is none. The context lock guards the tagged entries and the
    // two callbacks.
    static int32_t TagHome(int32_t tag) noexcept;
    bool AttachTagged(int32_t tag, const NuPluginCallArgument& value);
    // Callers hold the context lock.
    const NuPluginCallArgument* FindTagged(int32_t tag) const noexcept;
    void DetachTagged(int32_t tag) noexcept;
    NuLock& GetContextLock() noexcept { return contextLock_; }
    // The table the panels show; not owned.
    NuPluginParameterTable* GetParameterTable() const noexcept { return parameterTable_; }
    void SetParameterTable(NuPluginParameterTable* table) noexcept { parameterTable_ = table; }
    // Called, under the context lock, when the parameters changed as a whole
    // and when one parameter changed; any thread.
    using ParametersChangedCallback = void (*)(NuPluginHost* host);
    using ParameterChangedCallback = void (*)(NuPluginHost* host, int32_t index);
    void SetParameterCallbacks(ParametersChangedCallback all, ParameterChangedCallback one);
    void NotifyParametersChanged();
    void NotifyParameterChanged(int32_t index);
    // Plug-in call 6 as the plug-in would make it: a parameter panel let go
    // of the plug-in; the panel goes as a plain value.
    void NotifyHostPanelReleased(void* container);
    // The enabled states of the parameters may have changed (user-interface
    // thread).
    NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals> parameterUpdate;

    NuPluginInformation* GetInformation() const noexcept { return information_; }
    const NuString& GetProductName() const noexcept { return productName_; }
    void* GetOwner() const noexcept { return owner_; }
    void* GetPluginObject() const noexcept { return pluginObject_; }
    NuDynamicLibrary& GetLibrary() noexcept { return library_; }

protected:
    NuPluginInterfaceFunction interfaceFunction_ = nullptr;
    void* pluginObject_ = nullptr;
    NuDynamicLibrary library_;
    bool flag_ = false;
    Handler handlers_[7] = {};
    NuPluginInformation* information_ = nullptr;
    NuString productName_;
    void* owner_ = nullptr;
    bool secondFlag_ = true;
    struct ContextSlot {
        int32_t id = -1;
        NuPluginCallArgument value;
    };
    ContextSlot context_[kContextSlots];
    NuLock contextLock_;
    NuPluginParameterTable* parameterTable_ = nullptr;
    ParametersChangedCallback parametersChanged_ = nullptr;
    ParameterChangedCallback parameterChanged_ = nullptr;
};

// Tells the plug-in behind the host that the user edited a parameter:
// operation 4 with the index in the first slot (and again in the last);
// nothing without an interface function.
void NuParameterGroupNotifyEdited(NuPluginHost* group, int32_t index);

class NuAudioEffectPluginHost : public NuPluginHost {
public:
    NuAudioEffectPluginHost() = default;
    ~NuAudioEffectPluginHost() override;

    bool Connect(NuPluginInterfaceFunction hostCallback) override;
    int32_t GetProductTailSize();
    void ProductProcessUpdate();

    // 0 and the host in *host; 4 without an interface function, 5 when the
    // product cannot be made, 6 when it gives no information block.
    // Nothing stays allocated on failure.
    static int32_t Create(void* owner, const NuString& productName, NuPluginInterfaceFunction interfaceFunction,
                          NuAudioEffectPluginHost** host);
};
