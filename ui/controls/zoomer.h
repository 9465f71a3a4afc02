#pragma once

#include <cstdint>

#include "core/event.h"
#include "ui/window/control.h"

class NuButton;
class NuScrollBar;
class NuXMLItem;

// A window (position, page) into a larger range (minimum, maximum), shown
// on a child scroll bar, with buttons that zoom in, zoom out and show the
// whole range. The zoomer paints nothing itself; its children take input.
class NuZoomer : public NuControl {
public:
    // The scroll bar counts this many units for the whole range.
    static constexpr int32_t kUnits = 1073741823;
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;
    static constexpr int32_t kButtonZoomIn = 1;
    static constexpr int32_t kButtonZoomOut = 2;
    static constexpr int32_t kButtonDefault = 4;

    // The description loader's zoomer: 0..1, page 1, minimal page 0.1 and
    // no children until LoadFromXml makes them.
    NuZoomer(NuControl* parent, const NuString& identifier);
    // orientation: 1 horizontal, 2 vertical; buttons: the kButton bits.
    // Starts showing the whole range.
    NuZoomer(NuControl* parent, const NuString& identifier, int32_t orientation, double minimum, double maximum,
             int32_t buttons, double minimalPage);

    void LoadFromXml(const NuXMLItem& item) override;
    void GetHelpText(NuXMLItem& item) override;
    bool HasTypeHelp() override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // Clamps the window into the range and shows it on the scroll bar;
    // every other operation ends here.
    void UpdateScrollBar(bool notify);
    void ZoomIn(bool notify);
    void ZoomOut(bool notify);
    // Keeps the centre's place in the window.
    void ZoomInAt(double centre, bool notify);
    void ZoomOutAt(double centre, bool notify);
    // The page becomes the fraction of the range; the centre stays.
    void SetZoom(double fraction, bool notify);
    // The whole range, notified.
    void ZoomToDefault();
    void ZoomDefault() { ZoomToDefault(); }
    void SetRange(double minimum, double maximum, double position, double pageSize, bool notify);
    void SetWindowPosition(double position, bool notify);
    void SetPageSize(double pageSize, bool notify);
    // One step (a fraction of the page) along the scroll bar.
    void ScrollBack(bool notify);
    void ScrollForward(bool notify);
    void OnScrollBarChange();

    double GetMinimum() const noexcept { return minimum_; }
    double GetMaximum() const noexcept { return maximum_; }
    double GetMinimalPage() const noexcept { return minimalPage_; }
    void SetMinimalPage(double page) noexcept { minimalPage_ = page; }
    double GetWindowPosition() const noexcept { return position_; }
    double GetPageSize() const noexcept { return pageSize_; }
    double GetZoomFactor() const noexcept { return zoomFactor_; }
    void SetZoomFactor(double factor) noexcept { zoomFactor_ = factor; }
    // Outside doubles that follow the window's start and end; not owned.
    void SetOutputs(double* position, double* end) noexcept {
        positionOutput_ = position;
        endOutput_ = end;
    }
    // Repainted after every notified update; not owned.
    void SetLinkedView(NuControl* view) noexcept { linkedView_ = view; }

    NuScrollBar* GetScrollBar() const noexcept { return scrollBar_; }
    NuButton* GetZoomInButton() const noexcept { return zoomInButton_; }
    NuButton* GetZoomOutButton() const noexcept { return zoomOutButton_; }
    NuButton* GetDefaultButton() const noexcept { return defaultButton_; }

private:
    void CreateChildren(int32_t orientation, int32_t buttons);
    NuButton* CreateButton(const char* identifier, uint32_t icon, void (NuZoomer::*handler)(NuOnClickParams*));
    void OnZoomInClick(NuOnClickParams*) { ZoomIn(true); }
    void OnZoomOutClick(NuOnClickParams*) { ZoomOut(true); }
    void OnDefaultClick(NuOnClickParams*) { ZoomToDefault(); }
    void ScrollBy(int64_t direction, bool notify);

    NuScrollBar* scrollBar_ = nullptr;
    NuButton* zoomInButton_ = nullptr;
    NuButton* zoomOutButton_ = nullptr;
    NuButton* defaultButton_ = nullptr;
    double minimum_ = 0.0;
    double maximum_ = 1.0;
    double minimalPage_ = 0.1;
    double position_ = 0.0;
    double pageSize_ = 1.0;
    double* positionOutput_ = nullptr;
    double* endOutput_ = nullptr;
    NuControl* linkedView_ = nullptr;
    double zoomFactor_ = 0.8;
    double stepFraction_ = 0.15;
};
