/*
 * Sends blocks through ProcessHostBuffers of a test plug-in and compares the host's outputs with a
 * plain model or with fixed expectations. A test makes its requests, such as the declared block
 * length, calls Configure, fills a NuHostBuffers, sets its pointers with Point and then processes.
 * Outputs are often filled with a marker value first, so that an untouched buffer can be told from
 * one that was written. Other tests watch allocations, lock order and how the path behaves with
 * missing pointers, a busy lock or a product that throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "tests/support/allocation_counter.h"
#include "tests/plugin/host_path_fixture.h"

namespace {

using namespace NuHostPathModel;

// declaredBlock: the longest block the host declared before the set-up (0:
// none).
void RunCase(const PathCase& c, int32_t declaredBlock = 0,
             const std::vector<int32_t>& blocks = {512, 300, 1024, 77}) {
    SCOPED_TRACE(c.name);
    NuHostPathTestPlugin plugin(c.channels);
    // The mask counts in mode 7 alone; the other modes request all eight channels.
    for (int32_t ch = 0; ch < 8; ++ch)
        plugin.SetRequestedSurroundChannel(ch, c.mode != 7 || (c.surroundMask & (1u << ch)) != 0);
    // The declared length goes in before Configure, which does the preparation and needs it to
    // size the path.
    plugin.SetMaximumBlockSize(declaredBlock);
    plugin.Configure(c.rate, c.factor, c.linearPhase, c.mode, c.latency);
    plugin.SetBypass(c.bypass);
    // Calls are recorded just for the cases that check piece lengths below.
    plugin.recordCalls = declaredBlock > 0;
    RunBlocks(c, plugin, plugin.gains, blocks);
    if (declaredBlock <= 0)
        return;
    // The longer blocks reached the product in pieces of the prepared length.
    const int32_t piece = plugin.GetPreparedBlockSize() * c.factor;
    // The product sees oversampled blocks, hence the factor in the piece length: a prepared length
    // of 1024 at factor 2 arrives as 2048 samples.
    int32_t longest = 0;
    for (const NuHostPathTestPlugin::Call& call : plugin.calls)
        longest = std::max(longest, call.samples);
    // With bypass on, the length of the product's calls is left unchecked; the outputs were still
    // compared with the model.
    if (!c.bypass) {
        EXPECT_EQ(longest, piece);
    }
}

}  // namespace

TEST(HostBufferPath, OutputsMatchThePlainModel) {
    // The violation count is not tied to one plug-in, so the test compares it with its starting
    // value and does not expect zero.
    const int32_t violations = NuPluginLock::GetOrderViolations();
    for (const PathCase& c : Cases())
        RunCase(c);
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), violations);
}

// A host that sends more than it declared is served in pieces of the
// prepared length, each as a block of its own: the outputs are the model's
// in every channel mode, with bypass and with the resamplers.
TEST(HostBufferPath, BlocksLongerThanThePreparedLengthGoThroughInPiecesAndMatchTheModel) {
    // 2500 splits into 1024, 1024 and 452, 77 goes through whole, and 1519 splits into 1024 and
    // 495. The middle block shows that a short one after a split is still handled right.
    for (const PathCase& c : Cases())
        RunCase(c, 1024, {2500, 77, 1519});
}

TEST(HostBufferPath, PiecesOfALongBlockSeeTheSongPositionOfTheirFirstSample) {
    NuHostPathTestPlugin plugin;
    plugin.SetMaximumBlockSize(1024);
    plugin.Configure(44100.0, 1, true, 0, 0);
    ASSERT_EQ(plugin.GetPreparedBlockSize(), 1024);
    plugin.recordCalls = true;
    plugin.tempo = 120.0;
    plugin.songPosition = 8.0;
    NuHostBuffers host(2, 3000);
    host.Point(0, false);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 3000, true);
    // Quarter notes per sample: 120 / (44100 * 60) is about 0.0000454, so a piece of 1024 samples
    // moves the position by about 0.0464. The third piece has to start near 8.0929.
    const double quarters = 120.0 / (44100.0 * 60.0);
    ASSERT_EQ(plugin.calls.size(), 3u);
    // The last piece is the rest: 3000 - 2 * 1024 = 952.
    const int32_t lengths[] = {1024, 1024, 952};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(plugin.calls[k].samples, lengths[k]);
        EXPECT_DOUBLE_EQ(plugin.calls[k].songPosition, 8.0 + 1024.0 * static_cast<double>(k) * quarters);
    }
}

// The set-up sizes the whole path for the longest block the host declared:
// from the stream's first block on nothing is allocated, also for the first
// longer block, the shortest one and one beyond the declaration.
TEST(HostBufferPath, NothingIsAllocatedFromTheFirstBlockAfterASetUpForTheLongestBlock) {
    // A mask with gaps, for channels 0, 1 and 5, so that the requested channels are not simply the
    // first ones.
    constexpr uint32_t k015 = (1u << 0) | (1u << 1) | (1u << 5);
    struct Setup {
        int32_t channels, mode, factor;
        bool linearPhase, replacing, bypass, gainCompensation;
        double rate;
    };
    // The rows cover the channel modes 0 to 7, the factors 1, 2 and 4, both filter kinds,
    // replacing and adding output, bypass and gain compensation. A new branch of the path that
    // needs a buffer deserves a row here.
    const Setup setups[] = {
        {2, 0, 1, true, true, false, false, 44100},  {2, 0, 1, true, true, false, true, 44100},
        {2, 1, 1, true, false, false, true, 44100},  {2, 2, 1, true, true, false, false, 44100},
        {2, 3, 1, true, true, false, false, 44100},  {2, 4, 1, true, false, false, false, 44100},
        {2, 5, 1, true, true, false, false, 44100},  {2, 6, 1, true, true, false, false, 44100},
        {8, 7, 1, true, true, false, true, 44100},   {2, 0, 1, true, true, true, false, 44100},
        {8, 7, 1, true, true, true, false, 44100},   {2, 4, 2, true, true, false, false, 44100},
        {2, 0, 2, false, true, false, true, 44100},  {2, 5, 4, true, false, false, false, 96000},
        {2, 6, 4, false, false, false, false, 48000}, {8, 7, 2, true, true, false, false, 44100},
        {2, 0, 2, true, true, true, false, 44100},   {8, 0, 1, true, true, false, false, 44100},
        {8, 1, 1, true, false, false, true, 44100},  {8, 3, 2, true, true, true, false, 44100},
        {8, 6, 2, false, false, false, false, 48000},
    };
    // The first block is shorter than the declared 4096, so the full length that follows would
    // show a buffer sized by use and not by declaration. 6000 goes beyond the declaration and
    // splits into 4096 and 1904.
    const int32_t lengths[] = {512, 4096, 1, 4095, 6000, 333};
    for (const Setup& s : setups) {
        SCOPED_TRACE(testing::Message() << "mode " << s.mode << " factor " << s.factor << " linear " << s.linearPhase
                                        << " bypass " << s.bypass << " compensation " << s.gainCompensation);
        NuHostPathTestPlugin plugin(s.channels);
        for (int32_t ch = 0; ch < 8; ++ch)
            plugin.SetRequestedSurroundChannel(ch, (k015 & (1u << ch)) != 0);
        plugin.SetMaximumBlockSize(4096);
        // Requested before Configure, so the one set-up covers the compensation too.
        plugin.SetGainCompensationRequested(s.gainCompensation);
        plugin.Configure(s.rate, s.factor, s.linearPhase, s.mode, 64);
        plugin.SetBypass(s.bypass);
        ASSERT_EQ(plugin.GetPreparedBlockSize(), 4096);
        NuHostBuffers host(s.channels, 6000);
        host.in = MakeInput(s.channels, 6000);
        host.Point(0, false);
        // Created after the plug-in is set up and the host buffers are filled, so their
        // allocations are not counted.
        NuAllocationCounter counter;
        for (int32_t n : lengths) {
            plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, s.replacing);
            // Checked after each block, so the message names the first length that allocated.
            ASSERT_EQ(counter.GetCount(), 0) << n << " samples";
        }
    }
}

TEST(HostBufferPath, ProductWritingItsInputsLeavesTheHostInputsAlone) {
    for (int32_t factor : {1, 2}) {
        NuHostPathTestPlugin plugin;
        // Makes the product overwrite its inputs, so the checksum holds only if the path hands it
        // something other than the host's own memory.
        plugin.scribbleOnInputs = true;
        plugin.Configure(44100.0, factor, true, 0, 0);
        NuHostBuffers host(2, 512);
        host.in = MakeInput(2, 512);
        const uint64_t before = NuChecksum(host.in);
        host.Point(0, false);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, true);
        EXPECT_EQ(NuChecksum(host.in), before) << factor;
    }
}

TEST(HostBufferPath, MissingPointersAreRepaired) {
    NuHostPathTestPlugin plugin;
    plugin.Configure(44100.0, 1, true, 0, 0);
    const int32_t n = 256;
    NuHostBuffers host(2, n);
    host.in = MakeInput(2, n);
    host.Point(0, false);

    // A mono host input feeds both channels.
    plugin.SetChannelCounts(1, 2);
    host.inPointers[1] = nullptr;
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(host.out[0][i], (host.in[0][i] + kOffset) * plugin.gains[0]);
        // The right output is expected from input 0 with the right channel's own gain, so the
        // input is shared but the channels are still processed apart.
        ASSERT_EQ(host.out[1][i], (host.in[0][i] + kOffset) * plugin.gains[1]);
    }
    plugin.SetChannelCounts(2, 2);

    // With one host output channel a missing right output is redirected to
    // the discard buffer.
    plugin.SetChannelCounts(2, 1);
    host.Point(0, false);
    host.outPointers[1] = nullptr;
    // The marker must survive while the left channel is processed as usual.
    host.out[1].assign(n, 3.0f);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
    EXPECT_EQ(host.out[1][0], 3.0f);
    EXPECT_EQ(host.out[0][100], (host.in[0][100] + kOffset) * plugin.gains[0]);
    plugin.SetChannelCounts(2, 2);

    // Without the first output nothing is touched.
    host.Point(0, false);
    host.outPointers[0] = nullptr;
    // The right output pointer is valid here, yet the marker has to stay: a missing first output
    // skips the whole block.
    host.out[1].assign(n, 3.0f);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
    EXPECT_EQ(host.out[1][10], 3.0f);

    // No input array at all: the product reads nothing, zero or negative
    // counts do nothing.
    host.Point(0, false);
    plugin.ProcessHostBuffers(nullptr, host.outPointers, n, true);
    // Plain zero is expected, without the offset term the checks above carry.
    EXPECT_EQ(host.out[0][10], 0.0f);
    // Filled with a new marker, because the call before wrote to this buffer.
    host.out[0].assign(n, 2.0f);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 0, true);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, -5, true);
    EXPECT_EQ(host.out[0][0], 2.0f);
    // No value is checked here; the call just has to return when there is no output array.
    plugin.ProcessHostBuffers(host.inPointers, nullptr, n, true);
}

TEST(HostBufferPath, OversampledPathReadsSilenceWhereThereIsNoInputBus) {
    // One output bus, no input bus: the positions read silence.
    NuHostPathTestPlugin plugin(2, 0);
    plugin.Configure(44100.0, 2, true, 0, 0);
    NuHostBuffers host(2, 1024);
    host.Point(0, false);
    for (int32_t c = 0; c < NuAudioPlugin::kMaxPositions; ++c)
        host.inPointers[c] = nullptr;
    // The marker shows that silence is really written and the buffer is not merely left alone.
    host.out[0].assign(1024, 9.0f);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 1024, true);
    // A small tolerance and not exact zero, as the signal passes through the resamplers.
    for (float v : host.out[0])
        ASSERT_LT(std::fabs(v), 1e-6f);
}

TEST(HostBufferPath, ClipLevelLimitsOnlyTheOversampledPath) {
    // A negative level switches the limit off. Of the four combinations, just level 1.0 at factor
    // 2 may hold the peak at 1.
    for (double clip : {-1.0, 1.0}) {
        for (int32_t factor : {1, 2}) {
            NuHostPathTestPlugin plugin;
            plugin.clipLevel = clip;
            plugin.gains[0] = 4.0f;
            plugin.Configure(44100.0, factor, true, 0, 0);
            NuHostBuffers host(2, 4096);
            host.in = MakeInput(2, 4096);
            float peak = 0.0f;
            // Eight blocks of 512 with the pointers moved on by done, so the peak is taken over
            // the whole 4096 samples.
            for (int32_t done = 0; done < 4096; done += 512) {
                host.Point(done, false);
                plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, true);
            }
            for (float v : host.out[0])
                peak = std::max(peak, std::fabs(v));
            if (clip >= 0.0 && factor == 2) {
                EXPECT_LE(peak, 1.0f);
            } else {
                // Shows that a gain of 4 drives this input well over the limit; otherwise the
                // check for a peak of at most 1 would prove nothing.
                EXPECT_GT(peak, 1.5f) << clip << " " << factor;
            }
        }
    }
}

TEST(HostBufferPath, BusyProcessingLockGivesSilenceWithoutWaiting) {
    const int32_t violations = NuPluginLock::GetOrderViolations();
    NuHostPathTestPlugin plugin;
    plugin.Configure(44100.0, 1, true, 0, 0);
    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    // The lock needs an owner other than the calling thread, so a helper takes it and keeps it
    // until release is set.
    std::thread holder([&] {
        plugin.GetProcessingLock().Lock(-1);
        {
            std::lock_guard<std::mutex> g(m);
            held = true;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        lock.unlock();
        plugin.GetProcessingLock().Unlock();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        // Processing may not start before the helper has the lock, or the block would simply go
        // through. The predicate also covers a notification sent before this wait begins.
        cv.wait(lock, [&] { return held; });
    }
    NuHostBuffers host(2, 256);
    host.in = MakeInput(2, 256);
    host.Point(0, false);
    host.out[0].assign(256, 5.0f);
    host.out[1].assign(256, 5.0f);
    // release is set after this call, so a path that waited for the lock without limit would hang
    // the test here.
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 256, true);
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    for (int32_t c = 0; c < 2; ++c)
        for (float v : host.out[c])
            ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(NuPluginLock::GetOrderViolations(), violations);
}

TEST(HostBufferPath, ExceptionInsideABlockGivesSilenceAndReleasesTheLocks) {
    // A stereo bus, and a surround one whose channels beyond the path were
    // already written when the product failed: every channel is silence.
    for (const int32_t channels : {2, 8}) {
        SCOPED_TRACE(channels);
        NuHostPathTestPlugin plugin(channels);
        plugin.Configure(44100.0, 1, true, 0, 30);
        NuArrayQueue<float> empty;
        // Popping from an empty queue throws, which stands for a product that fails in the middle
        // of a block.
        plugin.beforeProcess = [&] {
            float sample = 0.0f;
            empty.Pop(&sample, 1); // underflow
        };
        NuHostBuffers host(channels, 256);
        host.in = MakeInput(channels, 256);
        host.Point(0, false);
        // The marker goes into the outputs beyond the first two as well, so a channel that is not
        // silenced after the failure shows up.
        for (auto& channel : host.out)
            channel.assign(256, 5.0f);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 256, true);
        for (int32_t c = 0; c < channels; ++c)
            for (float v : host.out[c])
                ASSERT_EQ(v, 0.0f) << "channel " << c;
    }
    NuHostPathTestPlugin plugin;
    plugin.Configure(44100.0, 1, true, 0, 0);
    NuArrayQueue<float> empty;
    plugin.beforeProcess = [&] {
        float sample = 0.0f;
        empty.Pop(&sample, 1); // underflow
    };
    NuHostBuffers host(2, 256);
    host.in = MakeInput(2, 256);
    host.Point(0, false);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 256, true);
    // Another thread can take both locks at once.
    bool tookA = false, tookB = false;
    // Tried from another thread, because the one that ran the block could be the owner of a lock
    // left behind. Lock(0) does not wait and answers 0 on success, so a held lock gives false and
    // not a hang.
    std::thread other([&] {
        tookA = plugin.GetProcessingLock().Lock(0) == 0;
        if (tookA)
            plugin.GetProcessingLock().Unlock();
        tookB = plugin.GetStateLock().Lock(0) == 0;
        if (tookB)
            plugin.GetStateLock().Unlock();
    });
    other.join();
    EXPECT_TRUE(tookA);
    EXPECT_TRUE(tookB);
}

TEST(HostBufferPath, NoAllocationInSteadyState) {
    constexpr uint32_t k015 = (1u << 0) | (1u << 1) | (1u << 5);
    struct Setup {
        int32_t channels, mode, factor;
        bool linearPhase, replacing;
        double rate;
    };
    const Setup setups[] = {
        {2, 0, 1, true, true, 44100}, {2, 1, 1, true, false, 44100}, {2, 2, 1, true, true, 44100},
        {2, 3, 1, true, true, 44100}, {2, 4, 1, true, false, 44100}, {2, 5, 1, true, true, 44100},
        {2, 6, 1, true, true, 44100}, {8, 7, 1, true, true, 44100},  {2, 4, 2, true, true, 44100},
        {2, 0, 2, false, true, 44100}, {2, 5, 4, true, false, 96000}, {8, 7, 2, true, true, 44100},
    };
    for (const Setup& s : setups) {
        NuHostPathTestPlugin plugin(s.channels);
        for (int32_t ch = 0; ch < 8; ++ch)
            plugin.SetRequestedSurroundChannel(ch, (k015 & (1u << ch)) != 0);
        // No block length is declared here, unlike in the test for the first block, so the buffers
        // may still grow in the warm-up.
        plugin.Configure(s.rate, s.factor, s.linearPhase, s.mode, 64);
        plugin.SetGainCompensationRequested(true);
        // The compensation was requested after Configure, so the processing is set up once more to
        // take it in.
        plugin.InitProcessing();
        NuHostBuffers host(s.channels, 512);
        host.in = MakeInput(s.channels, 512);
        host.Point(0, false);
        // Twenty uncounted blocks let the buffers reach their size. The counter starts afterwards
        // and must stay at zero for a thousand more.
        for (int32_t b = 0; b < 20; ++b)
            plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, s.replacing);
        NuAllocationCounter counter;
        for (int32_t b = 0; b < 1000; ++b)
            plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, s.replacing);
        EXPECT_EQ(counter.GetCount(), 0) << "mode " << s.mode << " factor " << s.factor;
    }
}

TEST(HostBufferPath, LongerBlocksGrowTheWorkBuffersOnce) {
    NuHostPathTestPlugin plugin;
    plugin.Configure(44100.0, 1, true, 0, 0);
    NuHostBuffers host(2, 3000);
    host.Point(0, false);
    // The last argument asks for adding and not replacing, and the checks below read the work
    // buffers that this way of output uses.
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 1024, false);
    EXPECT_EQ(plugin.GetWorkBufferCapacity(0), 1024);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 3000, false);
    // 3000 samples lead to a capacity of 4096, while the size of the buffer is the block's 3000.
    EXPECT_EQ(plugin.GetWorkBufferCapacity(0), 4096);
    EXPECT_EQ(plugin.GetWorkBufferSize(1), 3000);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, false);
    EXPECT_EQ(plugin.GetWorkBufferCapacity(0), 4096);
    // The shorter block leaves size and capacity alone, so a later long block needs no new memory.
    EXPECT_EQ(plugin.GetWorkBufferSize(0), 3000);
}

TEST(HostBufferPath, GainCompensationRestoresTheLevelAroundTheProduct) {
    NuHostPathTestPlugin plugin;
    plugin.gains[0] = plugin.gains[1] = 0.25f; // -12 dB
    plugin.Configure(44100.0, 1, true, 0, 0);
    plugin.SetGainCompensationRequested(true);
    plugin.InitProcessing();
    ASSERT_TRUE(plugin.GetGainCompensationActive());
    const int32_t n = 512;
    NuHostBuffers host(2, n);
    int64_t t = 0;
    // 300 blocks of 512 samples are about 3.5 seconds at 44100, which gives the measured level
    // time to settle. t carries on from block to block, so the sine has no jump at the borders.
    for (int32_t b = 0; b < 300; ++b) {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                host.in[c][i] = static_cast<float>(0.5 * std::sin(0.05 * static_cast<double>(t + i) + c));
        t += n;
        host.Point(0, false);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
    }
    // The product multiplies by 0.25, so the compensation has to approach a factor of 4: 20 *
    // log10(4) = 12.04 dB.
    EXPECT_NEAR(20.0 * std::log10(plugin.GetGainCompensationState().previousGain), 12.04, 0.1);
}

TEST(HostBufferPath, MoreChannelsThanTheLayoutNeverTouchTheUnusedPointers) {
    // A stereo layout asked for 8 channels: the runs' pointers beyond the
    // bus are not the host's and must not be followed.
    float* const poison = reinterpret_cast<float*>(static_cast<uintptr_t>(16));
    // Following a pointer to address 16 normally ends the process, so reaching the end is the main
    // check. The loops try the pointers with both modes and factors, with replacing and adding,
    // and with and without bypass.
    for (int32_t mode : {0, 7}) {
        for (int32_t factor : {1, 2}) {
            for (bool replacing : {true, false}) {
                for (bool bypass : {false, true}) {
                    NuHostPathTestPlugin plugin;
                    plugin.Configure(44100.0, factor, true, mode, 0);
                    // Raises the counts after Configure while the layout stays stereo, so the
                    // count and the bus disagree.
                    plugin.SetChannelCounts(8, 8);
                    plugin.SetBypass(bypass);
                    NuHostBuffers host(2, 2048);
                    host.in = MakeInput(2, 2048);
                    // The second length is longer than the first and the third far shorter, so the
                    // pointers are tried while the buffers grow and after that.
                    for (int32_t n : {512, 2048, 100}) {
                        host.Point(0, false);
                        for (int32_t c = 2; c < 8; ++c) {
                            host.inPointers[c] = poison;
                            host.outPointers[c] = poison;
                        }
                        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, replacing);
                    }
                    // Here the expected value is exact and needs no filter model. Index 50 lies
                    // inside the last block of 100 samples, so it was written by the latest call
                    // too.
                    if (factor == 1 && !bypass && replacing) {
                        EXPECT_EQ(host.out[1][50], (host.in[1][50] + kOffset) * plugin.gains[1]) << mode;
                    }
                }
            }
        }
    }
}

TEST(HostBufferPath, SideChainBusIsCopiedAndLeftAlone) {
    for (int32_t factor : {1, 2}) {
        for (int32_t mode : {0, 2, 4}) {
            NuHostPathTestPlugin plugin(2, 2);
            plugin.Configure(44100.0, factor, true, mode, 0);
            ASSERT_EQ(plugin.GetInputBusCount(), 2);
            const int32_t n = 1024;
            NuHostBuffers host(2, n);
            host.in = MakeInput(2, n);
            std::vector<std::vector<float>> side = MakeInput(2, n);
            // Scaled by -0.5 so that the side-chain differs from the main input and a mix-up of
            // the buses changes the result.
            for (auto& channel : side)
                for (float& v : channel)
                    v = v * -0.5f;
            // The shift keeps the two checksums from cancelling each other if both buses held the
            // same samples.
            const uint64_t before = NuChecksum(host.in) ^ (NuChecksum(side) << 1);
            for (int32_t b = 0; b < 3; ++b) {
                host.Point(0, false);
                // The second bus starts at pointer 8, although the main bus uses just the first
                // two.
                host.inPointers[8] = side[0].data();
                host.inPointers[9] = side[1].data();
                plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
            }
            EXPECT_EQ(NuChecksum(host.in) ^ (NuChecksum(side) << 1), before) << factor << " " << mode;
            // At factor 1 the outputs can be compared exactly with the model, which is given the
            // main input alone, so side-chain signal in the output would fail. At factor 2 just
            // the unchanged inputs are checked.
            if (factor == 1) {
                Signals x = host.in;
                for (auto& channel : x)
                    for (float& v : channel)
                        v = v + kOffset;
                const Signals expected = ModelChannelModes(x, mode, 0, 0, plugin.gains);
                for (int32_t c = 0; c < 2; ++c)
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(host.out[c][i], expected[c][i]) << mode << " " << c << " " << i;
            }
        }
    }
}

TEST(HostBufferPath, BypassZeroesAnOutputBusWithoutInputBus) {
    NuHostPathTestPlugin plugin(2, 0);
    plugin.Configure(44100.0, 1, true, 0, 300);
    plugin.SetBypass(true);
    NuHostBuffers host(2, 512);
    // The host buffer carries a signal although the layout has no input bus, so bypass copying it
    // through would be noticed. The marker in the outputs shows that the zeros are written.
    host.in = MakeInput(2, 512);
    host.out[0].assign(512, 4.0f);
    host.out[1].assign(512, 4.0f);
    host.Point(0, false);
    plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 512, true);
    for (int32_t c = 0; c < 2; ++c)
        for (float v : host.out[c])
            ASSERT_EQ(v, 0.0f);
}
