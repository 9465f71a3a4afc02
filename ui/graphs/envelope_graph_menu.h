#pragma once

#include <cstdint>
#include <vector>

#include "ui/graphics/bitmap.h"
#include "ui/lists/menu.h"

class NuButton;
class NuButtonWithInfo;
class NuCheckBoxWithInfo;
class NuEnvelope;
class NuEnvelopeGraph;
class NuEnvelopePoint;
class NuGraphEditor;
class NuLayout;
class NuSelector;

// The property window of the envelope graph's right click: the envelope's
// switches, commands on the listed points and their properties. Every
// control acts at once under the graph's lock; "Insert point" (10) and
// "Clear points" (12) close the window and act after it.
class NuEnvelopeGraphMenu : public NuWindowMenu {
public:
    static constexpr int32_t kInsertResult = 10;
    static constexpr int32_t kClearResult = 12;

    // Runs the step sequencer over the graph's step memory (count and 32
    // values, edited in place) with the value range and the bars' base,
    // modally over the owner; returns the modal result (1: OK). Installed
    // by the step sequencer's layer; none: the entry does nothing.
    using StepSequencerRunner = int32_t (*)(NuWindow& owner, int32_t& count, float* values, double minimum,
                                            double maximum, double base);

    // The points are borrowed and must be the graph's, in envelope order.
    NuEnvelopeGraphMenu(NuGraphEditor& editor, NuEnvelopeGraph& graph, int32_t x, int32_t y,
                        std::vector<NuEnvelopePoint*>& points, bool notOnPoint);
    ~NuEnvelopeGraphMenu() override;

    // Places the window at the mouse, runs it modally over the editor, then
    // inserts (10) or clears (12).
    void ExecuteMenu();
    // Queues the graph's OnChangeA (source the graph) and OnChangeB (source
    // this window), then repaints the editor.
    void NotifyChange() override;

    void OnGlobalChange();
    void OnLockChange();
    void OnCurvatureChange();
    void OnClearCurvature();
    void OnLockSidesChange();
    void OnProportionalChange();
    void OnSmoothnessCheckChange();
    void OnClearSmoothing();
    void OnDistribute();
    void OnRandomize();
    void OnStepSequencer();
    void OnUnitsMenu(NuOnClickParams* params);

    const std::vector<NuEnvelopePoint*>& GetPoints() const noexcept { return points_; }

    static void SetStepSequencerRunner(StepSequencerRunner runner) noexcept;
    static StepSequencerRunner GetStepSequencerRunner() noexcept;

private:
    void Build(bool notOnPoint);
    // Runs a change of every listed point under the graph's lock; the
    // boundary of every handler (catches, lock released on every path).
    template <typename Change>
    void ChangePoints(const char* where, Change change, bool validate);
    // Drops listed points that the envelope no longer holds.
    void KeepListedPointsInEnvelope();
    void ClearPoints();

    NuGraphEditor& editor_;
    NuEnvelope* envelope_;
    NuEnvelopeGraph& graph_;
    // Borrowed from the caller, who owns the list.
    std::vector<NuEnvelopePoint*>& points_;
    int32_t mouseX_;
    int32_t mouseY_;
    int32_t lockedCount_ = 0;
    NuCheckBoxWithInfo* drawingMode_ = nullptr;
    NuCheckBoxWithInfo* snapX_ = nullptr;
    NuCheckBoxWithInfo* snapY_ = nullptr;
    NuCheckBoxWithInfo* locked_ = nullptr;
    NuCheckBoxWithInfo* proportional_ = nullptr;
    NuCheckBoxWithInfo* lockSides_ = nullptr;
    NuCheckBoxWithInfo* fasterSmoothness_ = nullptr;
    NuSelector* typeSelector_ = nullptr;
    NuButton* unitsX_ = nullptr;
    NuButton* unitsY_ = nullptr;
    NuBitmap pictures_[12];
    NuOKCancelButtons buttons_;
};
