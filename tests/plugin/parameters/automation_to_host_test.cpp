/*
 * Checks what reaches the host when an adapter sends its parameters. An adapter adds its first
 * index to its own parameter number and passes the value to its owner, which hands it to the
 * recording host adapter. Owner, registration and UpdateParameterIndices must therefore be in
 * place before anything is sent.
 */
#include <gtest/gtest.h>

#include "parameter_fixture.h"

namespace {

struct HostRig {
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    HostRig() { host.SetHostAdapter(&recorder); }
};

TEST(AutomationToHost, NeighbouringValueFirst) {
    HostRig rig;
    CountingAdapter* adapter = new CountingAdapter(4, 0);
    adapter->owner = &rig.host;
    rig.host.AddAutomationAdapter(adapter);
    rig.host.UpdateParameterIndices();
    adapter->SendAutomationValueWithChange(2, 0.5);
    adapter->SendAutomationValueWithChange(1, 0.0);
    adapter->SendAutomationValueWithChange(0, 1e-10);
    using Sent = std::vector<std::pair<int32_t, double>>;
    // Every value follows a neighbour 1e-10 away, so the host sees a change. The neighbour lies
    // below for 0.5, but above for 0.0 and 1e-10, which keeps it greater than zero.
    EXPECT_EQ(rig.recorder.sent, (Sent{{2, 0.5 - 1e-10}, {2, 0.5}, {1, 1e-10}, {1, 0.0}, {0, 2e-10}, {0, 1e-10}}));
    EXPECT_DOUBLE_EQ(rig.recorder.sent[0].second, 0.4999999999);
}

TEST(AutomationToHost, SendAllInIndexOrderWithCurrentValues) {
    HostRig rig;
    CountingAdapter* before = new CountingAdapter(21, 0);
    CountingAdapter* adapter = new CountingAdapter(7, 1);
    for (CountingAdapter* a : {before, adapter}) {
        a->owner = &rig.host;
        rig.host.AddAutomationAdapter(a);
    }
    rig.host.UpdateParameterIndices();
    // The first adapter takes indices 0 to 20.
    ASSERT_EQ(adapter->firstIndex, 21u);
    for (int i = 0; i < 7; ++i)
        adapter->values[i] = 0.1 * i;
    adapter->SendAllAutomation();
    ASSERT_EQ(rig.recorder.sent.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(rig.recorder.sent[i].first, 21 + i);
        EXPECT_DOUBLE_EQ(rig.recorder.sent[i].second, 0.1 * i);
    }
    rig.recorder.sent.clear();
    adapter->SendAutomation(3);
    adapter->SendAutomationValue(4, 0.75);
    using Sent = std::vector<std::pair<int32_t, double>>;
    // SendAutomation reads the stored value, while SendAutomationValue sends its argument and
    // ignores the stored 0.4. Writing 0.1 * 3 repeats the stored product exactly; the literal 0.3
    // is a different double.
    EXPECT_EQ(rig.recorder.sent, (Sent{{24, 0.1 * 3}, {25, 0.75}}));
}

TEST(AutomationToHost, WithoutOwnerNothingIsSent) {
    HostRig rig;
    CountingAdapter orphan(3, 0);
    orphan.SendAllAutomation();
    orphan.SendAutomation(0);
    orphan.SendAutomationValue(1, 0.5);
    orphan.SendAutomationValueWithChange(2, 0.5);
    EXPECT_TRUE(rig.recorder.sent.empty());
    // Without an owner the adapter gives up before this counter moves.
    EXPECT_EQ(orphan.calls, 0);
}

// A host adapter that fails on the second send.
class FailingHostAdapter : public RecordingHostAdapter {
public:
    void SendAutomation(int32_t index, double value) override {
        // The throw comes before recording, so the size stays at 1 and any further send throws as
        // well.
        if (sent.size() == 1)
            throw NuException(NuString("host refused"));
        RecordingHostAdapter::SendAutomation(index, value);
    }
};

TEST(AutomationToHost, AFailureEndsSendAll) {
    NuAudioPlugin host;
    FailingHostAdapter failing;
    host.SetHostAdapter(&failing);
    CountingAdapter* adapter = new CountingAdapter(5, 0);
    adapter->owner = &host;
    host.AddAutomationAdapter(adapter);
    host.UpdateParameterIndices();
    // The exception has to be caught inside this call; if it escaped, the test would fail.
    adapter->SendAllAutomation();
    EXPECT_EQ(failing.sent.size(), 1u);
}

}  // namespace
