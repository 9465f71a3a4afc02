/*
 * Shows audio data as a waveform image that is cached in a bitmap and stretched into the graph.
 * SetSource empties the bitmap, Render fills it for the editor's current view, and Paint renders
 * again only when its size no longer fits. A change of view at the same size therefore needs
 * UpdateFromEditor.
 */
#include "ui/graphs/audio_image_graph.h"

#include <algorithm>

#include "audio/audio_data.h"
#include "core/erw_lock.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"

NuBitmapRef::NuBitmapRef(NuBitmapRef&& other) noexcept : inUse_(&own_) { TakeFrom(other); }

NuBitmapRef::~NuBitmapRef() = default;

// Takes over only a pointer to an outside bitmap. The other reference's own bitmap is never
// pointed at, as that pointer would dangle once the other is destroyed, which happens to
// SetSource's by-value parameter.
void NuBitmapRef::TakeFrom(NuBitmapRef& other) noexcept {
    if (!other.UsesOwn()) {
        inUse_ = other.inUse_;
        assigned_ = true;
    } else if (other.assigned_) {
        assigned_ = true;
    } else {
        inUse_ = &own_;
    }
}

NuAudioImageGraph::NuAudioImageGraph() = default;

// Frees only the graph's own bitmap; an outside one is left to its owner.
NuAudioImageGraph::~NuAudioImageGraph() { image_.GetOwn().Free(); }

void NuAudioImageGraph::SetSource(const NuAudioData* source, NuBitmapRef bitmap) {
    data_ = source;
    image_.TakeFrom(bitmap);
    // Emptied: the next paint finds the size changed and renders anew.
    image_.Get().Free();
}

void NuAudioImageGraph::UpdateFromEditor(NuGraphEditor& editor) {
    NuSyncLocker lock(editor.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    UpdateTransform(editor);
    Render(editor);
}

void NuAudioImageGraph::Render(NuGraphEditor& editor) {
    NuBitmap& bitmap = image_.Get();
    const NuRect& rect = editor.GetGraphRect();
    if (data_ == nullptr || data_->GetFrameCount() < 1 || !editor.HasPlottingArea()) {
        bitmap.Free();
        return;
    }
    // The rectangle's corners are inclusive, hence the + 1: left 10 and right 109 make 100 pixels.
    bitmap.Create(NuSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1}, false);
    if (bitmap.IsEmpty())
        return;
    std::fill(bitmap.GetPixels(), bitmap.GetPixels() + int64_t(bitmap.GetWidth()) * bitmap.GetHeight(),
              0x00FFFFFFu);
    const bool swap = HasGraphFlag(kSwapAxes);
    const double frames = data_->GetFrameCount();
    const double along0 = swap ? editor.GetViewStartY() : editor.GetViewStartX();
    const double along1 = swap ? editor.GetViewEndY() : editor.GetViewEndX();
    const double across0 = swap ? editor.GetViewStartX() : editor.GetViewStartY();
    const double across1 = swap ? editor.GetViewEndX() : editor.GetViewEndY();
    const int32_t last = data_->GetFrameCount() - 1;
    // With 1000 frames, a view of 0.25..0.5 covers frames 250..500; a view end of 1 gives 1000 and
    // is clamped to 999, the last frame.
    const int32_t first = std::clamp(static_cast<int32_t>(frames * along0), 0, last);
    const int32_t end = std::clamp(static_cast<int32_t>(frames * along1), 0, last);
    // Mode 0 maps the 0..1 axis to -1..1, so a view of 0.25..0.75 shows -0.5..0.5; other modes use
    // the view as it is.
    const double lo = imageMode_ == 0 ? 2.0 * across0 - 1.0 : across0;
    const double hi = imageMode_ == 0 ? 2.0 * across1 - 1.0 : across1;
    NuColor even{0, 0, 0, 0}, odd{0, 0, 0, 0};
    editor.GetStdColor(even, 5);
    editor.GetStdColor(odd, 7);
    even.alpha = odd.alpha = 255;
    data_->DrawWaveform(bitmap, swap, first, end, static_cast<float>(lo), static_cast<float>(hi), odd.ToPixel(),
                        even.ToPixel(), imageMode_);
}

void NuAudioImageGraph::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    if (data_ == nullptr)
        return;
    const NuRect& rect = editor.GetGraphRect();
    NuBitmap& bitmap = image_.Get();
    // After a Render that left the bitmap empty, the size still differs, so the next paint tries
    // again.
    if (bitmap.GetWidth() != rect.right - rect.left + 1 || bitmap.GetHeight() != rect.bottom - rect.top + 1)
        Render(editor);
    if (bitmap.GetWidth() > 0)
        drawer.StretchBlt(rect, &bitmap, NuRect{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1}, 255, colorOp_);
}
