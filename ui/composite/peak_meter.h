#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/string.h"
#include "ui/composite/bar_meter.h"
#include "ui/controls/container.h"
#include "ui/graphics/geometry.h"
#include "ui/graphs/axis_renderer.h"

class NuButton;
class NuControlInvalidator;
class NuMenu;
class NuStaticAxis;

// The level meters of the meters panel: columns of up to eight bars, one
// per audio channel, with a name on top and the largest value since the
// last reset in a box below, and the dB axes beside them.
class NuPeakMeter {
public:
    static constexpr int32_t kMeterCount = 4;
    static constexpr int32_t kChannelCount = 8;

    // The per-channel ballistics of one meter. The audio thread feeds it,
    // the user-interface thread reads it; the object outlives every control
    // that shows it, so the audio thread never reaches a control. Every word
    // is a relaxed atomic, each channel on cache lines of its own; the
    // feeding calls allocate nothing, take no lock and make no system call.
    class Levels {
    public:
        enum Kind : int32_t { kPeak = 0, kGainReduction = 1 };

        explicit Levels(Kind kind = kPeak) noexcept;
        Levels(const Levels&) = delete;
        Levels& operator=(const Levels&) = delete;

        // --- Audio thread. A channel outside 0 .. 7 and a value that is not
        // finite are ignored.
        // A linear peak over count samples (a gain factor for a gain-reduction
        // meter).
        void AddValue(int32_t channel, double value, int32_t count) noexcept;
        // The largest absolute sample of the block, then AddValue.
        void ProcessBlock(int32_t channel, const float* samples, int32_t count) noexcept;
        // The second values are measured and shown by no meter.
        void AddSecondValue(int32_t channel, double value, int32_t count) noexcept;
        void ProcessSecondBlock(int32_t channel, const float* samples, int32_t count) noexcept;

        // --- Set-up. The energy falls by e every 0.3 s; a peak holds 2 s.
        void SetSampleRate(double sampleRate) noexcept;
        // Levels, held peaks and counters; the maximum too, except for a
        // gain-reduction meter.
        void Reset() noexcept;
        void ResetMaximum() noexcept { maximum_.store(0.0, std::memory_order_relaxed); }
        // The shown channels; the controls take them over on their next
        // update.
        void SetShownChannels(int32_t count) noexcept;
        int32_t GetShownChannels() const noexcept { return shown_.load(std::memory_order_relaxed); }

        // --- Readers (any thread).
        Kind GetKind() const noexcept { return kind_; }
        double GetEnergy(int32_t channel) const noexcept;
        double GetHeldPeak(int32_t channel) const noexcept;
        int32_t GetHoldCounter(int32_t channel) const noexcept;
        int32_t GetHoldLength(int32_t channel) const noexcept;
        double GetDecay(int32_t channel) const noexcept;
        double GetMaximum() const noexcept { return maximum_.load(std::memory_order_relaxed); }

        // The block peak as the meters measure it (0 for no samples).
        static double BlockPeak(const float* samples, int32_t count) noexcept;

    private:
        struct alignas(64) Channel {
            std::atomic<double> energy{0.0};
            std::atomic<double> decay{0.0};
            std::atomic<double> heldPeak{0.0};
            std::atomic<int32_t> counter{0};
            std::atomic<int32_t> holdLength{256};
        };

        Channel channels_[kChannelCount];
        alignas(64) std::atomic<double> maximum_{0.0};
        std::atomic<int32_t> shown_{kChannelCount};
        Kind kind_;
    };

    class Item;

    // What the meters of one panel share; the layer owns it for the
    // plug-in's life, with the levels of its four meters.
    struct SharedState {
        SharedState() noexcept;

        // 0 "In", 1 "Side", 2 "Out", 3 "R"; null while not built.
        Item* meters[kMeterCount] = {};
        // The panel's deferred repaint; the layer's, not owned.
        NuControlInvalidator* repaintQueue = nullptr;
        double sampleRate = 0.0;
        int32_t shownChannels = kChannelCount;
        int32_t totalChannels = kChannelCount;
        std::atomic<int32_t> firstChannel{0};
        Levels levels[kMeterCount];
    };

    // A meter column. Without a shared state it shows levels of its own.
    class Item : public NuContainer {
    public:
        ~Item() override;

        virtual void ResetMaximum();
        // The channel-window menu at a position of the control.
        virtual void ShowContextMenu(NuPoint position);
        virtual void SetSampleRate(const double* sampleRate);
        virtual void SetChannelCount(int32_t count);
        // Bars below the channel count shown, the others hidden.
        virtual void UpdateChannels();
        virtual void Reset();
        virtual void ValueToText(NuString& text, double value);
        virtual void AddValue(int32_t channel, double value, int32_t count);
        virtual void ProcessBlock(int32_t channel, const float* samples, int32_t count);
        virtual void AddSecondValue(int32_t channel, double value, int32_t count);
        virtual void ProcessSecondBlock(int32_t channel, const float* samples, int32_t count);
        // Ranges from the levels, then the box text; marks for repainting
        // only the bars whose ranges moved (the box marks itself when its
        // text changes).
        virtual void UpdateDisplay();

        // Shows the shared state's levels of the slot and enters the meter
        // in it; null shows the meter's own levels again.
        void SetSharedState(SharedState* state, int32_t slot);
        SharedState* GetSharedState() const noexcept { return shared_; }
        Levels& GetLevels() noexcept { return *levels_; }

        // One entry per window of shown channels the audio channels allow;
        // none with a shared state that shows them all.
        void FillChannelsMenu(NuMenu& menu);
        // "Show channels 2 & 3" for the window of shown channels from first.
        static NuString ChannelWindowText(int32_t first, int32_t shown);
        // The icon of a window's entry: the current window is marked.
        int32_t ChannelWindowIcon(int32_t first) const noexcept;
        void OnChannelsChosen(int32_t index);
        // The box's click: Ctrl resets this meter only.
        void OnMaximumClick();

        NuBarMeter* GetBar(int32_t index) const noexcept { return bars_[index]; }
        NuButton* GetMaximumBox() const noexcept { return maximumBox_; }
        NuControl* GetNameLabel() const noexcept { return nameLabel_; }
        int32_t GetChannelCount() const noexcept { return channelCount_; }
        double GetMaximum() const noexcept { return levels_->GetMaximum(); }

    protected:
        Item(NuControl* parent, const NuString& name, Levels::Kind kind);
        void BuildContent(const NuString& name, int32_t channels);
        // A display value written only when it changed; answers whether it did.
        static bool Store(double& field, double value) noexcept;
        void ShowMaximum();

        NuBarMeter* bars_[kChannelCount] = {};
        NuButton* maximumBox_ = nullptr;
        NuControl* nameLabel_ = nullptr;
        int32_t channelCount_ = kChannelCount;
        SharedState* shared_ = nullptr;
        int32_t slot_ = -1;
        std::unique_ptr<NuMenu> contextMenu_;
        Levels ownLevels_;
        Levels* levels_ = &ownLevels_;
        double shownMaximum_ = -1.0;

    private:
        void OnContextMenuRequest(NuOnClickParams* params);
    };

    // Level and held peak per channel on a square-root-of-amplitude scale,
    // in the first colour up to 0.9 of the height.
    class PeakMeter : public Item {
    public:
        PeakMeter(NuControl* parent, const NuString& name);
        void UpdateDisplay() override;

        NuBarMeter::Range2Colors& GetLevelRange(int32_t channel) noexcept { return level_[channel]; }
        NuBarMeter::Range2Colors& GetHoldRange(int32_t channel) noexcept { return hold_[channel]; }

    private:
        NuBarMeter::Range2Colors level_[kChannelCount];
        NuBarMeter::Range2Colors hold_[kChannelCount];
        double levelTo_[kChannelCount] = {};
        double holdAt_[kChannelCount] = {};
    };

    // The reduction from the top down per channel, and its held peak.
    class GainReductionMeter : public Item {
    public:
        GainReductionMeter(NuControl* parent, const NuString& name, int32_t colorIndex);
        void ValueToText(NuString& text, double value) override;
        void UpdateDisplay() override;

        NuBarMeter::RangeColor& GetReductionRange(int32_t channel) noexcept { return reduction_[channel]; }
        NuBarMeter::RangeColor& GetHoldRange(int32_t channel) noexcept { return hold_[channel]; }

    protected:
        // The bar positions of a reduction and of a held reduction.
        virtual double ReductionPosition(double energy);
        virtual double HoldPosition(double heldPeak);

    private:
        NuBarMeter::RangeColor reduction_[kChannelCount];
        NuBarMeter::RangeColor hold_[kChannelCount];
        double reductionFrom_[kChannelCount];
        double reductionTo_[kChannelCount];
        double holdAt_[kChannelCount];
    };

    // The gain in dB between a floor and 0 dB.
    class GainReductionMeterLogarithmic : public GainReductionMeter {
    public:
        GainReductionMeterLogarithmic(NuControl* parent, const NuString& name, int32_t colorIndex);
        void SetFloor(double floorDecibels) noexcept { floor_ = floorDecibels; }
        double GetFloor() const noexcept { return floor_; }

    protected:
        double ReductionPosition(double energy) override;
        double HoldPosition(double heldPeak) override;

    private:
        double Position(double reduction) const noexcept;
        double floor_ = -20.0;
    };

    // A column lined up with the meters: a name on top, a spacer as high as
    // a meter's box at the bottom.
    class AxisBase : public NuContainer {
    public:
        AxisBase(NuControl* parent, bool compact);
        NuControl* GetNameLabel() const noexcept { return name_; }
        NuControl* GetContentSpacer() const noexcept { return content_; }

    protected:
        // The scale "dB" that fills the column: ticks drawn, and on the far
        // (left) side.
        NuStaticAxis* MakeScale(NuAxisRenderer* renderer, bool drawTicks, bool farSide);

        NuControl* name_ = nullptr;
        NuControl* content_ = nullptr;
    };

    // An axis column that owns its renderer.
    template <typename Renderer>
    class AxisWith : public AxisBase {
    public:
        NuStaticAxis* GetAxis() const noexcept { return axis_; }
        Renderer& GetRenderer() noexcept { return renderer_; }

    protected:
        template <typename... Arguments>
        AxisWith(NuControl* parent, bool drawTicks, bool farSide, bool compact, Arguments... arguments)
            : AxisBase(parent, compact), renderer_(arguments...) {
            axis_ = MakeScale(&renderer_, drawTicks, farSide);
        }

    private:
        Renderer renderer_;
        NuStaticAxis* axis_ = nullptr;
    };

    // The scale of the peak meters: decibels on the square-root scale.
    class AxisdB : public AxisWith<NuAxisRendererVolumedB> {
    public:
        AxisdB(NuControl* parent, bool drawTicks, bool farSide, bool compact = false)
            : AxisWith(parent, drawTicks, farSide, compact, 0) {}
    };

    // The scale of a logarithmic gain-reduction meter: decibels linear
    // between two levels.
    class AxisdBLogarithmic : public AxisWith<NuAxisRendererVolumedBValues> {
    public:
        AxisdBLogarithmic(NuControl* parent, bool drawTicks, bool farSide, bool compact = false)
            : AxisWith(parent, drawTicks, farSide, compact) {}
    };

    // A label step below 1 becomes round((highest - lowest) / 4): 5 for
    // -20 .. 0 dB.
    static AxisdBLogarithmic* CreateAxisdBLogarithmic(SharedState* state, NuControl* parent, bool drawTicks,
                                                      bool farSide, double lowest, double highest,
                                                      int32_t labelStep);
};
