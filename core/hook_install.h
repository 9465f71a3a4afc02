#pragma once

// Installs a maker into the hook a lower layer calls (install true), or
// takes it out again only while the hook still holds it, so that removing
// one installer leaves another's maker in place.
template <typename Hook, typename Get, typename Set>
void NuInstallHook(bool install, Hook ours, Get get, Set set) noexcept {
    if (install)
        set(ours);
    else if (get() == ours)
        set(nullptr);
}
