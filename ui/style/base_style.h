#pragma once

#include <cstdint>

#include <memory>
#include <mutex>
#include <vector>

#include "core/color.h"
#include "core/string.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/cursor.h"
#include "ui/text/font.h"
#include "ui/window/style.h"

class NuAlphaMask;
class NuResourceContainer;

// The part of every real style that does not depend on how controls are
// drawn: it owns the style definition (a resource container), reads its
// common part into fonts, colours, metrics, icons, message images, cursors,
// control sizes, size factors and content rendering, answers the style's
// queries from these tables, and computes frames, captions and sizes from
// GetFrameSize and GetCaptionHeight of the drawing style.
class NuBaseStyle : public NuStyle {
public:
    static constexpr int32_t kControlTypeCount = 22;
    static constexpr int32_t kIconCount = 53;
    static constexpr int32_t kMessageBitmapCount = 5;
    static constexpr int32_t kCursorCount = 14;
    static constexpr int32_t kFontCount = 8;
    static constexpr int32_t kColorCount = 8;
    static constexpr int32_t kMetricCount = 27;
    // Where configurations and definitions may put the size factors; a
    // damaged value would otherwise make gigapixel images.
    static constexpr double kMinSizeFactor = 0.5;
    static constexpr double kMaxSizeFactor = 4.0;

    struct ControlSize {
        int32_t width = 0;
        int32_t height = 0;
    };
    struct ContentRendering {
        int8_t invert = 0;  // 0 no, 1 yes, else the parent decides
        uint8_t textShadowAlpha = 0;
    };
    // What the font reading chose for one standard font.
    // Size retries when the font refuses one: each at 0.9 times.
    static constexpr int32_t kFontSizeRetries = 8;
    struct FontChoice {
        NuString face;       // the system face used; empty: the resource font
        NuString resource;   // the "id" resource when no face was used
        bool bold = false;
        bool italic = false;
        float height = 0.0f;  // effective size in pixels
        float width = 0.0f;
        int32_t spaceBetweenChars = 0;
    };

    NuBaseStyle();
    ~NuBaseStyle() override;

    void LoadDefinition(NuStream& stream) override;
    void SaveDefinition(NuStream& stream) override;
    void LoadConfiguration(NuXMLItem& configuration) override;
    void SaveConfiguration(NuXMLItem& configuration) override;
    void Initialize(NuWindows* windows) override;
    // Opens the configuration window through the installed configurator;
    // false (nothing changed) without one.
    bool Configure(NuWindow* parent) override;
    NuBitmap* GetStdIcon(int32_t icon, NuControl* control, uint8_t visualState) override;
    NuBitmap* GetStdBitmap(int32_t bitmap, NuControl* control, uint8_t visualState) override;
    NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState) override;
    NuCursor* GetStdCursor(int32_t kind, NuControl* control, uint8_t visualState) override;
    NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) override;
    int32_t GetMetric(NuStdMetric metric) override;
    uint8_t GetTextShadowAlpha(NuControl* control) override;
    void ExcludeCaption(NuControl* control, NuRect& rect) override;
    int32_t AddFrameSize(NuControl* control, bool vertical, int32_t extent) override;
    int32_t RemoveFrameSize(NuControl* control, bool vertical, int32_t extent) override;
    void GetContentRects(NuControl* control, NuRect& outer, NuRect& inner) override;
    bool HitTestControl(NuControl* control, int32_t x, int32_t y) override;
    bool HitTestCaption(NuControl* control, int32_t x, int32_t y) override;
    void GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) override;
    void GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) override;
    void GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) override;
    int32_t ScaleX(int32_t value) override;
    int32_t ScaleY(int32_t value) override;
    void ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                            int32_t& outerHeight, bool inner) override;
    void UpdateInvertedContent(NuControl* control) override;

    // The definition; throws "Style resources have not been loaded." when
    // none is held.
    NuResourceContainer& GetDefinition();
    bool HasDefinition() const noexcept { return definition_ != nullptr; }
    // The built-in "nustyle" resource of the module, else "nustyle.nurf"
    // beside the library; throws "No style definition has been found.".
    // The process's current directory is never searched: it is the host's.
    void FindDefaultDefinition();
    // The named TGA resource into target (bottom-up); a missing one gives
    // a 1 x 1 transparent image. scale: resized by the size factors unless
    // both lie in 1.0 up to 1.5.
    // Virtual so that a test can record every name it is asked for.
    virtual void LoadImage(NuBitmap& target, const NuString& name, bool scale);

    // A named image of the definition at the style's scale (from the
    // larger drawing where there is one); false when the definition has
    // none of that name, target unchanged.
    bool LoadNamedImage(NuBitmap& target, const NuString& name);
    // A named image of the module's resource package read as the style
    // reads its own (the nearest larger drawing of the style's definition,
    // "<name>x15" or "<name>x20", reduced), then tinted with
    // the colour unless its alpha is 0. Read on the first call and kept by
    // the style, so content records may keep the pointer; null when the
    // package has no such image or it cannot be read.
    NuBitmap* GetPackageImage(const NuString& name, NuColor tint = NuColor{0, 0, 0, 0});
    // The plain package image shown in a style: itself at the scale 1.0,
    // for a style that is no base style and when it is empty (a failed
    // load stays failed), else the style's package image of that name.
    static NuBitmap* PackageImageFor(NuStyle* style, NuBitmap* plain, const NuString& name,
                                     NuColor tint = NuColor{0, 0, 0, 0});
    // The same image's alpha as a mask of a control's style; false when the
    // style is no base style or has no such image, mask unchanged.
    static bool LoadNamedMask(NuStyle* style, const NuString& name, NuAlphaMask& mask);

    // The size factors limited to the range above; non-finite gives 1.0.
    static double LimitSizeFactor(double factor) noexcept;

    // The model.
    double GetResizeX() const noexcept { return resizeX_; }
    double GetResizeY() const noexcept { return resizeY_; }
    const NuColor& GetMainColor(int32_t index) const noexcept { return mainColors_[index & 3]; }
    // The colour a configuration window's button edits in place.
    NuColor* GetMainColorVariable(int32_t index) noexcept { return &mainColors_[index & 3]; }

    // The configuration windows own preset bars and dialogs, which lie above
    // the styles; their layer installs the opener here.
    using Configurator = bool (*)(NuBaseStyle& style, NuWindow* parent);
    static void SetConfigurator(Configurator configurator) noexcept;
    static Configurator GetConfigurator() noexcept;
    const NuColor& GetIconColor() const noexcept { return iconColor_; }
    ControlSize& DefaultSize(int32_t type) noexcept { return defaultSizes_[type]; }
    ControlSize& MinimalSize(int32_t type) noexcept { return minimalSizes_[type]; }
    const ContentRendering& GetContentRendering(int32_t type) const noexcept { return contentRendering_[type]; }
    const FontChoice& GetFontChoice(int32_t font) const noexcept { return fontChoices_[font]; }
    float GetAlphaLevel(int32_t index) const noexcept { return alphaLevels_[index]; }

    // The identifier texts of the 27 metrics, in metric order.
    static NuString MetricName(int32_t metric);

protected:
    // x, y of the control's frame: the window-border metrics for a
    // bordered control, else GetFrameSize of its type.
    void GetControlFrame(NuControl* control, bool inner, int32_t& x, int32_t& y);
    int32_t CaptionOf(NuControl* control, bool windowBorder);

private:
    // The image reading of LoadImage: the plain image from container, the
    // drawings for larger scales from drawings.
    void ReadImage(NuResourceContainer& container, NuResourceContainer& drawings, NuBitmap& target,
                   const NuString& name, bool scale);
    struct PackageImage;
    void ReadPackageImage(NuResourceContainer& package, PackageImage& kept);
    void ReadCommonPart(NuXMLItem& root);
    void ReadFonts(NuXMLItem& root);
    void ReadCursors(NuResourceContainer& definition);

    // A font of a definition resource reads from a copy of its own: the
    // definition may be replaced while the font lives.
    bool LoadResourceFont(int32_t index, const NuString& resource);

    // Window systems attach their system cursors to these.
    NuCursor cursors_[kCursorCount];
    NuFont fonts_[kFontCount];
    std::vector<uint8_t> fontData_[kFontCount];
    FontChoice fontChoices_[kFontCount];
    NuBitmap icons_[kIconCount];
    NuBitmap messageImages_[kMessageBitmapCount];
    NuColor colors_[kColorCount] = {};
    int32_t metrics_[kMetricCount] = {};
    float alphaLevels_[4] = {};  // disabled, focused, highlighted, clicked
    NuResourceContainer* definition_ = nullptr;
    NuColor mainColors_[4] = {};
    NuColor iconColor_ = {};
    double resizeX_ = 1.0;
    double resizeY_ = 1.0;
    ControlSize defaultSizes_[kControlTypeCount];
    ControlSize minimalSizes_[kControlTypeCount];
    ContentRendering contentRendering_[kControlTypeCount];
    std::vector<std::unique_ptr<PackageImage>> packageImages_;
    std::mutex packageMutex_;
};
