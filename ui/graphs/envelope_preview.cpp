/*
 * Renders an envelope preset as a small bitmap for a menu entry. The preset's stored range is
 * compared with the edited envelope first, then its body is read into a local envelope, so the
 * edited one is only consulted. The curve is sampled once per pixel column and joined with lines.
 */
#include "ui/graphs/envelope_graph.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"
#include "core/content_data.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/envelope_preset.h"
#include "ui/window/control.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"

namespace {

// The tolerance absorbs the rounding of the stored text: one third written with 12 decimals is off
// by about 3e-13, far below 1e-10. Above 1 it grows with the value, so a bound of 20000 allows
// 2e-6.
bool RangeMatches(const NuXMLItem& preset, const char* name, double current) {
    const NuString text = preset.GetAttribute(NuString(name), NuString());
    if (text.IsEmpty())
        return true;
    const double stored = text.ToDouble();
    return std::fabs(stored - current) <= 1e-10 * std::max(1.0, std::fabs(current));
}

}  // namespace

bool NuEnvelopeGraph::MakePresetPreview(NuEnvelopePresetBase& holder, NuXMLItem& preset, NuContentDataRef& content,
                                        NuControl* control) {
    NuLocker lock(holder.GetPresetLock(), -1);
    const NuEnvelope& current = holder.GetPresetEnvelope();
    if (!RangeMatches(preset, "minx", current.MinX) || !RangeMatches(preset, "maxx", current.MaxX) ||
        !RangeMatches(preset, "miny", current.MinY) || !RangeMatches(preset, "maxy", current.MaxY))
        return false;
    if (!(current.MaxY != current.MinY))
        return false;
    NuEnvelope loaded;
    // The bounds are set before the load because a preset without range attributes has passed the
    // check above and brings none of its own.
    loaded.MinX = current.MinX;
    loaded.MaxX = current.MaxX;
    loaded.MinY = current.MinY;
    loaded.MaxY = current.MaxY;
    loaded.Serialize(NuStoreContext(false, &preset));

    NuStyle* style = control != nullptr ? control->GetStyle() : nullptr;
    const int32_t w = style != nullptr ? style->ScaleX(48) : 48;
    const int32_t h = style != nullptr ? style->ScaleY(48) : 48;
    // A memory bitmap: on Windows the system road of the frame rectangle
    // (taken whatever the drawing switch says) would not write its alpha.
    auto picture = std::make_unique<NuBitmap>(NuSize{w, h}, false);
    NuColor background{0, 0, 0, 255};
    if (control != nullptr)
        control->GetStdColor(background, 7);
    picture->Fill(background);
    NuStyleBitmapDrawer drawer(control);
    drawer.SetTarget(picture.get());
    drawer.SetSystemDrawing(false);
    NuColor frame = background;
    // An opaque background gives (256 * 32) >> 8 = 32, about an eighth of full alpha.
    frame.alpha = uint8_t(((background.alpha + 1) * 32) >> 8);
    drawer.Rectangle(NuRect{0, 0, w - 1, h - 1}, frame, kNuColorOpCopy);
    DrawEnvelopePreview(loaded, drawer, kNuColorOpOverlay);

    NuBitmap* image = picture.release();
    content.MakeUnique().SetAttachedObject(image, true);
    content.MakeUnique().SetImage(NuContentData::kImageBitmap, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(image)));
    return true;
}

void NuEnvelopeGraph::DrawEnvelopePreview(const NuEnvelope& envelope, NuDrawer& drawer, int32_t op) {
    // A 48 pixel drawer leaves w = h = 46, so the curve uses columns 1 to 46.
    const int32_t w = drawer.GetWidth() - 2;
    const int32_t h = drawer.GetHeight() - 2;
    if (w <= 0 || h <= 0)
        return;
    const NuColor colour = drawer.GetStdColor(1);
    // With h above 0, an empty y range gives infinity here, which the finiteness test turns away.
    const double scale = double(h) / (envelope.MaxY - envelope.MinY);
    if (!std::isfinite(scale))
        return;
    NuEnvelopeComputer computer;
    computer.Build(envelope);
    std::vector<double> values(static_cast<size_t>(w));
    // The samples start at MinX and advance by 1/w of the range, so the last one lies one step
    // short of MaxX.
    computer.ComputeBlock(values.data(), envelope.MinX, (envelope.MaxX - envelope.MinX) / w, w);
    auto row = [&](double v) { return h - (v - envelope.MinY) * scale; };
    drawer.MoveToF(NuPointF{1.0, row(values[0])});
    for (int32_t i = 0; i < w; ++i)
        drawer.LineToF(NuPointF{double(i + 1), row(values[size_t(i)])}, colour, op);
}
