/*
 * Turns an identifier or a loosely written name into a parameter index. FindParameterByID searches
 * a table of exact identifiers; FindParameterByName tries that first, then a table of simplified
 * identifiers, then a word-similarity search. Each table is built on first use under lookupLock_
 * and read without the lock once its built flag is set. LookupBucket picks the bucket both when a
 * table is filled and when it is searched, so both sides must keep using it.
 */
#include "core/locale.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/named_list.h"
#include "core/word_match_score.h"

namespace {

int32_t CompareIdentifiers(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
}

// A name's qualifier in parentheses moves before the capitalised word in
// front of it: "Band 2 Gain (Left)" reads "Band 2 Left Gain".
NuString RearrangeQualifiers(NuString name) {
    // Each pass removes one closing parenthesis and puts none back, so the loop ends. In "Band 2
    // Gain (Left)" p is 12 and q is 17; the scan back stops at s = 7, the G, and "Left " goes in
    // there.
    for (;;) {
        int32_t p = -1;
        const int32_t length = name.GetLength();
        for (int32_t k = 0; k < length; ++k)
            if (name.GetChar(k) == u'(') {
                p = k;
                break;
            }
        if (p < 0)
            break;
        int32_t q = -1;
        for (int32_t k = p + 1; k < length; ++k)
            if (name.GetChar(k) == u')') {
                q = k;
                break;
            }
        // Nothing precedes a leading "(": the name stays as it is.
        if (q < 0 || p == 0)
            break;
        const NuString qualifier = name.SubString(p + 1, q - p - 1);
        // Without a capitalised word after a blank, s stays 0 and the qualifier goes to the front:
        // "Gain (Left)" becomes "Left Gain".
        int32_t s = 0;
        for (int32_t k = p - 1; k >= 1; --k) {
            const char16_t c = name.GetChar(k);
            if (c >= u'A' && c <= u'Z' && name.GetChar(k - 1) <= u' ') {
                s = k;
                break;
            }
        }
        const int32_t from = name.GetChar(p - 1) == u' ' ? p - 1 : p;
        name.Delete(from, q - from + 1);
        NuString inserted(qualifier);
        inserted += " ";
        name.Insert(s > name.GetLength() ? name.GetLength() : s, inserted);
    }
    return name;
}

}  // namespace

// Folds only ASCII capitals. "Gain" mixes 0x67, 0x61 << 1, 0x69 << 2 and 0x6E << 3 into 0x271,
// whose low five bits give bucket 17.
int32_t NuAudioPlugin::LookupBucket(const NuString& text) noexcept {
    const int32_t length = text.GetLength();
    auto b = [&](int32_t k) -> uint32_t {
        char16_t c = text.GetChar(k);
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c & 0xFF)));
    };
    uint32_t h = 0;
    if (length < 16) {
        for (int32_t k = 0; k < length; ++k)
            h ^= b(k) << k;
    } else {
        // Long texts use character 0, and character 4 as well from length 20 on, where n exceeds
        // 4.
        int32_t n = length / 4;
        if (n > 8)
            n = 8;
        for (int32_t p = 0; p < n; p += 4)
            h ^= b(p) << p;
    }
    return static_cast<int32_t>(h & 31u);
}

NuString NuAudioPlugin::SimplifyIdentifier(const NuString& identifier) {
    NuString simplified(identifier);
    // Must come before the general dash replacement: "Band 1 - Shape - Shape" becomes "Band 1
    // Shape", while the other order would leave "Band 1 Shape Shape".
    simplified.ReplaceNoCase(NuString("- Shape - Shape"), NuString("Shape"));
    simplified.ReplaceNoCase(NuString(" - "), NuString(" "));
    return simplified;
}

void NuAudioPlugin::EnsureLookupTable(ParameterLookupTable& table, bool simplified) {
    if (table.built.load(std::memory_order_acquire))
        return;
    NuLocker hold(&lookupLock_, -1);
    // Another thread may have built the table while this one waited for the lock, so the flag is
    // tested again.
    if (!table.built.load(std::memory_order_relaxed))
        BuildLookupTable(table, simplified);
}

void NuAudioPlugin::BuildLookupTable(ParameterLookupTable& table, bool simplified) {
    table.Clear();
    for (int32_t i = 0; i < totalParameterCount_; ++i) {
        NuString identifier = GetParameterID(i);
        // An empty identifier names nothing a record could have stored.
        if (identifier.IsEmpty())
            continue;
        if (simplified)
            identifier = SimplifyIdentifier(identifier);
        ParameterLookupEntry entry;
        entry.name = identifier;
        entry.index = i;
        // Keeps the bucket sorted by the comparison LookupIn uses; its binary search depends on
        // that order.
        NuNamedList::FindNoCase(table.buckets[LookupBucket(identifier)], std::move(entry));
        ++table.count;
    }
    // Set last: the release pairs with the acquire in EnsureLookupTable, so a thread that sees
    // true also sees the filled buckets.
    table.built.store(true, std::memory_order_release);
}

int32_t NuAudioPlugin::LookupIn(const ParameterLookupTable& table, const NuString& text) noexcept {
    const NuArray<ParameterLookupEntry>& bucket = table.buckets[LookupBucket(text)];
    int32_t lo = 0;
    int32_t hi = bucket.GetCount() - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t order = CompareIdentifiers(bucket[mid].name, text);
        if (order == 0)
            return bucket[mid].index;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// An empty identifier yields 0, not -1. An identifier that is not found is tried once more as a
// first-band one, "Gain" as "Band 1 Gain".
int32_t NuAudioPlugin::FindParameterByID(const NuString& identifier) {
    if (identifier.IsEmpty())
        return 0;
    EnsureLookupTable(exactLookup_, false);
    int32_t found = LookupIn(exactLookup_, identifier);
    if (found >= 0)
        return found;
    found = LookupIn(exactLookup_, NuString::ConcatText("Band 1 ", identifier));
    return found >= 0 ? found : -1;
}

// Never reports failure: when no identifier scores above 0 the answer is index 0, so a caller that
// needs to know what was matched reads it from found.
int32_t NuAudioPlugin::FindParameterByName(const NuString& name, NuString* found) {
    const int32_t exact = FindParameterByID(name);
    if (exact >= 0)
        return exact;
    EnsureLookupTable(simplifiedLookup_, true);
    const NuString normalised = RearrangeQualifiers(name);
    int32_t result = LookupIn(simplifiedLookup_, normalised);
    if (result < 0)
        result = LookupIn(simplifiedLookup_, NuString::ConcatText("Band 1 ", normalised));
    if (result < 0) {
        result = 0;
        int32_t best = 0;
        for (int32_t i = 1; i < totalParameterCount_; ++i) {
            // An empty identifier shares every word it has (none) and would
            // win every similarity search.
            const NuString identifier = GetParameterID(i);
            if (identifier.IsEmpty())
                continue;
            const int32_t score = NuWordMatchScore(normalised, identifier);
            // Strictly greater, so the lowest index wins a tie.
            if (score > best) {
                best = score;
                result = i;
            }
        }
    }
    if (found != nullptr)
        *found = GetParameterID(result);
    return result;
}
