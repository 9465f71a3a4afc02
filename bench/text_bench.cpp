// Text and its pictures: glyph draws from the cache beside first renderings,
// measuring a 2 kB help text beside a plain sum of cached advances, the
// system font scan of a fixture folder of DejaVu copies, and the waveform of
// 10 minutes of stereo into 1000 columns beside one NuVectorMinMax pass over
// the same samples.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "core/file.h"
#include "core/file_system.h"
#include "io/file_stream.h"
#include "primitives/dispatch/catalogue.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/text/font.h"
#include "ui/text/system_font.h"
#include "ui/window/windows_module.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What the text benchmarks share. The module is declared first, so it is built before the font and
// destroyed after it.
struct Setting {
    NuWindowsModule module;
    NuFont font;
    NuString helpText;
    Setting() {
        font.LoadFromFile(NuString(kDejaVu));
        font.SetSize(-13, 0);
        std::string text;
        while (text.size() < 2048)
            text += "Drag the handles of the curve to shape the equalizer; hold Shift for finer steps. ";
        // The sentence has 82 characters, so the loop stops after 25 copies at 2050, and this
        // trims the text to exactly 2048.
        text.resize(2048);
        helpText = NuString::FromNarrow(text.c_str());
    }
};

// One object for all benchmarks, built on first use, so glyphs cached in its font by one benchmark
// are still there for the next.
Setting& Get() {
    static Setting setting;
    return setting;
}

const char kLine[] = "The quick brown fox jumps over the lazy dog 0123456789";

void BM_GlyphDrawsFromTheCache(benchmark::State& state) {
    Setting& s = Get();
    NuBitmap bitmap(NuSize{600, 40}, false);
    bitmap.Fill(NuColor{255, 255, 255, 255});
    NuDrawerToNuBitmap drawer(&bitmap);
    const NuString text(kLine);
    // Only the first pass can meet glyphs that are not cached yet; over many passes their
    // rendering hardly counts. The rectangle leaves a margin of 2 pixels inside the 600 x 40
    // bitmap.
    for (auto _ : state)
        drawer.AlignedTextOut(&s.font, NuRect{2, 2, 597, 37}, text, 0, NuColor{0, 0, 0, 255}, 1);
    // The size of the array includes the closing zero, hence the minus one: 55 bytes, 54
    // characters.
    state.SetItemsProcessed(int64_t(state.iterations()) * (sizeof kLine - 1));
}
BENCHMARK(BM_GlyphDrawsFromTheCache);

void BM_GlyphFirstRenderings(benchmark::State& state) {
    Setting& s = Get();
    for (auto _ : state) {
        // Emptied in every pass, so that each GetGlyph below has to render again. The clearing is
        // part of the measured time.
        s.font.ClearGlyphCache();
        // Codes 33 to 126 are the printable ASCII characters without the space, 94 in all, which
        // is the item count given below.
        for (uint16_t c = 33; c < 127; ++c)
            benchmark::DoNotOptimize(s.font.GetGlyph(c));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 94);
}
BENCHMARK(BM_GlyphFirstRenderings);

void BM_MeasureHelpText(benchmark::State& state) {
    Setting& s = Get();
    for (auto _ : state)
        benchmark::DoNotOptimize(NuDrawer::MeasureText(&s.font, s.helpText));
    state.SetBytesProcessed(int64_t(state.iterations()) * s.helpText.GetLength());
}
BENCHMARK(BM_MeasureHelpText);

// The yardstick for BM_MeasureHelpText: the same text and font, but only one glyph lookup and two
// additions a character, with no regard to lines.
void BM_SumOfCachedAdvances(benchmark::State& state) {
    Setting& s = Get();
    const NuString& text = s.helpText;
    for (auto _ : state) {
        int64_t width = 0;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            width += s.font.GetGlyph(text.GetChar(i))->advanceX + s.font.GetCharSpacing();
        benchmark::DoNotOptimize(width);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.GetLength());
}
BENCHMARK(BM_SumOfCachedAdvances);

void BM_SystemFontScan(benchmark::State& state) {
    // Called for its effect alone: the shared setting, with its module, must exist before the file
    // and font calls below.
    Get();
    const NuString folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu_text_bench_fonts"));
    NuFile::CreatePath(folder);
    const char* names[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                           "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"};
    // Copies the six files one by one through memory. Both streams end with each pass, before the
    // folder is scanned.
    for (const char* name : names) {
        NuStdFileStream in;
        in.Open(NuString::Concat(NuString("/usr/share/fonts/truetype/dejavu/"), NuString(name)), NuStdFileStream::kRead);
        std::vector<char> bytes(size_t(in.GetSize()));
        in.Read(bytes.data(), int32_t(bytes.size()));
        NuStdFileStream out;
        out.Open(NuFile::CombinePath(folder, NuString(name)), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        out.Write(bytes.data(), int32_t(bytes.size()));
    }
    NuFileSystem::SetFontsFolder(folder);
    for (auto _ : state) {
        // The list is emptied each time so that every scan starts from nothing; clearing it is
        // timed too.
        NuSystemFont::Clear();
        NuFont::ReScanSystemFonts();
        benchmark::DoNotOptimize(NuSystemFont::GetList().GetCount());
    }
    state.counters["fonts"] = double(NuSystemFont::GetList().GetCount());
    // The font list and the fonts folder are global, so both are reset before the copies are
    // deleted; later benchmarks must not be left pointing at them.
    NuSystemFont::Clear();
    NuFileSystem::SetFontsFolder(NuString());
    NuFile::ForEachFile(folder, &NuFile::DeleteEntry, nullptr, false);
}
BENCHMARK(BM_SystemFontScan)->Unit(benchmark::kMillisecond);

// Ten minutes at 48000 frames a second are 28,800,000 frames, about 230 MB of floats for the two
// channels.
struct LongAudio {
    NuAudioData audio;
    LongAudio() {
        const int32_t frames = 10 * 60 * 48000;
        audio.Create(2, 48000.0, frames, false);
        // A fixed seed gives the same samples in each run. It carries on from the first channel
        // into the second, so the two differ.
        uint32_t seed = 1;
        for (int32_t c = 0; c < 2; ++c) {
            float* samples = audio.GetChannel(c);
            for (int32_t i = 0; i < frames; ++i) {
                seed = seed * 1664525u + 1013904223u;
                // The shift leaves 24 bits; taking off 2^23 centres them on zero. A shifted value
                // of 0 becomes -0.7, 2^23 becomes 0, and the largest stays just under 0.7.
                samples[i] = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23) * 0.7f;
            }
        }
    }
};

// Built on first use, so runs that skip the waveform benchmarks do not pay for the memory or the
// filling.
LongAudio& Audio() {
    static LongAudio audio;
    return audio;
}

void BM_WaveformTenMinutesStereo(benchmark::State& state) {
    const NuAudioData& audio = Audio().audio;
    NuBitmap bitmap(NuSize{1000, 200}, false);
    for (auto _ : state) {
        // Wipes the previous waveform so that every pass draws onto the same background; the fill
        // is timed with it.
        bitmap.Fill(NuColor{255, 255, 255, 0});
        // The last frame is given as an index, hence the minus one. Each of the 1000 columns
        // stands for 28,800 frames.
        audio.DrawWaveform(bitmap, false, 0, audio.GetFrameCount() - 1, -1.0f, 1.0f, 0xF00000FF, 0xF0FF0000, 0);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * audio.GetFrameCount() * 2);
}
BENCHMARK(BM_WaveformTenMinutesStereo)->Unit(benchmark::kMillisecond);

// Reads every sample once and draws nothing, as a measure for the waveform above. Both count
// frames times two channels as items, so their rates compare directly.
void BM_MinMaxPassOverTheSameSamples(benchmark::State& state) {
    const NuAudioData& audio = Audio().audio;
    for (auto _ : state) {
        for (int32_t c = 0; c < 2; ++c) {
            float lo = 0, hi = 0;
            NuVectorMinMax(audio.GetChannel(c), audio.GetFrameCount(), &lo, &hi);
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * audio.GetFrameCount() * 2);
}
BENCHMARK(BM_MinMaxPassOverTheSameSamples)->Unit(benchmark::kMillisecond);

}  // namespace
