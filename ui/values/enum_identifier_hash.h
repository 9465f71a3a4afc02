#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/string.h"

// The hash of an identifier over its first length characters: ASCII
// capitals folded, each character's low byte (signed) weighted by 5 plus
// its position and XORed into a start value of 1.
uint32_t NuEnumIdentifierHashOf(const NuString& text, int32_t length) noexcept;
uint32_t NuEnumIdentifierHashOf(const char* text, int32_t length) noexcept;

// Whether a text names an identifier: whole texts of equal length, equal
// without regard to case and accents (a text with an embedded zero never
// matches a shorter identifier).
bool NuEnumIdentifierEquals(const NuString& text, const char* identifier) noexcept;
bool NuEnumIdentifierEquals(const NuString& text, const NuString& identifier) noexcept;

namespace NuEnumIdentifierHashDetail {
// Chooses the prefix and fills the buckets of count identifiers; scratch
// holds 2 * count numbers.
void Build(const char* const* names, int32_t count, int32_t* first, int32_t* next, int32_t& prefix,
           int32_t* scratch) noexcept;
}  // namespace NuEnumIdentifierHashDetail

// The name table of an enumeration and the hash record that parses its
// identifiers: N identifiers in value order, N buckets each holding one
// identifier, with collision chains through the buckets (N ends a chain).
// Built once, on the first parse of a non-empty text, whichever thread
// gets there first; the record is read-only afterwards.
template <int32_t N>
class NuEnumIdentifierHash {
public:
    static_assert(N >= 1, "a name table holds at least one identifier");
    static constexpr int32_t kCount = N;

    // The table must outlive the record; fallback is the value of an empty
    // or unknown text.
    constexpr NuEnumIdentifierHash(const char* const (&names)[N], int32_t fallback) noexcept
        : names_(names), fallback_(fallback) {}
    NuEnumIdentifierHash(const NuEnumIdentifierHash&) = delete;
    NuEnumIdentifierHash& operator=(const NuEnumIdentifierHash&) = delete;

    // The value of the identifier equal to the text, or the fallback. Never
    // throws.
    int32_t Parse(const NuString& text) const noexcept {
        if (text.IsEmpty())
            return fallback_;
        EnsureBuilt();
        uint32_t bucket = NuEnumIdentifierHashOf(text, prefix_) % static_cast<uint32_t>(N);
        for (;;) {
            const int32_t index = first_[bucket];
            if (NuEnumIdentifierEquals(text, names_[index]))
                return index;
            const int32_t following = next_[bucket];
            if (following >= N)
                return fallback_;
            bucket = static_cast<uint32_t>(following);
        }
    }

    // The identifier of the value, borrowed from the table; the empty text
    // outside 0..N-1.
    NuString ToText(int32_t value) const noexcept {
        return value >= 0 && value < N ? NuString(names_[value]) : NuString();
    }
    const char* GetName(int32_t value) const noexcept { return value >= 0 && value < N ? names_[value] : nullptr; }
    int32_t GetFallback() const noexcept { return fallback_; }

    // The record as Build left it (built first when it is not yet).
    bool IsBuilt() const noexcept { return built_.load(std::memory_order_acquire); }
    int32_t GetPrefix() const noexcept {
        EnsureBuilt();
        return prefix_;
    }
    int32_t GetFirst(int32_t bucket) const noexcept {
        EnsureBuilt();
        return first_[bucket];
    }
    int32_t GetNext(int32_t bucket) const noexcept {
        EnsureBuilt();
        return next_[bucket];
    }
    // The bucket where the search for the identifier of the value starts.
    int32_t GetHomeBucket(int32_t value) const noexcept {
        EnsureBuilt();
        return static_cast<int32_t>(NuEnumIdentifierHashOf(names_[value], prefix_) % static_cast<uint32_t>(N));
    }

private:
    void EnsureBuilt() const noexcept {
        if (built_.load(std::memory_order_acquire))
            return;
        std::call_once(once_, [this] {
            int32_t scratch[2 * N];
            NuEnumIdentifierHashDetail::Build(names_, N, first_, next_, prefix_, scratch);
            built_.store(true, std::memory_order_release);
        });
    }

    const char* const* names_;
    int32_t fallback_;
    mutable int32_t first_[N] = {};
    mutable int32_t next_[N] = {};
    mutable int32_t prefix_ = 1;
    mutable std::atomic<bool> built_{false};
    mutable std::once_flag once_;
};
