#pragma once

#include <string>

// The few platform calls of the test host.
void* LoadPluginLibrary(const std::string& path, std::string& error);
void* FindPluginSymbol(void* library, const char* name);
void UnloadPluginLibrary(void* library);

// A host window to embed an editor in (Win32: a real top-level window;
// POSIX: a stand-in handle, the framework's window system there is
// headless). Pump runs the window messages waiting for this thread.
void* CreateEditorParent(int width, int height);
void PumpEditorParent();
void DestroyEditorParent(void* parent);
