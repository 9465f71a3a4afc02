#pragma once

#include <thread>
#include <vector>

#include "plugin/audio_plugin.h"
#include "plugin/plugin_lock.h"
#include "tests/effect/effect_fixture.h"

// Checks a host-block thread against the instance while an operation runs:
// the three locks must be taken and the block must come out silent.
struct NuLockProbe {
    NuAudioPlugin* plugin = nullptr;
    bool armed = false;
    bool ran = false;
    bool processingFree = true;
    bool setUpFree = true;
    bool stateFree = true;
    bool silent = false;

    void Run() {
        if (!armed)
            return;
        armed = false;
        std::thread audio([this]() {
            processingFree = TryLock(plugin->GetProcessingLock());
            setUpFree = TryLock(plugin->GetSetUpLock());
            stateFree = TryLock(plugin->GetStateLock());
            // With the first lock free the block would wait for the others.
            if (processingFree)
                return;
            NuEffectHostBlock block(64);
            block.Fill(0, 0.5f);
            block.Fill(1, 0.5f);
            plugin->ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
            silent = true;
            for (const std::vector<float>& channel : block.out)
                for (float x : channel)
                    silent = silent && x == 0.0f;
        });
        audio.join();
        ran = true;
    }
    bool HeldAll() const { return ran && !processingFree && !setUpFree && !stateFree && silent; }

    static bool TryLock(NuPluginLock& lock) {
        if (lock.Lock(0) != 0)
            return false;
        lock.Unlock();
        return true;
    }
};
