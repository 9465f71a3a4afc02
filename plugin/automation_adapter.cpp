/*
 * Sends a block of plug-in parameters to the host and randomizes their values. The adapter covers
 * count parameters from firstIndex on; the send methods turn a local index into the plug-in's
 * global one and go through owner, doing nothing while owner is null. Each body runs inside
 * NuGuardBoundary under its own name.
 */
#include "core/exception.h"
#include "core/global_objects.h"
#include "plugin/audio_plugin.h"

void NuAudioPlugin::AutomationAdapter::Randomize(double amount) {
    NuGuardBoundary("NuAudioPlugin::AutomationAdapter::Randomize", [&]() {
        if (!IsRandomizable())
            return;
        for (uint32_t local = 0; local < count; ++local) {
            const double u = static_cast<double>(NuRandom()) / 32767.0;
            // From 1.0 up the old value no longer matters: the random number replaces it.
            if (amount >= 1.0) {
                SetValue(local, u, true);
                continue;
            }
            // The step lies between -amount and +amount. With value 0.95, amount 0.2 and u 0.75 it
            // is 0.1, and the sum 1.05 is cut to 1.0 below.
            double v = GetValue(local) + (u - 0.5) * 2.0 * amount;
            if (v < 0.0)
                v = 0.0;
            if (v > 1.0)
                v = 1.0;
            SetValue(local, v, true);
        }
    });
}

void NuAudioPlugin::AutomationAdapter::SendAutomation(uint32_t index) noexcept {
    NuGuardBoundary("NuAudioPlugin::AutomationAdapter::SendAutomation", [&]() {
        if (owner == nullptr)
            return;
        // With firstIndex 8, index 2 is global parameter 10.
        const int32_t global = static_cast<int32_t>(firstIndex + index);
        owner->SendAutomationToHost(global, owner->GetParameter(global));
    });
}

void NuAudioPlugin::AutomationAdapter::SendAutomationValue(uint32_t index, double value) noexcept {
    NuGuardBoundary("NuAudioPlugin::AutomationAdapter::SendAutomationValue", [&]() {
        if (owner != nullptr)
            owner->SendAutomationToHost(static_cast<int32_t>(firstIndex + index), value);
    });
}

void NuAudioPlugin::AutomationAdapter::SendAutomationValueWithChange(uint32_t index, double value) noexcept {
    NuGuardBoundary("NuAudioPlugin::AutomationAdapter::SendAutomationValueWithChange", [&]() {
        if (owner == nullptr)
            return;
        // A neighbouring value first, on the side that stays inside 0..1, so
        // that a host ignoring a repeated value still sees a change.
        const double neighbour = value > 1e-10 ? value - 1e-10 : value + 1e-10;
        const int32_t global = static_cast<int32_t>(firstIndex + index);
        owner->SendAutomationToHost(global, neighbour);
        // The exact value goes last, so the host ends on it: 0.5 is sent as 0.4999999999, then
        // 0.5.
        owner->SendAutomationToHost(global, value);
    });
}

void NuAudioPlugin::AutomationAdapter::SendAllAutomation() noexcept {
    NuGuardBoundary("NuAudioPlugin::AutomationAdapter::SendAllAutomation", [&]() {
        if (owner == nullptr)
            return;
        for (uint32_t local = 0; local < count; ++local) {
            const int32_t global = static_cast<int32_t>(firstIndex + local);
            owner->SendAutomationToHost(global, owner->GetParameter(global));
        }
    });
}
