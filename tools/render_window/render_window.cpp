// Renders windows of the catalogue headlessly to PNG files:
//   render_window --list        (each window once, with its scales)
//   render_window <name> <file.png>
//   render_window --all <folder> [--check] [--part <k>/<n>]
//   render_window --repaint [--part <k>/<n>] [<name>...]
// --check reads every file back and compares its size and key pixels.
// --repaint paints each window (or the named ones) a second time in full and
// names those whose second paint differs, with the box of differing pixels
// (a window with a first-paint step compares its second and third paints).
// --part k/n takes every n-th window of the catalogue from the k-th (from 0),
// so that n runs share the catalogue between them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
    std::fprintf(stderr,
                 "usage: render_window --list | <name> <file.png> | --all <folder> [--check] [--part <k>/<n>] | "
                 "--repaint [--part <k>/<n>] [<name>...]\n");
    return 2;
}

// The share of the catalogue one run takes: every count-th entry from index.
struct Part {
    size_t index = 0, count = 1;
    bool Holds(size_t entry) const noexcept { return entry % count == index; }
};

// Takes "--part k/n" out of the arguments; false when it is malformed.
bool TakePart(std::vector<std::string>& args, Part& part) {
    const auto found = std::find(args.begin(), args.end(), "--part");
    if (found == args.end())
        return true;
    if (found + 1 == args.end())
        return false;
    unsigned long k = 0, n = 0;
    char rest = 0;
    if (std::sscanf((found + 1)->c_str(), "%lu/%lu%c", &k, &n, &rest) != 2 || n == 0 || k >= n)
        return false;
    part.index = k;
    part.count = n;
    args.erase(found, found + 2);
    return true;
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

// 0 when the second paint gives the first one's bytes.
int RepaintOne(const NuWindowCatalogue::Entry& entry) {
    const std::string name = NuToStdString(entry.name);
    NuBitmap first;
    NuBitmap second;
    NuWindowCatalogue::Render(entry, first, &second);
    if (first.IsEmpty()) {
        std::fprintf(stderr, "%s: nothing rendered\n", name.c_str());
        return 1;
    }
    if (second.GetWidth() != first.GetWidth() || second.GetHeight() != first.GetHeight()) {
        std::printf("%s: second paint %d x %d, first %d x %d\n", name.c_str(), second.GetWidth(), second.GetHeight(),
                    first.GetWidth(), first.GetHeight());
        return 1;
    }
    NuRect box{first.GetWidth(), first.GetHeight(), -1, -1};
    int64_t count = 0;
    for (int32_t y = 0; y < first.GetHeight(); ++y) {
        const uint32_t* a = first.GetRow(y);
        const uint32_t* b = second.GetRow(y);
        for (int32_t x = 0; x < first.GetWidth(); ++x) {
            if (a[x] == b[x])
                continue;
            ++count;
            box = NuRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    if (count == 0)
        return 0;
    std::printf("%s: %lld pixels differ in (%d, %d)-(%d, %d)\n", name.c_str(), static_cast<long long>(count), box.left,
                box.top, box.right, box.bottom);
    return 1;
}

// Each window once, in the catalogue's order, with the scales it is drawn
// at: "meters  (x1, x1.5, x2)"; the name of a scale's picture is
// "<window> x<scale>", the window alone at 1.
void ListWindows(const NuWindowCatalogue& catalogue) {
    std::vector<std::pair<std::string, std::string>> windows;
    for (const auto& entry : catalogue.GetEntries()) {
        const std::string base = NuToStdString(entry.base);
        auto found = std::find_if(windows.begin(), windows.end(), [&base](const auto& w) { return w.first == base; });
        if (found == windows.end()) {
            windows.emplace_back(base, std::string());
            found = windows.end() - 1;
        }
        char scale[32];
        std::snprintf(scale, sizeof scale, "%sx%g", found->second.empty() ? "" : ", ", entry.scale);
        found->second += scale;
    }
    for (const auto& w : windows)
        std::printf("%s  (%s)\n", w.first.c_str(), w.second.c_str());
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
    std::vector<std::string> args(argv + 1, argv + argc);
    Part part;
    if (args.empty() || !TakePart(args, part))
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
        const auto& entries = catalogue.GetEntries();
        if (args[0] == "--list") {
            ListWindows(catalogue);
        } else if (args[0] == "--repaint") {
            int differing = 0;
            if (args.size() == 1) {
                for (size_t i = 0; i < entries.size(); ++i)
                    if (part.Holds(i))
                        differing += RepaintOne(entries[i]);
            }
            for (size_t i = 1; i < args.size(); ++i) {
                const NuWindowCatalogue::Entry* entry = catalogue.Find(NuString(args[i].c_str()));
                if (entry == nullptr) {
                    std::fprintf(stderr, "no window named %s (see --list)\n", args[i].c_str());
                    return 2;
                }
                differing += RepaintOne(*entry);
            }
            if (differing > 0)
                std::printf("%d windows paint differently the second time\n", differing);
            result = differing > 0 ? 1 : 0;
        } else if (args[0] == "--all") {
            if (args.size() < 2)
                return Usage();
            const bool check = args.size() > 2 && args[2] == "--check";
            for (size_t i = 0; i < entries.size(); ++i)
                if (part.Holds(i))
                    result |= RenderOne(entries[i], args[1] + "/" + NuToStdString(entries[i].name) + ".png", check);
        } else {
            if (args.size() < 2)
                return Usage();
            const NuWindowCatalogue::Entry* entry = catalogue.Find(NuString(args[0].c_str()));
            if (entry == nullptr) {
                std::fprintf(stderr, "no window named %s (see --list)\n", args[0].c_str());
                return 2;
            }
            result = RenderOne(*entry, args[1], false);
        }
        NuSetWindows(nullptr);
        return result;
    } catch (const NuException& error) {
        std::fprintf(stderr, "render_window: %s\n", NuToStdString(error.GetMessageText()).c_str());
        return 1;
    }
}
