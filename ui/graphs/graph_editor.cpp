#include "ui/graphs/graph_editor.h"

#include "core/lock.h"
#include "ui/controls/zoomer.h"
#include "ui/draw/drawer.h"
#include "ui/system/system_event.h"
#include "ui/values/value_formats.h"

NuGraphEditor::NuGraphEditor(NuControl* parent, const NuString& name)
    : NuControl(parent, name), invalidator_(this) {}

NuGraphEditor::~NuGraphEditor() {
    listeners_.clear();
    if (editorSlot_ != nullptr && *editorSlot_ == this)
        *editorSlot_ = nullptr;
    invalidator_.SetControl(nullptr);
    graphs_.Free();
}

void NuGraphEditor::GetMinimalSize(int32_t& width, int32_t& height) { NuControl::GetMinimalSize(width, height); }
void NuGraphEditor::GetPreferredSize(int32_t& width, int32_t& height) { NuControl::GetPreferredSize(width, height); }
void NuGraphEditor::Layout() { NuControl::Layout(); }
void NuGraphEditor::PaintContent(NuDrawer& drawer) { (void)drawer; }
void NuGraphEditor::Actualise() { Relayout(); }
void NuGraphEditor::GetHelpText(NuXMLItem& item) { NuControl::GetHelpText(item); }
bool NuGraphEditor::ProcessEvent(const NuSystemEvent& event) { return NuControl::ProcessEvent(event); }
int32_t NuGraphEditor::GetCursor(int32_t x, int32_t y) { return NuControl::GetCursor(x, y); }
bool NuGraphEditor::SaveState(NuXMLItem& element) { return NuControl::SaveState(element); }
void NuGraphEditor::LoadState(const NuXMLItem& element) { NuControl::LoadState(element); }

void NuGraphEditor::ConnectChanges(ChangeListener* listener) { (void)listener; }
void NuGraphEditor::DisconnectChanges(ChangeListener* listener) { (void)listener; }
void NuGraphEditor::Actualize() {}
bool NuGraphEditor::HasPart(int32_t) { return false; }
void NuGraphEditor::LayoutPart(int32_t) {}

void NuGraphEditor::AddGraph(NuGraph* graph, bool) { graphs_.Append(graph); }
void NuGraphEditor::InsertGraph(int32_t, NuGraph* graph, bool) { graphs_.Append(graph); }

NuRect NuGraphEditor::GetMargins() { return NuRect{41, 5, 5, 17}; }

double NuGraphEditor::PixelToFractionX(double) const noexcept { return 0.0; }
double NuGraphEditor::PixelToFractionY(double) const noexcept { return 0.0; }
int32_t NuGraphEditor::FractionToPixelX(double) const noexcept { return 0; }
int32_t NuGraphEditor::FractionToPixelY(double) const noexcept { return 0; }
double NuGraphEditor::PixelToValueX(double) const noexcept { return 0.0; }
double NuGraphEditor::PixelToValueY(double) const noexcept { return 0.0; }
double NuGraphEditor::SnapX(double position) { return position; }
double NuGraphEditor::SnapY(double position) { return position; }

void NuGraphEditor::ZoomInAt(int32_t, int32_t) {}
void NuGraphEditor::ZoomOutAt(int32_t, int32_t) {}
void NuGraphEditor::OnZoomChange() {}

void NuGraphEditor::SetXValueToText(ValueToText function) noexcept { xValueToText_ = function; }
void NuGraphEditor::SetYValueToText(ValueToText function) noexcept { yValueToText_ = function; }
void NuGraphEditor::SetY2ValueToText(ValueToText function) noexcept { y2ValueToText_ = function; }
void NuGraphEditor::SetPointToText(PointToText function) noexcept { pointToText_ = function; }
NuString NuGraphEditor::GetXValueText(double value) { return xValueToText_(this, value); }
NuString NuGraphEditor::GetYValueText(double value) { return yValueToText_(this, value); }
NuString NuGraphEditor::GetY2ValueText(double value) { return y2ValueToText_(this, value); }
NuString NuGraphEditor::GetPointText(const double* point) { return pointToText_(this, point); }
NuString NuGraphEditor::PercentValueToText(NuGraphEditor*, double) { return NuString(); }
NuString NuGraphEditor::DefaultPointToText(NuGraphEditor*, const double*) { return NuString(); }

void NuGraphEditor::SetStatusText(const NuString& text, NuColor color) {
    statusText_ = text;
    statusColor_ = color;
}

NuRect NuGraphEditor::PlaceLabel(int32_t, int32_t, int32_t, int32_t) const noexcept { return NuRect{0, 0, -1, -1}; }
