#include "plugin/sending_automation.h"

namespace {

thread_local const NuSendingAutomation* tInnermost = nullptr;

}  // namespace

NuSendingAutomation::NuSendingAutomation(const void* adapter, int64_t parameter) noexcept
    : adapter_(adapter), parameter_(parameter), outer_(tInnermost) {
    tInnermost = this;
}

NuSendingAutomation::~NuSendingAutomation() { tInnermost = outer_; }

bool NuSendingAutomation::IsEcho(const void* adapter, int64_t parameter) noexcept {
    for (const NuSendingAutomation* send = tInnermost; send != nullptr; send = send->outer_)
        if (send->adapter_ == adapter && send->parameter_ == parameter)
            return true;
    return false;
}

bool NuSendingAutomation::IsSending(const void* adapter) noexcept {
    for (const NuSendingAutomation* send = tInnermost; send != nullptr; send = send->outer_)
        if (send->adapter_ == adapter)
            return true;
    return false;
}
