#pragma once
// The value objects of the band controls (the table's and the band
// window's), each bound to a band field.

#include <utility>

#include "core/content_data.h"
#include "core/lock.h"
#include "core/string.h"

class NuXMLItem;

// A value bound to a band field whose every write and read takes the
// equalizer's lock: the audio thread reads the bands under it when a host
// ramp redesigns the filters, and a ramp writes them under it while the
// controls paint. The lock is re-entrant, so an operation that goes
// through another of these takes it again.
template <typename V>
class NuLockedBandValue : public V {
public:
    template <typename... A>
    explicit NuLockedBandValue(NuSynchronizer* lock, A&&... arguments)
        : V(std::forward<A>(arguments)...), lock_(lock) {}

    void SetText(const NuString& text) override { Locked([&] { V::SetText(text); }); }
    bool ResetToDefault() override { return Locked([&] { return V::ResetToDefault(); }); }
    void Load(NuXMLItem& item) override { Locked([&] { V::Load(item); }); }
    bool SetDisplayText(const NuString& text) override { return Locked([&] { return V::SetDisplayText(text); }); }
    bool TextToValue(const NuString& text) override { return Locked([&] { return V::TextToValue(text); }); }
    void Clamp() override { Locked([&] { V::Clamp(); }); }
    bool StepAccelerated(int32_t count, int32_t speed) override {
        return Locked([&] { return V::StepAccelerated(count, speed); });
    }
    bool Step(int32_t count) override { return Locked([&] { return V::Step(count); }); }
    bool SetNormalised(double position) override { return Locked([&] { return V::SetNormalised(position); }); }
    bool SetFromIndex(int32_t index) override { return Locked([&] { return V::SetFromIndex(index); }); }

    NuString GetText() const override { return Locked([&] { return V::GetText(); }); }
    bool Store(NuXMLItem& item) const override { return Locked([&] { return V::Store(item); }); }
    NuString GetDisplayText() override { return Locked([&] { return V::GetDisplayText(); }); }
    NuString ValueToText() const override { return Locked([&] { return V::ValueToText(); }); }
    NuContentDataRef GetContent() override { return Locked([&] { return V::GetContent(); }); }
    double GetNormalised() const override { return Locked([&] { return V::GetNormalised(); }); }

private:
    template <typename F>
    auto Locked(F&& access) const {
        NuLocker hold(lock_, kNuWaitForever);
        return access();
    }

    NuSynchronizer* lock_;
};
