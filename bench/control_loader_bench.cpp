// A window built from its description beside the same tree built in code:
// what the loader's walk, name look-ups and attribute reading add.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/content_data.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/composite/control_loader.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/panel.h"
#include "ui/controls/static.h"
#include "ui/controls/tracker.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_number.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

namespace {

// Shared by Definition and BuildInCode, so both trees get 16 label and tracker pairs, 32 cells in
// the two-column grid.
constexpr int kRows = 16;

// A title row, a grid of labelled trackers with values, an edit and two
// buttons at the bottom.
std::string Definition() {
    // Describes the tree that BuildInCode makes by hand. A change to one must be made in the other
    // too, or the two timings no longer compare the same window.
    std::string text = R"(<w><top><static text="Title" space="4"/></top><left><panel><grid columns="2">)";
    for (int i = 0; i < kRows; ++i)
        text += R"(<static text="Band"/><tracker><value type="frequency" value="440"/></tracker>)";
    text += R"(</grid></panel></left><vertical><edit text="name"/></vertical>)";
    text += R"(<bottom><button text="OK"/><button text="Cancel"/></bottom></w>)";
    return text;
}

NuXMLItem Parse(const std::string& document) {
    NuMemoryStream stream;
    stream.Write(document.data(), static_cast<int32_t>(document.size()));
    // Writing leaves the stream position at the end, so it goes back to the start before Load
    // reads.
    stream.Seek(0, NuStream::kSeekBegin);
    NuXMLItem item;
    item.Load(stream);
    return item;
}

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuString(text), 24); }

// Follows the order of the description: top, left, vertical, bottom. The layouts are made on the
// control whose children they arrange, so the grid belongs to the panel and not to the root.
void BuildInCode(NuControl& root) {
    auto* top = new NuLayoutTop(&root);
    auto* title = new NuStatic(&root, NuString(), Text("Title"));
    top->AddControl(title);
    title->SetLayoutSpace(4);
    auto* left = new NuLayoutLeft(&root);
    auto* panel = new NuPanel(&root, NuString(), true);
    left->AddControl(panel);
    auto* grid = new NuLayoutGrid(panel, 2, 0);
    for (int i = 0; i < kRows; ++i) {
        grid->AddControl(new NuStatic(panel, NuString(), Text("Band")));
        // Each tracker gets a value object of its own, set to the same 440 as in the description.
        auto* value = new NuValueFrequency();
        value->SetValue(440.0);
        grid->AddControl(new NuTracker(panel, NuString(), value, true));
    }
    (new NuLayoutVertical(&root))->AddControl(new NuEdit(&root, NuString(), NuString("name"), true));
    auto* bottom = new NuLayoutBottom(&root);
    bottom->AddControl(new NuButton(&root, NuString(), Text("OK")));
    bottom->AddControl(new NuButton(&root, NuString(), Text("Cancel")));
}

// Parsing the text and the call to Fill stay outside the loop, so the time covers building
// controls from an already parsed element, not reading XML.
void BM_LoadWindowFromXml(benchmark::State& state) {
    const NuXMLItem element = Parse(Definition());
    NuControlLoader::Fill();
    for (auto _ : state) {
        // The root is made and destroyed within each iteration here and in BM_BuildWindowInCode,
        // so teardown counts in both and the difference between them comes from how the tree is
        // built.
        NuControl root(nullptr, NuString("root"));
        root.LoadFromXml(element);
        benchmark::DoNotOptimize(root.GetChildCount());
    }
}
BENCHMARK(BM_LoadWindowFromXml)->Unit(benchmark::kMicrosecond);

void BM_BuildWindowInCode(benchmark::State& state) {
    for (auto _ : state) {
        NuControl root(nullptr, NuString("root"));
        BuildInCode(root);
        // Using the child count keeps the result of the build observable to the optimizer, in the
        // same way as in the loader benchmark.
        benchmark::DoNotOptimize(root.GetChildCount());
    }
}
BENCHMARK(BM_BuildWindowInCode)->Unit(benchmark::kMicrosecond);

}  // namespace
