#pragma once

#include <windows.h>

#include <cstdint>

#include "core/color.h"
#include "core/object.h"
#include "ui/graphics/geometry.h"

class NuAlphaMask;
class NuSysBitmap;

// The header of a top-down 32-bit device-independent bitmap.
BITMAPINFO NuWin32TopDownHeader(int32_t width, int32_t height) noexcept;

// The handle record shared by all copies of one wrapper.
struct NuGDIHandle {
    HGDIOBJ handle = nullptr;
    HGDIOBJ previous = nullptr;  // selected in a device context before this one
    int32_t owned = 0;           // not 0: released with the last reference
    int32_t kind = 0;            // 0: object or memory device context; 1: a window's device context
    HWND window = nullptr;
    int32_t references = 1;
};

// Base of the GDI wrappers: copies share one reference-counted record.
class NuGDIPreObject : public NuObject {
public:
    NuGDIPreObject() noexcept = default;
    NuGDIPreObject(const NuGDIPreObject& other) noexcept : record_(other.record_) {
        if (record_ != nullptr)
            ++record_->references;
    }
    NuGDIPreObject& operator=(const NuGDIPreObject&) = delete;
    ~NuGDIPreObject() override;

    NuGDIHandle* GetRecord() const noexcept { return record_; }
    HGDIOBJ GetHandle() const noexcept { return record_ != nullptr ? record_->handle : nullptr; }
    virtual void ReleaseHandle() = 0;

protected:
    // Drops one reference; the last one releases an owned handle through
    // release and frees the record.
    void DropRecord(void (*release)(NuGDIHandle&)) noexcept;
    void NewRecord(HGDIOBJ handle, bool owned, int32_t kind = 0, HWND window = nullptr);

    NuGDIHandle* record_ = nullptr;
};

// A GDI object released with DeleteObject.
class NuGDIObject : public NuGDIPreObject {
public:
    NuGDIObject() noexcept = default;
    NuGDIObject(HGDIOBJ handle, bool owned) { NewRecord(handle, owned); }
    ~NuGDIObject() override;
    void ReleaseHandle() override;
};

class NuWin32Pen : public NuGDIObject {
public:
    // Throws "Could not create system pen.".
    NuWin32Pen(int32_t width, const NuColor& color, int32_t style);
};

class NuWin32Brush : public NuGDIObject {
public:
    NuWin32Brush() noexcept = default;
    // Throws "Could not create solid brush.".
    explicit NuWin32Brush(const NuColor& color);
    // The stock hollow brush, never deleted.
    static NuWin32Brush CreateHollow();
};

class NuWin32Region : public NuGDIObject {
public:
    NuWin32Region() noexcept = default;
    // Inclusive corners; rectangular or elliptic. Throws "Could not create
    // rectangular region.".
    NuWin32Region(int32_t left, int32_t top, int32_t right, int32_t bottom, bool rectangular);
    // The mask's rectangle without every pixel of coverage below threshold.
    static NuWin32Region FromAlphaMask(const NuAlphaMask& mask, uint8_t threshold);
};

// A device context; rectangles are inclusive and become exclusive for GDI.
// Drawing calls throw "GDI operation error." (code 768) when GDI fails.
class NuWin32DC : public NuGDIObject {
public:
    NuWin32DC() noexcept = default;
    NuWin32DC(HDC dc, bool owned) { NewRecord(dc, owned); }
    ~NuWin32DC() override;
    void ReleaseHandle() override;

    HDC GetDC() const noexcept { return static_cast<HDC>(GetHandle()); }
    void CreateCompatible();
    void CreateCompatible(const NuWin32DC& other);
    void CreateForWindow(HWND window);
    // A memory device context with the section selected and its clip
    // rectangle, when narrower than the section, as clip region.
    static NuWin32DC* OpenOn(const NuSysBitmap& section);
    // Selects an object of a section (by handle) without a wrapper of its own.
    void SelectSection(const NuSysBitmap& section);

    void Select(NuGDIPreObject& object);
    void Deselect(NuGDIPreObject& object);
    void SelectClipRegion(NuWin32Region& region);

    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void DrawFocusRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight);
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Polygon(const NuPoint* points, int32_t count);
    // Open: the last point joins nothing.
    void Polyline(const NuPoint* points, int32_t count);
    void SetPixel(NuPoint point, const NuColor& color);
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const NuWin32DC& source, int32_t sourceX,
                int32_t sourceY, uint32_t rasterOperation);
    void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const NuWin32DC& source, int32_t sourceX,
                    int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t rasterOperation);
    // Nothing for right < left or bottom < top.
    void AlphaBlend(int32_t left, int32_t top, int32_t right, int32_t bottom, const NuWin32DC& source,
                    int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom, uint8_t alpha,
                    bool perPixelAlpha);
    // Tiles the destination with the source rectangle; nothing for an empty
    // destination or source.
    void AlphaBlendTiled(int32_t left, int32_t top, int32_t right, int32_t bottom, const NuWin32DC& source,
                         int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight, int32_t sourceBottom,
                         uint8_t alpha, bool perPixelAlpha);

private:
    HGDIOBJ sectionPrevious_ = nullptr;
};
