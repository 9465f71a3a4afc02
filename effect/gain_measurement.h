#pragma once

#include <cstdint>

#include "core/string.h"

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

    // Why a reading has no factor.
    enum class Missing {
        kNothing,     // it has one
        kNoSound,     // nothing heard since the set-up
        kTooLittle,   // less than a window's length of sound since the set-up
        kNothingNew,  // less than that since the last correction, of this measurement
        kSettling,    // less than that since a restart that came after sound
    };
    // What the AGC measured so far, read at once.
    struct Reading {
        // The windows' own gain of the sound (not the start-up hold's cap);
        // 0 until a window's length of sound has been heard since the
        // set-up or restart, or since the correction that last took a
        // factor (which is in the output gain now): a factor from less (a
        // few milliseconds of an onset) says nothing of the settings.
        double factor = 0.0;
        Missing missing = Missing::kNoSound;
        uint64_t starts = 0;
        int64_t heardSoundSamples = 0;
    };
    static Reading Read(NuAudioEffectPluginToAudioPluginAdapter& adapter);
    // Adds a measured factor to the output gain (ApplyOutputGainCorrection)
    // and marks it as taken; false when there is no output gain.
    static bool Apply(NuAudioEffectPluginToAudioPluginAdapter& adapter, const Reading& reading);
    // A factor of 0 (not measured, or left from before a set-up) would turn
    // the output gain down to its minimum.
    static bool IsMeasured(double factor) noexcept;
    // The message of a measurement that gives no factor, by its cause.
    static NuString NoMeasurementMessage(const Reading& reading);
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
