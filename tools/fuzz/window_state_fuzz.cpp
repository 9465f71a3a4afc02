// Window-state documents through LoadStateFile on a window that holds
// collapsable panels and nested controls; the window then writes its state
// again. A damaged document must apply nothing and throw nothing out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/splitter.h"
#include "ui/controls/vector_editor.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

struct Environment {
    Environment() {
        char folder[] = "/tmp/nu-window-state-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        NuFileSystem::SetApplicationDataRoot(NuString::FromNarrow(folder));
        NuSetModuleInstance(&module);
        NuSetWindows(&windows);
        const NuRect area{0, 0, 1919, 1079};
        NuWindowSystem::SetWorkAreaOverride(&area);
    }
    NuModule module;
    NuWindows windows{nullptr, nullptr, new NuWindowSystemHeadless()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    NuWindow window(nullptr, NuString("FuzzState"));
    NuWindow::Create(window, nullptr, NuString("FuzzState"), 0, 10, 10, 300, 200);
    auto* panel = new NuControl(&window, NuString("panel"));
    panel->GetFlags().collapsable = true;
    auto* inner = new NuControl(panel, NuString("inner"));
    inner->GetFlags().collapsable = true;
    new NuControl(inner, NuString("leaf"));
    auto* toggle = new NuButton(&window, NuString("toggle"), NuContentDataRef());
    toggle->SetSwitchable(true);
    int32_t group = -1;
    auto* radio = new NuButton(panel, NuString("radio"), NuContentDataRef());
    radio->SetSwitchable(true);
    radio->JoinGroup(&group, 3);
    auto* twoState = new NuCheckBox(&window, NuString("two"), NuContentDataRef());
    auto* threeState = new NuCheckBox(inner, NuString("three"), NuContentDataRef());
    threeState->SetThreeState(true);
    new NuScrollBar(panel, NuString("bar"), NuScrollBar::kHorizontal, 0, 100, 5, 10, 1);
    new NuEdit(panel, NuString("edit"), NuString("abc"), true);
    new NuMultiLineEdit(&window, NuString("notes"), NuString("a\nb\n"), true);
    (new NuEdit(&window, NuString("secret"), NuString("pin"), false))->SetMaskCharacter(u'*');
    auto* splitter = new NuSplitter(&window, NuString("splitter"), false);
    splitter->SetSizes(2, 2);
    for (int32_t i = 0; i < 3; ++i)
        splitter->SetCellWindow(i % 2, i / 2, new NuControl(splitter, NuString("cell") + NuString::FromInteger(i)));
    auto* vector = new NuVector2DEditor(splitter, NuString("vector"), NuVector2DRef::Of(0, 1));
    splitter->SetCellWindow(1, 1, vector);
    {
        NuStdFileStream file;
        file.Open(window.GetStateFilePath(), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        file.Write(data, static_cast<int32_t>(size));
        file.Close();
    }
    window.LoadStateFile();
    if (window.GetWidth() < 0 || window.GetHeight() < 0 || window.GetWidth() > 1920 || window.GetHeight() > 1080)
        if (window.GetFlags().positionRestored)
            std::abort();
    // Check states from the file are clamped to what each box can show.
    if (twoState->GetState() < 0 || twoState->GetState() > 1 || threeState->GetState() < 0 ||
        threeState->GetState() > 2 || (group != -1 && group != 3))
        std::abort();
    for (int32_t i = 0; i < splitter->GetColumnCount(); ++i)
        if (!(splitter->GetColumn(i).size >= 0.0))
            std::abort();
    const NuVector2D value = vector->GetValue();
    if (!(std::fabs(std::hypot(value.x, value.y) - 1.0) < 1e-9))
        std::abort();
    splitter->SetSize(120, 80);
    splitter->Layout();
    for (int32_t i = 0; i < splitter->GetColumnCount(); ++i)
        if (!(splitter->GetColumn(i).size >= 1.0))
            std::abort();
    window.SaveStateFile();
    return 0;
}
