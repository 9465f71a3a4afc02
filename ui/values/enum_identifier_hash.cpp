/*
 * Hashes the beginnings of identifiers without regard to ASCII case and builds a compact table
 * over a fixed set of names. Build picks a prefix length, then gives each name one of count
 * buckets: first holds the name's index and next links the buckets whose names share a home.
 * Because different names can share a hash, the equality functions compare the full text.
 */
#include "ui/values/enum_identifier_hash.h"

#include <cstring>

#include "core/locale.h"

namespace {

constexpr int32_t kWholeText = 2147483647;

template <typename CharAt>
uint32_t HashCharacters(int32_t count, CharAt charAt) noexcept {
    uint32_t h = 1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t c = charAt(i);
        if (c >= 'A' && c <= 'Z')
            c += 32;
        // Only the low byte counts, taken as signed, so narrow and wide forms of a character hash
        // alike. "On" gives 1 ^ 111 * 5 = 554, then 554 ^ 110 * 6 = 190.
        const int32_t b = static_cast<int8_t>(static_cast<uint8_t>(c & 0xFF));
        h ^= static_cast<uint32_t>(b * (5 + i));
    }
    return h;
}

}  // namespace

// A text shorter than length is hashed whole.
uint32_t NuEnumIdentifierHashOf(const NuString& text, int32_t length) noexcept {
    const int32_t count = length < text.GetLength() ? length : text.GetLength();
    return HashCharacters(count, [&text](int32_t i) { return static_cast<int32_t>(text.GetChar(i)); });
}

uint32_t NuEnumIdentifierHashOf(const char* text, int32_t length) noexcept {
    const int32_t size = static_cast<int32_t>(std::strlen(text));
    const int32_t count = length < size ? length : size;
    // Narrow characters are sign-extended, as a borrowed NuString widens them.
    return HashCharacters(count, [text](int32_t i) { return static_cast<int32_t>(static_cast<signed char>(text[i])); });
}

bool NuEnumIdentifierEquals(const NuString& text, const char* identifier) noexcept {
    const NuString name(identifier);
    return NuEnumIdentifierEquals(text, name);
}

bool NuEnumIdentifierEquals(const NuString& text, const NuString& identifier) noexcept {
    // The comparison stops at a zero character; equal lengths keep "on\0x"
    // from naming "on".
    return text.GetLength() == identifier.GetLength() &&
           NuGlobalLocale.CompareNoCase(text, 0, identifier, 0, kWholeText) == 0;
}

// The caller provides count entries each for first and next, and twice that for scratch.
void NuEnumIdentifierHashDetail::Build(const char* const* names, int32_t count, int32_t* first, int32_t* next,
                                       int32_t& prefix, int32_t* scratch) noexcept {
    const uint32_t n = static_cast<uint32_t>(count);
    int32_t* home = scratch;
    int32_t* perBucket = scratch + count;

    int32_t maxLength = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = static_cast<int32_t>(std::strlen(names[i]));
        if (length > maxLength)
            maxLength = length;
    }

    const auto computeHomes = [&](int32_t length) {
        for (int32_t i = 0; i < count; ++i)
            home[i] = static_cast<int32_t>(NuEnumIdentifierHashOf(names[i], length) % n);
    };

    // The shortest prefix whose collisions cost little: a prefix with no
    // bucket holding more than two identifiers ends the search.
    int32_t best = 1;
    int32_t score = 2147483647;
    bool settled = false;
    for (int32_t length = 1; length <= maxLength; ++length) {
        computeHomes(length);
        for (int32_t b = 0; b < count; ++b)
            perBucket[b] = 0;
        for (int32_t i = 0; i < count; ++i)
            ++perBucket[home[i]];
        int32_t worst = 0;
        int32_t extra = 0;
        for (int32_t b = 0; b < count; ++b) {
            if (perBucket[b] > worst)
                worst = perBucket[b];
            if (perBucket[b] > 1)
                extra += perBucket[b] - 1;
        }
        // Bucket sizes 3, 2 and 1 give extra 3, worst 3 and cost 9. Accepted at length 2, that
        // sets the score to 9, so length 3 must cost less than 6 to replace it.
        const int32_t cost = extra * worst;
        if (length + cost < score) {
            score = cost + length / 4;
            best = length;
            if (worst <= 2) {
                prefix = length;
                settled = true;
                break;
            }
        }
    }
    if (!settled) {
        prefix = best;
        // The search left the homes of the last length it tried, not those of the best.
        computeHomes(best);
    }

    // perBucket now marks the buckets the first pass occupies.
    int32_t* occupied = perBucket;
    for (int32_t b = 0; b < count; ++b) {
        // No bucket has the index count, so it marks the end of a chain.
        next[b] = count;
        occupied[b] = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!occupied[home[i]]) {
            first[home[i]] = i;
            occupied[home[i]] = 1;
        }
    }
    // Every identifier left over takes the next bucket the first pass left
    // free, linked in right behind its home bucket.
    int32_t cursor = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (first[home[i]] == i && occupied[home[i]])
            continue;
        // As many buckets are free as names are left over, so the cursor stays in range. A free
        // bucket is nobody's home, which keeps chains from merging: homes 2, 0, 2, 2 give the
        // chain 2, 3, 1, holding names 0, 3 and 2.
        while (occupied[cursor])
            ++cursor;
        const int32_t p = cursor++;
        next[p] = next[home[i]];
        next[home[i]] = p;
        first[p] = i;
    }
}
