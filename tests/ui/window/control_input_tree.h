#pragma once

// A small window of recording controls for the input tests, shared by the
// headless script and its replay as real window messages under Wine.
#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

namespace NuInputTree {

constexpr uint32_t kKeyDownMessage = 256;
constexpr uint32_t kKeyUpMessage = 257;
constexpr uint32_t kMouseMoveMessage = 512;
constexpr uint32_t kLeftDownMessage = 513;
constexpr uint32_t kLeftUpMessage = 514;
constexpr uint32_t kLeftDoubleMessage = 515;
constexpr uint32_t kWheelMessage = 522;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;
constexpr int32_t kF1 = 112;

inline intptr_t Point(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}

inline uint32_t Bit(int32_t kind) { return 1u << kind; }

// Records what reaches its own handling, the listener slot and the help
// slot; takes the event kinds (and keys) it is told to.
template <typename Base>
class Recorder : public Base {
public:
    using Base::Base;
    bool ProcessEvent(const NuSystemEvent& event) override {
        kinds.push_back(event.kind);
        lastPoint = NuPoint{event.x, event.y};
        if ((event.kind == NuSystemEvent::KeyDown || event.kind == NuSystemEvent::KeyUp) && event.key == takeKey)
            return true;
        if ((takeKinds & Bit(event.kind)) != 0)
            return true;
        return NuControl::ProcessEvent(event);
    }
    uint32_t HandleWindowDrag(const NuSystemEvent& event) override {
        listened.push_back(event.kind);
        return Base::HandleWindowDrag(event);
    }
    void ShowHelp(bool typeHelp, NuControl* from) override {
        ++helps;
        Base::ShowHelp(typeHelp, from);
    }
    bool QueryClose() override { return allowClose; }
    bool OnDropFiles(const NuArray<NuString>& names) override {
        if (!takeDrops)
            return Base::OnDropFiles(names);
        drops += names.GetCount();
        return true;
    }
    int Count(int32_t kind) const {
        int n = 0;
        for (int32_t k : kinds)
            n += k == kind ? 1 : 0;
        return n;
    }
    int Listened(int32_t kind) const {
        int n = 0;
        for (int32_t k : listened)
            n += k == kind ? 1 : 0;
        return n;
    }
    void Clear() {
        kinds.clear();
        listened.clear();
        helps = 0;
    }
    uint32_t takeKinds = 0;
    int32_t takeKey = -1;
    bool allowClose = true;
    bool takeDrops = false;
    std::vector<int32_t> kinds;
    std::vector<int32_t> listened;
    int helps = 0;
    int drops = 0;
    NuPoint lastPoint;
};
using RecordingWindow = Recorder<NuWindow>;
using RecordingControl = Recorder<NuControl>;

// Stands in for a default button: a window listener that is pressed by
// Enter down and queues its click on Enter up.
class DefaultButtonStandIn : public NuControl {
public:
    using NuControl::NuControl;
    uint32_t HandleWindowDrag(const NuSystemEvent& event) override {
        if (event.key != kEnter)
            return NuControl::HandleWindowDrag(event);
        if (event.kind == NuSystemEvent::KeyDown) {
            pressedByKey = true;
            return 1;
        }
        if (event.kind == NuSystemEvent::KeyUp) {
            if (pressedByKey) {
                pressedByKey = false;
                NuOnClickParams params;
                params.sender = this;
                leftClick.Queue(NuGetEventProcessor(), params);
            }
            return 1;
        }
        return NuControl::HandleWindowDrag(event);
    }
    bool pressedByKey = false;
};

class ClickCounter : public NuEventTarget {
public:
    void OnClick(NuOnClickParams*) { ++clicks; }
    int clicks = 0;
};

// A 300 x 200 window (window points = control points of the root):
//   panel  (10, 10) 100 x 80, holding leaf (5, 5) 40 x 30: window (15, 15)..(54, 44)
//   other  (150, 10) 50 x 50
//   caption (150, 100) 50 x 20, independentEnable (the style's caption panel)
//   button (220, 150) 60 x 30, the default button
struct Tree {
    explicit Tree(RecordingWindow& root) {
        NuWindow::Create(root, nullptr, NuString("input"), 0, 0, 0, 300, 200);
        root.SetMinClientSize(300, 200);
        panel = new RecordingControl(&root, NuString("panel"));
        leaf = new RecordingControl(panel, NuString("leaf"));
        other = new RecordingControl(&root, NuString("other"));
        caption = new RecordingControl(&root, NuString("caption"));
        button = new DefaultButtonStandIn(&root, NuString("okbutton"));
        panel->SetPosition(10, 10);
        panel->SetSize(100, 80);
        leaf->SetPosition(5, 5);
        leaf->SetSize(40, 30);
        other->SetPosition(150, 10);
        other->SetSize(50, 50);
        caption->SetPosition(150, 100);
        caption->SetSize(50, 20);
        caption->GetFlags().independentEnable = true;
        button->SetPosition(220, 150);
        button->SetSize(60, 30);
        button->AddWindowListener();
        button->leftClick.AddMethodHandler(&clicks, &ClickCounter::OnClick);
    }
    RecordingControl* panel;
    RecordingControl* leaf;
    RecordingControl* other;
    RecordingControl* caption;
    DefaultButtonStandIn* button;
    ClickCounter clicks;
};

}  // namespace NuInputTree
