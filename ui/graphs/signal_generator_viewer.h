#pragma once
// One period of a signal generator's wave table, drawn as a filled curve;
// with a drag target, horizontal drags, the wheel and a double click shift
// that value (the editor gives the generator's phase).

#include <cstdint>

#include "audio/signal_generator.h"
#include "core/event.h"
#include "ui/graphs/signal_generator_reference.h"
#include "ui/window/control.h"

class NuSignalGeneratorViewer : public NuControl {
public:
    static constexpr int32_t kMinimalHeight = 92;
    static constexpr int32_t kCursorArrowLeftRight = 12;
    static constexpr int32_t kCursorHollow = 13;

    NuSignalGeneratorViewer(NuControl* parent, const NuString& id, const NuSignalGeneratorReference& reference);
    ~NuSignalGeneratorViewer() override;

    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void PaintContent(NuDrawer& drawer) override;
    bool ProcessEvent(const NuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;

    NuSignalGenerator* GetGenerator() const noexcept { return shown_; }
    bool IsDragging() const noexcept { return dragging_ != 0; }

    // Queued after every change the viewer makes; the owner recomputes and
    // repaints.
    NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals> OnChange;
    // -1..1; null makes the viewer a pure display. Must outlive the viewer.
    double* dragTarget = nullptr;

private:
    void NotifyTargetChange();

    NuSignalGenerator own_;
    NuSignalGenerator* shown_ = nullptr;
    NuPoint anchor_{0, 0};
    uint8_t dragging_ = 0;
};
