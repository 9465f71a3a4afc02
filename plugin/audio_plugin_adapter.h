#pragma once

#include <cstdint>

// The callback interface a format adapter hands to its plug-in: the only
// way the plug-in reaches the host.
class NuAudioPluginAdapter {
public:
    virtual ~NuAudioPluginAdapter() = default;
    virtual void SendAutomation(int32_t index, double value) = 0;
    virtual void SendBypassAutomation(bool on) = 0;
    virtual void GenerateMIDIEvent(int32_t sampleOffset, const uint8_t* message) = 0;
    virtual void ReportLatency() = 0;
    // True when the host agreed to the new size.
    virtual bool ChangeEditorSize(int32_t width, int32_t height) = 0;
};
