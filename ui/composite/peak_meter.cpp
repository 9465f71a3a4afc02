/*
 * Measures levels per channel and draws them as bar columns with a held peak, a maximum box and
 * optional decibel scales. Blocks or single values enter through an Item, which passes them to the
 * Levels object that levels_ points to, either its own or one in a SharedState. Nothing is drawn
 * at that point: a later UpdateDisplay reads the levels, turns them into bar positions and
 * invalidates the bars that moved. The level values are relaxed atomics, so feeding and drawing
 * may run on different threads, but a reader can see one value from a new block beside another
 * from the block before. Call SetSharedState before setting the rate or channel count, because
 * both go to whichever Levels is current.
 */
#include "ui/composite/peak_meter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/vector_kernels.h"
#include "core/content_data.h"
#include "core/erw_lock.h"
#include "ui/controls/button.h"
#include "ui/controls/static.h"
#include "ui/graphs/static_axis.h"
#include "ui/lists/menu.h"
#include "ui/values/value_formats.h"
#include "ui/window/control_invalidator.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

constexpr uint8_t kKeyCtrl = 16;
constexpr int32_t kIconCurrentWindow = 48;
constexpr int32_t kIconOtherWindow = 47;
// The single-precision constant, widened, that keeps the energy off zero.
constexpr double kEnergyFloor = static_cast<double>(1e-15f);

bool ValidChannel(int32_t channel) noexcept { return channel >= 0 && channel < NuPeakMeter::kChannelCount; }

// The minimal size is the control's own, not the style's default size.
void MakeExact(NuControl& control) { control.GetFlags().useStyleSize = false; }

// Both comparisons are false for NaN, which is what sends it to 0; std::clamp would hand the NaN
// on to the bar position.
double Clamp01(double x) noexcept { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }  // NaN gives 0

}  // namespace

// --- Levels.

NuPeakMeter::Levels::Levels(Kind kind) noexcept : kind_(kind) {
    // Until SetSampleRate is called the energy falls by a factor of e every 256 samples, whatever
    // the real rate is.
    const double k = std::exp(-1.0 / 256.0);
    for (Channel& c : channels_)
        c.decay.store(k, std::memory_order_relaxed);
}

double NuPeakMeter::Levels::BlockPeak(const float* samples, int32_t count) noexcept {
    // A missing or empty block counts as a peak of 0, so NuKernelMaxAbs is reached only with at
    // least one sample.
    if (samples == nullptr || count < 1)
        return 0.0;
    return NuKernelMaxAbs(samples, count);
}

// Folds one value that stands for count samples into the channel's energy, held peak and the
// maximum. The loads and stores are separate steps, not one atomic update, so a channel expects a
// single writer at a time; maximum_ is shared by all channels of the object. A value that is not
// finite is dropped whole, since an infinity would stay in the energy and maximum.
void NuPeakMeter::Levels::AddValue(int32_t channel, double value, int32_t count) noexcept {
    if (!ValidChannel(channel) || !std::isfinite(value))
        return;
    // The input is a linear gain and everything stored from here on is the reduction: a gain of
    // 0.75 becomes 0.25, and a gain above 1 becomes 0.
    if (kind_ == kGainReduction)
        value = std::max(0.0, 1.0 - value);
    Channel& c = channels_[channel];
    const double energy = c.energy.load(std::memory_order_relaxed);
    // The decay factor is per sample, so raising it to count makes the fall independent of the
    // block size: two blocks of 64 decay as much as one of 128.
    const double decayed = std::pow(c.decay.load(std::memory_order_relaxed), count) * energy;
    // The energy is a squared amplitude, so 0.5 is stored as 0.25. It jumps up at once and only
    // falls gradually. The added floor also keeps long silence from decaying into denormal
    // numbers.
    c.energy.store(std::max(value * value, decayed) + kEnergyFloor, std::memory_order_relaxed);
    if (value > c.heldPeak.load(std::memory_order_relaxed)) {
        c.heldPeak.store(value, std::memory_order_relaxed);
        c.counter.store(0, std::memory_order_relaxed);
    } else {
        // The sum is formed in 64 bits because holdLength can be INT32_MAX, where a 32-bit sum
        // could overflow. Below the hold length it fits in 32 bits again.
        const int64_t counter = static_cast<int64_t>(c.counter.load(std::memory_order_relaxed)) + count;
        if (counter >= c.holdLength.load(std::memory_order_relaxed)) {
            // When the hold runs out the peak drops to the present value, not to the largest one
            // seen during the hold.
            c.heldPeak.store(value, std::memory_order_relaxed);
            c.counter.store(0, std::memory_order_relaxed);
        } else {
            c.counter.store(static_cast<int32_t>(counter), std::memory_order_relaxed);
        }
    }
    if (value > maximum_.load(std::memory_order_relaxed))
        maximum_.store(value, std::memory_order_relaxed);
}

void NuPeakMeter::Levels::ProcessBlock(int32_t channel, const float* samples, int32_t count) noexcept {
    AddValue(channel, BlockPeak(samples, count), count);
}

void NuPeakMeter::Levels::AddSecondValue(int32_t, double, int32_t) noexcept {}

void NuPeakMeter::Levels::ProcessSecondBlock(int32_t channel, const float* samples, int32_t count) noexcept {
    AddSecondValue(channel, BlockPeak(samples, count), count);
}

// Sets an energy time constant of 0.3 seconds and a peak hold of 2 seconds for every channel. At
// 48000 Hz the span is 14400 samples, so the energy falls by about 4.3 dB in 0.3 seconds, and the
// hold is 96000 samples. Levels already measured are kept.
void NuPeakMeter::Levels::SetSampleRate(double sampleRate) noexcept {
    // A rate that is no number would make the hold length undefined.
    if (!std::isfinite(sampleRate))
        return;
    const double span = 0.3 * sampleRate;
    // A span of practically zero would divide by zero; a factor of 0 makes the energy follow the
    // input without any tail.
    const double k = std::fabs(span) >= 1e-50 ? std::exp(-1.0 / span) : 0.0;
    const double hold = 2.0 * sampleRate;
    // Converting a double outside the int32_t range is undefined, so the limits are tested before
    // the cast.
    const int32_t length = hold >= INT32_MAX ? INT32_MAX : (hold <= INT32_MIN ? INT32_MIN : static_cast<int32_t>(hold));
    for (Channel& c : channels_) {
        c.decay.store(k, std::memory_order_relaxed);
        c.holdLength.store(length, std::memory_order_relaxed);
    }
}

// Clears the measured values but keeps the decay and hold length, so the sample rate need not be
// set again. A gain reduction object also keeps its maximum, which then goes only through
// ResetMaximum.
void NuPeakMeter::Levels::Reset() noexcept {
    for (Channel& c : channels_) {
        c.energy.store(0.0, std::memory_order_relaxed);
        c.heldPeak.store(0.0, std::memory_order_relaxed);
        c.counter.store(0, std::memory_order_relaxed);
    }
    if (kind_ != kGainReduction)
        ResetMaximum();
}

// Only publishes the count; Item::UpdateDisplay notices the difference and shows or hides the
// bars.
void NuPeakMeter::Levels::SetShownChannels(int32_t count) noexcept {
    shown_.store(std::clamp(count, 0, kChannelCount), std::memory_order_relaxed);
}

// An invalid channel reads as 0 here and in the getters below.
double NuPeakMeter::Levels::GetEnergy(int32_t channel) const noexcept {
    return ValidChannel(channel) ? channels_[channel].energy.load(std::memory_order_relaxed) : 0.0;
}
double NuPeakMeter::Levels::GetHeldPeak(int32_t channel) const noexcept {
    return ValidChannel(channel) ? channels_[channel].heldPeak.load(std::memory_order_relaxed) : 0.0;
}
int32_t NuPeakMeter::Levels::GetHoldCounter(int32_t channel) const noexcept {
    return ValidChannel(channel) ? channels_[channel].counter.load(std::memory_order_relaxed) : 0;
}
int32_t NuPeakMeter::Levels::GetHoldLength(int32_t channel) const noexcept {
    return ValidChannel(channel) ? channels_[channel].holdLength.load(std::memory_order_relaxed) : 0;
}
double NuPeakMeter::Levels::GetDecay(int32_t channel) const noexcept {
    return ValidChannel(channel) ? channels_[channel].decay.load(std::memory_order_relaxed) : 0.0;
}

// The slot decides how input is read: the first three take amplitudes, the fourth takes gains and
// stores reductions. A meter placed in a slot uses that slot's kind, not the one it was
// constructed with, so a gain reduction meter belongs in the fourth.
NuPeakMeter::SharedState::SharedState() noexcept
    : levels{Levels(Levels::kPeak), Levels(Levels::kPeak), Levels(Levels::kPeak), Levels(Levels::kGainReduction)} {}

// --- Item.

NuPeakMeter::Item::Item(NuControl* parent, const NuString& name, Levels::Kind kind)
    : NuContainer(parent, name, false), ownLevels_(kind) {
    GetFlags().useParentHelp = true;
    SetLayoutRatio(0, GetLayoutRatioY());
    // All bars are made here, hidden ones included, because the derived constructors attach ranges
    // to every bar without a null check.
    BuildContent(name, kChannelCount);
}

NuPeakMeter::Item::~Item() {
    // Another meter may have taken the slot since, and its entry must stay. The state is not owned
    // and is used here, so it has to outlive the meter.
    if (shared_ != nullptr && shared_->meters[slot_] == this)
        shared_->meters[slot_] = nullptr;
    // The bars go with the base after the meter's ranges: they must not
    // keep pointers to them.
    for (NuBarMeter* bar : bars_)
        if (bar != nullptr)
            bar->ClearRanges();
}

void NuPeakMeter::Item::BuildContent(const NuString& name, int32_t channels) {
    if (!name.IsEmpty()) {
        auto* label = new NuStatic(this, NuString("name"), NuContentData::CreateFromString(name, 25));
        label->GetFlags().useParentHelp = true;
        MakeExact(*label);
        (new NuLayoutTop(this))->AddControl(label);
        nameLabel_ = label;
    }
    // The blank text stands until ShowMaximum puts in the first value that differs from
    // shownMaximum_.
    maximumBox_ = new NuButton(this, NuString("Content"), NuContentData::CreateFromString(NuString(" "), 24));
    maximumBox_->SetFont(0);
    maximumBox_->SetPointerKind(false);
    maximumBox_->SetMinClientSize(32, 16);
    maximumBox_->SetLayoutRatio(100, 0);
    maximumBox_->GetFlags().useParentHelp = true;
    MakeExact(*maximumBox_);
    (new NuLayoutBottom(this))->AddControl(maximumBox_);
    maximumBox_->click.AddMethodHandler(this, &Item::OnMaximumClick);
    maximumBox_->rightClick.AddMethodHandler(this, &Item::OnContextMenuRequest);

    auto* row = new NuLayoutHorizontal(this);
    for (int32_t i = 0; i < channels && i < kChannelCount; ++i) {
        NuString id("Channel");
        id += NuString::FromInteger(i);
        auto* bar = new NuBarMeter(this, id, false, false, 0, 32, 16);
        MakeExact(*bar);
        bar->GetFlags().useParentHelp = true;
        bar->rightClick.AddMethodHandler(this, &Item::OnContextMenuRequest);
        bar->SetVisible(i < channelCount_);
        row->AddControl(bar);
        bars_[i] = bar;
    }
    MakeExact(*this);
}

// Moves the meter to a slot of a shared state, or back to its own levels when the state is null or
// the slot is out of range. No measured values are copied either way. A meter already in the slot
// loses its entry there but goes on reading the same levels.
void NuPeakMeter::Item::SetSharedState(SharedState* state, int32_t slot) {
    // The old entry is released first, while shared_ and slot_ still describe it.
    if (shared_ != nullptr && shared_->meters[slot_] == this)
        shared_->meters[slot_] = nullptr;
    shared_ = nullptr;
    slot_ = -1;
    levels_ = &ownLevels_;
    if (state == nullptr || slot < 0 || slot >= kMeterCount)
        return;
    shared_ = state;
    slot_ = slot;
    state->meters[slot] = this;
    levels_ = &state->levels[slot];
}

void NuPeakMeter::Item::ResetMaximum() { levels_->ResetMaximum(); }

void NuPeakMeter::Item::SetSampleRate(const double* sampleRate) {
    if (sampleRate != nullptr)
        levels_->SetSampleRate(*sampleRate);
}

// Records the count here and in the levels but leaves the bars alone. Call UpdateChannels
// afterwards: UpdateDisplay will find both counts equal and not do it.
void NuPeakMeter::Item::SetChannelCount(int32_t count) {
    channelCount_ = std::clamp(count, 0, kChannelCount);
    levels_->SetShownChannels(channelCount_);
}

void NuPeakMeter::Item::UpdateChannels() {
    for (int32_t i = 0; i < kChannelCount; ++i)
        if (bars_[i] != nullptr)
            bars_[i]->SetVisible(i < channelCount_);
    // Showing or hiding bars changes the space the column needs. Before the meter is in a window
    // there is nothing to recompute.
    if (NuWindow* window = GetWindow())
        window->ComputeMinimalSizes();
}

void NuPeakMeter::Item::Reset() { levels_->Reset(); }

void NuPeakMeter::Item::ValueToText(NuString& text, double value) { text = NuFormatDecibelsNoUnit(value); }

void NuPeakMeter::Item::AddValue(int32_t channel, double value, int32_t count) {
    levels_->AddValue(channel, value, count);
}

void NuPeakMeter::Item::ProcessBlock(int32_t channel, const float* samples, int32_t count) {
    levels_->ProcessBlock(channel, samples, count);
}

void NuPeakMeter::Item::AddSecondValue(int32_t channel, double value, int32_t count) {
    levels_->AddSecondValue(channel, value, count);
}

void NuPeakMeter::Item::ProcessSecondBlock(int32_t channel, const float* samples, int32_t count) {
    levels_->ProcessSecondBlock(channel, samples, count);
}

// Reports whether the value changed, so that a bar is repainted only when one of its positions
// moved. The field must be written in place, as the bar's ranges are bound to its address.
bool NuPeakMeter::Item::Store(double& field, double value) noexcept {
    if (field == value)
        return false;
    field = value;
    return true;
}

void NuPeakMeter::Item::ShowMaximum() {
    const double maximum = levels_->GetMaximum();
    // A new text only when the value changed: a steady update allocates
    // nothing.
    if (maximum == shownMaximum_ || maximumBox_ == nullptr)
        return;
    shownMaximum_ = maximum;
    NuString text;
    ValueToText(text, maximum);
    maximumBox_->SetContent(NuContentData::CreateFromString(text, 24));
}

// The derived versions call this first, because it brings channelCount_ up to date before they
// loop over it.
void NuPeakMeter::Item::UpdateDisplay() {
    // The set-up may have changed the shown channels since the last update.
    const int32_t shown = levels_->GetShownChannels();
    if (shown != channelCount_) {
        channelCount_ = shown;
        UpdateChannels();
        // Bars came or went: the whole column is new.
        Invalidate();
    }
    ShowMaximum();
}

void NuPeakMeter::Item::OnMaximumClick() {
    const bool ctrl = (NuGetCurrentKeyState() & kKeyCtrl) != 0;
    // Ctrl limits the reset to this meter; a plain click resets every meter registered in the
    // shared state. The boxes take their new text at the next UpdateDisplay.
    if (ctrl || shared_ == nullptr) {
        ResetMaximum();
        return;
    }
    for (Item* meter : shared_->meters)
        if (meter != nullptr)
            meter->ResetMaximum();
    if (shared_->repaintQueue != nullptr)
        shared_->repaintQueue->InvalidateWhole();
}

void NuPeakMeter::Item::OnContextMenuRequest(NuOnClickParams* params) {
    ShowContextMenu(params != nullptr ? NuPoint{params->x, params->y} : NuPoint{});
}

// The first channel counts from 0 and the text from 1: first 2 with 2 shown gives "Show channels 3
// & 4".
NuString NuPeakMeter::Item::ChannelWindowText(int32_t first, int32_t shown) {
    NuString text("Show channels ");
    for (int32_t j = 1; j <= shown; ++j) {
        if (j > 1)
            text += " & ";
        text += NuString::FromInteger(first + j);
    }
    return text;
}

int32_t NuPeakMeter::Item::ChannelWindowIcon(int32_t first) const noexcept {
    const bool current = shared_ != nullptr && first == shared_->firstChannel.load(std::memory_order_relaxed);
    return current ? kIconCurrentWindow : kIconOtherWindow;
}

void NuPeakMeter::Item::FillChannelsMenu(NuMenu& menu) {
    if (shared_ == nullptr)
        return;
    const int32_t shown = shared_->shownChannels;
    const int32_t total = shared_->totalChannels;
    // With every channel already visible there is nothing to choose, and the menu stays empty.
    if (shown < 1 || shown >= total)
        return;
    // The windows overlap, moving on by one channel: 8 channels with 2 shown give 7 items, from "1
    // & 2" to "7 & 8".
    for (int32_t i = 0; i <= total - shown; ++i)
        menu.AddItem(NuMenuItem::NuMenuItemWithIcon(ChannelWindowText(i, shown), ChannelWindowIcon(i), i));
}

void NuPeakMeter::Item::OnChannelsChosen(int32_t index) {
    if (shared_ != nullptr && index >= 0 && index < shared_->totalChannels)
        shared_->firstChannel.store(index, std::memory_order_relaxed);
}

void NuPeakMeter::Item::ShowContextMenu(NuPoint position) {
    (void)position;  // the menu opens at the pointer
    if (shared_ == nullptr)
        return;
    // The menu is kept in a member, so it lives until the next request replaces it or the meter
    // goes.
    contextMenu_ = std::make_unique<NuMenu>(GetWindow(), NuString("ChannelsMenu"));
    FillChannelsMenu(*contextMenu_);
    NuMenu::ItemList* items = contextMenu_->GetItems();
    // An empty menu is never shown; that is how FillChannelsMenu says there is no choice.
    if (items == nullptr || items->GetCount() == 0)
        return;
    if (contextMenu_->ShowModal(GetWindow()) == 1 && contextMenu_->GetChosenItem() != nullptr)
        OnChannelsChosen(static_cast<int32_t>(contextMenu_->GetResult()));
}

// --- PeakMeter.

NuPeakMeter::PeakMeter::PeakMeter(NuControl* parent, const NuString& name) : Item(parent, name, Levels::kPeak) {
    for (int32_t i = 0; i < kChannelCount; ++i) {
        level_[i].SetSplit(0.9);
        hold_[i].SetSplit(0.9);
        level_[i].BindTo(&levelTo_[i]);
        // Both ends share one variable, so the held peak is a mark without length that moves with
        // a single store.
        hold_[i].BindFrom(&holdAt_[i]);
        hold_[i].BindTo(&holdAt_[i]);
        bars_[i]->AddRange(&level_[i]);
        bars_[i]->AddRange(&hold_[i]);
    }
}

void NuPeakMeter::PeakMeter::UpdateDisplay() {
    Item::UpdateDisplay();
    for (int32_t c = 0; c < channelCount_; ++c) {
        // The first root turns energy into amplitude, the second spreads out the low levels:
        // energy 0.0625 is amplitude 0.25 and position 0.5. The held peak is already an amplitude
        // and needs one root only.
        bool changed = Store(levelTo_[c], std::sqrt(std::sqrt(levels_->GetEnergy(c))));
        // The |= makes both stores run; a short-circuiting || would skip the second whenever the
        // first had changed.
        changed |= Store(holdAt_[c], std::sqrt(levels_->GetHeldPeak(c)));
        if (changed)
            bars_[c]->Invalidate();
    }
}

// --- GainReductionMeter.

NuPeakMeter::GainReductionMeter::GainReductionMeter(NuControl* parent, const NuString& name, int32_t colorIndex)
    : Item(parent, name, Levels::kGainReduction) {
    for (int32_t i = 0; i < kChannelCount; ++i) {
        // Position 1 means no reduction. The bar grows down from there, since UpdateDisplay moves
        // only the lower end, and it starts empty.
        reductionFrom_[i] = 1.0;
        reductionTo_[i] = 1.0;
        holdAt_[i] = 1.0;
        reduction_[i].SetColorIndex(colorIndex);
        hold_[i].SetColorIndex(colorIndex);
        reduction_[i].BindFrom(&reductionFrom_[i]);
        reduction_[i].BindTo(&reductionTo_[i]);
        hold_[i].BindFrom(&holdAt_[i]);
        hold_[i].BindTo(&holdAt_[i]);
        bars_[i]->AddRange(&reduction_[i]);
        bars_[i]->AddRange(&hold_[i]);
    }
}

void NuPeakMeter::GainReductionMeter::ValueToText(NuString& text, double value) {
    // The stored reduction is turned back into a gain before formatting: a reduction of 0.25 is
    // shown as the gain 0.75, about -2.5 dB.
    text = NuFormatDecibelsNoUnit(1.0 - value);
}

double NuPeakMeter::GainReductionMeter::ReductionPosition(double energy) {
    // A reduction of 0.75 has energy 0.5625 and gives position 0.5. At full reduction the energy
    // floor can lift the root just above 1, and without the max the outer root would be NaN.
    return std::sqrt(std::max(0.0, 1.0 - std::sqrt(energy)));
}

double NuPeakMeter::GainReductionMeter::HoldPosition(double heldPeak) {
    return std::sqrt(std::max(0.0, 1.0 - heldPeak));
}

void NuPeakMeter::GainReductionMeter::UpdateDisplay() {
    Item::UpdateDisplay();
    for (int32_t c = 0; c < channelCount_; ++c) {
        bool changed = Store(reductionFrom_[c], ReductionPosition(levels_->GetEnergy(c)));
        changed |= Store(holdAt_[c], HoldPosition(levels_->GetHeldPeak(c)));
        if (changed)
            bars_[c]->Invalidate();
    }
}

NuPeakMeter::GainReductionMeterLogarithmic::GainReductionMeterLogarithmic(NuControl* parent, const NuString& name,
                                                                         int32_t colorIndex)
    : GainReductionMeter(parent, name, colorIndex) {}

double NuPeakMeter::GainReductionMeterLogarithmic::Position(double reduction) const noexcept {
    // Linear in decibels, with 0 dB at 1 and floor_ at 0, so floor_ must be negative. With a floor
    // of -40, a reduction of 0.9 is a gain of 0.1, or -20 dB, and lands at 0.5. Full reduction
    // gives minus infinity, or NaN if rounding passes 1, and Clamp01 turns both into 0.
    return Clamp01((20.0 * std::log10(1.0 - reduction) - floor_) / (0.0 - floor_));
}

double NuPeakMeter::GainReductionMeterLogarithmic::ReductionPosition(double energy) {
    return Position(std::sqrt(energy));
}

double NuPeakMeter::GainReductionMeterLogarithmic::HoldPosition(double heldPeak) { return Position(heldPeak); }

// --- Axes.

NuPeakMeter::AxisBase::AxisBase(NuControl* parent, bool compact) : NuContainer(parent, NuString(), false) {
    GetFlags().useParentHelp = true;
    SetLayoutRatio(0, GetLayoutRatioY());
    // This empty label and the blank one at the bottom take the places of a meter's name and
    // maximum box, which leaves the scale the band beside the bars.
    auto* name = new NuStatic(this, NuString("name"), NuContentData::CreateFromString(NuString(), 24));
    name->GetFlags().useParentHelp = true;
    name->SetMinClientSize(compact ? 21 : 32, name->GetMinClientHeight());
    (new NuLayoutTop(this))->AddControl(name);
    name_ = name;
    auto* content = new NuStatic(this, NuString("Content"), NuContentData::CreateFromString(NuString(" "), 24));
    content->SetFont(3);
    content->SetLayoutRatio(0, 0);
    content->GetFlags().useParentHelp = true;
    content->SetMinClientSize(content->GetMinClientWidth(), 16);
    (new NuLayoutBottom(this))->AddControl(content);
    content_ = content;
}

NuStaticAxis* NuPeakMeter::AxisBase::MakeScale(NuAxisRenderer* renderer, bool drawTicks, bool farSide) {
    auto* axis = new NuStaticAxis(this, NuString("dB"), renderer);
    axis->GetSettings().drawTicks = drawTicks ? 1 : 0;
    axis->GetSettings().ticksOnFarSide = farSide ? 1 : 0;
    axis->GetFlags().useParentHelp = true;
    // The write lock covers the exchange of the client control and is held until the function
    // returns.
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    SetClientControl(axis);
    return axis;
}

NuPeakMeter::AxisdBLogarithmic* NuPeakMeter::CreateAxisdBLogarithmic(SharedState* state, NuControl* parent,
                                                                     bool drawTicks, bool farSide, double lowest,
                                                                     double highest, int32_t labelStep) {
    (void)state;
    // Without a usable step the labels are a quarter of the range apart, rounded to a whole
    // number: -60 to 0 gives 15, and -50 to 0 gives 12.5, rounded up to 13.
    if (labelStep < 1)
        labelStep = static_cast<int32_t>(std::floor((highest - lowest) * 0.25 + 0.5));
    auto* axis = new AxisdBLogarithmic(parent, drawTicks, farSide);
    axis->GetRenderer().BuildLabels(lowest, highest, labelStep, true);
    return axis;
}
