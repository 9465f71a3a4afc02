#pragma once
// The colour map's share of the preset fuzz targets: a preset body applied
// to a colour map editor (each Color attribute read as a colour text, the
// others left as they were; a refused body changes nothing) and drawn as
// its preset picture. Anything else aborts.

class NuXMLItem;

namespace NuColorMapFuzz {

// The body through the editor's preset manager, then its preview picture.
// The editor is made on the first call and kept.
void LoadColorMap(NuXMLItem& body);

}  // namespace NuColorMapFuzz
