#pragma once
// The editor's process-wide images (band points, type icons) at the style
// scale of the control that shows them. Content records keep the pointers,
// so every scaled copy is made once and kept for the process, like the
// images themselves.

class NuBitmap;
class NuControl;

// The image itself at the scale 1.0 (and for null or empty images), else
// its copy resized by the control's ScaleX and ScaleY.
NuBitmap* NuScaledImage(NuBitmap* image, NuControl& control);
