/*
 * Carries calls between a product and its host through one numbered operation with a block of
 * argument slots. Towards the product, NuPluginHost::Call reaches Dispatch through the product's
 * interface function; towards the host, NuPlugin::CallHost reaches HandlePluginCall through
 * CallbackEntry. Create ties the two together: it connects, fetches the product's information and
 * only then makes the host usable. Results are plain integers, so pointers travel as integers and
 * -1 stands for a refused or unknown call. The host also keeps a small table of context values
 * that own the objects put into them.
 */
#include "plugin/product_protocol.h"

#include <cstring>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "plugin/parameters/parameter_base.h"
#include "plugin/parameters/parameter_storage.h"

namespace {

// Slot k of a block, or null when the block is missing or the slot does not
// carry the kind asked for (kind 0 asks for "any non-empty").
const NuPluginCallArgument* Slot(const NuPluginCallArguments* arguments, int32_t index, uint32_t kind) noexcept {
    if (arguments == nullptr)
        return nullptr;
    const NuPluginCallArgument& slot = arguments->slots[index];
    // Asked for kEmpty, a slot of whatever other kind passes and an empty one fails; asked for a
    // particular kind, only that kind passes. The index is not checked, so callers must pass one
    // that lies within the block.
    if (kind == NuPluginCallArgument::kEmpty ? slot.kind == NuPluginCallArgument::kEmpty : slot.kind != kind)
        return nullptr;
    return &slot;
}

// A pointer argument: a plain value or an owned object.
bool PointerSlot(const NuPluginCallArguments* arguments, int32_t index, void*& pointer) noexcept {
    const NuPluginCallArgument* slot = Slot(arguments, index, NuPluginCallArgument::kEmpty);
    // On failure the caller's variable stays untouched, which is why callers set it to null first
    // and may ignore the result for an optional argument.
    if (slot == nullptr)
        return false;
    pointer = slot->GetPointer();
    return true;
}

bool ValueSlot(const NuPluginCallArguments* arguments, int32_t index, int64_t& value) noexcept {
    const NuPluginCallArgument* slot = Slot(arguments, index, NuPluginCallArgument::kValue);
    if (slot == nullptr)
        return false;
    value = static_cast<int64_t>(slot->value);
    return true;
}

}  // namespace

// Only a kObject slot owns what it points to. Marking the slot empty afterwards makes a second
// Clear harmless, so this can run before each reuse of a slot.
void NuPluginCallArgument::Clear() noexcept {
    if (kind == kObject && value != 0)
        delete reinterpret_cast<NuObject*>(static_cast<uintptr_t>(value));
    kind = kEmpty;
    value = 0;
}

// --- NuPlugin

NuPlugin::NuPlugin() : lockPointer_(&lock_) {}

NuPlugin::~NuPlugin() {
    delete information_.ownedObject;
    information_.ownedObject = nullptr;
    information_.parameters.Free();
}

// An operation whose required arguments are missing returns -1 before its method is called. Some
// methods also answer -1 themselves, so a caller cannot tell the two apart by the result alone.
int64_t NuPlugin::Dispatch(int64_t operation, NuPluginCallArguments* arguments) {
    switch (operation) {
        case 0: {
            void* hostObject = nullptr;
            int64_t callback = 0;
            if (!PointerSlot(arguments, 0, hostObject) || !ValueSlot(arguments, 1, callback))
                return -1;
            // The returned object pointer is what the host passes back as the plug-in object in
            // later calls.
            return reinterpret_cast<intptr_t>(
                SetHost(hostObject, reinterpret_cast<NuPluginInterfaceFunction>(static_cast<intptr_t>(callback))));
        }
        case 1: {
            // A call still running under the lock finishes first.
            lock_.Lock(kNuWaitForever);
            // The lock is a member of this object, so it has to be released before delete destroys
            // it. Nothing may use the object after this operation.
            lock_.Unlock();
            delete this;
            return 0;
        }
        case 2:
            return reinterpret_cast<intptr_t>(&information_);
        case 3:
            EmptyOperation();
            return 0;
        case 4: {
            int64_t value = 0;
            if (!ValueSlot(arguments, 0, value))
                return -1;
            const int32_t index = static_cast<int32_t>(value);
            OnParameterChanged(index);
            const NuArray<NuPluginParameterDefinition>& parameters = information_.parameters;
            // The range test comes first so that the array is never read outside its bounds. An
            // index that names no parameter, such as -1, leads to a reset; a valid one does so
            // only with bit 0x20 set, so flags 0x21 reset and flags 0x01 do not.
            if (index < 0 || index >= parameters.GetCount() ||
                (parameters[index].flags & NuPluginParameterDefinition::kFlagResetOnChange) != 0)
                Reset();
            return 0;
        }
        case 5: {
            void* parent = nullptr;
            if (!PointerSlot(arguments, 0, parent))
                return -1;
            CreateEditorContents(parent);
            return 0;
        }
        case 6: {
            void* editor = nullptr;
            if (!PointerSlot(arguments, 0, editor))
                return -1;
            OnEditorDestroyed(editor);
            return 0;
        }
        case 11:
        case 12: {
            void* node = nullptr;
            if (!PointerSlot(arguments, 0, node) || node == nullptr)
                return -1;
            NuXMLItem* item = static_cast<NuXMLItem*>(node);
            // The answer is 1 for success and 0 for failure; a missing node was already refused
            // with -1 above.
            return (operation == 11 ? SaveToNode(item) : LoadFromNode(item)) ? 1 : 0;
        }
        case 13:
            SecondEmptyOperation();
            return 0;
        case 14: {
            int64_t value = 0;
            if (!ValueSlot(arguments, 0, value))
                return -1;
            return Query(value);
        }
        case 15: {
            void* amount = nullptr;
            // The amount arrives as a pointer to a double, because a value slot carries a whole
            // number. It is read during the call, so it need only live that long.
            if (!PointerSlot(arguments, 0, amount) || amount == nullptr)
                return -1;
            Randomize(*static_cast<const double*>(amount));
            return 0;
        }
        case 20:
            return AnswerMinusOne(arguments);
        default:
            return -1;
    }
}

NuPlugin* NuPlugin::SetHost(void* hostObject, NuPluginInterfaceFunction hostCallback) {
    hostObject_ = hostObject;
    hostCallback_ = hostCallback;
    return this;
}

void NuPlugin::EmptyOperation() {}

// Only float definitions have a separate processing copy, so the other kinds are skipped. A class
// that changes values outside the set-up operation must call this for the processing to see them.
void NuPlugin::RefreshProcessingCopies() {
    for (NuPluginParameterDefinition& parameter : information_.parameters)
        if (parameter.kind == NuPluginParameterDefinition::kKindFloat)
            parameter.processingValue = parameter.value;
}

void NuPlugin::OnParameterChanged(int32_t index) {
    (void)index;
}

void NuPlugin::Reset() {}

void NuPlugin::CreateEditorContents(void* parent) {
    (void)parent;
}

void NuPlugin::OnEditorDestroyed(void* editor) {
    (void)editor;
}

bool NuPlugin::SaveToNode(NuXMLItem* node) {
    (void)node;
    return false;
}

bool NuPlugin::LoadFromNode(NuXMLItem* node) {
    (void)node;
    return false;
}

NuPlugin::PreparedState::~PreparedState() = default;

// By default nothing is prepared, and LoadPrepared then does the whole load in one step. A class
// that overrides one of the two should override the other to match.
std::unique_ptr<NuPlugin::PreparedState> NuPlugin::PrepareLoad(NuXMLItem* node) {
    (void)node;
    return nullptr;
}

bool NuPlugin::LoadPrepared(NuXMLItem* node, PreparedState* prepared) {
    (void)prepared;
    return LoadFromNode(node);
}

void NuPlugin::Store(NuStoreContext& context) {
    (void)context;
}

// The index travels in slot 0, where the host's handler for operation 3 picks it up; -1 means that
// no preset is current. The result is ignored, so a plug-in without a host may call this too.
void NuNotifyPresetIndex(NuPlugin& plugin, int32_t index) {
    NuPluginCallArguments arguments;
    arguments.slots[0].SetValue(index);
    plugin.CallHost(3, &arguments);
}

void NuPlugin::StoreParameterGroup(int32_t first, NuXMLItem* element) {
    (void)first;
    (void)element;
}

void NuPlugin::RestoreParameterGroup(int32_t first, NuXMLItem* element) {
    (void)first;
    (void)element;
}

void NuPlugin::SecondEmptyOperation() {}

void NuPlugin::ThirdEmptyOperation() {}

int32_t NuPlugin::Query(int64_t value) {
    (void)value;
    return -1;
}

void NuPlugin::Randomize(double amount) {
    const int32_t count = information_.parameters.GetCount();
    for (int32_t i = 0; i < count; ++i)
        RandomizeParameter(i, amount);
    // Doubles next to 1.0 lie about 1e-16 apart, so this window lets through an amount of exactly
    // 1.0 and nothing else; 0.999999 leaves the special parameters alone.
    const double difference = amount - 1.0;
    if (difference < 1e-50 && difference > -1e-50)
        RandomizeSpecialParameters();
    // One reset after the whole run replaces a reset per parameter.
    Reset();
}

void NuPlugin::RandomizeSpecialParameters() {}

void NuPlugin::RandomizeParameterPresets() {}

int64_t NuPlugin::AnswerMinusOne(NuPluginCallArguments* arguments) {
    (void)arguments;
    return -1;
}

void NuPlugin::RandomizeParameter(int32_t index, double amount) {
    if (index < 0 || index >= information_.parameters.GetCount())
        return;
    ParameterBase::SetNormalizedValue(information_.parameters[index], amount, false);
}

int64_t NuPlugin::CallHost(int64_t operation, NuPluginCallArguments* arguments) {
    if (hostCallback_ == nullptr)
        return -1;
    if (arguments != nullptr)
        return hostCallback_(hostObject_, operation, arguments);
    // The host gets a block of empty slots instead of a null pointer, so its handlers can read
    // slots without a check.
    NuPluginCallArguments empty;
    return hostCallback_(hostObject_, operation, &empty);
}

// Carries out a reset that was requested through the flag. The mask clears that bit alone and
// leaves the other bits of flags2 as they are.
void NuPlugin::CheckPendingReset() {
    if ((information_.flags2 & NuPluginInformation::kResetPending) == 0)
        return;
    Reset();
    information_.flags2 = static_cast<uint8_t>(information_.flags2 & ~NuPluginInformation::kResetPending);
}

// --- NuAudioEffectPlugin

NuAudioEffectPlugin::~NuAudioEffectPlugin() = default;

bool NuAudioEffectPlugin::SaveToNode(NuXMLItem* node) {
    return node != nullptr ? NuParameterStorage::SaveToNode(*this, *node) : false;
}

bool NuAudioEffectPlugin::LoadFromNode(NuXMLItem* node) {
    return node != nullptr ? NuParameterStorage::LoadFromNode(*this, *node) : false;
}

// The values are created with the object, so PrepareLoad can fill them without a null check.
NuAudioEffectPlugin::PreparedParameters::PreparedParameters()
    : values(std::make_unique<NuParameterStorage::RestoredValues>()) {}

NuAudioEffectPlugin::PreparedParameters::~PreparedParameters() = default;

// Reading the node is split from applying it: the values read here are handed to LoadPrepared
// later. A null node gives a null result, which LoadPrepared accepts.
std::unique_ptr<NuPlugin::PreparedState> NuAudioEffectPlugin::PrepareLoad(NuXMLItem* node) {
    if (node == nullptr)
        return nullptr;
    auto prepared = std::make_unique<PreparedParameters>();
    NuParameterStorage::ReadRestoredValues(*this, *node, *prepared->values);
    return prepared;
}

bool NuAudioEffectPlugin::LoadPrepared(NuXMLItem* node, PreparedState* prepared) {
    if (node == nullptr)
        return false;
    // A null state, or one made by a different class, becomes null here, and the storage is then
    // called without prepared values.
    auto* parameters = dynamic_cast<PreparedParameters*>(prepared);
    return NuParameterStorage::LoadFromNode(*this, *node, parameters != nullptr ? parameters->values.get() : nullptr);
}

void NuAudioEffectPlugin::StoreParameterGroup(int32_t first, NuXMLItem* element) {
    if (element != nullptr)
        NuParameterStorage::StoreParameterGroup(*this, first, *element);
}

void NuAudioEffectPlugin::RestoreParameterGroup(int32_t first, NuXMLItem* element) {
    if (element != nullptr)
        NuParameterStorage::RestoreParameterGroup(*this, first, *element);
}

// Handles the audio operations 100 to 107 and passes every other number to the base class, so an
// effect answers both ranges through one entry.
int64_t NuAudioEffectPlugin::Dispatch(int64_t operation, NuPluginCallArguments* arguments) {
    switch (operation) {
        case 100: {
            int64_t channels = 0;
            void* rate = nullptr;
            if (!ValueSlot(arguments, 0, channels) || !PointerSlot(arguments, 1, rate) || rate == nullptr)
                return -1;
            // The order matters: the set-up comes first, Reset then runs with the new channel
            // count and rate, and the copies are refreshed last so that they include a value that
            // Reset changed. Both follow even when the set-up reports an error, and its result is
            // what the host receives.
            const int32_t result = InitProcessing(static_cast<int32_t>(channels), *static_cast<const double*>(rate));
            Reset();
            RefreshProcessingCopies();
            return result;
        }
        case 101: {
            void* record = nullptr;
            void* inputs = nullptr;
            void* outputs = nullptr;
            int64_t count = 0;
            // The sample count and the output list are required; without them Process is not
            // called and the host gets -1.
            if (arguments == nullptr || !ValueSlot(arguments, 3, count) || !PointerSlot(arguments, 2, outputs) ||
                outputs == nullptr)
                return -1;
            // The record and the inputs may be absent (a block without inputs).
            PointerSlot(arguments, 0, record);
            PointerSlot(arguments, 1, inputs);
            Process(static_cast<NuPluginBlockRecord*>(record), static_cast<float**>(inputs),
                    static_cast<float**>(outputs), static_cast<int32_t>(count));
            return 0;
        }
        case 102:
            return QueryOne();
        case 103:
            return GetLatency();
        case 104: {
            int64_t value = 0;
            if (!ValueSlot(arguments, 0, value))
                return -1;
            EmptyIntegerOperation(static_cast<int32_t>(value));
            return 0;
        }
        case 105:
            return GetTailSize();
        case 106:
            ProcessUpdate();
            return 0;
        case 107:
            EmptyEffectOperation();
            return 0;
        default:
            return NuPlugin::Dispatch(operation, arguments);
    }
}

int32_t NuAudioEffectPlugin::InitProcessing(int32_t channelCount, double sampleRate) {
    (void)channelCount;
    (void)sampleRate;
    return 0;
}

void NuAudioEffectPlugin::EmptyEffectOperation() {}

void NuAudioEffectPlugin::Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) {
    (void)record;
    (void)inputs;
    (void)outputs;
    (void)sampleCount;
}

void NuAudioEffectPlugin::ProcessUpdate() {}

int32_t NuAudioEffectPlugin::QueryOne() {
    return 1;
}

int32_t NuAudioEffectPlugin::GetLatency() {
    return 0;
}

int32_t NuAudioEffectPlugin::GetTailSize() {
    return 0;
}

void NuAudioEffectPlugin::EmptyIntegerOperation(int32_t value) {
    (void)value;
}

// Returns true when processing is disabled, also when there was nothing to clear, so a caller can
// stop there and skip its own processing. The plug-in lock is held throughout, so the caller must
// respect the lock order.
bool NuAudioEffectPlugin::SilenceIfDisabled(float** inputs, float** outputs, int32_t sampleCount) {
    (void)inputs;
    NuScopedLock guard(GetPluginLock(), kNuWaitForever);
    const NuPluginInformation& information = GetInformation();
    if (information.processingDisabled == 0)
        return false;
    if (outputs != nullptr && sampleCount > 0) {
        int32_t channels = information.outputChannelCount;
        // At most 128 outputs are cleared, and null entries in the list are skipped. With 256
        // samples and four-byte floats each cleared channel gets 1024 zero bytes.
        if (channels > 128)
            channels = 128;
        for (int32_t c = 0; c < channels; ++c)
            if (outputs[c] != nullptr)
                std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(sampleCount));
    }
    return true;
}

// --- NuPluginHost

NuPluginHost::~NuPluginHost() {
    if (owner_ != nullptr)
        Release();
    for (ContextSlot& slot : context_) {
        slot.value.Clear();
        slot.id = -1;
    }
    // The library goes last, because releasing the product calls code in it and clearing a slot
    // may run the destructor of an object that comes from it.
    library_.Unload();
}

void NuPluginHost::OnConnected() {}

int64_t NuPluginHost::HandlePluginCall(int64_t operation, NuPluginCallArguments* arguments) {
    if (operation == 0) {
        int64_t value = 0;
        if (arguments != nullptr)
            value = static_cast<int64_t>(arguments->slots[0].value);
        return Query(value);
    }
    if (operation < 1 || operation > 7)
        return -1;
    // Operations 1 to 7 use entries 0 to 6 of the table. An entry without a handler counts as
    // accepted and returns 0, unlike an operation outside the range, which returns -1.
    Handler handler = handlers_[operation - 1];
    if (handler == nullptr)
        return 0;
    // A handler normally receives the operation number as its value; operation 3 instead passes
    // slot 0 cut to 32 bits, so a preset index of 5 arrives as 5 and not as 3.
    int64_t value = operation;
    if (operation == 3) {
        if (arguments == nullptr)
            return -1;
        value = static_cast<int32_t>(arguments->slots[0].value);
    }
    handler(this, value, arguments);
    return 0;
}

int32_t NuPluginHost::Query(int64_t value) {
    (void)value;
    return -1;
}

// The plain function handed to the product. The object it receives is the one Connect put in slot
// 0, which the product stores and returns with each call.
int64_t NuPluginHost::CallbackEntry(void* hostObject, int64_t operation, NuPluginCallArguments* arguments) {
    if (hostObject == nullptr)
        return -1;
    return static_cast<NuPluginHost*>(hostObject)->HandlePluginCall(operation, arguments);
}

// Without an interface function the answer is -1. The plug-in object may still be null, as it is
// during the connecting call, which is the one that obtains it.
int64_t NuPluginHost::Call(int64_t operation, NuPluginCallArguments* arguments) {
    if (interfaceFunction_ == nullptr)
        return -1;
    if (arguments != nullptr)
        return interfaceFunction_(pluginObject_, operation, arguments);
    NuPluginCallArguments empty;
    return interfaceFunction_(pluginObject_, operation, &empty);
}

void* NuPluginHost::GetObject() {
    return reinterpret_cast<void*>(static_cast<intptr_t>(Call(7)));
}

// Can be called repeatedly, as the cleared pointer ends a second call early. The information is
// part of the product object that operation 1 destroys, so its pointer is dropped as well.
void NuPluginHost::Release() {
    if (pluginObject_ == nullptr)
        return;
    Call(1);
    pluginObject_ = nullptr;
    information_ = nullptr;
}

bool NuPluginHost::SetContext(int32_t id, const NuPluginCallArgument& value) {
    ContextSlot* target = nullptr;
    for (ContextSlot& slot : context_)
        if (slot.id == id)
            target = &slot;
    // A free slot, marked by id -1, is looked for only when the id has none yet, and the first one
    // found is taken. With the table full the result is false and nothing has changed.
    if (target == nullptr)
        for (ContextSlot& slot : context_)
            if (target == nullptr && slot.id == -1)
                target = &slot;
    if (target == nullptr)
        return false;
    target->value.Clear();
    target->id = id;
    // Kind and value are copied as they are. For kObject this copies just the pointer, and the
    // slot will delete the object when it is cleared, so the object must not be deleted elsewhere.
    target->value.kind = value.kind;
    target->value.value = value.value;
    return true;
}

// The result points into the table, so it is valid only until that slot is set again or the host
// is destroyed.
const NuPluginCallArgument* NuPluginHost::GetContext(int32_t id) const noexcept {
    for (const ContextSlot& slot : context_)
        if (slot.id == id)
            return &slot.value;
    return nullptr;
}

int32_t NuPluginHost::TagHome(int32_t tag) noexcept {
    const uint32_t t = static_cast<uint32_t>(tag);
    // XORs the tag's four bytes into one and reduces it to a slot index. For tag 0x01020408 the
    // bytes give 0x0F, so the home is 15 modulo the slot count. The mask keeps the index
    // non-negative for negative tags.
    return static_cast<int32_t>(((t >> 24) ^ (t >> 16) ^ (t >> 8) ^ t) & 0xFFu) % kContextSlots;
}

bool NuPluginHost::AttachTagged(int32_t tag, const NuPluginCallArgument& value) {
    NuScopedLock hold(contextLock_, kNuWaitForever);
    const int32_t home = TagHome(tag);
    for (int32_t i = 0; i < kContextSlots; ++i) {
        // The search starts at the tag's home, wraps round the end of the table and takes the
        // first slot that is free or already holds the tag, so tags sharing a home settle in the
        // slots after it.
        ContextSlot& slot = context_[(home + i) % kContextSlots];
        if (slot.id != -1 && slot.id != tag)
            continue;
        slot.value.Clear();
        slot.id = tag;
        slot.value.kind = value.kind;
        slot.value.value = value.value;
        return true;
    }
    return false;
}

const NuPluginCallArgument* NuPluginHost::FindTagged(int32_t tag) const noexcept {
    const int32_t home = TagHome(tag);
    // A free slot does not end the search, because DetachTagged can leave a gap before a tag that
    // was placed further on.
    for (int32_t i = 0; i < kContextSlots; ++i) {
        const ContextSlot& slot = context_[(home + i) % kContextSlots];
        if (slot.id == tag)
            return &slot.value;
    }
    return nullptr;
}

void NuPluginHost::DetachTagged(int32_t tag) noexcept {
    NuScopedLock hold(contextLock_, kNuWaitForever);
    const int32_t home = TagHome(tag);
    for (int32_t i = 0; i < kContextSlots; ++i) {
        ContextSlot& slot = context_[(home + i) % kContextSlots];
        if (slot.id == tag) {
            // Deletes an owned object, so pointers obtained from FindTagged for this tag end here.
            // Setting the id to -1 then offers the slot for reuse.
            slot.value.Clear();
            slot.id = -1;
            return;
        }
    }
}

void NuPluginHost::SetParameterCallbacks(ParametersChangedCallback all, ParameterChangedCallback one) {
    // The notifying methods hold this same lock while a callback runs, so once this returns no
    // other thread is still inside an old callback.
    NuScopedLock hold(contextLock_, kNuWaitForever);
    parametersChanged_ = all;
    parameterChanged_ = one;
}

void NuPluginHost::NotifyParametersChanged() {
    NuScopedLock hold(contextLock_, kNuWaitForever);
    if (parametersChanged_ != nullptr)
        parametersChanged_(this);
}

void NuPluginHost::NotifyParameterChanged(int32_t index) {
    NuScopedLock hold(contextLock_, kNuWaitForever);
    if (parameterChanged_ != nullptr)
        parameterChanged_(this, index);
}

void NuPluginHost::NotifyHostPanelReleased(void* container) {
    NuPluginCallArguments arguments;
    arguments.slots[0].SetPointer(container);
    // Goes straight to the host's own handler for operation 6, as if the product had made the
    // call; the product is not involved.
    HandlePluginCall(6, &arguments);
}

void NuParameterGroupNotifyEdited(NuPluginHost* group, int32_t index) {
    if (group == nullptr)
        return;
    NuPluginCallArguments arguments;
    arguments.slots[0].SetValue(index);
    arguments.slots[3].SetValue(index);
    // Operation 4 makes the product handle the changed parameter and, depending on its flags,
    // reset itself. The base Dispatch reads the index from slot 0.
    group->Call(4, &arguments);
}

// --- NuAudioEffectPluginHost

NuAudioEffectPluginHost::~NuAudioEffectPluginHost() = default;

// Returns true on failure, not on success: a refused call gives -1, which becomes a null plug-in
// object, and Create then answers 5.
bool NuAudioEffectPluginHost::Connect(NuPluginInterfaceFunction hostCallback) {
    NuPluginCallArguments arguments;
    arguments.slots[0].SetPointer(this);
    arguments.slots[1].SetValue(reinterpret_cast<intptr_t>(hostCallback));
    arguments.slots[2].SetValue(0);
    arguments.slots[3].SetValue(0);
    pluginObject_ = nullptr;
    const int64_t result = Call(0, &arguments);
    pluginObject_ = result == -1 ? nullptr : reinterpret_cast<void*>(static_cast<intptr_t>(result));
    return pluginObject_ == nullptr;
}

int32_t NuAudioEffectPluginHost::GetProductTailSize() {
    return static_cast<int32_t>(Call(105));
}

void NuAudioEffectPluginHost::ProductProcessUpdate() {
    Call(106);
}

int32_t NuAudioEffectPluginHost::Create(void* owner, const NuString& productName,
                                        NuPluginInterfaceFunction interfaceFunction, NuAudioEffectPluginHost** host) {
    if (host != nullptr)
        *host = nullptr;
    // The result codes are 4 for a missing interface function, 5 for a failed connection, 6 for
    // missing information and 0 for success. The caller's pointer was set to null above, so it
    // stays null on each failure.
    if (interfaceFunction == nullptr)
        return 4;
    NuAudioEffectPluginHost* created = new NuAudioEffectPluginHost();
    created->interfaceFunction_ = interfaceFunction;
    if (created->Connect(&NuPluginHost::CallbackEntry)) {
        delete created;
        return 5;
    }
    const int64_t information = created->Call(2);
    created->information_ =
        information == -1 ? nullptr : reinterpret_cast<NuPluginInformation*>(static_cast<intptr_t>(information));
    if (created->information_ == nullptr) {
        // The product exists by now; release it so that nothing is left.
        created->Release();
        // Release had to be called by hand because owner_ is still null, and the destructor
        // releases the product only when there is an owner.
        delete created;
        return 6;
    }
    // The information pointer is set by now, so an overriding OnConnected can use it. The
    // product's operation 3 follows only after that.
    created->OnConnected();
    created->Call(3);
    // From here on the destructor releases the product, provided the owner is not null.
    created->owner_ = owner;
    created->productName_ = productName;
    if (host != nullptr) {
        *host = created;
    } else {
        // Without a place to return the host nobody could own it, so it is destroyed again; the
        // result 0 then just tells that the product could be created.
        delete created;
        return 0;
    }
    return 0;
}
