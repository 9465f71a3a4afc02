/*
 * Checks a quick sort with a caller-supplied comparison, and the string, attribute and
 * floating-point sorts beside it. Records pair a key with a tag holding the starting index, so
 * tests can tell equal keys apart and log which elements were compared. Inputs are built as
 * vectors, copied by ToArray into the container under test, and kept as the reference for the
 * result. Model sorts the same input in a second way and logs its comparisons, which lets one test
 * demand the same steps and not just the same order. Fixed seeds make the random inputs
 * repeatable.
 */
#include "core/quick_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/attribute.h"
#include "core/exception.h"
#include "core/string_list.h"

namespace {

// A key with a tag that shows where an element came from.
struct Record {
    int32_t key;
    int32_t tag;
};

int32_t ByKey(const Record& a, const Record& b) {
    // Comparing instead of subtracting avoids overflow when large keys have opposite signs.
    return a.key > b.key ? 1 : (a.key < b.key ? -1 : 0);
}

// The sort written out once more, index by index, straight from its
// description, recursing into the left part always; used to check that the
// arrangement of equal keys and the sequence of comparisons are the same.
struct Model {
    // Both members refer to the caller's vectors, so the sorted data and the log outlive a
    // temporary Model.
    std::vector<Record>& a;
    std::vector<std::pair<int32_t, int32_t>>& log;

    int32_t Cmp(int32_t i, int32_t j) {
        // The pair keeps the argument order, so comparing (a, b) where (b, a) is expected counts
        // as a difference.
        log.emplace_back(a[i].tag, a[j].tag);
        return ByKey(a[i], a[j]);
    }
    void Swap(int32_t i, int32_t j) { std::swap(a[i], a[j]); }

    void Selection(int32_t lo, int32_t hi) {
        // Each pass moves the greatest element of lo..end to end, then shortens the range by one.
        // The strict comparison keeps the first of several equal greatest elements. A range of one
        // element or none makes no pass at all.
        for (int32_t end = hi; end >= lo + 1; --end) {
            int32_t best = lo;
            for (int32_t p = lo + 1; p <= end; ++p)
                if (Cmp(p, best) > 0)
                    best = p;
            Swap(best, end);
        }
    }

    // Partitions the range around a pivot that stays inside the array and is followed by its index
    // mid. The left part is sorted by recursion, the right part by going round the loop with a new
    // lo, until fewer than eight elements remain.
    void Sort(int32_t lo, int32_t hi) {
        while (true) {
            if (hi - lo + 1 < 8) {
                Selection(lo, hi);
                return;
            }
            int32_t mid = (lo + hi) / 2;
            // These three steps leave a[lo] <= a[mid] <= a[hi]. The two ends are then on their
            // proper sides, which is why the scans below start one place inside them.
            if (Cmp(lo, hi) > 0) Swap(lo, hi);
            if (Cmp(lo, mid) > 0) Swap(lo, mid);
            if (Cmp(mid, hi) > 0) Swap(mid, hi);
            int32_t low = lo, high = hi;
            while (true) {
                // The upward scan passes elements not greater than the pivot. It is split in two
                // at mid so that the pivot is not compared with itself: the first loop stops on
                // reaching mid, and the second continues behind it. If nothing greater is found,
                // low ends at hi + 1.
                if (mid > low) {
                    low += 1;
                    while (low < mid && Cmp(low, mid) <= 0) low += 1;
                }
                if (mid <= low) {
                    low += 1;
                    while (low <= hi && Cmp(low, mid) <= 0) low += 1;
                }
                // The downward scan passes elements greater than the pivot and stops at mid at the
                // latest, so it needs no check against lo.
                high -= 1;
                while (high > mid && Cmp(high, mid) > 0) high -= 1;
                if (high < low) break;
                Swap(low, high);
                // The swap has just moved the pivot from high to low. If mid did not follow it,
                // the later comparisons would use another element as the pivot.
                if (mid == high) mid = low;
            }
            // Shortens the left part by the elements equal to the pivot at its end, first down to
            // mid, then below it. With eight equal keys, low runs to 8 and high stops at 6; the
            // two loops then take high down to 0, so nothing is left to sort after 15 comparisons
            // in all.
            high += 1;
            if (mid < high) {
                high -= 1;
                while (high > mid && Cmp(high, mid) == 0) high -= 1;
            }
            if (mid >= high) {
                high -= 1;
                while (high > lo && Cmp(high, mid) == 0) high -= 1;
            }
            Sort(lo, high);
            // Whatever lies between high and low equals the pivot and is already in place, so
            // neither part includes it.
            lo = low;
        }
    }
};

// The tag of each record is its starting index. For n = 8 the organ pipe gives the keys 0 1 2 3 4
// 3 2 1. Patterns 0 and 4 alone draw from the generator, so changing their order or number changes
// the later random inputs.
std::vector<Record> MakeInput(int pattern, int32_t n, std::mt19937& random) {
    std::vector<Record> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        int32_t key = 0;
        switch (pattern) {
            case 0: key = static_cast<int32_t>(random() % 1000000); break;  // random
            case 1: key = i; break;                                          // sorted
            case 2: key = n - i; break;                                      // reverse
            case 3: key = 5; break;                                          // all equal
            case 4: key = static_cast<int32_t>(random() % 4); break;         // few distinct
            case 5: key = i < n / 2 ? i : n - i; break;                      // organ pipe
        }
        v[static_cast<size_t>(i)] = Record{key, i};
    }
    return v;
}

NuArray<Record> ToArray(const std::vector<Record>& v) {
    NuArray<Record> array;
    for (const Record& r : v)
        array.Append(r);
    return array;
}

}  // namespace

TEST(NuQuickSort, OrdersEveryInputShapeUpTo100000) {
    std::mt19937 random(12345);
    for (int pattern = 0; pattern < 6; ++pattern) {
        // The lengths 7, 8 and 9 lie around the point where partitioning takes over from the
        // selection sort, and 0 gives the empty range 0 to -1.
        for (const int32_t n : {0, 1, 2, 7, 8, 9, 31, 1000, 100000}) {
            const std::vector<Record> input = MakeInput(pattern, n, random);
            NuArray<Record> array = ToArray(input);
            int64_t comparisons = 0;
            NuQuickSort(array, 0, n - 1, [&](const Record& a, const Record& b) {
                ++comparisons;
                return ByKey(a, b);
            });
            std::vector<int32_t> keys, expected;
            std::vector<int32_t> tags;
            for (const Record& r : array) {
                keys.push_back(r.key);
                tags.push_back(r.tag);
            }
            for (const Record& r : input)
                expected.push_back(r.key);
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(keys, expected) << "pattern " << pattern << " n " << n;
            // Once sorted, the tags must read 0, 1, 2 and so on; a lost or doubled record would
            // break the sequence even if the keys looked right.
            std::sort(tags.begin(), tags.end());
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(tags[static_cast<size_t>(i)], i);  // a permutation of the input
            if (pattern == 3 && n >= 8) {
                EXPECT_LT(comparisons, 4 * static_cast<int64_t>(n));  // equal keys stay linear
            }
        }
    }
}

TEST(NuQuickSort, MatchesTheDescribedAlgorithmStepForStep) {
    std::mt19937 random(777);
    for (int round = 0; round < 300; ++round) {
        const int32_t n = static_cast<int32_t>(random() % 200);
        // At most 12 different keys among up to 199 records produce many ties, which is where two
        // sorting methods would most easily differ.
        const int32_t distinct = 1 + static_cast<int32_t>(random() % 12);
        std::vector<Record> input(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            input[static_cast<size_t>(i)] = Record{static_cast<int32_t>(random() % distinct), i};
        // Sub-ranges too.
        const int32_t lo = n > 0 ? static_cast<int32_t>(random() % (n / 4 + 1)) : 0;
        // At most a quarter is cut off at each end: for n = 100, lo lies in 0 to 25 and hi in 74
        // to 99. For n = 0 the range is 0 to -1, which is empty.
        const int32_t hi = n - 1 - (n > 0 ? static_cast<int32_t>(random() % (n / 4 + 1)) : 0);

        std::vector<Record> expected = input;
        std::vector<std::pair<int32_t, int32_t>> expectedLog;
        Model{expected, expectedLog}.Sort(lo, hi);

        NuArray<Record> array = ToArray(input);
        std::vector<std::pair<int32_t, int32_t>> log;
        NuQuickSort(array, lo, std::max(hi, lo - 1), [&](const Record& a, const Record& b) {
            log.emplace_back(a.tag, b.tag);
            return ByKey(a, b);
        });
        ASSERT_EQ(log, expectedLog) << "round " << round;
        // All n records are compared, not just lo to hi, so this also shows that nothing outside
        // the range was moved.
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(array[i].tag, expected[static_cast<size_t>(i)].tag) << "round " << round;
    }
}

TEST(NuQuickSort, ShortRangesUseTheSelectionSortAlone) {
    // Seven elements: exactly the selection sort's 6 + 5 + ... + 1 comparisons.
    NuArray<Record> seven = ToArray({{3, 0}, {1, 1}, {3, 2}, {0, 3}, {2, 4}, {3, 5}, {1, 6}});
    int comparisons = 0;
    NuQuickSort(seven, 0, 6, [&](const Record& a, const Record& b) {
        ++comparisons;
        return ByKey(a, b);
    });
    EXPECT_EQ(comparisons, 21);
    // The first of equal greatest elements goes last each time.
    const int32_t tags[] = {3, 1, 6, 4, 5, 2, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(seven[i].tag, tags[i]) << i;

    // Eight: the median of three comes first (ends, then the middle).
    NuArray<Record> eight = ToArray({{7, 0}, {6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 6}, {0, 7}});
    std::vector<std::pair<int32_t, int32_t>> log;
    NuQuickSort(eight, 0, 7, [&](const Record& a, const Record& b) {
        log.emplace_back(a.tag, b.tag);
        return ByKey(a, b);
    });
    ASSERT_GE(log.size(), 3u);
    // Key 7 at the front is greater than key 0 at the back, so these two change places before the
    // next comparison.
    EXPECT_EQ(log[0], std::make_pair(0, 7));
    EXPECT_EQ(log[1], std::make_pair(7, 3));  // lo now holds the element of tag 7
    // The middle, index (0 + 7) / 2 = 3, still holds tag 3, and the last place now holds tag 0.
    EXPECT_EQ(log[2], std::make_pair(3, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eight[i].key, i);
}

TEST(NuQuickSort, EmptyAndSingleRangesCompareNothing) {
    NuArray<Record> array = ToArray({{2, 0}, {1, 1}});
    int comparisons = 0;
    const auto counting = [&](const Record& a, const Record& b) {
        ++comparisons;
        return ByKey(a, b);
    };
    NuArray<Record> empty;
    // A last index one below the first means an empty range, and it is accepted even for an empty
    // container.
    NuQuickSort(empty, 0, -1, counting);
    NuQuickSort(array, 1, 0, counting);
    NuQuickSort(array, 1, 1, counting);
    EXPECT_EQ(comparisons, 0);
    EXPECT_EQ(array[0].key, 2);
}

TEST(NuQuickSort, RangesOutsideTheContainerThrow) {
    NuArray<Record> array = ToArray({{2, 0}, {1, 1}});
    // The first range ends one past the two elements, the second starts before them.
    for (const auto& range : {std::make_pair(0, 2), std::make_pair(-1, 1)}) {
        try {
            NuQuickSort(array, range.first, range.second, ByKey);
            ADD_FAILURE() << "no exception";
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Index out of range."));
        }
    }
    // Sorting would have put key 1 here, so the range was refused before any element moved.
    EXPECT_EQ(array[0].key, 2);
    NuList<NuAttribute> list;
    // A range of a single element is also out of bounds when the list is empty.
    EXPECT_THROW(NuQuickSortAttributes(list, 0, 0), NuException);
}

TEST(NuQuickSort, StringsCompareWithoutCaseAndAccents) {
    NuStringList names;
    for (const char16_t* text : {u"f", u"\u00e9", u"D", u"abc", u"e", u"ABC", u"Zeta", u"b"})
        names.Append(NuString(text));
    // By plain character codes the capitals would come first and é last; the order expected below
    // needs both case and accents to be ignored.
    NuQuickSortStringsNoCase(names, 0, names.GetCount() - 1);
    std::vector<std::string> folded;
    for (const NuString& s : names)
        folded.push_back(NuToStdString(s.ToUpper()));
    // abc/ABC and e/é are equal pairs; their order among themselves is open.
    ASSERT_EQ(names.GetCount(), 8);
    EXPECT_EQ(folded[0], "ABC");
    EXPECT_EQ(folded[1], "ABC");
    EXPECT_EQ(folded[2], "B");
    EXPECT_EQ(folded[3], "D");
    EXPECT_TRUE((names[4] == NuString("e") && names[5] == NuString(u"\u00e9")) ||
                (names[5] == NuString("e") && names[4] == NuString(u"\u00e9")));
    EXPECT_EQ(folded[6], "F");
    EXPECT_EQ(folded[7], "ZETA");
}

TEST(NuQuickSort, AttributesSortByName) {
    NuList<NuAttribute> list;
    for (const char* name : {"Content-Type", "date", "Server", "content-length", "Age", "X", "via", "ETag", "b"})
        list.Add(new NuAttribute(NuString(name), NuString()));
    // Sorting by character codes would put all the capitalised names before "b"; here "b" comes
    // second, and "content-length" stands before "Content-Type" because l comes before t.
    NuQuickSortAttributes(list, 0, list.GetCount() - 1);
    std::vector<std::string> names;
    for (const NuAttribute* a : list)
        names.push_back(NuToStdString(a->name));
    EXPECT_EQ(names, (std::vector<std::string>{"Age", "b", "content-length", "Content-Type", "date", "ETag",
                                                "Server", "via", "X"}));
}

TEST(NuQuickSort, DoublesAndFloatKeysHaveADeadBand) {
    // Differences inside the band count as equal: 1e-60 does here, while 2e-50 does not. Such
    // equality does not carry over from neighbour to neighbour, so a chain of close values can
    // have ends that differ.
    EXPECT_EQ(NuCompareDoubles(1e-60, 2e-60), 0);
    EXPECT_EQ(NuCompareDoubles(2e-50, 0.0), 1);
    EXPECT_EQ(NuCompareDoubles(-2e-50, 0.0), -1);
    EXPECT_EQ(NuCompareFloatKeys(1e-25f, 3e-25f), 0);
    EXPECT_EQ(NuCompareFloatKeys(1.0f, 0.5f), 1);
    EXPECT_EQ(NuCompareFloatKeys(-1.0f, 0.5f), -1);

    NuArray<double> values;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int i = 0; i < 5000; ++i)
        values.Append(spread(random));
    NuQuickSortDoubles(values, 0, values.GetCount() - 1);
    // The random values lie much further apart than the dead band, so an exact check of the order
    // is possible.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

TEST(QuickSortTest, SelectionSortOfDoublesMovesTheEarliestLargestLast) {
    // Both first and last are included in the range. In the third row just the middle three values
    // are sorted, and 9 and -4 keep their places; the last row has an empty range.
    const struct {
        std::vector<double> in;
        int32_t first, last;
        std::vector<double> out;
    } rows[] = {
        {{3, 1, 2}, 0, 2, {1, 2, 3}},
        // Within 1e-50 the values count as equal: the earlier one goes last.
        {{0, 5e-51}, 0, 1, {5e-51, 0}},
        {{9, 3, 1, 2, -4}, 1, 3, {9, 1, 2, 3, -4}},
        {{2, 1}, 1, 1, {2, 1}},
        {{2, 1}, 1, 0, {2, 1}},
    };
    for (const auto& row : rows) {
        NuArray<double> values;
        for (double v : row.in)
            values.Append(v);
        const int32_t capacity = values.GetCapacity();
        NuSelectionSortDoubles(values, row.first, row.last);
        ASSERT_EQ(values.GetCount(), static_cast<int32_t>(row.out.size()));
        // Sorting works in place, so the storage must not grow.
        EXPECT_EQ(values.GetCapacity(), capacity);
        for (size_t i = 0; i < row.out.size(); ++i)
            EXPECT_EQ(values[static_cast<int32_t>(i)], row.out[i]) << i;
    }
    NuArray<double> two;
    two.Append(1);
    two.Append(2);
    EXPECT_THROW(NuSelectionSortDoubles(two, 0, 2), NuException);
}
