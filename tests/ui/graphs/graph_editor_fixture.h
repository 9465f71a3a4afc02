/*
 * Feeds a NuGraphEditor directly and keeps what it draws as plain data. Send and Key build one
 * system event and return what ProcessEvent says about it. Paint empties the drawer before
 * PaintContent, so the recorded lists describe the last paint alone, in drawing order. Resize lays
 * the editor out again but does not paint, so a test calls Paint before it reads the drawer.
 */
#pragma once
// A graph editor of a given size, laid out without a window, and a drawer
// that records what the editor and its graphs draw.

#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/string.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/input/system_event.h"

namespace nu_graphs_test {

struct RecordedLine {
    double x0, y0, x1, y1;
    NuColor color;
};

struct RecordedText {
    NuRect rect;
    NuString text;
    uint8_t flags;
};

class RecordingDrawer : public NuDrawer {
public:
    NuColor GetStyleColor(int32_t index) override {
        (void)index;
        return style;
    }
    // There is no font here, and AlignedTextOut ignores the one it is given, so texts are recorded
    // without being measured.
    NuFont* GetStdFont(int32_t) override { return nullptr; }
    NuRect GetClipRect() override { return clip; }
    void SetClipRect(const NuRect& rect) override { clip = rect; }
    void MoveToF(NuPointF point) override { at = point; }
    // The end of a line becomes the start of the next: a move to 0, 0 and lines to 5, 0 and 5, 9
    // record two joined segments.
    void LineToF(NuPointF point, const NuColor& color, int32_t) override {
        lines.push_back({at.x, at.y, point.x, point.y, color});
        at = point;
    }
    // Adds to both lists at once, so fills[i] was painted in fillColors[i].
    void FillRectangle(const NuRect& rect, const NuColor& color, int32_t) override {
        fills.push_back(rect);
        fillColors.push_back(color);
    }
    void Rectangle(const NuRect& rect, const NuColor&, int32_t) override { frames.push_back(rect); }
    void AlignedTextOut(NuFont*, const NuRect& rect, const NuString& text, uint8_t flags, const NuColor&,
                        int32_t) override {
        texts.push_back({rect, text, flags});
    }
    void StretchBlt(const NuRect& destination, NuBitmap*, const NuRect&, uint8_t, int32_t) override {
        stretched.push_back(destination);
    }

    // Lines from top to bottom at one x (vertical grid lines and the like).
    std::vector<RecordedLine> Vertical() const {
        // Compares coordinates exactly and skips lines of no length, whose ends share both x and
        // y.
        std::vector<RecordedLine> result;
        for (const RecordedLine& l : lines)
            if (l.x0 == l.x1 && l.y0 != l.y1)
                result.push_back(l);
        return result;
    }
    // Empties the records only; the style colour, the clip rectangle and the pen position carry
    // over to the next paint.
    void Clear() {
        lines.clear();
        fills.clear();
        fillColors.clear();
        frames.clear();
        texts.clear();
        stretched.clear();
    }

    NuColor style{200, 200, 200, 255};
    NuRect clip{0, 0, 4000, 4000};
    NuPointF at{0, 0};
    std::vector<RecordedLine> lines;
    std::vector<NuRect> fills;
    std::vector<NuColor> fillColors;
    std::vector<NuRect> frames;
    std::vector<RecordedText> texts;
    std::vector<NuRect> stretched;
};

// Counts the notifications it receives.
class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

// The editor as a root control of the given size, laid out.
struct Editor {
    explicit Editor(int32_t width = 400, int32_t height = 200) : editor(nullptr, NuString("Graph")) {
        Resize(width, height);
    }
    void Resize(int32_t width, int32_t height) {
        editor.SetSize(width, height);
        editor.Layout();
    }
    // Leaves key and character at their defaults; Key does the same for the position, the
    // modifiers and the value.
    bool Send(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t value = 0) {
        NuSystemEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.modifiers = modifiers;
        event.value = value;
        return editor.ProcessEvent(event);
    }
    bool Key(int32_t kind, int32_t key, char16_t character = 0) {
        NuSystemEvent event;
        event.kind = kind;
        event.key = key;
        event.character = character;
        return editor.ProcessEvent(event);
    }
    void Paint() {
        drawer.Clear();
        editor.PaintContent(drawer);
    }

    NuGraphEditor editor;
    RecordingDrawer drawer;
};

}  // namespace nu_graphs_test
