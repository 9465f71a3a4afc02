#pragma once
// The band table of the "Bands" panel: one header row and one row per band
// with the enable switch, the type button and the Frequency, Q, Gain and
// Harmonics sliders, all bound to the band's record. The table keeps the
// controls of each row, so the product's band refresh reaches them; the
// editor's release empties these registries before the controls go.

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/erw_lock.h"
#include "core/event.h"
#include "core/event_target.h"
#include "core/lock.h"
#include "equalizer/band_point.h"
#include "ui/controls/button.h"

class NuControl;
class NuProductViewer;
class NuTracker;
class TonalignAudioEffectPlugin;

// Tag keys of a row's controls: the band index and the band parameter the
// control edits (0 Enable, 1 Frequency, 2 Gain, 3 Q, 4 Type, 5 Harmonics).
constexpr int32_t kNuBandTag = 0;
constexpr int32_t kNuBandParameterTag = 2;

// The enable switch of one band. Its state is the band's enabled byte,
// which a click writes under the equalizer's lock, since the audio thread
// reads the bands under that lock when a host ramp redesigns the filters.
class NuBandEnableButton : public NuButton {
public:
    NuBandEnableButton(NuControl* parent, const NuString& identifier, const NuContentDataRef& content, BandPoint& band,
                       NuSynchronizer* lock);

    void OnClick(int32_t x, int32_t y) override;
    // Shows the band's enabled byte.
    void Actualise() override;

private:
    BandPoint* band_;
    NuSynchronizer* lock_;
};

class NuBandTable : public NuEventTarget {
public:
    // viewer: the product's editor page, for the band window; may be null.
    NuBandTable(TonalignAudioEffectPlugin& product, NuProductViewer* viewer);
    ~NuBandTable() override;
    NuBandTable(const NuBandTable&) = delete;
    NuBandTable& operator=(const NuBandTable&) = delete;

    // Builds the table into the container and registers its controls. The
    // flag has no effect. The bound fields are clamped into the sliders'
    // ranges, under the equalizer's lock.
    void CreateBandTable(NuControl& container, bool flag);

    // The band's row as its record says: the controls read their fields,
    // then the row refresh. Nothing for a band without registered controls.
    void RefreshBand(int32_t band);
    // The row refresh alone: the type image, and which controls are enabled
    // by the band's state and type; the Q slider's text follows the type.
    void OnBandChanged(int32_t band);
    // Drops every registered control; the table then refreshes nothing.
    void Clear();

    // Handlers. A slider's change or an enable click: the band parameter of
    // the sender's tags to the host (when it moved), then the redesign and
    // the viewer's repaint.
    void OnBandEdited(NuOnNotifyParams* params);
    void OnBandClicked(NuOnClickParams* params);
    // The row refresh of every band.
    void RefreshBandTable(NuOnClickParams* params);
    // Opens the band window of the sender's band (tag 0).
    void OnOpenBandWindowClick(NuOnClickParams* params);

    // The registries.
    int32_t GetRowCount() const noexcept { return static_cast<int32_t>(rows_.size()); }
    NuBandEnableButton* GetEnableButton(int32_t band) const noexcept;
    NuButton* GetTypeButton(int32_t band) const noexcept;
    NuTracker* GetQSlider(int32_t band) const noexcept;
    // The type button and the four sliders, in that order.
    const NuArray<NuControl*>* GetControls(int32_t band) const noexcept;
    // The Gain slider.
    const NuArray<NuControl*>* GetGainControls(int32_t band) const noexcept;

    TonalignAudioEffectPlugin& GetProduct() const noexcept { return product_; }
    // The table of the product's editor, or null (user-interface thread).
    static NuBandTable* Find(const TonalignAudioEffectPlugin& product) noexcept;

private:
    struct Row {
        NuBandEnableButton* enable = nullptr;
        NuButton* type = nullptr;
        NuTracker* q = nullptr;
        NuArray<NuControl*> controls;
        NuArray<NuControl*> gains;
    };
    const Row* RowOf(int32_t band) const noexcept;
    // Held while the controls read the band fields.
    class FieldReading {
    public:
        explicit FieldReading(NuBandTable& table);

    private:
        NuSyncLocker gui_;
        NuLocker fields_;
    };
    void Edited(void* sender);

    TonalignAudioEffectPlugin& product_;
    NuProductViewer* viewer_;
    std::vector<Row> rows_;
};

// The editor's release: empties the registries of the product's tables.
void NuReleaseBandTable(const TonalignAudioEffectPlugin& product) noexcept;
