/*
 * Counts failed expectations and runs the checks that the test hosts share. A failed expectation
 * is printed and counted but the run goes on, so one run can report several; FinishChecks turns
 * the count into the exit code and therefore comes last. StartHost comes first, since it fills the
 * options and the input that CheckAndWriteOutput compares with later. The state check inflates the
 * saved bytes itself through zlib, and the editor check judges the paints recorded by the message
 * calls of host_platform.h.
 */
#include "host_checks.h"

#include "host_platform.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Raised by Fail alone; the messages of StartHost are printed without it, since the host ends on
// their exit code.
int gFailures = 0;

// The three paths are taken by position, the options after them in any order. On false a message
// has been printed and the options may be half filled.
bool ParseHostOptions(int argc, char** argv, const char* usage, HostOptions& options) {
    if (argc < 4) {
        std::printf("%s", usage);
        return false;
    }
    options = HostOptions();
    options.library = argv[1];
    options.input = argv[2];
    options.output = argv[3];
    // An option with a value also tests i + 1 < argc, so a trailing "--expect-gain" falls through
    // to the unknown argument instead of reading past argv.
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--editor") == 0) {
            options.withEditor = true;
        } else if (std::strcmp(argv[i], "--no-viewer") == 0) {
            options.expectViewer = false;
        } else if (std::strcmp(argv[i], "--automate") == 0) {
            options.automate = true;
        } else if (std::strcmp(argv[i], "--expect-text") == 0 && i + 1 < argc) {
            const std::string pair = argv[++i];
            // Splits at the first bar: "Mode|A|B" gives the name "Mode" and the text "A|B".
            const size_t bar = pair.find('|');
            if (bar == std::string::npos) {
                std::printf("--expect-text needs NAME|TEXT: %s\n", pair.c_str());
                return false;
            }
            options.expectedTexts.emplace_back(pair.substr(0, bar), pair.substr(bar + 1));
        } else if (std::strcmp(argv[i], "--expect-latency") == 0 && i + 1 < argc) {
            // 0 is a real expectation, while a negative number leaves the latency unchecked, as
            // the default does.
            options.expectedLatency = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--expect-gain") == 0 && i + 1 < argc) {
            options.checkGain = true;
            options.gain = std::atof(argv[++i]);
        } else {
            std::printf("unknown argument %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

// Compares just the channels both sides have. Each output channel must hold at least as many
// samples as the input, because i runs over the input's length.
void CheckOutput(const WavData& input, const std::vector<std::vector<float>>& output, int32_t latency, double gain) {
    const int32_t frames = input.GetFrames();
    const size_t channels = std::min(input.channels.size(), output.size());
    int32_t differing = 0;
    for (size_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i) {
            // The first samples, up to the latency, must be silent. With a latency of 64, output
            // sample 100 is held against input sample 36.
            const double want = i >= latency ? input.channels[c][static_cast<size_t>(i - latency)] * gain : 0.0;
            const double got = output[c][static_cast<size_t>(i)];
            // The negated <= also counts a NaN as differing, which a plain > would let through.
            // The tolerance is absolute near zero and grows with the signal: 1.5e-6 for a wanted
            // 0.5. Every differing sample raises the count, but only the first five are printed.
            if (!(std::fabs(got - want) <= 1e-6 + 1e-6 * std::fabs(want)) && differing++ < 5)
                std::printf("channel %zu sample %d: %.9g instead of %.9g\n", c, i, got, want);
        }
    Expect(differing == 0, "the output is the input delayed by the latency, times the gain (" +
                               std::to_string(differing) + " samples differ)");
}

}  // namespace

void Fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++gFailures;
}

// The text states what should be true, so a FAIL line reads as the expectation that was broken.
void Expect(bool condition, const std::string& what) {
    if (!condition)
        Fail(what);
}

int FinishChecks() {
    if (gFailures != 0) {
        std::printf("%d expectation(s) failed\n", gFailures);
        return 1;
    }
    std::printf("OK\n");
    return 0;
}

int StartHost(int argc, char** argv, const char* usage, HostOptions& options, WavData& input) {
    if (!ParseHostOptions(argc, argv, usage, options))
        return 2;
    std::string error;
    if (ReadAudio(options.input, input, error))
        return 0;
    std::printf("FAIL: %s\n", error.c_str());
    return 1;
}

void CheckAndWriteOutput(const HostOptions& options, const WavData& input,
                         const std::vector<std::vector<float>>& output, int32_t latency) {
    if (options.expectedLatency >= 0)
        Expect(latency == options.expectedLatency, "the reported latency is " + std::to_string(options.expectedLatency) +
                                                       " samples (not " + std::to_string(latency) + ")");
    if (options.checkGain)
        CheckOutput(input, output, latency, options.gain);
    // The file is written whether or not the checks above held, and a failed write counts as a
    // failure too.
    WavData result;
    result.sampleRate = input.sampleRate;
    result.channels = output;
    std::string error;
    if (!WriteWav(options.output, result, error))
        Fail(error);
}

// Goes from the header bytes through the inflated data to the start of the XML. Only a state under
// two bytes or a failed inflateInit ends it early; after other failures the later steps still run.
void CheckStateFormat(const std::vector<uint8_t>& state) {
    if (state.size() < 2) {
        Fail("the state has a zlib header");
        return;
    }
    Expect(state[0] == 0x78, "the state begins with a zlib header (0x78)");
    // Read as one big-endian number, the two header bytes must be a multiple of 31: 0x78 0x9C is
    // 30876, which is 31 * 996.
    Expect(((state[0] << 8) | state[1]) % 31 == 0, "the zlib header checks");
    z_stream z;
    // inflateInit reads the allocator and input fields, and null there selects zlib's own
    // allocation.
    std::memset(&z, 0, sizeof(z));
    if (inflateInit(&z) != Z_OK) {
        Fail("inflateInit");
        return;
    }
    std::string xml;
    std::vector<unsigned char> piece(65536);
    z.next_in = const_cast<Bytef*>(state.data());
    z.avail_in = static_cast<uInt>(state.size());
    int result = Z_OK;
    // Each turn offers the whole 64 KiB piece and appends the part that was filled. A state that
    // breaks off ends the loop with Z_BUF_ERROR; one that reaches 64 MiB unfinished ends it with
    // Z_OK, so memory stays bounded. Both fail the Z_STREAM_END expectation.
    while (result == Z_OK && xml.size() < (64u << 20)) {
        z.next_out = piece.data();
        z.avail_out = static_cast<uInt>(piece.size());
        result = inflate(&z, Z_NO_FLUSH);
        xml.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
    }
    inflateEnd(&z);
    Expect(result == Z_STREAM_END, "the state inflates completely");
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    Expect(xml.compare(0, declaration.size(), declaration) == 0, "the state is UTF-8 XML with its declaration");
    // The root's name is the run of letters after the next '<', so "<Settings a=" gives
    // "settings". Without a '<' the loop starts at the end and the name stays empty, which fails
    // the expectation.
    const size_t open = xml.find('<', declaration.size());
    std::string root;
    for (size_t i = open == std::string::npos ? xml.size() : open + 1; i < xml.size(); ++i) {
        const char ch = xml[i];
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')))
            break;
        // Setting this bit lowers an ASCII letter, 'S' 0x53 to 's' 0x73; it is right only because
        // the test above lets nothing but letters through.
        root.push_back(static_cast<char>(ch | 0x20));
    }
    Expect(root == "settings", "the state's root is \"settings\"");
    std::printf("state: %zu bytes compressed, %zu bytes of XML\n", state.size(), xml.size());
}

void CheckEditorIdle(void* parent, int width, int height, int ticks, bool expectViewer,
                     const std::function<void()>& beforeTick) {
    std::vector<EditorPaint> paints;
    // The first paints of the opened editor, before the ticks count.
    RunEditorMessages(parent, 300, paints);
    // The opening may paint the whole editor, which would break the rules for a tick's paint.
    paints.clear();
    int seen = 0;
    for (int i = 0; i < ticks; ++i) {
        if (beforeTick)
            beforeTick();
        std::vector<EditorPaint> more;
        // One tick per call lets beforeTick run between ticks. Each wait ends after two seconds,
        // so with a dead timer 20 ticks take about 40 seconds and then fail the count.
        const int n = RunEditorTicks(parent, 1, 2000, more);
        if (n < 0) {
            std::printf("editor idle: no real windows here, ticks not checked\n");
            return;
        }
        for (EditorPaint& paint : more) {
            // Each call counts its ticks from 0, so the earlier ones are added: after two ticks, a
            // paint marked 1 becomes 3.
            paint.afterTicks += seen;
            paints.push_back(paint);
        }
        seen += n;
    }
    // The paint the last tick asked for.
    RunEditorMessages(parent, 100, paints);
    Expect(seen == ticks, "the editor's timer ticked " + std::to_string(ticks) + " times (saw " +
                              std::to_string(seen) + ")");
    int counted = 0;
    if (!expectViewer) {
        for (const EditorPaint& paint : paints)
            counted += paint.afterTicks >= 1 ? 1 : 0;
        Expect(counted == 0, "an editor without a viewer repaints nothing on a tick (" + std::to_string(counted) +
                                 " paints)");
        return;
    }
    const EditorPaint* first = nullptr;
    for (const EditorPaint& paint : paints) {
        if (paint.afterTicks < 1)
            continue;
        ++counted;
        const std::string box = std::to_string(paint.left) + "," + std::to_string(paint.top) + " - " +
                                std::to_string(paint.right) + "," + std::to_string(paint.bottom);
        // The first paint after a tick sets the rectangle that the later ones are held to.
        if (first == nullptr) {
            first = &paint;
            std::printf("editor idle: the tick repaints %s of %d x %d\n", box.c_str(), width, height);
        }
        // The box alone can't show this: two small areas far apart have one large bounding box.
        Expect(paint.rectangles == 1, "a tick's paint is one rectangle (" + box + ")");
        Expect(paint.left == first->left && paint.top == first->top && paint.right == first->right &&
                   paint.bottom == first->bottom,
               "every tick repaints the same rectangle (" + box + ")");
        Expect(paint.right - paint.left >= 360 && paint.bottom - paint.top >= 300,
               "a tick's paint is at least the viewer's minimum (" + box + ")");
        Expect(paint.right - paint.left < width || paint.bottom - paint.top < height,
               "a tick repaints less than the whole editor (" + box + ")");
    }
    // Windows merges invalid areas until the window paints, so several ticks can end in one paint;
    // 10 paints are enough for 20 ticks.
    Expect(counted >= ticks / 2, "the ticks repaint (" + std::to_string(counted) + " paints)");
}
