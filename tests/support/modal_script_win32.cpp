// The Windows watchdog: 10 s of real time per loop. A thread timer wakes
// the loop's GetMessageW regularly, so an idle loop is asked again.
#include "tests/support/modal_script.h"

#include <windows.h>

namespace {

constexpr uint64_t kWatchdogMs = 10000;
constexpr UINT kWakeMs = 50;

}  // namespace

void NuModalScript::StartWatch() {
    watchStack_.push_back(GetTickCount64());
    if (watchTimer_ == 0)
        watchTimer_ = SetTimer(nullptr, 0, kWakeMs, nullptr);
}

void NuModalScript::StopWatch() {
    if (!watchStack_.empty())
        watchStack_.pop_back();
    if (watchStack_.empty() && watchTimer_ != 0) {
        KillTimer(nullptr, watchTimer_);
        watchTimer_ = 0;
    }
}

bool NuModalScript::Expired() { return watchStack_.empty() || GetTickCount64() - watchStack_.back() >= kWatchdogMs; }

bool NuModalScript::KeepPolling() { return false; }
