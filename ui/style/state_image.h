#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/list.h"
#include "ui/draw/stretch_cache.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"

// Drawing parameters of an image set, a state and a layer; each level is
// the default of the one below.
struct NuTextureParams {
    int32_t MinW = 0;
    int32_t MinH = 0;
    int32_t HCorner = 0;
    int32_t VCorner = 0;
    uint8_t HFill = kNuBitmapFillStretch;
    uint8_t VFill = kNuBitmapFillStretch;
    uint8_t Fill = kNuBitmapFillStretch;
    uint8_t ChangeColorToMain[4] = {0, 0, 0, 0};
    int8_t ColorizeWithSaturation = 1;
};

// One picture of a state: its parameters and its own copy of the image.
class NuTextureLayer {
public:
    NuTextureParams Params;
    NuBitmap Bitmap;
    // The layer's stretched pieces from earlier paints.
    NuStretchCache Stretches;
};

// One visual state of an image set: alternative layers (the first that
// fits is drawn), then an optional filled and outlined rectangle.
class NuStateImage {
public:
    NuStateImage() noexcept = default;
    ~NuStateImage() { Clear(); }
    // Deep: every layer and its bitmap are copied.
    NuStateImage(const NuStateImage& source) { *this = source; }
    NuStateImage& operator=(const NuStateImage& source);

    // Frees every layer; the other fields stay.
    void Clear() noexcept;
    // Appends a new empty layer (owned by the state).
    NuTextureLayer* AddLayer();
    int32_t GetLayerCount() const noexcept { return count_; }
    int32_t GetLayerCapacity() const noexcept { return capacity_; }
    NuTextureLayer* GetLayer(int32_t index) const noexcept {
        return index >= 0 && index < count_ ? layers_[index] : nullptr;
    }
    // Copies the attribute fields (Width to Gradient) only.
    void CopyAttributes(const NuStateImage& source) noexcept;

    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t MinimalSizeByCorners = 0;
    int32_t CornerSize = 0;
    int32_t Op = kNuColorOpAlphablend;
    uint8_t Alpha = 255;
    NuColor Color = {0, 0, 0, 0};
    NuColor RectangleColor = {0, 0, 0, 0};
    int32_t RectangleBorderX = 0;
    int32_t RectangleBorderY = 0;
    int32_t Gradient = 16;
    int32_t Present = 0;

private:
    void Reserve(int32_t count);

    NuTextureLayer** layers_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

enum NuTextureState : int32_t {
    kTextureStateNormal = 0,
    kTextureStateFocused = 1,
    kTextureStateHighlighted = 2,
    kTextureStateFocusedHighlighted = 3,
    kTextureStateClicked = 4,
    kTextureStateClickedHighlighted = 5,
    kTextureStateDisabled = 6,
    kTextureStateCount = 7,
};

struct NuStateImageSet {
    NuStateImage States[kTextureStateCount];
    uint8_t StateAlpha[kTextureStateCount] = {255, 255, 255, 255, 255, 255, 255};
    int32_t BorderX = 0;
    int32_t BorderY = 0;
    int32_t ContentOffsetX = 0;
    int32_t ContentOffsetY = 0;
};

struct NuCaptionLook : NuStateImageSet {
    NuColor CaptionTextColor = {255, 255, 255, 255};
    int32_t CaptionTextOp = kNuColorOpAlphablend;
    int32_t CaptionFont = 0;
    int32_t CaptionHeight = 0;
    int32_t TopBorder = 0;
    int32_t CaptionImageHeight = 0;
    int32_t ContentTopBorder = 0;
    int32_t ContentBottomBorder = 0;
    int32_t ContentLeftBorder = 0;
    int32_t ContentRightBorder = 0;
    int32_t CaptionTextOffset = 0;
    int32_t BackgroundUnderCaption = 0;
    int32_t CenterText = 1;
};

struct NuFrameLook {
    NuStateImageSet Image;
    NuCaptionLook Captions[3];  // small, normal, large
};

struct NuButtonLook {
    NuStateImageSet Image;
    int32_t ContentMoveX = 0;
    int32_t ContentMoveY = 0;
};

struct NuCheckLook {
    NuStateImageSet Image;
    NuStateImageSet On;
    NuStateImageSet Off;
    NuStateImageSet Grayed;
};

struct NuSliderLook {
    NuStateImageSet Image;
    NuStateImageSet Selector;
    NuStateImageSet ValueButton;
    int32_t SelectorOverlay = 0;
    int32_t BorderSize = 0;
    int32_t EnableValueButton = 0;
};

struct NuRotaryLook {
    NuStateImageSet Image;
    NuStateImageSet Selector;
    NuStateImageSet ValueButton;
    double BaseAngle = 0.0;
    double SelectorRatio = 0.0;
};

struct NuScrollBarLook {
    NuStateImageSet Image;
    NuStateImageSet Locator;
    int32_t ArrowSize = 0;
    int32_t LocatorSize = 0;
};

struct NuStripLook {
    NuStateImageSet Image;
    NuStateImageSet Item;
    NuStateImageSet SelectedItem;
};

struct NuItemLook {
    NuStateImageSet Selector;
    NuStateImageSet SelectedItem;
};

struct NuSplitterLook {
    NuStateImageSet VImage;
    NuStateImageSet HImage;
};

// The three check marks of list, tree and menu items.
struct NuCheckBoxIcons {
    NuBitmap IconOn;
    NuBitmap IconOff;
    NuBitmap IconGrayed;
};
