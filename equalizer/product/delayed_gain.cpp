#include "equalizer/product/delayed_gain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/vector_kernels.h"
#include "equalizer/analyser/vector_scale.h"
#include "plugin/product_protocol.h"

void NuDelayedGain::Reserve(int32_t delay) {
    factors_.Grow(kPiece);
    const int32_t room = std::max(delay, 0) + kPiece;
    if (queue_.GetCapacity() < room) {
        const int32_t count = queue_.GetCount();
        queue_.PushZeros(room);
        queue_.Clear();
        queue_.PushZeros(count);
        steady_ = 0;
    }
}

namespace {

bool SameBits(float a, float b) noexcept { return std::memcmp(&a, &b, sizeof(float)) == 0; }

}  // namespace

void NuDelayedGain::Prime(NuGainParameter& parameter, int32_t delay) {
    factors_.Grow(kPiece);
    parameter.previous = parameter.current;
    std::fill(factors_.GetData(), factors_.GetData() + kPiece, static_cast<float>(parameter.GainOf(parameter.current) * shareStart_));
    queue_.Clear();
    count_ = 0;
    holdLeft_ = 0;
    holding_ = false;
    rampLeft_ = 0;
    fromTaken_ = false;
    for (int32_t left = std::max(delay, 0); left > 0; left -= kPiece)
        queue_.Push(factors_.GetData(), std::min(left, kPiece));
    steadyValue_ = factors_.GetData()[0];
    steady_ = queue_.GetCount();
}

void NuDelayedGain::Apply(NuPlugin& plugin, NuGainParameter& parameter, float** channels, int32_t n,
                          double& scale) {
    if (n <= 0 || channels == nullptr)
        return;
    double start = 1.0;
    double increment = 0.0;
    bool changed = NuComputeGainRamp(plugin, parameter, n, start, increment, scale);
    if (changed || fromTaken_) {
        // Where the output stands: at a factor taken with a share, on a ramp
        // under way, or at the last value's gain (the ramp's start).
        const double from = fromTaken_ ? rampFrom_ : rampLeft_ > 0 ? static_cast<double>(rampGain_) : start;
        const double target = parameter.GainOf(parameter.current) * scale;
        parameter.previous = parameter.current;
        // A ramp at least minRamp_ long, the block's own where that is longer.
        const int64_t length = RampLengthFor(n);
        rampGain_ = static_cast<float>(from);
        rampStep_ = static_cast<float>((target - from) / static_cast<double>(length));
        rampTarget_ = static_cast<float>(target);
        rampLeft_ = length;
        fromTaken_ = false;
        changed = true;
    }
    const bool ramping = rampLeft_ > 0;
    const int32_t count = plugin.GetInformation().outputChannelCount;
    // A band change's hold or its landing reshapes the factors: never the
    // one-factor way. A share that stays (a gain the bands carry) does not.
    const bool holds = holdLeft_ < 0 || holding_ || shareCount_ > 0 || shareStart_ != shareEnd_;
    // Without a change every factor of the block is the ramp's on a one,
    // times the share, as ApplyShares would make it.
    float held = 1.0f;
    if (!ramping && !holds) {
        const float one = 1.0f;
        NuApplyGainRamp(&held, &one, 1, static_cast<float>(start), 0.0f);
        // The rises' window must already hold that factor alone, as it
        // would after the block (its times count from any start).
        const bool windowSteady = hold_ == 0 || (count_ == 1 && value_[first_] == held);
        if (shareStart_ != 1.0) held = static_cast<float>(held * shareStart_);
        if (steady_ >= queue_.GetCount() && SameBits(held, steadyValue_) && windowSteady) {
            // A factor of one leaves every sample as it is.
            if (SameBits(held, 1.0f))
                return;
            for (int32_t c = 0; c < count; ++c)
                if (channels[c] != nullptr)
                    NuKernelMultiplyConstTo(channels[c], channels[c], n, held);
            return;
        }
    }
    if (ramping || holds) {
        steady_ = 0;
    } else if (SameBits(held, steadyValue_)) {
        steady_ = std::min<int64_t>(steady_ + n, int64_t{1} << 40);
    } else {
        steadyValue_ = held;
        steady_ = n;
    }
    factors_.Grow(kPiece);
    float* factors = factors_.GetData();
    // A band change held: its block and the crossfade after it.
    if (holdLeft_ < 0) {
        holdLeft_ = static_cast<int64_t>(n) + hold_;
        holding_ = true;
    }
    for (int32_t done = 0; done < n;) {
        const int32_t m = std::min(n - done, kPiece);
        std::fill(factors, factors + m, 1.0f);
        // The ramp's own arithmetic on ones gives the factors it would
        // apply, carried on from one piece (and block) to the next; past
        // its end, where it went.
        const int32_t ramped = static_cast<int32_t>(std::min<int64_t>(m, rampLeft_));
        if (ramped > 0) {
            NuApplyGainRamp(factors, factors, ramped, rampGain_, rampStep_);
            rampGain_ = factors[ramped - 1] + rampStep_;
            rampLeft_ -= ramped;
        }
        if (ramped < m) {
            const float after = rampLeft_ == 0 && changed ? rampTarget_ : static_cast<float>(start);
            NuApplyGainRamp(factors + ramped, factors + ramped, m - ramped, after, 0.0f);
        }
        if (hold_ > 0)
            HoldRises(factors, m);
        if (Shaped())
            ApplyShares(factors, done, m, n);
        queue_.Delay(factors, factors, m);
        for (int32_t c = 0; c < count; ++c)
            if (channels[c] != nullptr)
                NuKernelMultiply(channels[c] + done, channels[c] + done, factors, m);
        done += m;
    }
    // Landed: the next block starts where this one ended.
    shareStart_ = shareEnd_;
    shareCount_ = 0;
    if (std::fabs(shareStart_ - 1.0) < 1e-12) shareStart_ = shareEnd_ = 1.0;
}

void NuDelayedGain::ScaleRamp(double ratio) noexcept {
    if (rampLeft_ > 0) {
        rampGain_ = static_cast<float>(rampGain_ * ratio);
        rampStep_ = static_cast<float>(rampStep_ * ratio);
        rampTarget_ = static_cast<float>(rampTarget_ * ratio);
    }
    if (fromTaken_) rampFrom_ *= ratio;
}

double NuDelayedGain::TakeShare(const NuGainParameter& parameter, double share, double scale) noexcept {
    const double now = (fromTaken_ ? rampFrom_ : GetFactor(parameter, scale)) * shareStart_;
    shareStart_ = shareEnd_ = share;
    shareCount_ = 0;
    rampFrom_ = now / share;
    fromTaken_ = true;
    return rampFrom_;
}

void NuDelayedGain::SetShares(double start, const NuBandSectionStates::Landing* landings, int32_t count,
                              double end) noexcept {
    shareStart_ = start;
    shareEnd_ = end;
    shareCount_ = 0;
    for (int32_t k = 0; k < count && k < NuBandSectionStates::kMaxLandings; ++k) shares_[shareCount_++] = landings[k];
}

void NuDelayedGain::ApplyShares(float* factors, int32_t from, int32_t n, int32_t length) const noexcept {
    // The landings in order, and `end` as one taken whole after the last
    // where the shares would not reach it.
    NuBandSectionStates::Landing events[NuBandSectionStates::kMaxLandings + 1];
    int32_t count = 0;
    double reached = shareStart_;
    for (int32_t k = 0; k < shareCount_; ++k) {
        events[count] = shares_[k];
        events[count].at = std::min(std::max(events[count].at, 0), length);
        reached = events[count++].share;
    }
    if (std::fabs(reached - shareEnd_) > 1e-12) {
        const int32_t at = count > 0 ? events[count - 1].at : 0;
        events[count++] = {at, shareEnd_, false};
    }
    // Walk the events up to from+n: each sample's share.
    double share = shareStart_;
    int32_t next = 0;
    double rampFrom = share, rampTo = share;
    int32_t rampAt = 0, rampEnd = 0;
    for (int32_t i = 0; i < from + n; ++i) {
        while (next < count && events[next].at <= i) {
            const NuBandSectionStates::Landing& e = events[next++];
            if (e.faded) {
                share = rampFrom = rampTo = e.share;
                rampAt = rampEnd = e.at;
            } else {
                // A ramp from where the share stands to this landing's, up
                // to the next landing or the block's end.
                rampFrom = share;
                rampTo = e.share;
                rampAt = e.at;
                rampEnd = next < count ? std::max(events[next].at, e.at + 1) : length;
            }
        }
        if (i >= rampAt && i < rampEnd && rampEnd > rampAt)
            share = rampFrom + (rampTo - rampFrom) * static_cast<double>(i - rampAt + 1) / (rampEnd - rampAt);
        else if (i >= rampEnd)
            share = rampTo;
        if (i >= from) factors[i - from] = static_cast<float>(factors[i - from] * share);
    }
}

void NuDelayedGain::SetRiseHold(int32_t samples) {
    const int32_t hold = std::min(std::max(samples, 0), kMaxHold);
    if (hold + 1 > room_) {
        // Both made before either is given up.
        std::unique_ptr<int64_t[]> at(new int64_t[static_cast<size_t>(hold) + 1]());
        std::unique_ptr<float[]> value(new float[static_cast<size_t>(hold) + 1]());
        at_ = std::move(at);
        value_ = std::move(value);
        room_ = hold + 1;
    }
    hold_ = hold;
    count_ = 0;
    holdLeft_ = 0;
    holding_ = false;
}

void NuDelayedGain::HoldRises(float* factors, int32_t n) noexcept {
    const int32_t room = room_;
    // A steady gain that has held for the whole window stays as it is.
    if (count_ == 1 && factors[0] == value_[first_] && factors[n - 1] == value_[first_] &&
        std::all_of(factors, factors + n, [v = value_[first_]](float f) { return f == v; })) {
        position_ += n;
        at_[first_] = position_ - 1;
        holdLeft_ = std::max<int64_t>(holdLeft_ - n, 0);
        if (holdLeft_ == 0) holding_ = false;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const int64_t t = position_ + i;
        const float v = factors[i];
        // Out of the window first, so that the run never outgrows its room.
        while (count_ > 0 && at_[first_] < t - hold_) {
            first_ = (first_ + 1) % room;
            --count_;
        }
        while (count_ > 0 && value_[(first_ + count_ - 1) % room] >= v) --count_;
        const int32_t last = (first_ + count_) % room;
        at_[last] = t;
        value_[last] = v;
        ++count_;
        if (holding_) {
            factors[i] = value_[first_];
            if (holdLeft_ > 0) --holdLeft_;
            if (holdLeft_ == 0 && count_ == 1) holding_ = false;
        }
    }
    position_ += n;
}
