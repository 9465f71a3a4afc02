#pragma once

#include "core/object.h"
#include "core/string.h"

// The window of a long operation on the user-interface thread. So far only
// what its owners rely on when they drop it: the window releases its own
// statistics text before the control part goes.
class NuProgressWindow : public NuObject {
public:
    NuProgressWindow() = default;
    ~NuProgressWindow() override;
    NuProgressWindow(const NuProgressWindow&) = delete;
    NuProgressWindow& operator=(const NuProgressWindow&) = delete;

    // Replaces the statistics text (the window takes it over).
    void SetStatisticsText(NuString* text) noexcept;
    const NuString* GetStatisticsText() const noexcept { return statisticsText_; }

private:
    NuString* statisticsText_ = nullptr;
};
