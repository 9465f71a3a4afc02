// Analysing a whole audio file into the source or the target analysis, as
// if it had been played between two presses of the analyse button.

#include <cmath>
#include <utility>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/string_list.h"
#include "equalizer/product/product_dialogs.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace {

// Frames handed to the analysers at a time: 5000 frames go in as blocks of 2048, 2048 and 904.
constexpr int32_t kFeedFrames = 2048;

// The busy cursor for the lifetime of the object.
class BusyCursor {
public:
    explicit BusyCursor(NuProductDialogs& dialogs) : dialogs_(dialogs) { dialogs_.SetBusyCursor(true); }
    ~BusyCursor() { dialogs_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    NuProductDialogs& dialogs_;
};

// The modal progress window, closed also when an exception passes.
class ProgressWindow {
public:
    ProgressWindow(NuProductDialogs& dialogs, const NuString& text, double minimum, double maximum)
        : dialogs_(dialogs) {
        dialogs_.OpenProgress(text, minimum, maximum);
    }
    ~ProgressWindow() { dialogs_.CloseProgress(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

private:
    NuProductDialogs& dialogs_;
};

// Abandons the started analysis unless it was finished, so no exit leaves
// the product analysing with its bands switched off.
class AnalysisGuard {
public:
    // Created before the first toggle, so an exception from that toggle or from the feeding loop
    // also ends in the abandon call.
    explicit AnalysisGuard(TonalignAudioEffectPlugin& product) : product_(product) {}
    ~AnalysisGuard() {
        if (!finished_)
            product_.AbandonLongTermAnalysis();
    }
    void Finish() noexcept { finished_ = true; }
    AnalysisGuard(const AnalysisGuard&) = delete;
    AnalysisGuard& operator=(const AnalysisGuard&) = delete;

private:
    TonalignAudioEffectPlugin& product_;
    bool finished_ = false;
};

// The rate half up to whole hertz.
double WholeHertz(double rate) noexcept {
    // 44100.5 gives 44101 and 44100.4 gives 44100.
    const double whole = std::floor(rate);
    return rate - whole >= 0.5 ? whole + 1.0 : whole;
}

// The framework's audio-file extensions, sorted without case.
std::vector<NuString> AudioFileExtensions() {
    NuStringList list;
    NuString("wav;mp3;flac").Split(u';', list);
    std::vector<NuString> extensions(list.begin(), list.end());
    // Insertion sort, comparing neighbours and swapping only when the left one is strictly
    // greater: wav, mp3, flac becomes flac, mp3, wav.
    for (size_t i = 1; i < extensions.size(); ++i)
        for (size_t j = i; j > 0 && NuGlobalLocale.CompareNoCase(extensions[j - 1], 0, extensions[j], 0,
                                                                  2147483647) > 0;
             --j)
            std::swap(extensions[j - 1], extensions[j]);
    return extensions;
}

} // namespace

// Decodes the file, resamples it to the product's rate and feeds it block by block between two
// toggles of the chosen analysis. The scope objects unwind in reverse order before the catch block
// runs, so on failure the analysis is abandoned, the progress window closed, the cursor restored
// and the processing scope left before the error is shown. Exceptions other than NuException pass
// on to the caller after the same unwinding.
void TonalignAudioEffectPlugin::AnalyseAudioFile(const NuString& path, bool source) {
    NuProductDialogs& dialogs = NuGetProductDialogs();
    try {
        RunPendingAnalysisUpdate();
        ProcessingDisabledScope silence(*this);
        BusyCursor cursor(dialogs);
        ProgressWindow progress(dialogs, NuTranslate("Loading the file..."), 0.0, 1.0);
        NuAudioData data;
        data.LoadFromFile(path);

        dialogs.SetProgressText(NuTranslate("Resampling..."));
        data.Resample(WholeHertz(sampleRate));

        // Read after resampling, which changes the count: 48000 frames at 48 kHz become about
        // 44100 at 44.1 kHz.
        const int32_t frames = data.GetFrameCount();
        const int32_t channels = data.GetChannelCount();
        dialogs.SetProgressText(NuTranslate("Analysing..."));
        dialogs.SetProgressRange(0.0, static_cast<double>(frames));
        {
            ProductLock hold(*this, -1);
            // Cleared under the product lock so that the first toggle below starts a run instead
            // of ending one already in progress.
            longTermRunning = 0;
        }
        AnalysisGuard started(*this);
        if (source)
            ToggleSourceAnalysis();
        else
            ToggleTargetAnalysis();

        // Fed straight from the decoded channels.
        float* pointers[NuAudioData::kMaxChannels] = {};
        for (int32_t c = 0; c < channels; ++c)
            pointers[c] = data.GetChannel(c);
        // With no frames the loop is skipped, yet both toggles still run.
        for (int32_t position = 0; position < frames; position += kFeedFrames) {
            dialogs.SetProgress(static_cast<double>(position));
            const int32_t n = frames - position < kFeedFrames ? frames - position : kFeedFrames;
            {
                // Locked for one block at a time, so other users of the product lock can get in
                // between blocks of a long file.
                ProductLock hold(*this, -1);
                FeedOutputAnalyzers(analyser, pointers, n, channels, accumulator);
            }
            for (int32_t c = 0; c < channels; ++c)
                pointers[c] += n;
        }
        // The same toggle again ends the run. Finish comes after it, so a throw in here still
        // abandons the analysis.
        if (source)
            ToggleSourceAnalysis();
        else
            ToggleTargetAnalysis();
        started.Finish();
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText());
    }
}

// Cancelling the dialog changes nothing; a chosen file goes to the source analysis, never the
// target.
void TonalignAudioEffectPlugin::AnalyseAudioFileDialog() {
    NuProductDialogs& dialogs = NuGetProductDialogs();
    NuProductFileRequest request;
    request.save = false;
    request.identifier = NuString("AudioFileAnalysis");
    request.title = NuTranslate("Analyse audio file");
    request.filterName = NuTranslate("Audio files");
    request.extensions = AudioFileExtensions();
    request.options = 0x76;
    NuString path;
    if (!dialogs.ChooseFile(request, path))
        return;
    AnalyseAudioFile(path, true);
}

// Only the first dropped path is analysed. True means the drop was taken, not that the analysis
// succeeded, since AnalyseAudioFile reports a NuException itself.
bool TonalignAudioEffectPlugin::OnDropFiles(const std::vector<NuString>& paths, bool source) {
    if (paths.empty())
        return false;
    AnalyseAudioFile(paths.front(), source);
    return true;
}
