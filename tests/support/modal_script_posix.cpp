// The headless watchdog: the loop's time is the window system's test clock,
// which every idle call without input moves on (timers fall due with it).
#include "tests/support/modal_script.h"

#include "ui/window/window_system_headless.h"

namespace {

constexpr uint32_t kWatchdogMs = 10000;
constexpr uint32_t kIdleStepMs = 50;

NuWindowSystemHeadless* Headless() { return dynamic_cast<NuWindowSystemHeadless*>(NuWindowSystem::GetInstalled()); }

}  // namespace

void NuModalScript::StartWatch() {
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    watchStack_.push_back(system != nullptr ? system->GetMilliseconds() : 0);
}

void NuModalScript::StopWatch() {
    if (!watchStack_.empty())
        watchStack_.pop_back();
}

bool NuModalScript::Expired() {
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (system == nullptr || watchStack_.empty())
        return true;
    return static_cast<uint32_t>(system->GetMilliseconds() - static_cast<uint32_t>(watchStack_.back())) >= kWatchdogMs;
}

bool NuModalScript::KeepPolling() {
    if (NuWindowSystemHeadless* headless = Headless())
        headless->AdvanceClock(kIdleStepMs);
    return true;
}
