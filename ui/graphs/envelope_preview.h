#pragma once

#include <cstdint>

class NuContentDataRef;
class NuControl;
class NuDrawer;
class NuEnvelope;
class NuEnvelopePresetBase;
class NuXMLItem;

// The small pictures of envelope presets in preset menus and windows.
class NuEnvelopeGraph {
public:
    // A picture of 48 x 48 style units of the preset's curve, given to the
    // content as its owned image, when the preset was saved for the edited
    // envelope's range (a range attribute the preset lacks matches; a present
    // one matches within 1e-10 x max(1, |value|)). False, and the content
    // unchanged, otherwise and for an envelope whose y range is empty. The
    // edited envelope is locked throughout and never changed; the serialiser's
    // errors pass on.
    static bool MakePresetPreview(NuEnvelopePresetBase& holder, NuXMLItem& preset, NuContentDataRef& content,
                                  NuControl* control);
    // The curve across the drawer's area less one pixel on every side, in
    // the drawer's standard colour 1: columns 1 to width - 2, the maximum y
    // on row 0 and the minimum on row height - 2.
    static void DrawEnvelopePreview(const NuEnvelope& envelope, NuDrawer& drawer, int32_t op);
};
