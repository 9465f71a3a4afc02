#pragma once

#include <cstdint>

#include "core/object.h"
#include "core/tagged_table.h"
#include "ui/style/base_style.h"
#include "ui/style/state_image.h"

class NuButton;
class NuCaptionButton;
class NuControl;
class NuDrawer;
class NuPanel;
struct NuOnClickParams;
struct NuSystemEvent;

// The style that draws every control from image sets of its definition:
// per control kind a look made of state images, their layers sliced
// around fixed corners, recoloured towards the user's main colours.
// The control-specific painting answers as NuStyle does for now.
class NuTexturedStyle : public NuBaseStyle {
public:
    // The frame of a control type: copied from the set that frames it.
    struct ContentBorder {
        int32_t BorderX = 0;
        int32_t BorderY = 0;
        int32_t ContentOffsetX = 0;
        int32_t ContentOffsetY = 0;
    };
    // The defaults a state is read with: the parameters and the attribute
    // fields of a state image (no layers).
    struct StateDefaults {
        NuTextureParams params;
        NuStateImage attributes;
        StateDefaults() = default;
        StateDefaults(const StateDefaults& other) : params(other.params) {
            attributes.CopyAttributes(other.attributes);
        }
        StateDefaults& operator=(const StateDefaults& other) {
            params = other.params;
            attributes.CopyAttributes(other.attributes);
            return *this;
        }
    };

    NuTexturedStyle();
    ~NuTexturedStyle() override;

    void GetInfo(NuStyleInfo& info) override;
    NuString GetStylesFolder() override;
    // Picks the named definition in the styles folder (then "Default",
    // then the first file; the built-in one when the folder has none),
    // then applies the base configuration.
    void LoadConfiguration(NuXMLItem& configuration) override;
    void SaveConfiguration(NuXMLItem& configuration) override;
    void Initialize(NuWindows* windows) override;
    void GetFrameSize(int32_t type, bool inner, int32_t& x, int32_t& y) override;

    // --- Control painting and geometry.
    void PaintControl(NuControl* control, NuDrawer& drawer) override;
    void GetContentRects(NuControl* control, NuRect& outer, NuRect& inner) override;
    void OffsetPressedContent(NuControl* control, NuRect& rect) override;
    void DrawCheckMark(NuControl* control, NuDrawer& drawer, int32_t state, const NuRect& rect) override;
    int32_t GetCaptionHeight(int32_t type, int32_t caption, bool withoutBorder) override;
    void GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) override;
    void UpdateInvertedContent(NuControl* control) override;
    NuButton* GetSpecialCaptionButton(NuControl* control, NuCaptionButton* descriptor) override;
    void ReleaseControlData(NuControl* control) override;
    // --- Value controls and scroll bars.
    double GetTrackerPosition(NuControl* control, int32_t coordinate) override;
    NuRect GetTrackerValueButtonRect(NuControl* control) override;
    int32_t ProcessScrollBarMouse(NuControl* control, const NuSystemEvent& event) override;
    int32_t GetScrollBarCursor(NuControl* control, int32_t x, int32_t y) override;
    // The indicator of a rotator or knob on its circle.
    void DrawRotary(NuControl* control, NuDrawer& drawer, uint8_t visualState);
    // The square a knob's disc takes at its left: as high as the knob,
    // never wider than it.
    static NuRect KnobSquare(NuControl* control) noexcept;
    // Where a rotator's image is drawn: fitted above the strip its
    // "valuebutton" set's height keeps for the value text (none: the whole
    // control). The strip is empty when the set has no height.
    NuRect RotatorImageRect(NuControl* control) noexcept;
    int32_t RotatorValueStrip(NuControl* control) noexcept;
    void DrawScrollBar(NuControl* control, NuDrawer& drawer, const NuRect& rect, uint8_t visualState);
    // Trackers with a shown value button and rotators have content rects
    // of their own; false for every other control.
    bool GetValueContentRects(NuControl* control, NuRect& outer, NuRect& inner);
    // The value button's width when a slider of that width shows it, else 0.
    int32_t ShownValueButtonWidth(NuSliderLook& look, NuControl* control, int32_t width);
    // The caption look of a control type and caption type; null for none.
    NuCaptionLook* GetCaptionLook(int32_t type, int32_t captionType) noexcept;
    void DrawFrameLook(NuFrameLook& look, NuControl* control, NuDrawer& drawer, NuRect& rect, uint8_t visualState);
    // A background image revealed outside [a, b] and a selector inside, by
    // clipping alone.
    void DrawSlider(NuSliderLook& look, NuDrawer& drawer, NuControl* control, double a, double b, NuRect rect,
                    uint8_t visualState);
    void DrawCaptionText(NuControl* control, NuDrawer& drawer);
    // The product of the base style's state alpha levels for a visual state.
    float StateAlphaFactor(uint8_t visualState) const noexcept;
    // List and menu rows, tree expanders and lines, tabs, menu-bar items and
    // splitters. Tree marks raster straight into the back buffer.
    void DrawItemSelection(NuControl* control, NuDrawer& drawer, const NuRect& rect, uint32_t itemFlags,
                           bool showSelector) override;
    void DrawTreeExpander(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool expanded) override;
    void DrawTreeLine(NuControl* control, NuDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawTab(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected) override;
    void DrawMenuBarItem(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected,
                         bool enabled) override;
    void DrawSplitter(NuControl* control, NuDrawer& drawer, const NuRect& rect, int32_t direction,
                      bool pressed) override;

    // --- Caption panels: a panel of real caption buttons over the caption
    // band, attached to its control and kept up to date by the look update.
    static constexpr int32_t kCaptionInstanceTag = NuTaggedTable<16>::MakeTag('C', 'C', 'D', 'E');
    static constexpr int32_t kSpecialButtonTag = NuTaggedTable<8>::MakeTag('C', 'S', 'B', 'C');
    static constexpr int32_t kButtonDescriptorTag = NuTaggedTable<16>::MakeTag('C', 'C', 'B', 'I');
    class ControlCaptionInstance : public NuObject {
    public:
        // Makes the (hidden-look) panel in the control; defined with the
        // standard controls.
        ControlCaptionInstance(NuControl* control, NuStyle* style);
        ~ControlCaptionInstance() override;
        // Places, fills and shows the panel, or hides it without a look;
        // the panel's show/hide result.
        int32_t Arrange(NuTexturedStyle* style, NuControl* control);

        NuPanel* CaptionPanel = nullptr;
        NuButton* CloseButton = nullptr;
        NuButton* MinimizeButton = nullptr;
        NuButton* MaximizeButton = nullptr;
        NuButton* HelpButton = nullptr;
        NuButton* CollapseButton = nullptr;
        int32_t VisibleButtonCount = 0;
    };
    class SpecialCaptionButtonTag : public NuObject {
    public:
        ~SpecialCaptionButtonTag() override = default;
        NuButton* Button = nullptr;
    };
    // What the standard controls supply: the caption-panel work needs
    // buttons and panels, which sit in a library above the styles. Without
    // them a captioned control keeps its band and text but no buttons.
    struct CaptionPanelServices {
        void (*update)(NuTexturedStyle& style, NuControl& control, bool hasLook) = nullptr;
        void (*release)(NuTexturedStyle& style, NuControl& control) = nullptr;
        // A check box's look: radio or not, its state, and its own image
        // for the state (null: none) with that image's alpha.
        bool (*checkBox)(NuControl& control, bool& radio, int32_t& state, NuBitmap*& image, uint8_t& alpha) = nullptr;
        // A progress bar's fraction; false for any other control.
        bool (*progress)(NuControl& control, double& fraction) = nullptr;
        // A value control's positions (0..1): count of values, the first
        // and the second, and whether a tracker keeps its text field.
        bool (*values)(NuControl& control, int32_t& count, double& a, double& b, bool& valueButton) = nullptr;
        // Whether a value control's value is bipolar (a range symmetric
        // around zero, as a gain): its ring then starts at the centre.
        bool (*bipolar)(NuControl& control) = nullptr;
        // A scroll bar's thumb, recomputed for the look, and its drag flag;
        // false for any other control.
        bool (*scrollThumb)(NuControl& control, int32_t arrowSize, int32_t minimalThumb, int32_t& start,
                            int32_t& end, bool& dragging) = nullptr;
        // Where, in the captioned control's pixels, its leftmost shown
        // caption button starts; INT32_MAX without one.
        int32_t (*captionButtonsLeft)(NuControl& control) = nullptr;
        // The scroll bar's mouse handling, after the thumb is recomputed.
        int32_t (*scrollMouse)(NuControl& control, int32_t arrowSize, int32_t minimalThumb,
                               const NuSystemEvent& event) = nullptr;
        // The widest text a value control shows, in pixels (0: unknown);
        // its value field is at least as wide.
        int32_t (*valueTextWidth)(NuControl& control) = nullptr;
    };
    static void SetCaptionPanelServices(const CaptionPanelServices& services) noexcept;
    static const CaptionPanelServices& GetCaptionPanelServices() noexcept;
    // Handlers of the caption buttons and of the panel (defined with the
    // standard controls); control: the captioned control.
    static void OnSpecialCaptionButton(NuControl* control, NuOnClickParams* params);
    static void OnCaptionPanelDoubleClick(NuControl* control, NuOnClickParams* params);

    // Readers of the textured elements.
    void ReadTextureParams(NuTextureParams& out, NuXMLItem& item, const NuTextureParams& defaults);
    void ReadStateImageAttributes(NuStateImage& out, NuXMLItem& item, const NuStateImage& defaults);
    void ReadStateImage(NuStateImage& state, NuXMLItem& item, StateDefaults& defaults);
    void ReadStateImageSet(NuStateImageSet& set, NuXMLItem& item);
    void ReadCaption(NuCaptionLook& caption, NuXMLItem& item);
    void ReadFrameLook(NuFrameLook& look, NuXMLItem& element);
    void ReadButtonLook(NuButtonLook& look, NuXMLItem& element);
    void ReadSliderLook(NuSliderLook& look, NuXMLItem& element);
    void ReadScrollBarLook(NuScrollBarLook& look, NuXMLItem& element);
    void ReadStripLook(NuStripLook& look, NuXMLItem& element);
    void ReadRotaryLook(NuRotaryLook& look, NuXMLItem& element);
    void ReadTextureLayer(NuTextureLayer& layer, NuXMLItem& item, const StateDefaults& defaults);

    // Drawing of state images.
    static void DrawBitmapPiece(NuDrawer& drawer, const NuRect& destination, NuBitmap* bitmap, const NuRect& source,
                                uint8_t fill, uint8_t alpha, int32_t op, NuStretchCache* stretches = nullptr);
    static void DrawSlicedBitmap(NuDrawer& drawer, const NuRect& destination, NuBitmap* bitmap,
                                 const NuRect& source, NuSize corners, uint8_t centreFill, uint8_t hEdgeFill,
                                 uint8_t vEdgeFill, uint8_t alpha, int32_t op, NuStretchCache* stretches = nullptr);
    static void DrawStateImage(NuStateImage& image, NuDrawer& drawer, NuRect& rect, uint8_t alpha);
    static void DrawStateImageFitted(NuStateImage& image, NuDrawer& drawer, const NuRect& rect, uint8_t flags,
                                     uint8_t alpha);
    static void DrawStateImageSet(NuStateImageSet& set, NuDrawer& drawer, const NuRect& rect, uint8_t visualState);
    static void DrawStateImageSetFitted(NuStateImageSet& set, NuDrawer& drawer, const NuRect& rect, uint8_t flags,
                                        uint8_t visualState);
    static void DrawStateImageSetTop(NuStateImageSet& set, NuDrawer& drawer, const NuRect& rect,
                                     uint8_t visualState);
    // The state image a visual state draws with, and the alpha it uses.
    static NuStateImage& ChooseState(NuStateImageSet& set, uint8_t visualState, uint8_t& alpha);
    // The first layer that fits w x h; null when none does.
    static NuTextureLayer* ChooseLayer(NuStateImage& image, int32_t width, int32_t height);
    // Raises the default and minimal size of the type to the image's size.
    void RaiseControlSizes(const NuStateImage& image, int32_t type);

    const NuString& GetStyleName() const noexcept { return StyleName; }
    const ContentBorder& GetContentBorder(int32_t type) const noexcept { return ContentBorders[type]; }

    NuFrameLook Window, Panel, Control, Menu, Edit;
    NuButtonLook Button, CaptionButton;
    NuCheckLook CheckBox, RadioButton;
    NuSliderLook Tracker, ProgressBar;
    NuRotaryLook Rotator, Knob;
    NuScrollBarLook HScrollBar, VScrollBar;
    NuStripLook TabSet, MenuBar;
    NuCheckBoxIcons CheckIcons;
    uint8_t CheckIconAlpha = 0;
    NuItemLook ListItems, MenuItems;
    NuColor TreeLineColor = {0, 0, 0, 0};
    NuColor TreeFillColor = {0, 0, 0, 0};
    int32_t ParentCrossOffset = 0;
    NuSplitterLook Splitter;
    ContentBorder ContentBorders[kControlTypeCount];
    NuString StyleName;
    NuString DefaultStyleName;

    // Whether a configured style name may name a file: no path separator,
    // drive colon, ".." or control character.
    static bool IsSafeStyleName(const NuString& name) noexcept;

private:
    void ReadElements(NuXMLItem& root);
};
