#pragma once

// Whether this build's libraries offer a host an editor to embed. The
// Windows build does: the editor becomes a child of the host's window. The
// native build's window system is headless and paints into bitmaps only, so
// a host there would open an empty window; its adapters claim no editor.
class NuHostEditor {
public:
    static bool IsOffered() noexcept;
    // Test seam of the native build: in-process tests drive the headless
    // editor through the adapters. Nothing a host calls reaches it; the
    // Windows build always offers its editor.
    static void AllowHeadless(bool allow) noexcept;
};
