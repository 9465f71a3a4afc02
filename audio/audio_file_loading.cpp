/*
 * Loads audio files into a NuAudioData, in one given format or by finding the format from the
 * path. The format-specific methods open the path and run the matching reader directly on this
 * object. LoadFromFile uses the same methods on temporary objects, chosen by extension, or tried
 * in turn when the extension is not listed.
 */
#include "audio/audio_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "io/file_stream.h"

namespace {

using StreamReader = void (NuAudioData::*)(NuStream&);

// The file is opened before the reader runs, so an Open that throws leaves audio as it was.
void LoadWithReader(NuAudioData& audio, const NuString& path, StreamReader reader)
{
    NuStdFileStream stream;
    stream.Open(path, NuStdFileStream::kRead);
    (audio.*reader)(stream);
}

bool ExtensionIs(const NuString& extension, const char* name, int32_t count)
{
    return NuGlobalLocale.CompareNoCase(extension, 0, NuString(name), 0, count) == 0;
}

using FileLoader = void (NuAudioData::*)(const NuString&);

constexpr int32_t kWholeText = 0x7FFFFFFF;

}  // namespace

void NuAudioData::LoadWAVEFile(const NuString& path)
{
    LoadWithReader(*this, path, &NuAudioData::LoadWAVE);
}

void NuAudioData::LoadAIFFFile(const NuString& path)
{
    LoadWithReader(*this, path, &NuAudioData::LoadAIFF);
}

void NuAudioData::LoadNuAFFile(const NuString& path)
{
    LoadWithReader(*this, path, &NuAudioData::LoadNuAF);
}

void NuAudioData::LoadMPEGFile(const NuString& path)
{
    LoadWithReader(*this, path, &NuAudioData::LoadMPEG);
}

void NuAudioData::LoadFLACFile(const NuString& path)
{
    LoadWithReader(*this, path, &NuAudioData::LoadFLAC);
}

void NuAudioData::LoadFromFile(const NuString& path)
{
    // Every attempt decodes into a fresh object that starts from this one's
    // channel count, rate and source facts (the peak belongs to one NuAF
    // file); this object changes only when a load has succeeded.
    auto attempt = [this, &path](FileLoader loader) {
        NuAudioData fresh;
        fresh.channelCount_ = channelCount_;
        fresh.sampleRate_ = sampleRate_;
        fresh.bitsPerSample_ = bitsPerSample_;
        fresh.floatingPointSource_ = floatingPointSource_;
        (fresh.*loader)(path);
        return fresh;
    };

    const NuString extension = NuFile::GetExtension(path);
    FileLoader chosen = nullptr;
    // A listed extension is final: if its loader throws, the exception leaves LoadFromFile and no
    // other format is tried. The count of 3 for "aif" also lets "aiff" and "aifc" through.
    if (ExtensionIs(extension, "mp3", kWholeText))
        chosen = &NuAudioData::LoadMPEGFile;
    else if (ExtensionIs(extension, "flac", kWholeText))
        chosen = &NuAudioData::LoadFLACFile;
    else if (ExtensionIs(extension, "wav", kWholeText))
        chosen = &NuAudioData::LoadWAVEFile;
    else if (ExtensionIs(extension, "aif", 3))
        chosen = &NuAudioData::LoadAIFFFile;
    else if (ExtensionIs(extension, "nuaf", kWholeText))
        chosen = &NuAudioData::LoadNuAFFile;

    NuAudioData loaded;
    if (chosen != nullptr) {
        loaded = attempt(chosen);
    } else {
        static constexpr FileLoader kFallback[] = {&NuAudioData::LoadWAVEFile, &NuAudioData::LoadAIFFFile,
                                                   &NuAudioData::LoadNuAFFile, &NuAudioData::LoadFLACFile,
                                                   &NuAudioData::LoadMPEGFile};
        bool found = false;
        // The first loader that returns wins, so the order matters. A NuException moves on to the
        // next format; other exception types end the search.
        for (FileLoader loader : kFallback) {
            try {
                loaded = attempt(loader);
                found = true;
                break;
            } catch (const NuException&) {
            }
        }
        if (!found) {
            NuStringFormat format(NuTranslate("Unknown audio format {0}."));
            format.AddString(path);
            throw NuException(NuString(), format.ToString(), kNuErrorGeneral);
        }
    }
    // Checked after both routes, so a file that parses but holds no frames is reported as empty
    // and this object keeps its old audio.
    if (loaded.frameCount_ < 1)
        throw NuException(NuString(), NuString("Empty audio file."), kNuErrorGeneral);
    TakeOver(loaded);
}
