/*
 * Turns compact test data into envelope points and XML items. AddPoints passes each PointSpec to
 * AddPoint, which has the envelope create the point from x and y and then overwrites its other
 * fields. Attr returns an attribute as a plain string, so a missing one differs visibly from an
 * empty one.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "audio/envelope/envelope.h"
#include "core/processor_features.h"
#include "core/string.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/support/sse_flag_fixture.h"

// The attribute's text, or "<absent>".
inline std::string Attr(NuXMLItem& item, const char* name) {
    // GetCachedAttribute takes no name, so it relies on the HasAttribute call just before it.
    if (!item.HasAttribute(NuString(name)))
        return "<absent>";
    return NuToStdString(item.GetCachedAttribute());
}

// Parses a UTF-8 document into the item.
inline bool LoadXml(NuXMLItem& item, const std::string& text) {
    NuMemoryStream stream;
    stream.Write(text.data(), static_cast<int32_t>(text.size()));
    // Writing leaves the position behind the text, so Load needs the rewind to see the document
    // from its start.
    stream.Seek(0, NuStream::kSeekBegin);
    return item.Load(stream);
}

struct PointSpec {
    double x, y;
    int32_t type = NuEnvelopePoint::kTypeMode2;
    double c = 0.0;
    double cx = 0.0;
    double smooth1 = 0.0;
    double smooth2 = 0.0;
    uint8_t flags = NuEnvelopePoint::kDefaultFlags;
    int32_t smoothingType = 0;
};

inline NuEnvelopePoint* AddPoint(NuEnvelope& envelope, const PointSpec& spec) {
    NuEnvelopePoint* p = envelope.Points.AddPoint(spec.x, spec.y);
    p->Type = spec.type;
    p->c = spec.c;
    p->cx = spec.cx;
    p->SmoothX1 = spec.smooth1;
    p->SmoothX2 = spec.smooth2;
    p->Flags = spec.flags;
    p->SmoothingType = spec.smoothingType;
    return p;
}

inline void AddPoints(NuEnvelope& envelope, std::initializer_list<PointSpec> specs) {
    for (const PointSpec& spec : specs)
        AddPoint(envelope, spec);
}
