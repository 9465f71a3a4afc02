#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "core/lock.h"
#include "parameter_fixture.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/core/mutex_held_elsewhere.h"

namespace {

struct TestObject {
    double values[3] = {0.0, 0.0, 0.0};
};

// An editor that records what the adapters ask of it and can raise its
// change events.
class RecordingSpecialEditor : public NuSpecialParameterEditor {
public:
    void ConnectChanges(ChangeListener* listener) override {
        ++connects;
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void DisconnectChanges(ChangeListener* listener) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    void Actualize() override { calls.push_back("actualize"); }
    bool HasPart(int32_t part) override { return part != kPartHarmonics; }
    void LayoutPart(int32_t part) override { calls.push_back("layout " + std::to_string(part)); }
    void Raise(int32_t event, int32_t index) {
        for (ChangeListener* listener : listeners)
            listener->OnEditorChange(event, index);
    }

    std::vector<ChangeListener*> listeners;
    std::vector<std::string> calls;
    int32_t connects = 0;
};

// Three plain values; an editor event sends the edited one to the host.
class TestSpecialAdapter : public ParameterSpecialBase<TestObject, RecordingSpecialEditor> {
public:
    explicit TestSpecialAdapter(int32_t part = NuSpecialParameterEditor::kPartSteps)
        : ParameterSpecialBase(3), part_(part) {}
    double GetValue(uint32_t index) override { return index < 3 ? Object().values[index] : 0.0; }

protected:
    void WriteValue(uint32_t index, double value) override {
        if (index < 3)
            Object().values[index] = value;
    }
    int32_t GetEditorPart() const noexcept override { return part_; }
    void OnEditorChange(int32_t event, int32_t index) override {
        (void)event;
        SendAutomation(static_cast<uint32_t>(index));
    }

private:
    int32_t part_;
};

class FailingLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t) override { return 1; }
    void Unlock() override {}
};

struct SpecialRig {
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    RecordingProduct product;
    TestObject object;
    RecordingSpecialEditor* editor = nullptr;
    TestSpecialAdapter* adapter = new TestSpecialAdapter();

    SpecialRig() {
        host.SetHostAdapter(&recorder);
        adapter->plugin = &product;
        adapter->object = &object;
        adapter->editorHolder = &editor;
        adapter->owner = &host;
        host.AddAutomationAdapter(adapter);
        host.UpdateParameterIndices();
    }
};


TEST(SpecialParameters, EveryWriteNotifiesEvenWhenSilent) {
    SpecialRig rig;
    rig.adapter->SetValue(1, 0.25, true);
    EXPECT_EQ(rig.object.values[1], 0.25);
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
    // No editor: nothing is queued.
    EXPECT_FALSE(rig.host.IsUpdatePending(rig.adapter));

    RecordingSpecialEditor editor;
    rig.editor = &editor;
    rig.adapter->SetValue(2, 0.5, false);
    EXPECT_EQ(rig.product.changed, (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(rig.host.IsUpdatePending(rig.adapter));
    rig.editor = nullptr;
}

TEST(SpecialParameters, IndicesOutsideWriteNothingButNotify) {
    SpecialRig rig;
    rig.adapter->SetValue(7, 0.5, false);
    EXPECT_EQ(rig.object.values[0], 0.0);
    EXPECT_EQ(rig.adapter->GetValue(7), 0.0);
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
}

TEST(SpecialParameters, WriteWaitsForTheProductMutex) {
    SpecialRig rig;
    NuSynchronizer* mutex = rig.product.GetLockPointer();
    ASSERT_EQ(mutex->Lock(kNuWaitForever), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        rig.adapter->SetValue(0, 0.75, false);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load());
    mutex->Unlock();
    writer.join();
    EXPECT_EQ(rig.object.values[0], 0.75);
}

TEST(SpecialParameters, MutexFailureWritesNothing) {
    SpecialRig rig;
    FailingLock failing;
    rig.product.SetLockPointer(&failing);
    try {
        rig.adapter->SetValue(0, 0.75, false);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Could not acquire mutex.");
    }
    EXPECT_EQ(rig.object.values[0], 0.0);
    EXPECT_TRUE(rig.product.changed.empty());
    rig.product.SetLockPointer(nullptr);
}

TEST(SpecialParameters, ProcessingThreadKeepsTheLastValueWhileTheMutexIsBusy) {
    SpecialRig rig;
    MutexHeldElsewhere ui(rig.product.GetLockPointer());
    {
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        // Returns at once although another thread holds the mutex.
        rig.adapter->SetValue(0, 0.25, false);
        rig.adapter->SetValue(0, 0.5, false);
        rig.adapter->SetValue(2, 1.0, false);
        EXPECT_TRUE(rig.adapter->HasPendingValues());
    }
    ui.Release();
    EXPECT_EQ(rig.object.values[0], 0.0);
    EXPECT_TRUE(rig.product.changed.empty());
    {
        // The next write that gets the mutex writes the kept values first.
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        rig.adapter->SetValue(1, 0.125, false);
    }
    EXPECT_FALSE(rig.adapter->HasPendingValues());
    EXPECT_EQ(rig.object.values[0], 0.5);
    EXPECT_EQ(rig.object.values[1], 0.125);
    EXPECT_EQ(rig.object.values[2], 1.0);
    EXPECT_EQ(rig.product.changed.size(), 3u);
}

TEST(SpecialParameters, KeptValuesWaitForTheBlockThatHoldsTheMutex) {
    SpecialRig rig;
    NuSynchronizer* mutex = rig.product.GetLockPointer();
    MutexHeldElsewhere ui(mutex);
    {
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        rig.adapter->SetValue(1, 0.5, false);
    }
    ui.Release();
    {
        NuLocker hold(mutex, kNuWaitForever);
        rig.adapter->ApplyPendingValues();
    }
    EXPECT_EQ(rig.object.values[1], 0.5);
    EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
    // Applied once only.
    rig.adapter->ApplyPendingValues();
    EXPECT_EQ(rig.product.changed.size(), 1u);
}

TEST(SpecialParameters, EditorConnectionsAndRefresh) {
    SpecialRig rig;
    // Without an editor nothing happens.
    rig.adapter->ConnectEvents();
    rig.adapter->UpdateEditor();

    RecordingSpecialEditor editor;
    rig.editor = &editor;
    rig.adapter->ConnectEvents();
    rig.adapter->ConnectEvents();
    EXPECT_EQ(editor.listeners.size(), 1u);

    rig.object.values[2] = 0.375;
    editor.Raise(0, 2);
    using Sent = std::vector<std::pair<int32_t, double>>;
    EXPECT_EQ(rig.recorder.sent, (Sent{{2, 0.375}}));

    rig.adapter->UpdateEditor();
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"actualize", "layout 1"}));
    editor.DisconnectChanges(editor.listeners.front());
    rig.editor = nullptr;
}

TEST(SpecialParameters, MissingEditorPartIsNotLaidOut) {
    NuAudioPlugin host;
    RecordingProduct product;
    TestObject object;
    RecordingSpecialEditor editor;
    RecordingSpecialEditor* holder = &editor;
    TestSpecialAdapter adapter(NuSpecialParameterEditor::kPartHarmonics);
    adapter.plugin = &product;
    adapter.object = &object;
    adapter.editorHolder = &holder;
    adapter.UpdateEditor();
    EXPECT_EQ(editor.calls, std::vector<std::string>{"actualize"});
}

TEST(SpecialParameters, NameJoinsAdapterEntryAndGroup) {
    TestSpecialAdapter adapter;
    EXPECT_EQ(adapter.GetNumberOfParameters(), 3);
    adapter.entryName = NuString("LFO");
    EXPECT_EQ(NuToStdString(adapter.GetName()), "LFO");
    adapter.groupName = NuString("Step sequencer");
    EXPECT_EQ(NuToStdString(adapter.GetName()), "LFO - Step sequencer");
    adapter.name = NuString("Synth");
    EXPECT_EQ(NuToStdString(adapter.GetName()), "Synth - LFO - Step sequencer");
}

}  // namespace
