#include <gtest/gtest.h>

#include <vector>

#include "plugin/product_protocol.h"
#include "tests/support/allocation_counter.h"
#include "tests/plugin/test_plugin.h"

namespace {

// Counts its own destruction.
class Tracked : public NuObject {
public:
    explicit Tracked(int* deleted) : deleted_(deleted) {}
    ~Tracked() override { ++*deleted_; }

private:
    int* deleted_;
};

struct ProductFlags {
    ProductFlags() {
        NuTestProduct::failConstruction = false;
        NuTestProduct::withoutInformation = false;
    }
    ~ProductFlags() {
        NuTestProduct::failConstruction = false;
        NuTestProduct::withoutInformation = false;
    }
};

TEST(ProductProtocol, CreateFailuresLeaveNothingAllocated) {
    ProductFlags flags;
    const int32_t live = NuTestProduct::liveCount;
    struct Case {
        NuPluginInterfaceFunction function;
        bool failConstruction;
        bool withoutInformation;
        int32_t expected;
    };
    const Case cases[] = {
        {nullptr, false, false, 4},
        {&NuTestProduct::Interface, true, false, 5},
        {&NuTestProduct::Interface, false, true, 6},
    };
    for (const Case& c : cases) {
        NuTestProduct::failConstruction = c.failConstruction;
        NuTestProduct::withoutInformation = c.withoutInformation;
        NuAudioEffectPluginHost* host = reinterpret_cast<NuAudioEffectPluginHost*>(&flags);
        int32_t result = 0;
        int64_t net = 0;
        {
            NuAllocationCounter counter;
            result = NuAudioEffectPluginHost::Create(nullptr, NuString("Test"), c.function, &host);
            net = counter.GetNetCount();
            if (c.function == nullptr) {
                EXPECT_EQ(counter.GetCount(), 0) << "no host constructed";
            }
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(host, nullptr);
        EXPECT_EQ(net, 0) << c.expected;
        EXPECT_EQ(NuTestProduct::liveCount, live) << c.expected;
    }
}

TEST(ProductProtocol, CreateConnectsAndDestructionReleases) {
    ProductFlags flags;
    const int32_t live = NuTestProduct::liveCount;
    int owner = 0;
    NuAudioEffectPluginHost* host = nullptr;
    ASSERT_EQ(NuAudioEffectPluginHost::Create(&owner, NuString("Test"), &NuTestProduct::Interface, &host), 0);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetOwner(), &owner);
    EXPECT_TRUE(host->GetProductName() == NuString("Test"));
    NuTestProduct* product = static_cast<NuTestProduct*>(host->GetObject());
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(host->GetPluginObject(), product);
    EXPECT_EQ(product->GetHostObject(), host);
    EXPECT_EQ(NuTestProduct::liveCount, live + 1);

    // A fresh information block.
    NuPluginInformation* information = host->GetInformation();
    ASSERT_EQ(information, &product->GetInformation());
    EXPECT_EQ(information->inputBusCount, 1);
    EXPECT_EQ(information->maximumInputBusCount, 1);
    EXPECT_EQ(information->processingDisabled, 0);
    EXPECT_EQ(information->maximumBlockLength, 2147483647);
    EXPECT_EQ(information->flags, 0x22);
    EXPECT_EQ(information->flags2 & 0x07, 0);
    for (double gain : information->blockRecord.gainReduction)
        EXPECT_EQ(gain, 1.0);

    // Operation 100: InitProcessing, then Reset and the processing copies.
    NuPluginParameterDefinition parameter;
    parameter.kind = 1;
    parameter.value = 0.25;
    information->parameters.Append(parameter);
    parameter.kind = 2;
    information->parameters.Append(parameter);
    const double rate = 48000.0;
    NuPluginCallArguments init;
    init.slots[0].SetValue(2);
    init.slots[1].SetPointer(&rate);
    EXPECT_EQ(host->Call(100, &init), 0);
    EXPECT_EQ(product->initChannels, 2);
    EXPECT_EQ(product->initRate, 48000.0);
    EXPECT_EQ(product->resetCount, 1);
    EXPECT_EQ(information->parameters[0].processingValue, 0.25);
    EXPECT_EQ(information->parameters[1].processingValue, 0.0);

    // Operation 101 runs the product; 103 its latency; 105 its tail.
    float in[4] = {1, 2, 3, 4};
    float out[4] = {};
    float* inputs[1] = {in};
    float* outputs[2] = {out, nullptr};
    product->GetInformation().outputChannelCount = 1;
    NuPluginCallArguments block;
    block.slots[1].SetPointer(inputs);
    block.slots[2].SetPointer(outputs);
    block.slots[3].SetValue(4);
    EXPECT_EQ(host->Call(101, &block), 0);
    EXPECT_EQ(out[3], 4.0f);
    product->latency = 321;
    product->tail = 77;
    EXPECT_EQ(host->Call(103), 321);
    EXPECT_EQ(host->GetProductTailSize(), 77);
    EXPECT_EQ(host->Call(102), 1);
    EXPECT_EQ(host->Call(3), 0);

    delete host;   // sends code 1
    EXPECT_EQ(NuTestProduct::liveCount, live);
}

TEST(ProductProtocol, DispatchRejectsUnknownCodesAndBadArguments) {
    NuTestProduct product;
    for (int64_t code : {7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 99, 108, -1, 1000000})
        EXPECT_EQ(product.Dispatch(code, nullptr), -1) << code;
    NuPluginCallArguments empty;
    for (int64_t code : {7, 8, 9, 10, 16, 17, 18, 19})
        EXPECT_EQ(product.Dispatch(code, &empty), -1) << code;

    // Codes that need arguments: a missing block or the wrong kind.
    for (int64_t code : {0, 4, 5, 6, 11, 12, 14, 15, 100, 101, 104}) {
        EXPECT_EQ(product.Dispatch(code, nullptr), -1) << code;
        EXPECT_EQ(product.Dispatch(code, &empty), -1) << code;
    }
    int deleted = 0;
    NuPluginCallArguments wrongKind;
    wrongKind.slots[0].SetObject(new Tracked(&deleted));
    EXPECT_EQ(product.Dispatch(4, &wrongKind), -1);
    EXPECT_EQ(product.Dispatch(14, &wrongKind), -1);
    EXPECT_TRUE(product.calls.empty());
    EXPECT_EQ(product.resetCount, 0);
    EXPECT_EQ(product.initCount, 0);
    EXPECT_EQ(product.processCount, 0);
    EXPECT_EQ(product.Dispatch(13, nullptr), 0);
    EXPECT_EQ(product.Dispatch(3, nullptr), 0);
    NuPluginCallArguments query;
    query.slots[0].SetValue(5);
    EXPECT_EQ(product.Dispatch(14, &query), -1);
}

TEST(ProductProtocol, ParameterChangedResetsWhenOutOfRangeOrFlagged) {
    NuTestProduct product;
    NuPluginParameterDefinition plain;
    NuPluginParameterDefinition resetting;
    resetting.flags = NuPluginParameterDefinition::kFlagResetOnChange;
    product.GetInformation().parameters.Append(plain);
    product.GetInformation().parameters.Append(resetting);
    struct Case {
        int32_t index;
        std::vector<int32_t> calls;
    };
    const Case cases[] = {
        {-1, {-1, -1000}},
        {0, {0}},
        {1, {1, -1000}},
        {2, {2, -1000}},
    };
    for (const Case& c : cases) {
        product.calls.clear();
        NuPluginCallArguments arguments;
        arguments.slots[0].SetValue(c.index);
        EXPECT_EQ(product.Dispatch(4, &arguments), 0);
        EXPECT_EQ(product.calls, c.calls) << c.index;
    }
}

TEST(ProductProtocol, OwnedArgumentIsDeletedAfterTheCall) {
    NuTestProduct product;
    int deleted = 0;
    {
        NuPluginCallArguments arguments;
        arguments.slots[2].SetObject(new Tracked(&deleted));   // ignored by code 3
        arguments.slots[3].SetObject(nullptr);
        EXPECT_EQ(product.Dispatch(3, &arguments), 0);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
    NuPluginCallArgument slot;
    slot.SetObject(new Tracked(&deleted));
    slot.SetValue(3);   // replacing an owned object deletes it
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(slot.kind, NuPluginCallArgument::kValue);
}

TEST(ProductProtocol, SilenceIfDisabledAndPendingReset) {
    NuTestProduct product;
    product.GetInformation().outputChannelCount = 2;
    float a[3] = {1, 1, 1};
    float b[3] = {2, 2, 2};
    float* outputs[2] = {a, b};
    EXPECT_FALSE(product.SilenceIfDisabled(nullptr, outputs, 3));
    EXPECT_EQ(a[0], 1.0f);
    product.GetInformation().processingDisabled = 1;
    EXPECT_TRUE(product.SilenceIfDisabled(nullptr, outputs, 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i], 0.0f);
        EXPECT_EQ(b[i], 0.0f);
    }
    product.GetInformation().processingDisabled = 0;
    EXPECT_FALSE(product.SilenceIfDisabled(nullptr, outputs, 3));

    product.CheckPendingReset();
    EXPECT_EQ(product.resetCount, 0);
    product.GetInformation().flags2 |= NuPluginInformation::kResetPending | 0x01;
    product.CheckPendingReset();
    EXPECT_EQ(product.resetCount, 1);
    EXPECT_EQ(product.GetInformation().flags2, 0x01);
    product.CheckPendingReset();
    EXPECT_EQ(product.resetCount, 1);
}

TEST(ProductProtocol, RandomizeResetsAndReachesEveryParameter) {
    struct Randomized : NuTestProduct {
        void RandomizeParameter(int32_t index, double amount) override { seen.push_back({index, amount}); }
        void RandomizeSpecialParameters() override { ++special; }
        std::vector<std::pair<int32_t, double>> seen;
        int special = 0;
    } product;
    product.GetInformation().parameters.Append(NuPluginParameterDefinition());
    product.GetInformation().parameters.Append(NuPluginParameterDefinition());
    double amount = 0.5;
    NuPluginCallArguments arguments;
    arguments.slots[0].SetPointer(&amount);
    EXPECT_EQ(product.Dispatch(15, &arguments), 0);
    EXPECT_EQ(product.seen.size(), 2u);
    EXPECT_EQ(product.special, 0);
    EXPECT_EQ(product.resetCount, 1);
    amount = 1.0;
    product.Dispatch(15, &arguments);
    EXPECT_EQ(product.special, 1);
    EXPECT_EQ(product.resetCount, 2);
}

struct HandlerLog {
    static inline std::vector<std::pair<int64_t, int64_t>> calls;
    static void Record(NuPluginHost* host, int64_t value, NuPluginCallArguments* arguments) {
        (void)arguments;
        calls.push_back({reinterpret_cast<intptr_t>(host) != 0 ? 1 : 0, value});
    }
};

TEST(ProductProtocol, HostAnswersThePluginsCalls) {
    ProductFlags flags;
    NuAudioEffectPluginHost* host = nullptr;
    int owner = 0;
    ASSERT_EQ(NuAudioEffectPluginHost::Create(&owner, NuString("Test"), &NuTestProduct::Interface, &host), 0);
    NuTestProduct* product = static_cast<NuTestProduct*>(host->GetObject());
    HandlerLog::calls.clear();
    // Without handlers every code 1 to 7 answers 0; 0 is the host's query.
    for (int64_t code = 1; code <= 7; ++code)
        EXPECT_EQ(product->CallHost(code, nullptr), 0) << code;
    EXPECT_EQ(product->CallHost(0, nullptr), -1);
    EXPECT_EQ(product->CallHost(8, nullptr), -1);
    EXPECT_EQ(product->CallHost(-3, nullptr), -1);
    for (int32_t code = 1; code <= 7; ++code)
        host->SetHandler(code, &HandlerLog::Record);
    NuPluginCallArguments preset;
    preset.slots[0].SetValue(42);
    EXPECT_EQ(product->CallHost(3, &preset), 0);
    EXPECT_EQ(product->CallHost(6, nullptr), 0);
    ASSERT_EQ(HandlerLog::calls.size(), 2u);
    EXPECT_EQ(HandlerLog::calls[0].second, 42);
    EXPECT_EQ(HandlerLog::calls[1].second, 6);

    // Context slots own kind-2 values until the host goes.
    int deleted = 0;
    NuPluginCallArgument context;
    context.kind = NuPluginCallArgument::kObject;
    context.value = reinterpret_cast<uintptr_t>(new Tracked(&deleted));
    EXPECT_TRUE(host->SetContext(0, context));
    ASSERT_NE(host->GetContext(0), nullptr);
    EXPECT_EQ(host->GetContext(1), nullptr);
    delete host;
    EXPECT_EQ(deleted, 1);
}

}  // namespace
