#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "wav_file.h"

// What both test hosts check alike: the expectations and their count, the
// command line, the WAV files around processing, the processed signal and
// the saved state's format.

void Fail(const std::string& what);
void Expect(bool condition, const std::string& what);
// Prints the count of failed expectations (or OK); the process's exit code.
int FinishChecks();

struct HostOptions {
    std::string library;
    std::string input;
    std::string output;
    bool withEditor = false;
    // The library's editor has the product's spectrum viewer, which every
    // timer tick repaints (the test library's page is empty).
    bool expectViewer = true;
    bool checkGain = false;
    double gain = 1.0;
    // --expect-latency N: the latency the plug-in reports, in samples.
    int32_t expectedLatency = -1;
    // --automate: every plug-in parameter is set to kAutomationValue and
    // read back.
    bool automate = false;
    // --expect-text "NAME|TEXT": the text of the first parameter of that
    // name at kAutomationValue (repeatable).
    std::vector<std::pair<std::string, std::string>> expectedTexts;
};

constexpr double kAutomationValue = 0.3;

// <library> <input.wav> <output.wav> [--expect-gain G] [--expect-latency N] [--editor]
// [--automate] [--expect-text NAME|TEXT]..., then
// the input file read: 0 when the host may go on, else the exit code (2
// for a bad line, after the usage or the unknown argument; 1 for an
// unreadable input).
int StartHost(int argc, char** argv, const char* usage, HostOptions& options, WavData& input);

// With --expect-latency the reported latency must be N; with --expect-gain
// the output must be the input delayed by the latency, times the gain; then
// it is written to the output file.
void CheckAndWriteOutput(const HostOptions& options, const WavData& input,
                         const std::vector<std::vector<float>>& output, int32_t latency);

// A saved state is zlib-compressed UTF-8 XML whose root is "settings".
void CheckStateFormat(const std::vector<uint8_t>& state);

// The open editor idles for `ticks` timer ticks (`beforeTick` runs before
// each, for a host's own idle call): every tick repaints the spectrum
// viewer alone, so each paint after the first tick is one rectangle, the
// same each time, at least 360 x 300 and less than the whole editor. Where
// the platform has no real windows nothing is checked.
void CheckEditorIdle(void* parent, int width, int height, int ticks, bool expectViewer,
                     const std::function<void()>& beforeTick);
