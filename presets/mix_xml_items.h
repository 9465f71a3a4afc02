#pragma once

class NuXMLItem;

// Crosses source into destination element by element with draws of the
// shared random state: the text, matched sub-items (kept, replaced by the
// source's, or crossed recursively when asked), unmatched source sub-items
// (added without their own sub-items) and source attributes. Every matched
// source sub-item is deleted from source, so the caller discards source
// afterwards.
void NuMixXMLItems(NuXMLItem& destination, NuXMLItem& source, bool recursive);
