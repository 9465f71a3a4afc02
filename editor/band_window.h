#pragma once
// The "Band {0} settings" window of one equalizer band: its type buttons,
// the General and Harmonics panels with their value controls, and the
// band's clipboard copy and paste. Every control writes the band field
// itself (under the equalizer's lock); the handlers then redesign the
// filters, refresh the band controls and, for the value controls and the
// type buttons, send the changed band parameters to the host.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/band_clipboard_window.h"
#include "equalizer/band_point.h"
#include "ui/window/window.h"

class NuButton;
class NuControlValue;
class NuProductViewer;
class NuProductEqualizer;
class NuStringList;

class NuBandWindow : public NuWindow {
public:
    static constexpr int32_t kTypeCount = 9;

    NuBandWindow(NuProductViewer& viewer, int32_t band);
    ~NuBandWindow() override;

    int32_t GetBandIndex() const noexcept { return band_; }
    BandPoint& GetBand() const noexcept { return *point_; }
    NuButton* GetTypeButton(int32_t type) const noexcept {
        return type >= 0 && type < kTypeCount ? typeButtons_[type] : nullptr;
    }
    NuControlValue* GetOrderControl() const noexcept { return order_; }
    NuControlValue* GetGainControl() const noexcept { return gain_; }
    NuControlValue* GetQControl() const noexcept { return q_; }
    const std::vector<NuControlValue*>& GetRefreshList() const noexcept { return refreshList_; }
    const NuOKCancelButtons& GetOKButton() const noexcept { return ok_; }
    NuBandClipboardButtons& GetClipboard() noexcept { return clipboard_; }

    // The type-button texts and the selected look, then Order, Gain and Q
    // enabled by the band's type.
    void UpdateTypeButtons();
    // The trackers of the refresh list show the band's fields again.
    void ActualiseRefreshList();

    // --- Handlers.
    void OnTypeButtonClick(NuOnClickParams* params);
    // A type button's double-click and the OK button: the window ends
    // with result 1, which closes it.
    void OnCloseRequest(NuOnClickParams* params);
    void OnOrderChanged(NuOnNotifyParams* params);
    void OnBandPasted(NuOnNotifyParams* params);
    void OnInvertGain();
    void OnLinear();
    // A value control or harmonic check box wrote its field.
    void OnBandControlChanged(NuOnNotifyParams* params);
    // The close event: band refreshes no longer reach the window.
    void OnClosed(NuOnNotifyParams* params);

private:
    NuProductEqualizer& Equalizer() const;
    // The filters from the bands, the viewer repainted, every band's
    // controls refreshed (this window's refresh list among them).
    void RedesignAndRefresh();
    void BuildTypeButtons();
    void BuildGeneralPanel();
    void BuildHarmonicsPanel();

    NuProductViewer& viewer_;
    BandPoint* point_;
    int32_t band_;
    NuOKCancelButtons ok_;
    NuButton* typeButtons_[kTypeCount] = {};
    std::vector<NuControlValue*> refreshList_;
    NuControlValue* order_ = nullptr;
    std::unique_ptr<NuStringList> orderTexts_;
    NuControlValue* gain_ = nullptr;
    NuControlValue* q_ = nullptr;
    NuBandClipboardButtons clipboard_;
};

// Where the viewer keeps its band window: the owning pointer and, while
// the window is open, the current one the band refresh reaches.
class NuBandWindowSlot {
public:
    NuBandWindowSlot() = default;
    ~NuBandWindowSlot() { Delete(); }
    NuBandWindowSlot(const NuBandWindowSlot&) = delete;
    NuBandWindowSlot& operator=(const NuBandWindowSlot&) = delete;

    NuBandWindow* GetOwned() const noexcept { return owned_.get(); }
    NuBandWindow* GetCurrent() const noexcept { return current_; }
    // Deletes the window (it closes) and clears both pointers.
    void Delete() noexcept;
    // The current window's trackers, when it shows this band.
    void RefreshBand(int32_t band);

private:
    friend bool NuOpenBandWindow(NuProductViewer& viewer, int32_t band, bool ownedByEditor);
    friend class NuBandWindow;
    std::unique_ptr<NuBandWindow> owned_;
    NuBandWindow* current_ = nullptr;
};

// The markup of a type button: the type's icon (image 0) beside its bold
// name and, for the pass types, the slope at the order.
NuString NuBandTypeButtonText(int32_t type, int32_t order, bool linearPhase);

// Replaces the viewer's band window by a new one for the band (0-based)
// and shows it: with ownedByEditor (the band graph) modeless over the
// editor's window, otherwise (the band table) on its own in front. False
// for a band outside the equalizer's bands.
bool NuOpenBandWindow(NuProductViewer& viewer, int32_t band, bool ownedByEditor);
