#pragma once

#include <string>
#include <vector>

// Mouse steps a test host plays into an open editor, one a line:
//   click x y | dblclick x y | drag x0 y0 x1 y1 [steps] | wheel x y notches | wait ms
// at editor coordinates (the editor window's client area). Blank lines and
// lines starting with '#' are skipped.
struct EditorScriptStep {
    enum Kind { kClick, kDoubleClick, kDrag, kWheel, kWait };
    Kind kind = kWait;
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // Drag: the moves between press and release; wheel: the notches
    // (negative towards the user); wait: milliseconds.
    int amount = 0;
};

// Reads the file; on any fault false, no steps and a message naming the
// line.
bool ReadEditorScript(const std::string& path, std::vector<EditorScriptStep>& steps, std::string& error);

// Whether this platform has real windows to post steps to (not POSIX,
// where the framework's window system is headless).
bool CanPostEditorScript();

// Posts the steps as mouse messages into the editor window inside the host
// window, running the messages between them. False where the platform has
// no real windows to post to (POSIX), and then nothing is posted.
bool PlayEditorScript(void* parent, const std::vector<EditorScriptStep>& steps);
