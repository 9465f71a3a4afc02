// The audio code's vector kernels with the SSE flag set (the hand-written
// kernel), with it cleared (the loop unrolled by four) and beside a simple
// one-value-per-step loop; and the sample queue's ring against a queue that
// moves its remainder down on every pop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/array_queue.h"
#include "audio/vector_kernels.h"
#include "core/processor_features.h"
#include "primitives/dispatch/catalogue.h"

namespace {

// Times each audio kernel on 1024 elements in three modes, chosen by the benchmark argument. Run
// sets the processor flags for the mode, then times a body that either loops by itself or calls
// the library. Results go to DoNotOptimize or, for array output, ClobberMemory, so the compiler
// can't drop the work. The queue benchmarks take a block length as their argument instead and
// drive two queue types through one shared template.
constexpr int32_t kN = 1024;

// These values are passed as benchmark arguments and come back through state.range(0), so the
// registrations at the end and the comparisons in each body depend on them.
enum Mode { kFlagOn = 0, kFlagOff = 1, kSimpleLoop = 2 };

void SetRate(benchmark::State& state, int64_t elements) {
    // kIsRate divides by the elapsed seconds, and 1e-9 turns that into nanoseconds: 1024 elements
    // in 128 ns per iteration report 8.
    state.counters["elem_per_ns"] =
        benchmark::Counter(double(elements) * double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate);
}

std::vector<float> Values(size_t n, float scale) {
    std::vector<float> v(n);
    // A ramp that repeats every 1000 elements, with an offset that is not scaled. Scale 0.001
    // gives about -0.25 to 0.749 and scale 0.01 about -4.75 to 5.24, so both signs occur and the
    // clamp limits of -1 and 1 are exceeded.
    for (size_t i = 0; i < n; ++i)
        v[i] = scale * (float(i % 1000) - 500.0f) + 0.25f;
    return v;
}

const char* ModeName(int64_t mode) {
    return mode == kFlagOn ? "sse_flag_on" : (mode == kFlagOff ? "sse_flag_off" : "simple_loop");
}

// Runs body with the flags the mode asks for.
template <typename Body>
void Run(benchmark::State& state, Body body) {
    const int64_t mode = state.range(0);
    // Must be built before the timed loop and live until it ends, since the library calls in the
    // body run under these flags. The simple loop also gets them cleared, but calls no kernel.
    NuScopedProcessorFeatures flags(mode == kFlagOn);
    state.SetLabel(ModeName(mode));
    for (auto _ : state)
        body(mode);
    // The rate assumes that a body handles exactly kN elements per call; a body with another
    // length would need its own count.
    SetRate(state, kN);
}

void BM_Sum(benchmark::State& state) {
    const std::vector<float> x = Values(kN, 0.001f);
    Run(state, [&](int64_t mode) {
        float s = 0.0f;
        if (mode == kSimpleLoop) {
            // Under strict floating-point rules the compiler has to keep these additions in order,
            // because regrouping them could change the rounding.
            for (int32_t i = 0; i < kN; ++i)
                s += x[i];
        } else {
            s = NuKernelSum(x.data(), kN);
        }
        benchmark::DoNotOptimize(s);
    });
}

void BM_SumAbs(benchmark::State& state) {
    const std::vector<float> x = Values(kN, 0.001f);
    Run(state, [&](int64_t mode) {
        float s = 0.0f;
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                s += std::fabs(x[i]);
        } else {
            s = NuKernelSumAbs(x.data(), kN);
        }
        benchmark::DoNotOptimize(s);
    });
}

void BM_MaxAbs(benchmark::State& state) {
    const std::vector<float> x = Values(kN, 0.001f);
    Run(state, [&](int64_t mode) {
        float m = 0.0f;
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                m = std::fabs(x[i]) > m ? std::fabs(x[i]) : m;
        } else {
            m = NuKernelMaxAbs(x.data(), kN);
        }
        benchmark::DoNotOptimize(m);
    });
}

void BM_Clamp(benchmark::State& state) {
    std::vector<float> x = Values(kN, 0.01f);
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                x[i] = x[i] < -1.0f ? -1.0f : (x[i] > 1.0f ? 1.0f : x[i]);
        } else {
            NuKernelClamp(x.data(), kN, -1.0f, 1.0f);
        }
        benchmark::ClobberMemory();
    });
}

void BM_MultiplyConst(benchmark::State& state) {
    std::vector<float> x = Values(kN, 0.001f);
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                x[i] *= 1.0000001f;
        } else {
            // The product is written back to x and multiplied again in the next iteration. A
            // factor this close to 1 lets the values grow very slowly, by less than a fifth in a
            // million passes, which keeps them well away from overflow.
            NuMultiplyVector(x.data(), kN, 1.0000001f);
        }
        benchmark::ClobberMemory();
    });
}

void BM_MultiplyConstTo(benchmark::State& state) {
    const std::vector<float> x = Values(kN, 0.001f);
    std::vector<float> y(kN);
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                y[i] = x[i] * 0.7f;
        } else {
            NuKernelMultiplyConstTo(y.data(), x.data(), kN, 0.7f);
        }
        benchmark::ClobberMemory();
    });
}

void BM_MultiplyAddConst(benchmark::State& state) {
    const std::vector<float> x = Values(kN, 0.001f);
    // y accumulates over all iterations. With inputs below 0.75 in size and a factor of 1e-6, a
    // pass adds less than 1e-6 to an element, so the sums stay small in long runs.
    std::vector<float> y(kN, 0.0f);
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                y[i] = y[i] + x[i] * 1e-6f;
        } else {
            NuKernelMultiplyAddConst(y.data(), x.data(), kN, 1e-6f);
        }
        benchmark::ClobberMemory();
    });
}

void BM_Multiply(benchmark::State& state) {
    const std::vector<float> a = Values(kN, 0.001f), b = Values(kN, 0.002f);
    std::vector<float> y(kN);
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                y[i] = a[i] * b[i];
        } else {
            NuKernelMultiply(y.data(), a.data(), b.data(), kN);
        }
        benchmark::ClobberMemory();
    });
}

void BM_Mix2(benchmark::State& state) {
    const std::vector<float> a = Values(kN, 0.001f), b = Values(kN, 0.002f);
    std::vector<float> y(kN);
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                y[i] = a[i] * 0.3f + b[i] * 0.7f;
        } else {
            NuKernelMix2(y.data(), a.data(), 0.3f, b.data(), 0.7f, kN);
        }
        benchmark::ClobberMemory();
    });
}

// A simple loop of the double-precision cubic, one output per step.
template <typename Sample>
float SimpleCubic(const Sample* x, double q, int32_t limit) {
    // Truncation equals floor only for q >= 0, which callers must ensure. The limit keeps x[k + 2]
    // in range; past it k stays put and t grows beyond 1.
    int32_t k = static_cast<int32_t>(q);
    if (k > limit)
        k = limit;
    const double t = q - k;
    const double a = x[k - 1], b = x[k], c = x[k + 1], d = x[k + 2];
    // The curve passes through b at t = 0 and c at t = 1, with a and d shaping the slopes. Points
    // 0, 1, 2, 3 at t = 0.5 give 1 + 0.5 * 1 = 1.5, as both higher terms cancel.
    return static_cast<float>(
        b + t * ((c - a) / 2.0 + t * (2.0 * c + a - (5.0 * b + d) / 2.0 + t * (3.0 * (b - c) - a + d) / 2.0)));
}

void BM_InterpolateCubic(benchmark::State& state) {
    const int32_t frames = 2 * kN;
    // The two extra elements are the neighbours the cubic reads beyond the frames: x starts one
    // element in, so x[-1] and x[frames] exist. With k at the limit of frames - 2, the last read
    // is x[frames].
    std::vector<float> store = Values(frames + 2, 0.001f);
    const float* x = store.data() + 1;
    std::vector<float> y(kN);
    // Steps of about 1.088 take the 1024 outputs from position 3.25 to about 1116.7, well below
    // the limit of 2046, so the clamp is tested but does not act.
    const double step = 48000.0 / 44100.0;
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                y[i] = SimpleCubic(x, 3.25 + i * step, frames - 2);
        } else {
            NuKernelInterpolateCubic(3.25, step, kN, x, y.data(), frames - 2);
        }
        benchmark::ClobberMemory();
    });
}

void BM_InterpolateCubic16(benchmark::State& state) {
    const int32_t frames = 2 * kN;
    std::vector<int16_t> store(frames + 2);
    // The subtraction is done in size_t and wraps for small remainders; the cast brings it back to
    // a signed value. i = 0 gives -30000, and i = 31 gives 30287 - 30000 = 287.
    for (size_t i = 0; i < store.size(); ++i)
        store[i] = static_cast<int16_t>((i * 977) % 60000 - 30000);
    const int16_t* x = store.data() + 1;
    std::vector<float> y(kN);
    const double step = 48000.0 / 44100.0;
    Run(state, [&](int64_t mode) {
        if (mode == kSimpleLoop) {
            for (int32_t i = 0; i < kN; ++i)
                y[i] = SimpleCubic(x, 3.25 + i * step, frames - 2) * 3.0518509e-05f;
        } else {
            NuKernelInterpolateCubic16(3.25, step, kN, x, y.data(), frames - 2);
        }
        benchmark::ClobberMemory();
    });
}

// A queue that keeps its samples at the front and moves the rest down after
// every pop.
class MovingQueue {
public:
    void Push(const float* source, int32_t n) {
        // Growing to twice the need leaves room for later pushes. The first push of 32768 samples
        // sizes the store at 65536, so the timed pushes of 64 or 256 do not allocate.
        if (count_ + n > static_cast<int32_t>(data_.size()))
            data_.resize(static_cast<size_t>(count_ + n) * 2);
        NuVectorCopy(source, data_.data() + count_, n);
        count_ += n;
    }
    // n must not exceed the stored count; nothing here checks it.
    void Pop(float* destination, int32_t n) {
        NuVectorCopy(data_.data(), destination, n);
        // The front samples must be copied out before this overwrites them. Source and target
        // overlap whenever more than n samples remain, hence a move and not a copy.
        NuVectorMove(data_.data() + n, data_.data(), count_ - n);
        count_ -= n;
    }

private:
    std::vector<float> data_;
    int32_t count_ = 0;
};

template <typename Queue>
void QueueRun(benchmark::State& state) {
    const int32_t block = static_cast<int32_t>(state.range(0));
    Queue queue;
    const std::vector<float> zeros(32768, 0.0f);
    // The standing fill sets the cost being compared: push and pop are equal in size, so 32768
    // samples remain after each pop and MovingQueue shifts them all, whatever the block length.
    queue.Push(zeros.data(), 32768);
    const std::vector<float> in = Values(static_cast<size_t>(block), 0.001f);
    std::vector<float> out(static_cast<size_t>(block));
    for (auto _ : state) {
        queue.Push(in.data(), block);
        queue.Pop(out.data(), block);
        benchmark::ClobberMemory();
    }
    // A block counts once, though it is both pushed and popped.
    SetRate(state, block);
}

void BM_QueueRing(benchmark::State& state) { QueueRun<NuArrayQueue<float>>(state); }
void BM_QueueMovingRemainder(benchmark::State& state) { QueueRun<MovingQueue>(state); }

}  // namespace

#define NU_KERNEL_BENCH(name) BENCHMARK(name)->Arg(kFlagOn)->Arg(kFlagOff)->Arg(kSimpleLoop)
NU_KERNEL_BENCH(BM_Sum);
NU_KERNEL_BENCH(BM_SumAbs);
NU_KERNEL_BENCH(BM_MaxAbs);
NU_KERNEL_BENCH(BM_Clamp);
NU_KERNEL_BENCH(BM_MultiplyConst);
NU_KERNEL_BENCH(BM_MultiplyConstTo);
NU_KERNEL_BENCH(BM_MultiplyAddConst);
NU_KERNEL_BENCH(BM_Multiply);
NU_KERNEL_BENCH(BM_Mix2);
NU_KERNEL_BENCH(BM_InterpolateCubic);
NU_KERNEL_BENCH(BM_InterpolateCubic16);
BENCHMARK(BM_QueueRing)->Arg(64)->Arg(256);
BENCHMARK(BM_QueueMovingRemainder)->Arg(64)->Arg(256);
