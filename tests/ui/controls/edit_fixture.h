#pragma once
// Edits under a fixed style whose every font is the text tests' bitmap
// font (line height 10; "a" 5, "b" 6, "c" 7, "d" 8 and space 3 pixels).

#include <ostream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "tests/ui/layouts/test_style.h"
#include "tests/ui/text/text_fixture.h"
#include "ui/controls/edit.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"
#include "ui/window/windows.h"

inline bool operator==(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const NuRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

class NuFontTestStyle : public NuTestStyle {
public:
    NuFont* GetStdFont(int32_t, NuControl*, uint8_t) override { return font; }
    NuFont* font = nullptr;
};

// Records the texts and fills of a paint.
class NuTextRecordingDrawer : public NuDrawer {
public:
    explicit NuTextRecordingDrawer(NuFont* font) : font_(font) {}
    NuFont* GetStdFont(int32_t) override { return font_; }
    NuRect GetClipRect() override { return clip; }
    void SetClipRect(const NuRect& rect) override { clip = rect; }
    void AlignedTextOut(NuFont*, const NuRect& rect, const NuString& text, uint8_t, const NuColor&, int32_t) override {
        texts.push_back(NuToStdString(text));
        textRects.push_back(rect);
    }
    void FillRectangle(const NuRect& rect, const NuColor&, int32_t op) override {
        fills.push_back(rect);
        fillOps.push_back(op);
    }
    std::vector<std::string> texts;
    std::vector<NuRect> textRects;
    std::vector<NuRect> fills;
    std::vector<int32_t> fillOps;
    NuRect clip{-1000, -1000, 1000, 1000};

private:
    NuFont* font_;
};

class NuNotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

class NuEditTest : public nu_text_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        font.LoadFromFile(WriteBdf("edit.bdf"));
        font.SetSize(-10, 0);
        ASSERT_EQ(font.GetLineHeight(), 10);
        style->font = &font;
        NuSetWindows(&windows);
    }
    void TearDown() override {
        NuGetEventProcessor().ExecuteEvents();
        root.DestroyChildren(0);
        NuSetWindows(nullptr);
        // An open font file cannot be deleted on Windows.
        font.Close();
        TextTest::TearDown();
    }
    // An edit of the given size inside the root.
    NuEdit* MakeEdit(const char* text, int32_t width = 100, int32_t height = 12) {
        auto* edit = new NuEdit(&root, NuString("edit"), NuString(text), false);
        edit->SetSize(width, height);
        edit->notify.AddMethodHandler(&changes, &NuNotifyCounter::OnNotify);
        return edit;
    }
    int Changes() {
        NuGetEventProcessor().ExecuteEvents();
        return changes.count;
    }
    static NuSystemEvent Key(int32_t kind, int32_t key, uint8_t modifiers = 0) {
        NuSystemEvent event;
        event.kind = kind;
        event.key = key;
        event.modifiers = modifiers;
        return event;
    }
    static NuSystemEvent Char(char16_t c) {
        NuSystemEvent event;
        event.kind = NuSystemEvent::Character;
        event.character = c;
        return event;
    }
    static void Type(NuEdit& edit, const char* text) {
        for (const char* c = text; *c != 0; ++c)
            edit.ProcessEvent(Char(char16_t(*c)));
    }
    static std::vector<std::pair<int32_t, int32_t>> Lines(const NuEdit& edit) {
        std::vector<std::pair<int32_t, int32_t>> lines;
        for (int32_t i = 0; i < edit.GetLineCount(); ++i)
            lines.emplace_back(edit.GetLine(i).start, edit.GetLine(i).length);
        return lines;
    }

    NuFont font;
    NuFontTestStyle* style = new NuFontTestStyle();
    NuWindows windows{nullptr, style, nullptr};
    NuControl root{nullptr, NuString("root")};
    NuNotifyCounter changes;
};
