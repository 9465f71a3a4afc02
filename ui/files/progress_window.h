#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/string.h"
#include "ui/window/long_operation.h"
#include "ui/window/window.h"

class NuButton;
class NuContainer;
class NuProgressBar;
class NuStatic;

// The window of a long operation that runs on the user-interface thread:
// up to four nested rows (a text and a bar each; one unit of a row spans
// the whole range of the row below), the elapsed, estimated and remaining
// times, and a Cancel button that may be hidden. Shown without a modal
// loop; every progress call first throws once the user confirmed Cancel,
// and at most every 100 ms repaints the window and pumps the thread's
// messages, so the plug-in's windows stay responsive. It counts as a long
// operation for its whole life (the base goes last, after the window), so
// a window torn down meanwhile waits and the progress calls throw.
class NuProgressWindow : private NuLongOperation, public NuWindow {
public:
    static constexpr int32_t kRows = 4;

    NuProgressWindow(const NuContentDataRef& text, NuControl* owner, double minimum, double maximum, double value,
                     bool cancelButton, int32_t items, const NuString& title);
    ~NuProgressWindow() override;

    void Layout() override;   // 8
    void OnTimer() override;  // 37

    // Shows the window modelessly over its owner and activates it.
    void Open();
    // Rows outside 0..3 are ignored.
    void SetProgress(double value, int32_t row = 0);
    void AddProgress(double step, int32_t row = 0);
    void SetItem(const NuContentDataRef& text, double minimum, double maximum, double value, int32_t row = 0);
    // Sets the row's text and pumps at once.
    void SetItemText(const NuContentDataRef& text, int32_t row = 0);
    // Throws "Processing has been cancelled." once cancelled or abandoned.
    void CheckCancelled();
    void Update();
    void UpdateStatistics();
    // 1..4 visible rows.
    void SetItemCount(int32_t count);
    int32_t GetItemCount() const noexcept { return items_; }

    bool IsCancelled() const noexcept { return cancelled_; }
    // Extra text beside the statistics (empty: none).
    void SetCustomStatistics(const NuString& text);
    const NuString& GetCustomStatistics() const noexcept { return customStatistics_; }
    double GetCurrentValue(int32_t row) const noexcept { return row >= 0 && row < kRows ? values_[row] : 0.0; }
    NuProgressBar* GetBar(int32_t row) const noexcept { return row >= 0 && row < kRows ? bars_[row] : nullptr; }
    NuStatic* GetItemText(int32_t row) const noexcept { return row >= 0 && row < kRows ? texts_[row] : nullptr; }
    NuStatic* GetStatistics() const noexcept { return statistics_; }
    NuButton* GetCancelButton() const noexcept { return cancel_; }

    // Test seam: the local clock in seconds (day number times 86400 plus the
    // seconds of the day); a negative value returns to the system's clock.
    static void SetLocalSecondsForTest(int64_t seconds) noexcept;
    static int64_t GetLocalSeconds() noexcept;

private:
    void OnCancel();
    // The later visible rows back at their minimums.
    void ResetRowsAfter(int32_t row);
    void Pump();

    int32_t items_ = 1;
    NuProgressBar* bars_[kRows] = {};
    NuStatic* texts_[kRows] = {};
    NuButton* cancel_ = nullptr;
    NuContainer* statisticsContainer_ = nullptr;
    NuStatic* statistics_ = nullptr;
    NuStatic* customStatisticsText_ = nullptr;
    int64_t startTime_ = 0;
    double values_[kRows] = {};
    bool cancelled_ = false;
    NuString customStatistics_;
    NuString shownStatistics_;
    int64_t shownElapsed_ = -1;
    int64_t shownTotal_ = -1;
    uint32_t lastPump_ = 0;
    bool pumped_ = false;
};
