/*
 * Deletes the owned statistics text on replacement and destruction; setting the same pointer again
 * keeps it.
 */
#include "ui/window/progress_window.h"

NuProgressWindow::~NuProgressWindow() {
    delete statisticsText_;
    statisticsText_ = nullptr;
}

void NuProgressWindow::SetStatisticsText(NuString* text) noexcept {
    if (text == statisticsText_)
        return;
    delete statisticsText_;
    statisticsText_ = text;
}
