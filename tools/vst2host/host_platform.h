#pragma once

#include <string>
#include <vector>

// The few platform calls of the test host.
void* LoadPluginLibrary(const std::string& path, std::string& error);
void* FindPluginSymbol(void* library, const char* name);
void UnloadPluginLibrary(void* library);

// Whether the plug-in libraries of this platform offer an editor: the
// Windows ones do; the native ones claim none (their window system is
// headless, a host would show an empty window).
bool PluginsOfferEditors();

// A host window to embed an editor in (Win32: a real top-level window;
// POSIX: a stand-in handle, the framework's window system there is
// headless). Pump runs the window messages waiting for this thread.
void* CreateEditorParent(int width, int height, const char* title);
void PumpEditorParent();
void DestroyEditorParent(void* parent);

// One paint of a window inside the host window: the bounding box of its
// update region in its client coordinates (right and bottom exclusive), the
// number of rectangles the region holds, and the timer ticks seen before it.
struct EditorPaint {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int rectangles = 0;
    int afterTicks = 0;
};

// Runs this thread's messages until `ticks` timer messages have reached
// windows inside the parent or `limitMs` milliseconds have passed, and
// records the paints of those windows. Answers the ticks seen; -1 where the
// platform has no real windows (POSIX), and then runs nothing.
int RunEditorTicks(void* parent, int ticks, int limitMs, std::vector<EditorPaint>& paints);
// Runs the messages for the given time, recording paints as above (none
// recorded where there are no real windows).
void RunEditorMessages(void* parent, int milliseconds, std::vector<EditorPaint>& paints);
// Gives the host window a new client size.
void ResizeEditorParent(void* parent, int width, int height);
