#pragma once

#include "ui/window/control.h"

// A two-dimensional unit vector.
struct NuVector2D {
    double x = 0.0;
    double y = 0.0;
};

// What the editor is given: a value of its own (when hasValue is set), an
// outside variable to bind to (variable set), or nothing.
struct NuVector2DRef {
    NuVector2D value;
    NuVector2D* variable = nullptr;
    bool hasValue = false;

    static NuVector2DRef Of(double x, double y) { return NuVector2DRef{NuVector2D{x, y}, nullptr, true}; }
    static NuVector2DRef Bound(NuVector2D& variable) { return NuVector2DRef{NuVector2D{}, &variable, true}; }
};

// Reads "x,y" or "x;y"; missing components are 0.
NuVector2D NuVector2DFromText(const NuString& text);

// A round control whose needle points from the centre in the chosen
// direction; a left click or drag points it at the mouse.
class NuVector2DEditor : public NuControl {
public:
    NuVector2DEditor(NuControl* parent, const NuString& identifier, const NuVector2DRef& value = NuVector2DRef());

    void LoadFromXml(const NuXMLItem& item) override;
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void PaintContent(NuDrawer& drawer) override;
    void GetHelpText(NuXMLItem& item) override;
    bool HasTypeHelp() override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    bool SaveState(NuXMLItem& element) override;
    void LoadState(const NuXMLItem& element) override;

    // Binds, copies (normalised) or rebinds to the own value; sends no
    // change notification.
    void SetValue(const NuVector2DRef& value);
    // Points at a window point; notifies.
    void SetFromPoint(int32_t x, int32_t y);
    // The current value (read under the GUI lock).
    NuVector2D GetValue();
    bool HasValue() const noexcept { return hasValue_; }

private:
    NuERWLock* GuiLock() noexcept;

    NuVector2D ownValue_;
    NuVector2D* location_ = &ownValue_;
    bool hasValue_ = false;
};
