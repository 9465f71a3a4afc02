#pragma once

#include <cstdint>
#include <memory>

#include "core/content_data.h"
#include "core/string.h"

class NuControl;
class NuViewerWindow;
class NuWindow;
class NuWindows;

// F1 help: the control's own help, its children's and its type's merged
// into one markup document, shown in a modal viewer window that can also
// write the window's documentation page and open it in the browser.
void ShowControlHelp(NuWindows* windows, uint32_t mode, NuControl* control);

// The markup document ShowControlHelp shows, with the control it documents
// (the outermost of a chain of controls that use their parent's help);
// empty when there is no help at all.
NuString NuBuildControlHelp(NuWindows* windows, uint32_t mode, NuControl& control, NuControl*& documented);

// The help of a control's caption buttons and shown children, each piece
// behind an empty small justified paragraph; empty when there is none.
NuString NuCollectChildrenHelp(NuWindows* windows, uint32_t mode, NuControl& control);

// The help window over the content, owned by the owner's window; the second
// form has a "View in web browser" button and tells whether it closed the
// window.
// The window itself, made but not shown.
std::unique_ptr<NuViewerWindow> NuMakeHelpWindow(const NuContentDataRef& content, NuControl* owner,
                                                 const NuString& title, bool browserButton);
void NuShowHelpWindow(const NuContentDataRef& content, NuControl* owner, const NuString& title);
bool NuShowHelpWindowWithBrowserButton(const NuContentDataRef& content, NuControl* owner, const NuString& title);

// Writes the HTML page of the control's window (its sections, pictures in
// "images" beside the page, the type descriptions). Failures are shown to
// the user, not passed on.
void GenerateHtmlDocumentation(NuControl& control, const NuString& path);

// Heading of the general section a top-level window's page closes with.
inline constexpr const char kNuHelpGeneralHeading[] = "Control specification";

// The Help caption button: help in mode 1, or with Ctrl, Alt and Shift the
// documentation page written to a chosen file.
void NuOnHelpCaptionButton(NuWindow& window);
// Its right-button release: with Ctrl, Alt and Shift the window's image.
void NuOnHelpButtonRightClick(NuWindow& window);

// Saves the control's window as "<module name>NN.png" in the window-image
// folder, at the first free number from 00 to 99 (99 is overwritten when
// all are taken). Failures are shown to the user.
void SaveWindowImage(NuControl& control);
// The folder of window images: "C:/" on Windows, the user's documents
// folder elsewhere; tests set their own (empty: back to the default).
void NuSetWindowImageFolder(const NuString& folder);
NuString NuGetWindowImageFolder();
// The platform's default folder.
NuString NuDefaultWindowImageFolder();

// Installs the functions above as the help hooks (and removes them).
void NuInstallHelpHooks(bool install) noexcept;
