/*
 * Loads plug-in libraries through dlopen and answers the window calls without any window.
 * PluginsOfferEditors sends the editor check to its branch of refusals, and the -1 of
 * RunEditorTicks ends CheckEditorIdle before it judges anything.
 */
#include <dlfcn.h>

#include "host_platform.h"

void* LoadPluginLibrary(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
    }
    return library;
}

void* FindPluginSymbol(void* library, const char* name) { return dlsym(library, name); }

void UnloadPluginLibrary(void* library) {
    if (library != nullptr)
        dlclose(library);
}

bool PluginsOfferEditors() { return false; }

namespace {
// Only the address is used, as a parent handle that isn't null.
char gParent = 0;
}

void* CreateEditorParent(int width, int height, const char* title) {
    (void)width;
    (void)height;
    (void)title;
    return &gParent;
}

void PumpEditorParent() {}

void DestroyEditorParent(void* parent) { (void)parent; }

int RunEditorTicks(void* parent, int ticks, int limitMs, std::vector<EditorPaint>& paints) {
    (void)parent;
    (void)ticks;
    (void)limitMs;
    (void)paints;
    return -1;
}

void RunEditorMessages(void* parent, int milliseconds, std::vector<EditorPaint>& paints) {
    (void)parent;
    (void)milliseconds;
    (void)paints;
}

void ResizeEditorParent(void* parent, int width, int height) {
    (void)parent;
    (void)width;
    (void)height;
}
