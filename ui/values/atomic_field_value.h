#pragma once
// A value object over a field another thread reads as an atomic (a MIDI
// assignment's settings, read by the audio thread's dispatch): the value
// works on a plain copy, taken from the field before every operation and
// written back after every one that may change it.

#include <atomic>
#include <cstdint>
#include <utility>

#include "core/string.h"
#include "ui/values/value.h"

template <typename T>
struct NuAtomicFieldCopy {
    mutable T copy{};
};

// V is a value class whose first constructor argument is its ValueRef<T>.
template <typename V, typename T>
class NuAtomicFieldValue : private NuAtomicFieldCopy<T>, public V {
public:
    // The field is not written until the value changes (the base's
    // construction clamps only the copy).
    template <typename... A>
    explicit NuAtomicFieldValue(std::atomic<T>& field, A&&... arguments)
        : NuAtomicFieldCopy<T>{field.load(std::memory_order_relaxed)},
          V(NuValue::ValueRef<T>::Bind(this->copy), std::forward<A>(arguments)...),
          field_(field) {}

    std::atomic<T>& GetField() const noexcept { return field_; }

    NuString GetText() const override { return Read([&] { return V::GetText(); }); }
    NuString ValueToText() const override { return Read([&] { return V::ValueToText(); }); }
    NuString GetDisplayText() override { return Read([&] { return V::GetDisplayText(); }); }
    NuContentDataRef GetContent() override { return Read([&] { return V::GetContent(); }); }
    NuContentDataRef GetContentAt(double position) const override {
        return Read([&] { return V::GetContentAt(position); });
    }
    double GetNormalised() const override { return Read([&] { return V::GetNormalised(); }); }
    bool Store(NuXMLItem& item) const override { return Read([&] { return V::Store(item); }); }

    void SetText(const NuString& text) override { Write([&] { V::SetText(text); }); }
    bool ResetToDefault() override { return Write([&] { return V::ResetToDefault(); }); }
    void Load(NuXMLItem& item) override { Write([&] { V::Load(item); }); }
    bool SetDisplayText(const NuString& text) override { return Write([&] { return V::SetDisplayText(text); }); }
    bool TextToValue(const NuString& text) override { return Write([&] { return V::TextToValue(text); }); }
    void Clamp() override { Write([&] { V::Clamp(); }); }
    bool StepAccelerated(int32_t count, int32_t speed) override {
        return Write([&] { return V::StepAccelerated(count, speed); });
    }
    bool Step(int32_t count) override { return Write([&] { return V::Step(count); }); }
    bool SetNormalised(double position) override { return Write([&] { return V::SetNormalised(position); }); }
    bool SetFromIndex(int32_t index) override { return Write([&] { return V::SetFromIndex(index); }); }

private:
    // The base calls its own virtual operations (a write clamps): only the
    // outermost call takes the field and writes it back.
    struct Depth {
        const NuAtomicFieldValue& self;
        const bool outermost;
        explicit Depth(const NuAtomicFieldValue& value) noexcept : self(value), outermost(value.depth_++ == 0) {
            if (outermost)
                self.copy = self.field_.load(std::memory_order_relaxed);
        }
        ~Depth() { --self.depth_; }
    };
    template <typename F>
    auto Read(F&& read) const {
        Depth depth(*this);
        return read();
    }
    template <typename F>
    auto Write(F&& write) {
        struct Back : Depth {
            using Depth::Depth;
            ~Back() {
                if (this->outermost && !(this->self.field_.load(std::memory_order_relaxed) == this->self.copy))
                    this->self.field_.store(this->self.copy, std::memory_order_relaxed);
            }
        } back(*this);
        return write();
    }

    std::atomic<T>& field_;
    mutable int32_t depth_ = 0;
};
