#pragma once
// What the user hears while holding the pointer on the spectrum viewer: a
// press (with the auto-listen mode on, or Shift held) replaces every band
// by one band-pass at the pointer, the height setting its width, until the
// release.

#include <cstdint>

#include "core/string.h"
#include "ui/graphs/graph.h"

class NuProductEqualizer;

class NuAutoListenGraph : public NuGraph {
public:
    explicit NuAutoListenGraph(NuProductEqualizer& equalizer);
    // An editor closed during a press gives the bands back.
    ~NuAutoListenGraph() override;

    // Left press, pointer move and left release drive the free auto-listen;
    // true when the event was used.
    bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) override;
    // Draws nothing but the hint while the free auto-listen is on: its
    // frequency and the nearest note.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;

    // The frequency a column of the plot auditions (log10 20 .. log10 20000
    // over the full range, zoom honoured) and the raw Q of a row (0 at the
    // bottom, 1 at the top of the plot).
    static double FrequencyAt(const NuGraphEditor& editor, int32_t x) noexcept;
    static double RawQAt(const NuGraphEditor& editor, int32_t y) noexcept;

private:
    void ListenAt(NuGraphEditor& editor, int32_t x, int32_t y);

    NuProductEqualizer& equalizer_;
    // The hint of the last paint, made again only for a new frequency.
    NuString hint_;
    double hintFrequency_ = -1.0;
};
