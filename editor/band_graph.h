#pragma once
// The equalizer's band points on the spectrum viewer: a pull-point graph
// over the equalizer's band list, x the log10 frequency (20 Hz .. 20 kHz),
// y the gain (-24 .. +24 dB). A change of a point goes to the host as
// automation of that band and redesigns the filters; a right click on a
// point opens the band's settings.

#include <cstdint>
#include <memory>

#include "editor/pull_point_graph.h"
#include "equalizer/band_point.h"

class NuProductEqualizer;
class NuProductViewer;

class NuBandGraph : public NuPullPointGraph<BandPoint>, public NuEventTarget {
public:
    NuBandGraph(NuProductEqualizer& equalizer, NuProductViewer* viewer);
    // A band still pressed is let go, so an auditioned band gives the
    // others back.
    ~NuBandGraph() override;

    void GetHelpText(NuXMLItem& item) override;
    NuSynchronizer* GetPointLock() override;
    NuBitmap* GetPointImage(int32_t index, NuControl& shownIn) override;
    NuColor GetPointColor(int32_t index) override;

    // The band being pressed, -1 none: the equalizer's auto-listen band,
    // which the filters audition alone while the auto-listen mode is on.
    int32_t GetSelectedBand() const noexcept { return GetSelectedIndex(); }

    void OnPointChangedHandler(NuOnItemParams<int32_t>* params);
    void OnPointMenuHandler(NuOnItemParams<int32_t>* params);

private:
    NuProductEqualizer& equalizer_;
    NuProductViewer* viewer_;
};

// Makes the band graph of the viewer and adds it to the viewer's graphs,
// marked as one of the equalizer's.
std::unique_ptr<NuBandGraph> NuAddBandGraph(NuProductViewer& viewer, NuProductEqualizer& equalizer);
