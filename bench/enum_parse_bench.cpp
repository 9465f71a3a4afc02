#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/locale.h"
#include "ui/values/enum_names.h"

// Identifier parsing through a table's hash record beside the plain way of
// finding an identifier: a linear scan of the same table with the
// framework's case- and accent-insensitive comparison. One call per
// iteration; the texts are the table's identifiers in other letter case as
// owned UTF-16 strings (as they arrive from XML), every eighth unknown.

namespace {

template <int32_t N>
std::vector<NuString> Inputs(const NuEnumIdentifierHash<N>& table) {
    std::vector<NuString> texts;
    for (int32_t i = 0; i < N; ++i) {
        std::u16string text;
        for (const char* p = table.GetName(i); *p; ++p) {
            char16_t c = static_cast<char16_t>(*p);
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
            else if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c + 32);
            text.push_back(c);
        }
        if (i % 8 == 7)
            text += u"?";
        texts.emplace_back(text.c_str(), static_cast<int32_t>(text.size()));
    }
    return texts;
}

template <int32_t N>
int32_t LinearFind(const NuEnumIdentifierHash<N>& table, const NuString& text) {
    if (text.IsEmpty())
        return table.GetFallback();
    for (int32_t i = 0; i < N; ++i)
        if (NuGlobalLocale.CompareNoCase(text, 0, NuString(table.GetName(i)), 0, 2147483647) == 0)
            return i;
    return table.GetFallback();
}

template <int32_t N>
void HashParse(benchmark::State& state, const NuEnumIdentifierHash<N>& table) {
    const std::vector<NuString> texts = Inputs(table);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Parse(texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
}

template <int32_t N>
void LinearScan(benchmark::State& state, const NuEnumIdentifierHash<N>& table) {
    const std::vector<NuString> texts = Inputs(table);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LinearFind(table, texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
}

void BM_CountryHash(benchmark::State& state) { HashParse(state, NuLocaleCountryNames); }
void BM_CountryLinear(benchmark::State& state) { LinearScan(state, NuLocaleCountryNames); }
void BM_IconHash(benchmark::State& state) { HashParse(state, NuStdIconNames); }
void BM_IconLinear(benchmark::State& state) { LinearScan(state, NuStdIconNames); }

}  // namespace

BENCHMARK(BM_CountryHash);
BENCHMARK(BM_CountryLinear);
BENCHMARK(BM_IconHash);
BENCHMARK(BM_IconLinear);
