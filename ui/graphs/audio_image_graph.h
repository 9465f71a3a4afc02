#pragma once

#include <cstdint>

#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/graphs/graph.h"

class NuAudioData;

// A bitmap that either holds its own picture or refers to another one
// (which must outlive it). A fresh one uses its own, empty bitmap and is
// not assigned.
class NuBitmapRef {
public:
    NuBitmapRef() noexcept : inUse_(&own_) {}
    // Refers to the given bitmap, marked assigned.
    explicit NuBitmapRef(NuBitmap* other) noexcept : inUse_(other != nullptr ? other : &own_), assigned_(true) {}
    NuBitmapRef(NuBitmapRef&& other) noexcept;
    NuBitmapRef(const NuBitmapRef&) = delete;
    NuBitmapRef& operator=(const NuBitmapRef&) = delete;
    ~NuBitmapRef();

    NuBitmap& Get() noexcept { return *inUse_; }
    NuBitmap& GetOwn() noexcept { return own_; }
    bool UsesOwn() const noexcept { return inUse_ == &own_; }
    bool IsAssigned() const noexcept { return assigned_; }
    // Takes what another value holds: a bitmap it refers to, or the mark of
    // an assigned own bitmap; an unassigned one sends this value back to
    // its own bitmap.
    void TakeFrom(NuBitmapRef& other) noexcept;

private:
    NuBitmap own_;
    NuBitmap* inUse_;
    bool assigned_ = false;
};

// The picture of audio data over the plotting area, rendered into a bitmap
// when the view or size changes and stretched over the area when painted.
class NuAudioImageGraph : public NuGraphWithRangesBase<0, 1, 0, 1> {
public:
    // Frames along Y and amplitude along X.
    static constexpr uint32_t kSwapAxes = 0x10;

    NuAudioImageGraph();
    // Frees the image.
    ~NuAudioImageGraph() override;

    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    // Renders the picture for the editor's view, or frees it without data
    // or plotting area.
    void UpdateFromEditor(NuGraphEditor& editor) override;

    // The data shown (not owned; null: nothing).
    void SetAudioData(const NuAudioData* data) noexcept { data_ = data; }
    const NuAudioData* GetAudioData() const noexcept { return data_; }
    // A new source and bitmap; the bitmap in use is emptied, so the next
    // paint renders the picture anew.
    void SetSource(const NuAudioData* source, NuBitmapRef bitmap);

    NuBitmap& GetImage() noexcept { return image_.Get(); }
    NuBitmapRef& GetImageRef() noexcept { return image_; }
    int32_t GetImageMode() const noexcept { return imageMode_; }
    // 0: signed samples over -1..1; others: the waveform's other scales
    // over 0..1.
    void SetImageMode(int32_t mode) noexcept { imageMode_ = mode; }
    int32_t GetColorOp() const noexcept { return colorOp_; }
    void SetColorOp(int32_t op) noexcept { colorOp_ = op; }

private:
    void Render(NuGraphEditor& editor);

    const NuAudioData* data_ = nullptr;
    NuBitmapRef image_;
    int32_t colorOp_ = kNuColorOpAlphablend;
    int32_t imageMode_ = 0;
};
