#pragma once
// The step sequencer's share of the fuzz targets: a preset body loaded into
// the steps the window edits (with and without a signal generator), and
// into a headless step sequencer window that is then laid out and painted.
// A refused body must leave the steps as they were; a loaded count stays
// within 2..32. Anything else aborts.

class NuXMLItem;

namespace NuStepSequencerFuzz {

// The body into plain steps and into a generator's steps.
void LoadSteps(NuXMLItem& body);
// The body through the window's preset manager, then layout and a paint.
// Needs a window system (NuFuzzHeadlessEnvironment) for the whole run: the
// window is made once and kept.
void LoadIntoWindow(NuXMLItem& body);
// Deletes the kept window (before its window system goes).
void ReleaseWindow();

}  // namespace NuStepSequencerFuzz
