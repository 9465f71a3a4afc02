/*
 * Exposes the first five points of an envelope as twenty parameters, four in a row for each point.
 * PointOf finds the point behind an index for reads and writes, and gives null when the envelope
 * has fewer points. Reads turn stored values into positions within the envelope's ranges, and
 * WriteValue turns positions back. After a notification the graph's change callbacks run, if there
 * is a graph.
 */
#include "plugin/parameters/parameter_envelope.h"

#include <cmath>

#include "core/decimal_text.h"
#include "core/lock.h"
#include "ui/values/value_formats.h"

namespace {

double ParseNumber(const NuString& text) {
    const double t = NuDecimalTextToDouble(text);
    return std::isfinite(t) ? t : 0.0;
}

// Position of value within from..to; an empty or broken range reads 0.
double Normalised(double value, double from, double to) {
    const double span = to - from;
    if (!(span != 0.0) || !std::isfinite(span))
        return 0.0;
    const double position = (value - from) / span;
    return std::isfinite(position) ? position : 0.0;
}

}  // namespace

template <class Base>
NuEnvelopePoint* ParameterEnvelopeT<Base>::PointOf(uint32_t index) const {
    if (index >= kCount)
        return nullptr;
    NuEnvelope& envelope = this->Envelope();
    // Index 13 is part 1 of point 3, counted from 0: the one GetParameterName calls "Point 4 Y".
    const int32_t point = static_cast<int32_t>(index / 4);
    return point < envelope.Points.GetCount() ? envelope.Points[point] : nullptr;
}

template <class Base>
double ParameterEnvelopeT<Base>::GetValue(uint32_t index) {
    const NuEnvelopePoint* point = PointOf(index);
    if (point == nullptr)
        return 0.0;
    const NuEnvelope& envelope = this->Envelope();
    switch (index % 4) {
    case kX: return Normalised(point->x, envelope.MinX, envelope.MaxX);
    case kY: return Normalised(point->y, envelope.MinY, envelope.MaxY);
    case kCurvature: return (point->c + 1.0) * 0.5;
    default: return point->SmoothX1;
    }
}

template <class Base>
NuString ParameterEnvelopeT<Base>::GetParameterName(uint32_t index) {
    // Names depend on the index alone, so they exist even for points the envelope does not have.
    if (index >= kCount)
        return NuString();
    static const char* const kParts[4] = {" X", " Y", " curvature", " smoothness"};
    NuString text("Point ");
    text += NuString::FromInteger(index / 4 + 1);
    text += NuString(kParts[index % 4]);
    return text;
}

template <class Base>
NuString ParameterEnvelopeT<Base>::GetValueName(uint32_t index) {
    const NuEnvelopePoint* point = PointOf(index);
    if (point == nullptr)
        return NuString();
    // Curvature is shown with its sign: c = -0.5 reads as -50 percent, though GetValue gives 0.25.
    if (index % 4 == kCurvature)
        return NuFormatPercents(point->c);
    return NuFormatPercents(GetValue(index));
}

template <class Base>
NuString ParameterEnvelopeT<Base>::GetValueNameFrom01(uint32_t index, double value) {
    if (index >= kCount)
        return NuString();
    return NuFormatPercents(index % 4 == kCurvature ? 2.0 * value - 1.0 : value);
}

template <class Base>
double ParameterEnvelopeT<Base>::ParseValueName(uint32_t index, const NuString& text) {
    if (index >= kCount)
        return 0.0;
    const double t = ParseNumber(text);
    // Undoes the percent text: -50 gives 0.25 for a curvature, and 50 gives 0.5 for the other
    // parts.
    return index % 4 == kCurvature ? t * 0.005 + 0.5 : t * 0.01;
}

template <class Base>
void ParameterEnvelopeT<Base>::WriteValue(uint32_t index, double value) {
    NuEnvelopePoint* point = PointOf(index);
    // A non-finite value would survive the clamping of Validate.
    if (point == nullptr || (point->Flags & NuEnvelopePoint::kLocked) != 0 || !std::isfinite(value))
        return;
    NuEnvelope& envelope = this->Envelope();
    switch (index % 4) {
    case kX: {
        if ((point->Flags & NuEnvelopePoint::kFixedX) != 0)
            return;
        const int32_t p = static_cast<int32_t>(index / 4);
        double x = envelope.MinX + value * (envelope.MaxX - envelope.MinX);
        // Points keep a strictly rising x, so a move past a neighbour stops 1e-10 short of it:
        // with the previous point at 0.25, a request for 0.2 lands at 0.25 + 1e-10.
        if (p > 0 && x <= envelope.Points[p - 1]->x)
            x = envelope.Points[p - 1]->x + 1e-10;
        if (p + 1 < envelope.Points.GetCount() && x >= envelope.Points[p + 1]->x)
            x = envelope.Points[p + 1]->x - 1e-10;
        point->x = x;
        envelope.Validate();
        break;
    }
    case kY:
        if ((point->Flags & NuEnvelopePoint::kFixedY) == 0)
            point->y = envelope.MinY + value * (envelope.MaxY - envelope.MinY);
        break;
    case kCurvature: point->c = 2.0 * value - 1.0; break;
    default:
        // One parameter drives both smoothness values; GetValue reads back only the first.
        point->SmoothX1 = value;
        point->SmoothX2 = value;
        break;
    }
}

template <class Base>
void ParameterEnvelopeT<Base>::AfterNotification() {
    NuSpecialEnvelopeGraph* graph = this->Graph();
    if (graph == nullptr)
        return;
    NuOnNotifyParams record;
    graph->GetChangeCallbacks().CallWith(record);
}

template <class Base>
void ParameterEnvelopeT<Base>::ConnectEvents() {
    NuSpecialEnvelopeGraph* graph = this->Graph();
    // In the graph variant Graph() is never null, so the editor test is what prevents a connection
    // while there is no control.
    if (this->Editor() == nullptr || graph == nullptr)
        return;
    // Removing the old link first keeps a repeated call from connecting the adapter twice.
    graph->DisconnectChanges(this);
    NuGlobalLocker global;
    graph->ConnectChanges(this);
}

// The template bodies live here and the header declares these two instantiations extern, so a
// further base needs a line in both places.
template class ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ParameterEnvelopeSpecialBase>>;
template class ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ParameterEnvelopeGraphSpecialBase>>;
