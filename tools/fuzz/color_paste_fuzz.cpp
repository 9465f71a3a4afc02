// libFuzzer target: arbitrary bytes as the clipboard content under
// "KorvellColor", pasted into a colour editor. A paste that is no colour
// document must leave the colour exactly as it was; an accepted one must
// show the colour it read in every slider and in the hex edit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/clipboard.h"
#include "core/event_processor.h"
#include "core/memory_block.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/controls/edit.h"
#include "ui/presets/color_editor.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("color-paste") {
        NuWindow::Create(host, nullptr, NuString("Host"), 0, 0, 0, 640, 480);
        editor = new NuColorEditor(&host, NuString("editor"), NuColorBinding::Own());
    }
    NuWindow host{nullptr, NuString("host")};
    NuColorEditor* editor = nullptr;
};

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "color_paste_fuzz: %s\n", what);
    std::abort();
}

bool Same(const NuColor& a, const NuColor& b) { return NuSameColor(a, b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment* environment = new Environment();
    NuColorEditor& editor = *environment->editor;
    editor.SetColor(NuColorBinding::Value(NuColor{0x33, 0x22, 0x11, 0x44}), true);
    const NuColor before = editor.GetColor();
    {
        NuMemoryBlockRef block(NuMemoryBlock::Create());
        block->GetBuffer().Assign(data, static_cast<uint32_t>(size));
        NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(NuClipboard::kColorFormat)), block.Get());
    }
    NuColor read{0, 0, 0, 255};
    const bool accepted = NuColorEditor::ReadClipboardColor(read);
    editor.OnPaste();
    // The change notifications are queued; run them as the window would.
    NuGetEventProcessor().ExecuteEvents();
    const NuColor after = editor.GetColor();
    if (!accepted) {
        if (!Same(after, before))
            Fault("a refused paste changed the colour");
        return 0;
    }
    if (!Same(after, read))
        Fault("the pasted colour is not the one read");
    if (!(editor.GetHexEdit()->GetText() == read.ToHexString()))
        Fault("the hex edit does not show the pasted colour");
    const int32_t channels[4] = {read.red, read.green, read.blue, read.alpha};
    for (int32_t i = 0; i < 4; ++i)
        if (editor.GetSliderValue(i) != channels[i])
            Fault("a channel slider does not show the pasted colour");
    return 0;
}
