/*
 * Checks the ring queue NuArrayQueue, the queue pair in NuFIRBlockQueues and the growth rule of
 * NuSampleArray. Most queue tests push ramps, so that a sample's value tells its place, and then
 * compare what is popped with the expected run. FillWrapped brings a queue into the wrapped state
 * from which the growth, reserve and silence tests start. The queue tests are parameterized
 * through the SSE flag fixture, while the sample array test runs once. NuAllocationCounter shows
 * where pushes and pops have to do without the heap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "audio/array_queue.h"
#include "audio/fir_block_queues.h"
#include "core/exception.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

class ArrayQueueTest : public NuSSEFlagTest {};

// The values are small whole numbers, which a float holds exactly, so the tests can compare with
// EXPECT_EQ. Ramp(5, 8.0f) gives 8, 9, 10, 11, 12.
std::vector<float> Ramp(int32_t n, float first) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = first + static_cast<float>(i);
    return v;
}

// Holds 6 .. 12 wrapped inside its 8 floats: 8 .. 12 at the front of the
// array, 6 and 7 at its end.
void FillWrapped(NuArrayQueue<float>& queue) {
    const std::vector<float> values = Ramp(8, 0.0f);
    queue.Push(values.data(), 8);
    std::vector<float> out(6);
    queue.Pop(out.data(), 6);
    const std::vector<float> more = Ramp(5, 8.0f);
    // Two samples are left at indices 6 and 7. Five more make 7, which still fits the capacity of
    // 8, so the queue does not grow and the new ones go to indices 0 to 4.
    queue.Push(more.data(), 5);
}

}  // namespace

TEST_P(ArrayQueueTest, StartsEmptyAndIgnoresEmptyPushes) {
    NuArrayQueue<float> queue;
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.GetCapacity(), 0);
    EXPECT_EQ(queue.GetData(), nullptr);
    // A null pointer is accepted with a count of zero, and nothing is allocated for it.
    queue.Push(nullptr, 0);
    queue.Pop(nullptr, 0);
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.GetCapacity(), 0);
    const std::vector<float> five = Ramp(5, 1.0f);
    queue.Push(five.data(), 5);
    queue.Push(five.data(), 0);
    // A negative count is treated like an empty push, so the count stays 5.
    queue.Push(five.data(), -3);
    EXPECT_EQ(queue.GetCount(), 5);
}

TEST_P(ArrayQueueTest, GrowsByPowersOfTwoAndNeverShrinks) {
    NuArrayQueue<float> queue;
    const std::vector<float> values = Ramp(1000, 0.0f);
    // Each row pushes some samples and expects the running total and that total rounded up to a
    // power of two: 5 needs 8, 16 fits 16 exactly, 17 needs 32, and 17 + 600 = 617 needs 1024.
    const struct {
        int32_t push, count, capacity;
    } steps[] = {{1, 1, 1}, {1, 2, 2}, {1, 3, 4}, {2, 5, 8}, {11, 16, 16}, {1, 17, 32}, {600, 617, 1024}};
    for (const auto& step : steps) {
        queue.Push(values.data(), step.push);
        EXPECT_EQ(queue.GetCount(), step.count);
        EXPECT_EQ(queue.GetSize(), step.count);
        EXPECT_EQ(queue.GetCapacity(), step.capacity);
    }
    std::vector<float> out(617);
    queue.Pop(out.data(), 617);
    EXPECT_EQ(queue.GetCount(), 0);
    // Emptying the queue keeps its memory for later pushes.
    EXPECT_EQ(queue.GetCapacity(), 1024);
}

TEST_P(ArrayQueueTest, PopTakesTheOldestSamplesAcrossTheWrap) {
    NuArrayQueue<float> queue;
    // The deque receives the same samples as the queue and is the reference for order and count.
    // The fixed seed repeats the same mix of pushes and pops in each run.
    std::deque<float> model;
    std::mt19937 random(9u);
    // Grows by at most 199 in each of the 3000 steps, to less than 600000. That is below 2^24, so
    // next++ stays exact in a float and no two samples are alike.
    float next = 0.0f;
    std::vector<float> buffer(300);
    for (int step = 0; step < 3000; ++step) {
        const int32_t n = static_cast<int32_t>(random() % 200u);
        if (random() % 2u == 0u) {
            for (int32_t i = 0; i < n; ++i)
                buffer[static_cast<size_t>(i)] = next++;
            queue.Push(buffer.data(), n);
            model.insert(model.end(), buffer.begin(), buffer.begin() + n);
        } else if (n <= queue.GetCount()) {
            queue.Pop(buffer.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_EQ(buffer[static_cast<size_t>(i)], model.front()) << step;
                model.pop_front();
            }
        }
        ASSERT_EQ(queue.GetCount(), static_cast<int32_t>(model.size()));
        // Steps 0, 97, 194 and so on. The run continues on the rearranged queue, so later pushes
        // and pops are checked from a start of 0 too.
        if (step % 97 == 0) {
            // Callers that read the data directly linearize first.
            queue.Linearize();
            ASSERT_EQ(queue.GetStart(), 0);
            for (int32_t i = 0; i < queue.GetCount(); ++i)
                ASSERT_EQ(queue.GetData()[i], model[static_cast<size_t>(i)]);
        }
    }
}

TEST_P(ArrayQueueTest, PoppingMoreThanQueuedThrowsAndChangesNothing) {
    NuArrayQueue<float> queue;
    const std::vector<float> values = Ramp(10, 1.0f);
    queue.Push(values.data(), 10);
    // The -1 marks the slots that no pop has written yet.
    std::vector<float> out(11, -1.0f);
    queue.Pop(out.data(), 3);  // rotate the ring a little
    // The queue now holds 4 to 10 followed by 1 and 2, which is 10 - 3 + 2 = 9 samples, so a pop
    // of 10 asks for one too many.
    queue.Push(values.data(), 2);
    const int32_t start = queue.GetStart();
    try {
        queue.Pop(out.data(), 10);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Not enough data in the queue."));
    }
    EXPECT_EQ(queue.GetCount(), 9);
    EXPECT_EQ(queue.GetStart(), start);
    // The first slot the earlier pop of 3 left alone; a failed pop that had copied samples before
    // throwing would have overwritten it.
    EXPECT_EQ(out[3], -1.0f);
    // Exactly the count empties it.
    queue.Pop(out.data(), 9);
    const float expected[9] = {4, 5, 6, 7, 8, 9, 10, 1, 2};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], expected[i]);
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_THROW(queue.Pop(out.data(), 1), NuException);
}

TEST_P(ArrayQueueTest, GrowingAWrappedQueueKeepsItsOrder) {
    NuArrayQueue<float> queue;
    FillWrapped(queue);
    std::vector<float> out(64);
    EXPECT_EQ(queue.GetCapacity(), 8);
    // Continues the ramp after the queued 6 to 12, so that the 27 samples popped below must be the
    // unbroken run 6 to 32. Samples moved in array order instead of queue order would start with
    // 8.
    const std::vector<float> rest = Ramp(20, 13.0f);
    queue.Push(rest.data(), 20);  // needs 32
    EXPECT_EQ(queue.GetCapacity(), 32);
    queue.Pop(out.data(), 27);
    for (int32_t i = 0; i < 27; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<float>(6 + i));
}

// Room made ahead (a set-up's) for a wrapped queue: its samples stay in
// order, and pushes up to the reserved count allocate nothing.
TEST_P(ArrayQueueTest, ReservingAWrappedQueueKeepsItsOrderAndItsPushesAllocateNothing) {
    NuArrayQueue<float> queue;
    FillWrapped(queue);
    EXPECT_EQ(queue.GetCapacity(), 8);
    std::vector<float> out(128);
    // 100 is rounded up to 128 by the same rule as a growing push.
    queue.Reserve(100);
    EXPECT_EQ(queue.GetCapacity(), 128);
    EXPECT_EQ(queue.GetCount(), 7);
    queue.Reserve(20);  // never shrinks
    EXPECT_EQ(queue.GetCapacity(), 128);
    // 7 queued and 93 new samples make exactly the reserved 100. The vector is built before the
    // counter starts, so its own allocation is not counted.
    const std::vector<float> rest = Ramp(93, 13.0f);
    {
        NuAllocationCounter counter;
        queue.Push(rest.data(), 93);
        EXPECT_EQ(counter.GetCount(), 0);
    }
    queue.Pop(out.data(), 100);
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], static_cast<float>(6 + i)) << i;

    // Reserving on the plain array raises the capacity as well, while size and content stay as
    // they were.
    NuSampleArray array;
    array.Grow(3);
    array[2] = 2.5f;
    array.Reserve(1000);
    EXPECT_EQ(array.GetCapacity(), 1024);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array[2], 2.5f);
}

TEST_P(ArrayQueueTest, CopiesAndZerosAndClearing) {
    NuArrayQueue<float> queue;
    const std::vector<float> values = Ramp(6, 1.0f);
    queue.Push(values.data(), 6);
    std::vector<float> out(8);
    queue.Pop(out.data(), 4);
    // 5 and 6 stand at indices 4 and 5 of 8, so the three zeros go to 6, 7 and 0, and the copy
    // below is taken from a wrapped queue.
    queue.PushZeros(3);
    NuArrayQueue<float> copy(queue);
    copy.Pop(out.data(), 5);
    const float expected[5] = {5, 6, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], expected[i]);
    // The copy has been popped empty, yet the original still has its 5 samples: the two share no
    // position or count.
    EXPECT_EQ(queue.GetCount(), 5);
    // Clear drops the samples and keeps the memory; Free gives the memory back as well.
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(queue.GetCapacity(), 8);
    queue.Free();
    EXPECT_EQ(queue.GetCapacity(), 0);
    EXPECT_EQ(queue.GetData(), nullptr);
}

TEST_P(ArrayQueueTest, SteadyEqualBlocksAllocateNothing) {
    for (int32_t block : {64, 256, 1000}) {
        NuArrayQueue<float> queue;
        const std::vector<float> in = Ramp(block, 0.0f);
        std::vector<float> out(static_cast<size_t>(block));
        queue.PushZeros(32768);
        // The 32768 zeros fill a power of two exactly, so the first push doubles the capacity to
        // 65536. These rounds get that growth done before the counter starts.
        for (int i = 0; i < 4; ++i) {
            queue.Push(in.data(), block);
            queue.Pop(out.data(), block);
        }
        NuAllocationCounter counter;
        // Even with blocks of 64 this moves 128000 samples, enough to pass the end of the ring for
        // all three block sizes.
        for (int i = 0; i < 2000; ++i) {
            queue.Push(in.data(), block);
            queue.Pop(out.data(), block);
        }
        EXPECT_EQ(counter.GetCount(), 0) << block;
        EXPECT_EQ(queue.GetCount(), 32768);
    }
}

TEST_P(ArrayQueueTest, NonFiniteSamplesPassThrough) {
    NuArrayQueue<float> queue;
    const float odd[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.0f};
    queue.Push(odd, 3);
    float out[3];
    queue.Pop(out, 3);
    // NaN is unequal to itself and -0.0f equals 0.0f, so these two need isnan and signbit rather
    // than a comparison.
    EXPECT_TRUE(std::isnan(out[0]));
    EXPECT_EQ(out[1], std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::signbit(out[2]));
}

TEST_P(ArrayQueueTest, AResetBlockQueueSetYieldsOneBlockOfZerosFirst) {
    NuFIRBlockQueues<512> small;
    EXPECT_EQ(small.input.GetCount(), 0);
    EXPECT_EQ(small.output.GetCount(), 512);
    const std::vector<float> processed(512, 0.75f);
    // Leaves 412 zeros in the output and, with the next line, a block in the input, so that Reset
    // has something to undo. The temporary vector lives until the end of the statement, long
    // enough for Pop to write into it.
    small.output.Pop(std::vector<float>(100).data(), 100);
    small.input.Push(processed.data(), 512);
    small.Reset();
    EXPECT_EQ(small.input.GetCount(), 0);
    // Behind the 512 zeros restored by Reset, so a pop of 1024 gives one block of silence and then
    // this one.
    small.output.Push(processed.data(), 512);
    std::vector<float> out(1024, -1.0f);
    small.output.Pop(out.data(), 1024);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    for (int i = 512; i < 1024; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.75f) << i;
    for (float z : small.zeros)
        ASSERT_EQ(z, 0.0f);

    NuFIRBlockQueues<2048> large;
    EXPECT_EQ(large.output.GetCount(), 2048);
    large.Free();
    EXPECT_EQ(large.output.GetCapacity(), 0);
    // Reset also works after Free: it allocates again and puts the block of zeros back.
    large.Reset();
    EXPECT_EQ(large.output.GetCount(), 2048);
}

// A silenced queue gives zeros where its samples stood, wrapped or not,
// across pops of any length and through a growth, and what was pushed after
// them as it went in; a delay line over it keeps its length.
TEST_P(ArrayQueueTest, SilencedSamplesComeOutAsZerosAndLaterOnesAsPushed) {
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "linear");
        NuArrayQueue<float> queue;
        if (wrapped) {
            FillWrapped(queue);  // 6 .. 12
        } else {
            const std::vector<float> seven = Ramp(7, 6.0f);
            queue.Push(seven.data(), 7);
        }
        queue.SilenceQueued();
        EXPECT_EQ(queue.GetSilentCount(), 7);
        const std::vector<float> later = Ramp(20, 100.0f);
        // 7 + 20 = 27 samples need a capacity of 32, so the silence has to survive the move to new
        // memory.
        queue.Push(later.data(), 20);  // grows past the capacity of 8
        std::vector<float> out;
        // The sizes add up to 27. After 3 and 1 there are 3 silent samples left, so the pop of 6
        // crosses the border and gives 3 zeros and 3 pushed samples.
        for (const int32_t n : {3, 1, 6, 17}) {
            std::vector<float> piece(static_cast<size_t>(n), -1.0f);
            queue.Pop(piece.data(), n);
            out.insert(out.end(), piece.begin(), piece.end());
        }
        ASSERT_EQ(out.size(), 27u);
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out[i], 0.0f) << i;
        for (size_t i = 7; i < 27; ++i) EXPECT_EQ(out[i], later[i - 7]) << i;
        EXPECT_EQ(queue.GetSilentCount(), 0);
    }
    // A delay line: silence for its length, then the input it was given.
    NuArrayQueue<float> line;
    const std::vector<float> old = Ramp(5, 1.0f);
    line.Push(old.data(), 5);
    line.SilenceQueued();
    const std::vector<float> in = Ramp(8, 50.0f);
    std::vector<float> delayed(8, -1.0f);
    // The block is longer than the line: the 5 silent samples come out first, then in[0] to in[2],
    // and in[3] to in[7] stay queued.
    line.Delay(delayed.data(), in.data(), 8);
    EXPECT_EQ(line.GetCount(), 5);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(delayed[i], 0.0f) << i;
    for (size_t i = 5; i < 8; ++i) EXPECT_EQ(delayed[i], in[i - 5]) << i;
    // Dropping samples takes the silence of those it drops.
    NuArrayQueue<float> dropped;
    FillWrapped(dropped);  // 6 .. 12
    dropped.SilenceQueued();
    const std::vector<float> three = Ramp(3, 20.0f);
    dropped.Push(three.data(), 3);
    // Takes 5 of the 7 silent samples, leaving 2 silent ones and the 3 pushed after them.
    dropped.Discard(5);
    EXPECT_EQ(dropped.GetCount(), 5);
    EXPECT_EQ(dropped.GetSilentCount(), 2);
    std::vector<float> rest(5);
    dropped.Pop(rest.data(), 5);
    EXPECT_EQ(rest, (std::vector<float>{0.0f, 0.0f, 20.0f, 21.0f, 22.0f}));
    dropped.Push(three.data(), 3);
    // Three samples are queued. Unlike Pop, Discard accepts a larger count and just empties the
    // queue.
    dropped.Discard(7);
    EXPECT_EQ(dropped.GetCount(), 0);
    // Clearing and freeing forget the silence.
    line.SilenceQueued();
    line.Clear();
    EXPECT_EQ(line.GetSilentCount(), 0);
    line.Push(old.data(), 5);
    line.SilenceQueued();
    line.Free();
    // If the silence had outlived Free, these samples would come out as zeros.
    line.Push(old.data(), 5);
    std::vector<float> again(5);
    line.Pop(again.data(), 5);
    EXPECT_EQ(again, old);
}

NU_INSTANTIATE_SSE_FLAG_TEST(ArrayQueueTest);

TEST(SampleArrayTest, GrowthRuleAndShrinking) {
    // Counts of zero or less need no memory, and others are rounded up to a power of two. Above
    // 2^30 the next power, 2^31, does not fit an int32_t, so the capacity is the count itself.
    const struct {
        int32_t n, capacity;
    } rule[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {1024, 1024}, {1025, 2048},
                {1 << 30, 1 << 30}, {(1 << 30) + 1, (1 << 30) + 1}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (const auto& r : rule)
        EXPECT_EQ(NuSampleArray::CapacityFor(r.n), r.capacity) << r.n;
    NuSampleArray array;
    array.Grow(5);
    array[4] = 3.5f;
    EXPECT_EQ(array.GetCapacity(), 8);
    array.Grow(2);  // never shrinks
    EXPECT_EQ(array.GetCapacity(), 8);
    EXPECT_EQ(array.GetSize(), 2);
    // CapacityFor(7) is 8, the capacity already held, so the memory is kept and element 4 survives
    // the spell at size 2.
    array.SetSize(7);  // same capacity: the content stays
    EXPECT_EQ(array[4], 3.5f);
    // Unlike Grow, SetSize fits the capacity to the new size, here down from 8 to 4.
    array.SetSize(3);
    EXPECT_EQ(array.GetCapacity(), 4);
    NuSampleArray copy(array);
    EXPECT_EQ(copy.GetCapacity(), 4);
    EXPECT_NE(copy.GetData(), array.GetData());
    array.SetSize(0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(array.GetCapacity(), 0);
}
