// Renders windows of the catalogue headlessly to PNG files:
//   render_window --list
//   render_window <name> <file.png>
//   render_window --all <folder> [--check]
// --check reads every file back and compares its size and key pixels.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/error_log.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

void Save(const NuBitmap& image, const std::string& path) {
    NuStdFileStream file;
    file.Open(NuString(path.c_str()), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    image.SavePNG(file);
    file.Close();
}

void Load(NuBitmap& image, const std::string& path) {
    NuStdFileStream file;
    file.Open(NuString(path.c_str()), NuStdFileStream::kRead);
    image.LoadPNG(file);
    file.Close();
}

int Usage() {
    std::fprintf(stderr, "usage: render_window --list | <name> <file.png> | --all <folder> [--check]\n");
    return 2;
}

// 0 when written (and, checking, read back as expected).
int RenderOne(const NuWindowCatalogue::Entry& entry, const std::string& path, bool check) {
    const std::string name = NuToStdString(entry.name);
    NuBitmap image;
    NuWindowCatalogue::Render(entry, image);
    if (image.IsEmpty()) {
        std::fprintf(stderr, "%s: nothing rendered\n", name.c_str());
        return 1;
    }
    Save(image, path);
    if (!check)
        return 0;
    NuBitmap read;
    Load(read, path);
    const std::string failure = NuWindowCatalogue::Check(entry, read);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %d key pixels\n", name.c_str(), read.GetWidth(), read.GetHeight(),
                int(entry.keyPixels.size()));
    return 0;
}

// The module is the process's instance while it lives (the styles find
// FreeType and the built-in package through it).
struct ModuleInstance {
    explicit ModuleInstance(NuModule& module) { NuSetModuleInstance(&module); }
    ~ModuleInstance() { NuSetModuleInstance(nullptr); }
};

// The built-in style's faces come from the system's fonts. A Wine prefix
// holds none, so there they are Debian's fonts-dejavu-core through the drive
// Wine maps to the host's root.
void UseHostFontsUnderWine() {
#ifdef _WIN32
    const NuString host("Z:/usr/share/fonts/truetype/dejavu");
    if (NuFile::IsDirectory(host))
        NuFileSystem::SetFontsFolder(host);
#endif
}

// Failures the framework handled (a control that could not paint) are
// still worth seeing beside the picture.
void PrintLogged(const NuString& message) { std::fprintf(stderr, "%s\n", NuToStdString(message).c_str()); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    try {
        // The framework module: FreeType for the fonts.
        NuWindowsModule module;
        ModuleInstance instance(module);
        UseHostFontsUnderWine();
        NuSetErrorLogSink(PrintLogged);
        NuWindows windows(nullptr, new NuStyle(), new NuWindowSystemHeadless());
        NuSetWindows(&windows);
        const NuWindowCatalogue& catalogue = NuGetWindowCatalogue();
        int result = 0;
        if (std::strcmp(argv[1], "--list") == 0) {
            for (const auto& entry : catalogue.GetEntries())
                std::printf("%s\n", NuToStdString(entry.name).c_str());
        } else if (std::strcmp(argv[1], "--all") == 0) {
            if (argc < 3)
                return Usage();
            const bool check = argc > 3 && std::strcmp(argv[3], "--check") == 0;
            for (const auto& entry : catalogue.GetEntries())
                result |= RenderOne(entry, std::string(argv[2]) + "/" + NuToStdString(entry.name) + ".png", check);
        } else {
            if (argc < 3)
                return Usage();
            const NuWindowCatalogue::Entry* entry = catalogue.Find(NuString(argv[1]));
            if (entry == nullptr) {
                std::fprintf(stderr, "no window named %s (see --list)\n", argv[1]);
                return 2;
            }
            result = RenderOne(*entry, argv[2], false);
        }
        NuSetWindows(nullptr);
        return result;
    } catch (const NuException& error) {
        std::fprintf(stderr, "render_window: %s\n", NuToStdString(error.GetMessageText()).c_str());
        return 1;
    }
}
