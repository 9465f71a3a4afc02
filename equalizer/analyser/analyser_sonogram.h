#pragma once
// The sonogram: one pixel row per analysed block of channel 0, the newest at
// the bottom, coloured through the analyser's five-colour map.
//
// Real time: the audio thread only copies a spectrum into one of the pending
// rows, which the painting thread allocates when it builds the ring; the
// painting thread takes the rows over by exchanging row pointers under the
// sonogram's lock and renders and draws with no lock held.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "core/lock.h"
#include "equalizer/analyser/spectral_analyzer.h"
#include "equalizer/analyser/spectrum_graph.h"
#include "ui/graphics/bitmap.h"

// Bound like the line graphs but without a smoothing kernel; Decay and
// Normalize do nothing here. What it reads comes from the reading state
// (NuAnalyzerSonogram).
class NuSpectralAnalyzerT<float, 1024>::GraphSonogramBase : public GraphBaseWithRelease, public Listener {
public:
    static constexpr int32_t kMaxPending = 256;
    static constexpr int32_t kColors = 5;

    GraphSonogramBase() = default;
    ~GraphSonogramBase() override;

    // Rows are never released, post-processed here or normalised: each is
    // processed once when it is rendered.
    void Update() override {}
    float Release() override { return 0.0f; }
    void PostProcess() override {}
    void Normalize() override {}
    // The value the last paint took from the bound setting: the settings
    // window edits the setting without the analyser's lock while the audio
    // thread reads rows.
    double GetDeharmonize() const override { return deharmonize_; }

    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    // Rows taken over and rendered, the ring rebuilt when the area or a
    // display setting changed; no drawing. Paint starts with this.
    void Prepare(int32_t width, int32_t rows, double minX, double maxX);
    void OnBlockAnalysed(Channel& channel) override;
    // Frees the history and the pending rows; blocks are ignored until the
    // next paint builds the ring again.
    void Clear();

    // ---- Inspection ----
    int32_t GetRingSize() const noexcept { return static_cast<int32_t>(history_.size()); }
    int32_t GetWritePosition() const noexcept { return writePosition_; }
    int32_t GetPendingCount();
    int32_t GetPendingCapacity();
    // Strips in drawing order: 0 the oldest (top), the last the newest.
    const NuBitmap* GetStripInOrder(int32_t index) const noexcept;
    const float* GetRowInOrder(int32_t index) const noexcept;
    // Times the whole history was rendered.
    int64_t GetRebuildCount() const noexcept { return rebuilds_; }
    // Renders one row into one strip (what each new block costs).
    void RenderRow(const float* row, NuBitmap& strip, int32_t width, double minX, double maxX);
    // The sonogram's lock; tests replace it to make it fail.
    void SetLockForTest(NuSynchronizer* lock) noexcept { lock_ = lock != nullptr ? lock : &ownLock_; }

private:
    struct RenderCache {
        double slope = 0.0;
        double gain = 0.0;
        int32_t halfWidth = 0;
        double minX = 0.0;
        double maxX = 1.0;
        double floor = 0.0;
        int32_t viewType = 0;
        int32_t width = 0;
        NuColor colors[kColors] = {};
    };
    using Row = std::unique_ptr<float[]>;

    RenderCache CurrentParameters(int32_t width, double minX, double maxX) const noexcept;
    static bool SameParameters(const RenderCache& a, const RenderCache& b) noexcept;
    void Rebuild(int32_t rows, int32_t width);

    std::vector<Row> history_;
    std::vector<std::unique_ptr<NuBitmap>> strips_;
    int32_t writePosition_ = 0;
    int32_t renderedPosition_ = 0;
    NuLock ownLock_;
    NuSynchronizer* lock_ = &ownLock_;
    // Under the lock: the pending rows (kMaxPending once the ring is built,
    // none before), how many hold a block, and whether blocks are taken.
    std::vector<Row> pending_;
    int32_t pendingCount_ = 0;
    bool accepting_ = false;
    double deharmonize_ = 0.0;
    RenderCache cache_;
    bool cached_ = false;
    int64_t rebuilds_ = 0;
};

// The sonogram as the analyser holds it: it reads a processor of a channel.
using NuAnalyzerSonogram = NuSpectralAnalyzerT<float, 1024>::GraphStateT<NuSpectralAnalyzerT<float, 1024>::GraphSonogramBase>;
