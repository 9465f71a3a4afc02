#pragma once
// The audio files of the signal generator windows: the analysed sample of
// the harmonics generator and the custom sample of the advanced settings.
// Both are chosen in one file dialog ("AudioFileAnalysis", so they share
// its folder, name, filter and size), which lives above this layer and is
// installed here as a chooser; without one every choice is cancelled.

#include <cstdint>
#include <functional>

#include "core/string.h"
#include "core/string_list.h"

class NuControl;
class NuSignalGenerator;

struct NuAudioFileRequest {
    NuString identifier;  // the dialog's window-state name
    NuString title;       // translated
    NuString filterName;  // translated "Audio files"
    NuStringList extensions;  // sorted without regard to case
    uint32_t options = 0x76;
};

// Runs the dialog modally over the owner; true with the chosen path.
using NuAudioFileChooser = bool (*)(const NuAudioFileRequest& request, NuControl* owner, NuString& path);
void NuSetAudioFileChooser(NuAudioFileChooser chooser) noexcept;
NuAudioFileChooser NuGetAudioFileChooser() noexcept;

// The request both windows make, with the translated title.
NuAudioFileRequest NuMakeAudioFileRequest(const char* title);

// Asks for a file and runs chosen with its path. A NuException thrown by
// the chooser or by chosen shows its message in an error box over the
// owner; false then, and when nothing was chosen.
bool NuRunAudioFileDialog(const char* title, NuControl* owner, const std::function<void(const NuString&)>& chosen);

// Reads the file aside and makes it the generator's analysed sample, with
// its path as the sample file path; a failure leaves both as they were.
void NuLoadAnalysedSample(NuSignalGenerator& generator, const NuString& path);
// Reads the file aside and takes one period of its first channel as the
// custom sample, then recomputes; a failure ("Specified sample is empty"
// or the reader's message) leaves the custom sample as it was.
void NuLoadCustomSample(NuSignalGenerator& generator, const NuString& path);
