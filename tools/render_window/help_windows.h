#pragma once

#include <memory>

#include "ui/window/window.h"

// The standard controls of the first (part 0: statics, panels, progress
// bar, buttons, check boxes, edits) or the second gallery (part 1: value
// controls, bars, tabs, selectors, splitter, scroller, viewer, vector
// editor) in the default style at a size factor, with help on the window;
// not yet made a window. The benchmark writes their documentation pages.
std::unique_ptr<NuWindow> NuMakeDocumentationGallery(int32_t part, double factor);
constexpr int32_t kNuDocumentationGalleryWidth = 860;
constexpr int32_t kNuDocumentationGalleryHeight = 900;
// Help texts on the window and on every control with an area (it must be
// laid out), with the tags the page converts, so each gets a section.
void NuAddGalleryHelp(NuWindow& window);
// A gallery made a window at its size, opened on the installed window
// system and given its help texts.
std::unique_ptr<NuWindow> NuOpenDocumentationGallery(int32_t part);

// A window loaded from a description with every control element name the
// control loader knows, each with an id, in the default style at a size
// factor; not yet made a window. The page check writes its documentation
// page.
std::unique_ptr<NuWindow> NuMakeDocumentedControlsWindow(double factor);
constexpr int32_t kNuDocumentedControlsWidth = 1870;
constexpr int32_t kNuDocumentedControlsHeight = 930;
// That window made a window at its size, opened on the installed window
// system and given its help texts.
std::unique_ptr<NuWindow> NuOpenDocumentedControlsWindow();
