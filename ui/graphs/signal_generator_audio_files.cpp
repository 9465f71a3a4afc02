/*
 * Runs the shared audio file dialog through an installed function pointer and loads the chosen
 * file into a generator. Each load reads the file into a local object first and takes the
 * generator's lock just for the hand-over, so a failed read changes nothing and no other thread
 * waits for the disk.
 */
#include "ui/graphs/signal_generator_audio_files.h"

#include <atomic>
#include <utility>

#include "audio/audio_data.h"
#include "audio/signal_generator.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/sorted_name_table.h"
#include "presets/preset_user_interface.h"

namespace {

// Null until a chooser is installed; atomic because setting and reading may happen on different
// threads.
std::atomic<NuAudioFileChooser> gChooser{nullptr};

}  // namespace

void NuSetAudioFileChooser(NuAudioFileChooser chooser) noexcept { gChooser.store(chooser); }

NuAudioFileChooser NuGetAudioFileChooser() noexcept { return gChooser.load(); }

NuAudioFileRequest NuMakeAudioFileRequest(const char* title) {
    NuAudioFileRequest request;
    request.identifier = NuString("AudioFileAnalysis");
    request.title = NuTranslate(NuString(title));
    request.filterName = NuTranslate(NuString("Audio files"));
    for (const char* extension : {"wav", "mp3", "flac"})
        request.extensions.Append(NuString(extension));
    // The file listing looks extensions up by binary search.
    NuStringList& names = request.extensions;
    // An insertion sort, enough for three names: wav, mp3, flac becomes flac, mp3, wav.
    for (int32_t i = 1; i < names.GetCount(); ++i)
        for (int32_t j = i; j > 0 && NuSortedNameTable::CompareNames(names[j], names[j - 1]) < 0; --j)
            std::swap(names[j], names[j - 1]);
    return request;
}

bool NuRunAudioFileDialog(const char* title, NuControl* owner, const std::function<void(const NuString&)>& chosen) {
    try {
        const NuAudioFileChooser chooser = NuGetAudioFileChooser();
        NuString path;
        if (chooser == nullptr || !chooser(NuMakeAudioFileRequest(title), owner, path))
            return false;
        chosen(path);
        return true;
    } catch (const NuException& e) {
        // Exceptions other than NuException pass through to the caller.
        NuGetPresetUserInterface().ShowErrorMessage(e.GetMessageText(), owner);
        return false;
    }
}

void NuLoadAnalysedSample(NuSignalGenerator& generator, const NuString& path) {
    NuAudioData read;
    read.LoadFromFile(path);
    NuString kept = path;
    // A host thread may analyse the harmonics block while it changes.
    NuLocker lock(generator.GetLock(), kNuWaitForever);
    // The path was copied beforehand, so a failing copy cannot leave a new sample with the old
    // path. The old sample ends up in "read", which is destroyed after the lock is released.
    generator.Harmonics.Sample.Swap(read);
    generator.Harmonics.SampleFilePath = std::move(kept);
}

void NuLoadCustomSample(NuSignalGenerator& generator, const NuString& path) {
    NuAudioData read;
    read.LoadFromFile(path);
    {
        NuLocker lock(generator.GetLock(), kNuWaitForever);
        generator.SetCustomSample(read);
    }
    // Outside the lock scope, with the new sample already in place.
    generator.ComputeWaveTable();
}
