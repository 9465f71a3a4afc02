// Layout plus paint of a help page of about 5 KB of markup, beside the same
// words drawn as one plain text, into a 32-bit bitmap with DejaVu Sans.

#include <benchmark/benchmark.h>

#include <string>

#include "core/content_data.h"
#include "core/module.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/stml.h"
#include "ui/text/font.h"

namespace {

// Stands in for a styled drawer: whatever index is asked for, it hands back the one font and the
// one icon given at construction. Neither pointer is owned, so both objects must outlive the
// drawer.
class BenchDrawer : public NuDrawerToNuBitmap {
public:
    BenchDrawer(NuBitmap* target, NuFont* font, NuBitmap* icon)
        : NuDrawerToNuBitmap(target), font_(font), icon_(icon) {}
    NuFont* GetStdFont(int32_t) override { return font_; }
    // The red part is the index times 16 cut to eight bits, so index 3 gives 48 and index 16 wraps
    // round to 0.
    NuColor GetStyleColor(int32_t index) override { return NuColor{uint8_t(index * 16), 0x20, 0x20, 255}; }
    NuBitmap* GetStdIcon(int32_t) override { return icon_; }

private:
    NuFont* font_;
    NuBitmap* icon_;
};

struct Page {
    Page() {
        // The instance is registered before the font is loaded. It points at a member of this
        // object, which lives in a function-local static and so stays valid until the program
        // exits.
        NuSetModuleInstance(&module);
        font.LoadFromFile(NuString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        font.SetSize(-12, 0);
        const char* paragraph =
            "The <b>equalizer</b> follows the spectrum of the reference and bends the bands of the "
            "<cblue>target</cblue> toward it; the <i>smoothing</i> value sets how finely it follows. ";
        // The size is tested only between whole passes, so the markup ends at the first complete
        // paragraph and row at or past 5000 bytes and is never cut inside a tag.
        while (markup.size() < 5000) {
            markup += "<justify>";
            markup += paragraph;
            // Gathers the same words without tags in the same pass, so both texts hold the same
            // number of paragraphs although the plain one is shorter in bytes.
            plain +=
                "The equalizer follows the spectrum of the reference and bends the bands of the target "
                "toward it; the smoothing value sets how finely it follows. ";
            // Closes the justify tag opened at the top of the pass, so these two appends to the
            // markup must stay paired.
            markup +=
                "</justify><li>A bullet item with <cred>colour</cred></li>"
                "<tr cellspaces=4><td width=30%>Left cell<td autosize=1><img icon=bullet1><td>Right</tr>";
            plain += "A bullet item with colour\nLeft cell Right\n";
        }
    }
    NuModule module;
    NuFont font;
    NuBitmap icon{NuSize{16, 16}, false};
    std::string markup;
    std::string plain;
};

// Built on the first call and shared by every benchmark here. Each asks for it before its timing
// loop, so loading the font is not measured.
Page& ThePage() {
    static Page page;
    return page;
}

void HelpPageMarkup(benchmark::State& state) {
    Page& page = ThePage();
    NuBitmap target(NuSize{400, 2000}, false);
    BenchDrawer drawer(&target, &page.font, &page.icon);
    NuSTML document;
    // The text is set once, outside the loop, so what is timed is Draw on a document that already
    // has its text.
    document.SetText(NuString::FromNarrow(page.markup.c_str()));
    for (auto _ : state) {
        // The right and bottom edges name the last pixel: 399 and 1999 for a bitmap of 400 by
        // 2000.
        document.Draw(drawer, NuRect{0, 0, 399, 1999}, false, -1, nullptr);
        benchmark::DoNotOptimize(document.height);
    }
    // Reports the real size, since the text overshoots 5000 bytes by part of a pass.
    state.counters["bytes"] = double(page.markup.size());
}
BENCHMARK(HelpPageMarkup)->Unit(benchmark::kMillisecond);

void HelpPagePlainText(benchmark::State& state) {
    Page& page = ThePage();
    NuBitmap target(NuSize{400, 2000}, false);
    BenchDrawer drawer(&target, &page.font, &page.icon);
    // Converted once up front, so the loop pays for drawing and not for building the string.
    const NuString text = NuString::FromNarrow(page.plain.c_str());
    for (auto _ : state)
        drawer.AlignedTextOut(&page.font, NuRect{0, 0, 399, 1999}, text, 0, NuColor{0, 0, 0, 255},
                              kNuColorOpAlphablend);
}
BENCHMARK(HelpPagePlainText)->Unit(benchmark::kMillisecond);

// The same two as content records painted centred: measuring included.
void PaintContent(benchmark::State& state, const NuContentDataRef& content) {
    Page& page = ThePage();
    NuBitmap target(NuSize{400, 2000}, false);
    BenchDrawer drawer(&target, &page.font, &page.icon);
    for (auto _ : state) content->Paint(content, drawer, NuRect{0, 0, 399, 1999});
}

void HelpPageMarkupContent(benchmark::State& state) {
    auto* document = new NuSTML();
    document->SetText(NuString::FromNarrow(ThePage().markup.c_str()));
    NuContentDataRef content = NuContentData::CreateFromSTML(document);
    // MakeUnique comes first so that the alignment is set on a record of this reference's own and
    // not on one that others may share.
    content.MakeUnique().SetAlignment(0);
    PaintContent(state, content);
}
BENCHMARK(HelpPageMarkupContent)->Unit(benchmark::kMillisecond);

void HelpPagePlainTextContent(benchmark::State& state) {
    NuContentDataRef content = NuContentData::CreateFromString(NuString::FromNarrow(ThePage().plain.c_str()), 0);
    content.MakeUnique().SetAlignment(0);
    PaintContent(state, content);
}
BENCHMARK(HelpPagePlainTextContent)->Unit(benchmark::kMillisecond);

}  // namespace
