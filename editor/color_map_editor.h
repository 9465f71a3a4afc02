#pragma once
// The sonogram's colour map: five colours from the lowest level to the
// highest, its gradient painter, its stored form and the control that edits
// it with five colour buttons above a preview of the gradient, with presets
// of its own (category "NuValueToColor5").

#include <cstdint>

#include "core/color.h"
#include "core/event.h"
#include "ui/graphics/geometry.h"
#include "presets/preset_manager.h"
#include "ui/window/control.h"

class NuColorSelectButton;
class NuContentData;
class NuDrawer;
class NuXMLItem;
struct NuStoreContext;

template <int32_t Count>
class NuValueToColor;

template <>
class NuValueToColor<5> {
public:
    static constexpr int32_t kCount = 5;

    // Fills draw (inclusive) with black dotted white on odd pixels, then,
    // with colours, runs the gradient across span column by column: the four
    // transitions in four equal fifths, colour 4 in the last fifth.
    static void DrawColorMap(NuDrawer& drawer, const NuColor* colours, const NuRect& span, const NuRect& draw);
    // "Color0" to "Color4" as RRGGBBAA; loading leaves a colour whose
    // attribute is absent as it is.
    static void StoreColors(NuColor* colours, const NuStoreContext& storage);
    // The attribute name of colour k.
    static NuString AttributeName(int32_t k);
    // The preview's colours for attributes a preset lacks: hues 0.8 down to
    // 0.0, full saturation, value 0.5, opaque.
    static void GetDefaultColors(NuColor (&colours)[kCount]) noexcept;

    class Editor;
};

// Five colour buttons "0" to "4" in one top band, bound to the edited map,
// and the gradient in what the band leaves free. Without a map the buttons
// hold their own colours and the preview shows only the dotted background.
class NuValueToColor<5>::Editor : public NuControl {
public:
    using PresetManager = NuPresetManagerT<NuValueToColor<5>::Editor>;

    // colours: the map edited in place (not owned; may be null).
    Editor(NuControl* parent, const NuString& identifier, NuColor* colours);
    ~Editor() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;  // 2
    void PaintContent(NuDrawer& drawer) override;                   // 13

    NuColor* GetColors() const noexcept { return colours_; }
    PresetManager& GetPresetManager() noexcept { return presets_; }
    NuColorSelectButton* GetButton(int32_t index) const noexcept {
        return index >= 0 && index < kCount ? buttons_[index] : nullptr;
    }
    // The gradient's span and the rectangle it is drawn in, in the control's
    // coordinates, as laid out now.
    void GetGradientRects(NuRect& span, NuRect& draw);

    // --- Presets (unnamed): the map's colours; false without a map.
    bool StorePresetColors(NuXMLItem& element);
    bool LoadPresetColors(NuXMLItem& element);
    // The row picture of a preset: a 200 x 24 (style units) gradient of the
    // default colours overridden by the preset's, with a 1 x 1 border.
    bool PaintPresetItem(NuXMLItem& element, NuContentData& content, NuControl* styleControl);

private:
    // The buttons' and the manager's change: the editor repaints and passes
    // the record on as its own change.
    void OnPartChanged(NuOnNotifyParams* params);

    NuColor* colours_;
    PresetManager presets_;
    NuColorSelectButton* buttons_[kCount] = {};
};

template <>
struct NuPresetOperations<NuValueToColor<5>::Editor> {
    using Editor = NuValueToColor<5>::Editor;
    static bool GetContent(Editor& object, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return object.PaintPresetItem(element, content, window);
    }
    // Unnamed: nothing is asked; an editor without a map stores nothing and
    // counts as cancelled.
    static bool Save(Editor& object, NuXMLItem& element, int32_t, NuControl*, bool) {
        return object.StorePresetColors(element);
    }
    static bool Load(Editor& object, NuXMLItem& element, NuControl*) { return object.LoadPresetColors(element); }
    static bool ApplyRandom(Editor& object, NuXMLItem& result, NuControl*) { return object.LoadPresetColors(result); }
};
