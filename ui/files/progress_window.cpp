/*
 * Drives the modeless window of a long operation that reports from the thread it runs on.
 * SetProgress and SetItem store a row's value, put the rows below back to their minimums and call
 * Update, which positions the bars, refreshes the times and, at intervals, pumps messages. Only
 * that pumping lets a click on Cancel reach OnCancel, which sets a flag; the next progress call
 * turns the flag into an exception that unwinds the work. Work that makes no progress calls
 * therefore can't be cancelled here. The time estimate is read from row 0 alone, after the inner
 * rows were carried into it.
 */
#include "ui/files/progress_window.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/date_time.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/string_format.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/panel_gradient.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static.h"
#include "ui/files/message_dialog.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr uint8_t kWrapped = 8;
// Far below the spacing of doubles near 1 (about 2e-16), so for ordinary values this amounts to an
// exact comparison; it does not absorb rounding errors.
constexpr double kSame = 1e-50;
constexpr uint32_t kPumpIntervalMs = 100;
constexpr uint32_t kStatisticsTimerMs = 1000;
constexpr int32_t kMinimiseOnly = 4;

// Shared by all progress windows; -1 means that the system's clock is used.
std::atomic<int64_t> gLocalSecondsOverride{-1};

// Tests against the four rows that exist, not the visible ones, so a hidden row may be given its
// value or text before SetItemCount shows it.
bool ValidRow(int32_t row) noexcept { return row >= 0 && row < NuProgressWindow::kRows; }

// Without an installed window system this stays 0, so the interval in Update never elapses and
// only the first update pumps.
uint32_t Milliseconds() {
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    return system != nullptr ? system->GetMilliseconds() : 0;
}

}  // namespace

void NuProgressWindow::SetLocalSecondsForTest(int64_t seconds) noexcept {
    gLocalSecondsOverride.store(seconds < 0 ? -1 : seconds);
}

int64_t NuProgressWindow::GetLocalSeconds() noexcept {
    const int64_t forced = gLocalSecondsOverride.load();
    return forced >= 0 ? forced : NuDateTime().GetSeconds();
}

NuProgressWindow::NuProgressWindow(const NuContentDataRef& text, NuControl* owner, double minimum, double maximum,
                                   double value, bool cancelButton, int32_t items, const NuString& title)
    : NuWindow(nullptr, NuString()) {
    values_[0] = value;
    SetShowHelp(kMinimiseOnly);
    const NuString caption = title.IsEmpty() ? NuTranslate(NuString("Wait please...")) : title;
    NuWindow::Create(*this, owner != nullptr ? owner->GetWindow() : nullptr, caption, 0, 0, 0, 1, 1);
    SetTaskbarButton(true);
    SetResizable(false, false);
    SetWindowFlag(kCloseOnEscape, false);
    SetWindowFlag(kAutoSaveState, false);
    Relayout();

    NuContentDataRef header = NuContentData::CreateFromString(caption, kSingleLine);
    NuContentData& headerData = header.MakeUnique();
    headerData.SetTextColorIndex(NuContentData::kAllOnes);
    headerData.SetExplicitTextColor(0xFFFFFFFFu);
    headerData.SetBorder(8, 8);
    auto* gradient = new NuPanelGradientBlack(this, NuString("gradient"), header, 0xFF404040u, 0xFF000000u);
    gradient->SetFont(6);
    (new NuLayoutTop(this))->AddControl(gradient);
    new NuLayoutOccupyBorder(this, 8, 8, 8, 8);

    cancel_ = new NuButton(this, NuString("cancel"),
                           NuContentData::CreateShared(NuTranslate(NuString("Cancel")), kStdIconCancel, 1));
    cancel_->click.AddMethodHandler(this, &NuProgressWindow::OnCancel);
    cancel_->SetVisible(cancelButton);
    (new NuLayoutBottom(this))->AddControl(cancel_);

    statisticsContainer_ = new NuContainer(this, NuString("StatisticsContainer"));
    statisticsContainer_->SetControlType(0);
    (new NuLayoutBottom(this))->AddControl(statisticsContainer_);
    auto* image = new NuStatic(statisticsContainer_, NuString("image"),
                               NuContentData::CreateSharedImage(kStdBitmapNotice, 0));
    image->SetLayoutRatio(0, image->GetLayoutRatioY());
    (new NuLayoutLeft(statisticsContainer_))->AddControl(image);
    statistics_ = new NuStatic(statisticsContainer_, NuString("Statistics"),
                               NuContentData::CreateFromString(NuString(), kSingleLine));
    statistics_->SetMinClientSize(250, 0);
    customStatisticsText_ = new NuStatic(statisticsContainer_, NuString("CustomStatistics"),
                                         NuContentData::CreateFromString(NuString(), kSingleLine));
    auto* statisticsRow = new NuLayoutHorizontal(statisticsContainer_);
    statisticsRow->AddControl(statistics_);
    statisticsRow->AddControl(customStatisticsText_);

    auto* rows = new NuLayoutVertical(this);
    // All four rows are made here with the same range, whatever the item count. SetItemCount only
    // shows or hides them, so the other methods can use the pointers of hidden rows too.
    for (int32_t i = 0; i < kRows; ++i) {
        texts_[i] = new NuStatic(this, NuString("info"),
                                 i == 0 ? text : NuContentData::CreateFromString(NuString(), kSingleLine));
        texts_[i]->SetLayoutRatio(100, 100);
        texts_[i]->SetLayoutBorder(10, 10);
        texts_[i]->SetMinClientSize(0, 40);
        rows->AddControl(texts_[i]);
        bars_[i] = new NuProgressBar(this, NuString("progress"));
        bars_[i]->SetLayoutRatio(bars_[i]->GetLayoutRatioX(), 0);
        bars_[i]->SetRange(minimum, maximum, minimum);
        bars_[i]->SetPosition(values_[i]);
        bars_[i]->SetLayoutBorder(3, 3);
        rows->AddControl(bars_[i]);
    }
    SetItemCount(items);
    statisticsContainer_->SetVisible(true);
    // Taken last, so the time spent building the controls does not count as elapsed.
    startTime_ = GetLocalSeconds();
}

NuProgressWindow::~NuProgressWindow() = default;

// Clamps the count instead of refusing it: 0 shows one row, 9 shows four.
void NuProgressWindow::SetItemCount(int32_t count) {
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    items_ = std::clamp(count, 1, kRows);
    for (int32_t i = 0; i < kRows; ++i) {
        texts_[i]->SetVisible(i < items_);
        bars_[i]->SetVisible(i < items_);
    }
    // Showing or hiding rows changes the room needed, so the minimal sizes are marked as not
    // computed before the new layout.
    GetFlags().minimalSizesComputed = false;
    Relayout();
}

void NuProgressWindow::Open() {
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    Show(KeepOwner());
    ActivateWindow();
    InvalidateNative();
}

void NuProgressWindow::CheckCancelled() {
    if (cancelled_ || NuLongOperation::IsAbandoned())
        throw NuException(NuString(), NuTranslate(NuString("Processing has been cancelled.")), 0);
}

// Changes only the stored values; the bars follow when the caller goes on to Update. With three
// visible rows, a step of row 0 resets rows 1 and 2, while a step of row 2 resets nothing.
void NuProgressWindow::ResetRowsAfter(int32_t row) {
    for (int32_t i = row + 1; i < items_; ++i)
        values_[i] = bars_[i]->GetMinimum();
}

void NuProgressWindow::SetProgress(double value, int32_t row) {
    CheckCancelled();
    if (!ValidRow(row))
        return;
    NuProgressBar& bar = *bars_[row];
    const double clamped = std::clamp(value, bar.GetMinimum(), bar.GetMaximum());
    // Stands before the comparison below, so that setting row 0 to its minimum restarts the clock
    // even when the bar is already there.
    if (row == 0 && clamped == bar.GetMinimum())
        startTime_ = GetLocalSeconds();
    // An unchanged value leaves without Update: nothing is repainted or pumped, and the inner rows
    // keep their values.
    if (std::fabs(clamped - values_[row]) < kSame)
        return;
    values_[row] = clamped;
    ResetRowsAfter(row);
    Update();
}

// Adds to the row's stored value, which excludes the fraction carried from the rows below;
// SetProgress clamps the sum. A cancelled operation throws even for a row that would be ignored.
void NuProgressWindow::AddProgress(double step, int32_t row) {
    CheckCancelled();
    if (ValidRow(row))
        SetProgress(values_[row] + step, row);
}

void NuProgressWindow::SetItem(const NuContentDataRef& text, double minimum, double maximum, double value,
                               int32_t row) {
    CheckCancelled();
    if (!ValidRow(row))
        return;
    // Only the outermost row restarts the clock.
    if (row == 0 && std::fabs(value - minimum) < kSame)
        startTime_ = GetLocalSeconds();
    texts_[row]->SetContent(text);
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it here.
    const double clamped = std::clamp(value, minimum, std::max(minimum, maximum));
    NuProgressBar& bar = *bars_[row];
    // The range is compared as well as the value: going from 0..10 to 0..20 at value 0 must still
    // reach the bar. If all three agree, only the text is new and the inner rows are not reset.
    const bool same = std::fabs(clamped - values_[row]) < kSame && std::fabs(bar.GetMinimum() - minimum) < kSame &&
                      std::fabs(bar.GetMaximum() - maximum) < kSame;
    if (!same) {
        values_[row] = clamped;
        {
            NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            bar.SetRange(minimum, maximum, clamped);
        }
        ResetRowsAfter(row);
    }
    Update();
}

// Bypasses Update, so neither the bars nor the times are refreshed and the interval between pumps
// does not apply.
void NuProgressWindow::SetItemText(const NuContentDataRef& text, int32_t row) {
    CheckCancelled();
    if (!ValidRow(row))
        return;
    texts_[row]->SetContent(text);
    texts_[row]->InvalidateNative();
    Pump();
}

// Works from the innermost visible row outwards, because each bar shows its own value plus the
// fraction reached by the row below. With ranges 0..10 and 0..4 and values 3 and 2, the inner bar
// stands at 2, which is 0.5 of its range, and the outer one at 3.5. The fraction goes to the bar
// only, never into values_, so repeated updates do not add it up.
void NuProgressWindow::Update() {
    CheckCancelled();
    double carried = 0.0;
    for (int32_t i = items_ - 1; i >= 0; --i) {
        bars_[i]->SetPosition(values_[i] + carried);
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kRead, kNuWaitForever);
        carried = bars_[i]->GetCurrentPosition01();
    }
    UpdateStatistics();
    const uint32_t now = Milliseconds();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x54 it gives 100, which is due. pumped_ lets the first update through whatever the counter
    // says.
    if (!pumped_ || static_cast<uint32_t>(now - lastPump_) >= kPumpIntervalMs) {
        pumped_ = true;
        // Noted before pumping: a message handled there can lead back to Update through Layout,
        // which must not find the interval still elapsed and pump again.
        lastPump_ = now;
        InvalidateNative();
        Pump();
    }
}

void NuProgressWindow::Pump() {
    // The lock is not held while the messages run: a handler they reach
    // (the Cancel question among them) takes the window's lock to write.
    // Meanwhile the other windows take no input: the work runs inside one
    // of their handlers, and a second click there would start it again.
    struct OnlyThis {
        NuWindow* previous;
        explicit OnlyThis(NuWindow* window) noexcept : previous(NuGetInputOnlyFor()) { NuSetInputOnlyFor(window); }
        // Restores the earlier window rather than clearing it, so nested pumps unwind in order; as
        // a destructor it also runs when a handler throws.
        ~OnlyThis() { NuSetInputOnlyFor(previous); }
    } only(this);
    NuWindowSystem::PumpMessages();
}

void NuProgressWindow::UpdateStatistics() {
    double p = 0.0;
    {
        // Held only while the bar is read; the text is formatted and set after it is released.
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kRead, kNuWaitForever);
        p = std::clamp(bars_[0]->GetCurrentPosition01(), 0.0, 1.0);
    }
    const int64_t elapsed = GetLocalSeconds() - startTime_;
    // At or near the start there is nothing to divide by: the total becomes -1 and the estimated
    // and remaining times stay blank.
    const bool estimated = p > 1e-8;
    // Assumes a steady pace: 30 seconds elapsed at p = 0.25 give a total of 120 and 90 remaining.
    // Fractions of a second are cut off.
    const int64_t total = estimated ? static_cast<int64_t>(static_cast<double>(elapsed) / p) : -1;
    // Inner loops call this often: the text is made again only when one of
    // its whole-second figures changed.
    if (elapsed != shownElapsed_ || total != shownTotal_ || shownStatistics_.IsEmpty()) {
        shownElapsed_ = elapsed;
        shownTotal_ = total;
        const NuString text =
            NuStringFormat(NuTranslate(NuString("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}")))
                .AddString(NuDurationToText(elapsed))
                .AddString(estimated ? NuDurationToText(total) : NuString())
                .AddString(estimated ? NuDurationToText(total - elapsed) : NuString())
                .ToString();
        if (!(text == shownStatistics_)) {
            shownStatistics_ = text;
            statistics_->SetContent(NuContentData::CreateFromString(text, kWrapped));
        }
    }
    if (!customStatistics_.IsEmpty())
        customStatisticsText_->SetContent(NuContentData::CreateFromString(customStatistics_, kWrapped));
}

// Only stores the text; a non-empty one reaches its control at the next UpdateStatistics.
void NuProgressWindow::SetCustomStatistics(const NuString& text) { customStatistics_ = text; }

// Also starts the one-second timer, so the times can move on between progress calls whenever
// messages are being handled.
void NuProgressWindow::Layout() {
    NuWindow::Layout();
    SetTimerRunning(true);
    StartTimer(*this, kStatisticsTimerMs);
    Update();
    UpdateStatistics();
}

// Refreshes the times without Update, so a tick neither checks for cancellation nor pumps again.
void NuProgressWindow::OnTimer() { UpdateStatistics(); }

// Usually reached from within Pump, on top of the running work. It therefore only sets the flag
// and leaves the throwing to CheckCancelled; once set, the flag is not cleared again.
void NuProgressWindow::OnCancel() {
    if (NuAskQuestion(NuTranslate(NuString("Are you sure you want to cancel the operation?")), this, false))
        cancelled_ = true;
}
