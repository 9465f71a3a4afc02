// The documentation page of the first controls gallery (every section, its
// pictures and the type descriptions written to a scratch folder) beside
// one whole repaint of that window, the page's own capture included.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/help_windows.h"
#include "ui/files/help_window.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/style.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

// The module, a scratch data root and the open gallery for the whole run.
struct Scene {
    Scene() {
        folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-documentation-bench"));
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(NuFile::CombinePath(folder, NuString("data")));
        module.SetName(NuString("Korvell Tonalign"));
        NuSetModuleInstance(&module);
        windows = std::make_unique<NuWindows>(nullptr, new NuStyle(), new NuWindowSystemHeadless());
        NuSetWindows(windows.get());
        window = NuOpenDocumentationGallery(0);
    }
    ~Scene() {
        window->Hide();
        window.reset();
        NuSetWindows(nullptr);
        windows.reset();
        NuSetModuleInstance(nullptr);
        try {
            NuFile::ForEachFile(folder, &NuFile::DeleteEntry, nullptr, false);
        } catch (...) {
        }
    }

    NuString folder;
    NuWindowsModule module;
    std::unique_ptr<NuWindows> windows;
    std::unique_ptr<NuWindow> window;
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

void BM_RenderGallery(benchmark::State& state) {
    Scene& scene = GetScene();
    NuBitmap image;
    for (auto _ : state) {
        NuWindowSystem::CaptureWindowImage(*scene.windows->GetWindowSystem(), *scene.window, image);
        benchmark::DoNotOptimize(image.GetPixels());
    }
    state.SetLabel("one capture of the gallery (ms)");
}
BENCHMARK(BM_RenderGallery)->Unit(benchmark::kMillisecond);

void BM_GenerateGalleryDocumentation(benchmark::State& state) {
    Scene& scene = GetScene();
    const NuString page = NuFile::CombinePath(scene.folder, NuString("gallery.htm"));
    for (auto _ : state)
        GenerateHtmlDocumentation(*scene.window, page);
    state.SetLabel("page, pictures and type descriptions (ms)");
}
BENCHMARK(BM_GenerateGalleryDocumentation)->Unit(benchmark::kMillisecond);

}  // namespace
