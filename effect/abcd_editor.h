#pragma once

#include <cstdint>

#include "core/array.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "ui/graphics/geometry.h"
#include "ui/window/window.h"

struct NuSystemEvent;

// The A/B/C/D pad: a square whose corners stand for the settings slots "A"
// (top left), "B" (top right), "C" (bottom left) and "D" (bottom right).
// Dragging its cursor gives every plug-in parameter the bilinear mix of its
// four slot values. Built over the plug-in's editor by OnPresetMorph, which
// shows it modally; building it takes the backup and the value table, which
// applies the four slots and then the backup (five full settings loads).
class NuKorvellAudioEffectPlugin::ABCDEditor : public NuWindow {
public:
    // The window system's mouse events.
    static constexpr int32_t kLeftButtonDown = 0;
    static constexpr int32_t kLeftButtonUp = 3;
    static constexpr int32_t kMouseMove = 9;
    // Cursor kinds of the style's cursor table.
    static constexpr int32_t kCursorOverPadCursor = 9;
    static constexpr int32_t kCursorDragging = 13;
    static constexpr int32_t kWindowCursor = 0;
    // Pixels between the client rectangle and the pad's inner rectangle,
    // and how far from the cursor centre a point still grabs it.
    static constexpr int32_t kMargin = 8;
    static constexpr int32_t kCursorReach = 8;
    static constexpr int32_t kMinimalClientSize = 300;
    // Smaller differences are neither set nor sent to the host.
    static constexpr double kChangeThreshold = 1e-5;

    // One parameter's normalised value in the slots "A" to "D".
    struct SlotValues {
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        double d = 0.0;
    };

    // owner: the plug-in's editor (may be null). Throws NuException when the
    // current settings cannot be saved as the backup.
    ABCDEditor(NuControl* owner, NuKorvellAudioEffectPlugin& plugin);
    ~ABCDEditor() override;

    // Sets every parameter to the mix at the current position under the
    // plug-in's state lock (B); "Could not acquire mutex." when it fails.
    void Morph();
    // Mouse handling on the pad; true when handled. Every other event is
    // left to the window's own processing.
    bool ProcessEvent(const NuSystemEvent& event) override;
    // The cursor kind over a point (relative to the control); kWindowCursor
    // where the window's own cursor shows.
    int32_t GetCursor(const NuPoint& point) const noexcept;
    int32_t GetCursor(int32_t x, int32_t y) override;
    // The pad grows both ways with the window (the button row alone would
    // keep its height).
    uint8_t GetStretchDirections() override;
    // Diagonals, centre lines, the corner letters and the cursor.
    void PaintContent(NuDrawer& drawer) override;
    // The window's OK and Cancel buttons.
    const NuOKCancelButtons& GetButtons() const noexcept { return buttons_; }

    // The mix of one parameter at (x, y).
    static double Mix(const SlotValues& values, double x, double y) noexcept;

    // --- Geometry, in pixels of the client rectangle (bounds included):
    // what the window's frame, caption and button row leave.
    NuRect GetClientRect() const noexcept;
    NuRect GetInnerRect() const noexcept;
    NuPoint GetCursorCentre() const noexcept;
    bool IsOnCursor(const NuPoint& point) const noexcept;
    // The pad position of a point, each coordinate clamped to 0 .. 1.
    void GetPadPosition(const NuPoint& point, double& x, double& y) const noexcept;

    // --- Access.
    double GetPositionX() const noexcept { return x_; }
    double GetPositionY() const noexcept { return y_; }
    // Moves the cursor without morphing; clamped to 0 .. 1.
    void SetPosition(double x, double y) noexcept;
    using NuControl::SetPosition;
    bool IsDragging() const noexcept { return dragging_; }
    const NuPoint& GetGrabOffset() const noexcept { return grabOffset_; }
    const NuArray<SlotValues>& GetValueTable() const noexcept { return values_; }
    // The plug-in's settings as they were when the pad was built.
    NuXMLItem& GetBackup() noexcept { return backup_; }

private:
    static double Clamp01(double value) noexcept { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }
    void MoveTo(const NuPoint& point);
    // A length of the pad's geometry at the style's scale.
    int32_t Scaled(int32_t pixels, bool vertical) const noexcept;

    double x_ = 0.5;
    double y_ = 0.5;
    NuKorvellAudioEffectPlugin& plugin_;
    bool dragging_ = false;
    NuPoint grabOffset_;
    NuArray<SlotValues> values_;
    NuXMLItem backup_;
    NuOKCancelButtons buttons_;
};
