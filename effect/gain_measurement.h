#pragma once

#include <cstdint>

class NuAudioEffectPluginToAudioPluginAdapter;
class NuControl;
class NuEffectDialogs;

// Progress window, modal mark and switch of one measurement of the
// automatic gain compensation (AGC): Start switches it on, starts the
// processing afresh and opens the progress window; Finish undoes them in
// the opposite order, gives the switch back the state it had and also runs
// when the measurement is left by an exception.
class NuMeasurement {
public:
    NuMeasurement(NuAudioEffectPluginToAudioPluginAdapter& adapter, NuEffectDialogs& dialogs) noexcept
        : adapter_(adapter), dialogs_(dialogs) {}
    ~NuMeasurement() { Finish(); }
    NuMeasurement(const NuMeasurement&) = delete;
    NuMeasurement& operator=(const NuMeasurement&) = delete;

    void Start(NuControl* owner, int32_t steps);
    void Finish() noexcept;

    // The factor the AGC measured so far (0 before a measured block).
    static double ReadGainFactor(NuAudioEffectPluginToAudioPluginAdapter& adapter);
    // Until a block has been measured the factor is 0 (or left from before
    // a set-up): a correction then would say nothing about the settings.
    static bool IsMeasured(double factor) noexcept;
    // The switch, under the state lock: the processing set-up, which may run
    // on the audio thread, reads it.
    static void SetSwitch(NuAudioEffectPluginToAudioPluginAdapter& adapter, bool on);

private:
    NuAudioEffectPluginToAudioPluginAdapter& adapter_;
    NuEffectDialogs& dialogs_;
    bool before_ = false;
    bool switched_ = false;
    bool marked_ = false;
    bool progressOpen_ = false;
};
