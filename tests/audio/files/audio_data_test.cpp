/*
 * Tests the NuAudioData container itself: allocation, shape limits, tagged slots, borrowed
 * buffers, and moving and swapping. Channel arrays carry a zero guard sample on either side of the
 * frames, so several tests read index -1 and the index just past the last frame. The
 * decoded-length ceiling is static and shared by the whole process, so the test that changes it
 * restores it through CeilingGuard. The amplitude scale functions are checked here as well.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_data.h"
#include "audio_file_fixtures.h"

namespace {

// Counts its own destruction in an int supplied by the test, which makes deletion by a slot
// observable. The int must outlive the object.
class CountedObject : public NuObject {
public:
    explicit CountedObject(int* deletions) : deletions_(deletions) {}
    ~CountedObject() override { ++*deletions_; }

private:
    int* deletions_;
};

// Restores the decoded-length ceiling after a test changes it.
class CeilingGuard {
public:
    // The old value is captured here, so the guard has to be created before the ceiling is
    // changed.
    CeilingGuard() : previous_(NuAudioData::GetDecodedLengthCeiling()) {}
    ~CeilingGuard() { NuAudioData::SetDecodedLengthCeiling(previous_); }

private:
    int64_t previous_;
};

TEST(AudioData, ConstructionDefaults) {
    NuAudioData audio;
    EXPECT_EQ(audio.GetUseCount(), 1);
    EXPECT_EQ(audio.GetFrameCount(), 0);
    EXPECT_EQ(audio.GetSampleRate(), 44100.0);
    EXPECT_EQ(audio.GetChannelCount(), 1);
    EXPECT_EQ(audio.GetPeak(), 0.0f);
    EXPECT_EQ(audio.GetAllocatedFrameCount(), 0);
    EXPECT_EQ(audio.GetBitsPerSample(), 16);
    // True even before anything is loaded, so a reader of integer samples has to clear it.
    EXPECT_TRUE(audio.IsFloatingPointSource());
    EXPECT_EQ(audio.GetSixteenBitStorage(), 0);
    EXPECT_TRUE(audio.GetName().IsEmpty());
    EXPECT_FALSE(audio.HasBorrowedBuffers());
    for (int32_t i = 0; i < NuAudioData::kMaxChannels; ++i) {
        EXPECT_EQ(audio.GetChannel(i), nullptr);
        // An unused slot is marked by key -1, kind 0 and no object.
        EXPECT_EQ(audio.GetSlot(i).key, -1);
        EXPECT_EQ(audio.GetSlot(i).kind, 0);
        EXPECT_EQ(audio.GetSlot(i).object, nullptr);
    }
}

TEST(AudioData, AllocateKeepsSamplesForTheSameShapeAndSetsGuards) {
    NuAudioData audio;
    audio.Allocate(2, 4);
    ASSERT_NE(audio.GetChannel(1), nullptr);
    EXPECT_EQ(audio.GetAllocatedFrameCount(), 4);
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(audio.GetChannel(c)[-1], 0.0f);
        EXPECT_EQ(audio.GetChannel(c)[4], 0.0f);
        // Each value encodes its position: channel 1, frame 3 holds 13, which is looked up again
        // after the second Allocate.
        for (int32_t f = 0; f < 4; ++f)
            audio.GetChannel(c)[f] = float(10 * c + f);
    }
    const float* before = audio.GetChannel(0);
    audio.Allocate(2, 4);
    // An unchanged pointer shows that the same shape reuses the arrays instead of allocating new
    // ones.
    EXPECT_EQ(audio.GetChannel(0), before);
    EXPECT_EQ(audio.GetChannel(1)[3], 13.0f);

    audio.Allocate(2, 7);
    EXPECT_EQ(audio.GetFrameCount(), 7);
    EXPECT_EQ(audio.GetAllocatedFrameCount(), 7);
    EXPECT_EQ(audio.GetChannel(0)[-1], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[7], 0.0f);
    EXPECT_EQ(audio.GetChannel(2), nullptr);

    // Zero channels is accepted and drops the arrays, unlike the refused shapes in ShapeRefusals.
    audio.Allocate(0, 5);
    EXPECT_EQ(audio.GetChannel(0), nullptr);
    EXPECT_EQ(audio.GetChannelCount(), 0);
}

TEST(AudioData, CreateReallocatesWhenTheRateDiffersAndClears) {
    NuAudioData audio;
    audio.Create(1, 48000.0, 3, true);
    EXPECT_EQ(audio.GetSampleRate(), 48000.0);
    for (int32_t f = 0; f < 3; ++f)
        EXPECT_EQ(audio.GetChannel(0)[f], 0.0f);
    audio.GetChannel(0)[1] = 5.0f;
    audio.Create(1, 48000.0, 3, false);
    EXPECT_EQ(audio.GetChannel(0)[1], 5.0f);  // same shape and rate: kept

    // The rate is compared and stored exactly; a difference of a millionth counts as a new rate.
    audio.Create(1, 48000.000001, 3, false);
    EXPECT_EQ(audio.GetSampleRate(), 48000.000001);
    EXPECT_EQ(audio.GetChannel(0)[-1], 0.0f);
    audio.GetChannel(0)[1] = 5.0f;
    // With the clear argument true, samples are zeroed even though shape and rate match.
    audio.Create(1, 48000.000001, 3, true);
    EXPECT_EQ(audio.GetChannel(0)[1], 0.0f);
}

TEST(AudioData, ShapeRefusals) {
    NuAudioData audio;
    audio.Create(2, 44100.0, 10, true);
    // A marker sample, read again at the end to prove that the failed calls released and overwrote
    // nothing.
    audio.GetChannel(0)[0] = 0.25f;
    NuException e = NuCatchException([&] { audio.Allocate(9, 10); });
    EXPECT_EQ(NuToStdString(e.GetMessageText()), "Unsupported number of channels.");
    EXPECT_EQ(e.GetCode(), 2);
    e = NuCatchException([&] { audio.Create(9, 44100.0, 10, false); });
    EXPECT_EQ(NuToStdString(e.GetMessageText()), "Unsupported number of channels.");
    EXPECT_EQ(e.GetCode(), 2);
    e = NuCatchException([&] { audio.Allocate(1, -1); });
    EXPECT_EQ(e.GetCode(), 2);
    // Refusals leave the previous arrays alone.
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetFrameCount(), 10);
    EXPECT_EQ(audio.GetChannel(0)[0], 0.25f);
}

TEST(AudioData, DecodedLengthCeiling) {
    CeilingGuard guard;
    EXPECT_EQ(NuAudioData::GetDecodedLengthCeiling(), int64_t(1) << 29);
    EXPECT_EQ(NuAudioData::GetMaxFrames(1), int64_t(1) << 29);
    // The ceiling counts samples over all channels, so eight channels get 2^29 / 8 = 2^26 frames
    // each.
    EXPECT_EQ(NuAudioData::GetMaxFrames(8), int64_t(1) << 26);
    NuAudioData::SetDecodedLengthCeiling(int64_t(1) << 40);
    // However high the ceiling, frames stop two short of the largest int32_t, so a count that
    // includes both guard samples still fits.
    EXPECT_EQ(NuAudioData::GetMaxFrames(1), 2147483645);
    NuAudioData::SetDecodedLengthCeiling(100);
    EXPECT_EQ(NuAudioData::GetMaxFrames(2), 50);
    EXPECT_NO_THROW(NuAudioData::CheckDecodedLength(50, 2));
    // 51 frames of 2 channels are 102 samples, over the ceiling of 100; 50 frames meet it exactly
    // and pass.
    const NuException e = NuCatchException([] { NuAudioData::CheckDecodedLength(51, 2); });
    EXPECT_EQ(NuToStdString(e.GetMessageText()), NuContentsMessage("Audio file too long."));
    EXPECT_EQ(e.GetCode(), 256);
    EXPECT_TRUE(e.GetContext().IsEmpty());
}

TEST(AudioData, AmplitudeScales) {
    struct Case {
        double x, absolute, square, db90, db120;
    };
    // The decibel columns map the range linearly, 0 dB to 1 and the floor to 0: 0.5 is about -6.02
    // dB, giving 0.933 on the 90 dB scale. Values below the floor, and zero itself, give 0, but
    // there is no upper clamp, so 2.0 gives more than 1.
    const Case cases[] = {
        {0.0, 0.0, 0.0, 0.0, 0.0},
        {-1.0, 1.0, 1.0, 1.0, 1.0},
        {0.5, 0.5, 0.25, 20 * std::log10(0.5) / 90 + 1, 20 * std::log10(0.5) / 120 + 1},
        {2.0, 2.0, 4.0, 20 * std::log10(2.0) / 90 + 1, 20 * std::log10(2.0) / 120 + 1},
        {-3.0e-5, 3.0e-5, 9.0e-10, 0.0, 20 * std::log10(3.0e-5) / 120 + 1},  // below -90 dB
        {5.0e-7, 5.0e-7, 2.5e-13, 0.0, 0.0},                                 // below -120 dB
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(NuAmplitudeAbsolute(&c.x), c.absolute) << c.x;
        EXPECT_DOUBLE_EQ(NuAmplitudeSquare(&c.x), c.square) << c.x;
        EXPECT_NEAR(NuAmplitudeDecibel90(&c.x), c.db90, 1e-12) << c.x;
        EXPECT_NEAR(NuAmplitudeDecibel120(&c.x), c.db120, 1e-12) << c.x;
    }
    // This is 10^-4.5, or -90 dB, the point where the scale reaches 0 without clamping.
    const double floor90 = 3.16227766e-5;
    EXPECT_NEAR(NuAmplitudeDecibel90(&floor90), 0.0, 1e-9);
}

TEST(AudioData, TaggedSlotsDeleteTheirObjects) {
    int deletions = 0;
    {
        NuAudioData audio;
        // The slot takes ownership of the object, so the test never deletes it.
        audio.GetSlot(3).SetOwnedObject(7, new CountedObject(&deletions));
        EXPECT_EQ(audio.GetSlot(3).key, 7);
        EXPECT_EQ(audio.GetSlot(3).kind, 2);
        // Setting an occupied slot deletes the previous object at once; the new one lives until
        // the container is destroyed.
        audio.GetSlot(3).SetOwnedObject(8, new CountedObject(&deletions));
        EXPECT_EQ(deletions, 1);
    }
    EXPECT_EQ(deletions, 2);
}

TEST(AudioData, BorrowedBuffersAreNeverReleased) {
    // Laid out like an owned channel: a guard, four frames, a guard. The attached pointer
    // therefore skips the first element.
    float left[6] = {0, 1, 2, 3, 4, 0};
    float* channels[1] = {left + 1};
    {
        NuAudioData audio;
        audio.AttachBorrowed(1, 4, channels, 8000.0);
        EXPECT_TRUE(audio.HasBorrowedBuffers());
        EXPECT_EQ(audio.GetChannel(0), left + 1);
        // The borrowed state has to move along with the pointers; otherwise the new owner would
        // try to free a stack array.
        NuAudioData moved(std::move(audio));
        EXPECT_TRUE(moved.HasBorrowedBuffers());
        EXPECT_EQ(moved.GetChannel(0)[3], 4.0f);
        // For borrowed buffers this just forgets the pointers, and the array stays readable
        // afterwards.
        moved.ReleaseChannels();
        EXPECT_FALSE(moved.HasBorrowedBuffers());
    }
    EXPECT_EQ(left[4], 4.0f);
}

TEST(AudioData, MoveAndSwapExchangeContents) {
    NuAudioData a;
    a.Create(2, 22050.0, 5, true);
    a.GetChannel(1)[4] = 0.5f;
    a.SetName(NuString("a"));
    NuAudioData b;
    b.Swap(a);
    EXPECT_EQ(b.GetChannelCount(), 2);
    EXPECT_EQ(b.GetChannel(1)[4], 0.5f);
    EXPECT_EQ(NuToStdString(b.GetName()), "a");
    // The swap partner receives the contents of the default-constructed object, so it ends up
    // empty.
    EXPECT_EQ(a.GetFrameCount(), 0);
    EXPECT_EQ(a.GetChannel(0), nullptr);

    NuAudioData c(std::move(b));
    EXPECT_EQ(c.GetSampleRate(), 22050.0);
    EXPECT_EQ(c.GetChannel(1)[4], 0.5f);
    // Reading the source after the move is deliberate: it must be left empty, so that the arrays
    // have a single owner.
    EXPECT_EQ(b.GetFrameCount(), 0);
    EXPECT_EQ(b.GetChannel(0), nullptr);
}

}  // namespace
