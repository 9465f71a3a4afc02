#include "core/special_event_target.h"

#include "core/exception.h"

NuSpecialEventTarget::~NuSpecialEventTarget() = default;

void NuSpecialEventTarget::OnAGCChange() {
    NuGuardBoundary("NuSpecialEventTarget::OnAGCChange", [this] { RunProcessingSetUp(); });
}

void NuSpecialEventTarget::OnUpsamplingChange() {
    NuGuardBoundary("NuSpecialEventTarget::OnUpsamplingChange", [this] {
        ApplyUpsamplingFactor();
        RefreshOpenEditor();
    });
}
