/*
 * Supplies the default behaviour of a graph, its overlay painter and the value-to-pixel transform.
 * The defaults paint nothing, claim no event and store no state, so a derived graph overrides just
 * what it needs. The overlay painter forwards its painting to the graph through a shifted drawer,
 * and the transform is recomputed from the editor's view and plotting rectangle.
 */
#include "ui/graphs/graph.h"

#include "core/erw_lock.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"

NuGraph::~NuGraph() = default;

void NuGraph::GetColor(NuColor& color, NuControl* control, NuDrawer& drawer) {
    (void)control;
    double alpha;
    if (ownColor_.alpha != 0) {
        color = ownColor_;
        alpha = ownColor_.alpha * static_cast<double>(opacity_);
    } else {
        color = drawer.GetStyleColor(colorIndex_);
        alpha = color.alpha * static_cast<double>(opacity_);
    }
    // Not a number fails both tests and ends at 1.
    if (!(alpha >= 1.0))
        alpha = 1.0;
    else if (alpha > 255.0)
        alpha = 255.0;
    color.alpha = static_cast<uint8_t>(alpha);
}

void NuGraph::GetRanges(double& minX, double& maxX, double& minY, double& maxY) {
    minX = 0.0;
    maxX = 1.0;
    minY = 0.0;
    maxY = 1.0;
}

void NuGraph::Paint(NuGraphEditor&, NuDrawer&) {}

bool NuGraph::ProcessEvent(NuGraphEditor&, const NuSystemEvent&) { return false; }

int32_t NuGraph::GetCursor(NuGraphEditor&, int32_t, int32_t) { return kNoCursor; }

void NuGraph::GetHelpText(NuXMLItem&) {}

void NuGraph::UpdateFromEditor(NuGraphEditor&) {}

bool NuGraph::SaveState(NuXMLItem&) { return false; }

void NuGraph::LoadState(const NuXMLItem&) {}

NuGraph::NuOverlayPainter::NuOverlayPainter(NuGraphEditor* editor, const NuString& name, NuGraph* graph)
    : NuControl(editor, name), graph_(graph), editor_(editor), invalidator_(this) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    GetFlags().layoutPlaced = true;
    Invalidate();
}

// The invalidator is a member and outlives this body, so it is cut off from the control before the
// control's base is torn down.
NuGraph::NuOverlayPainter::~NuOverlayPainter() { invalidator_.SetControl(nullptr); }

void NuGraph::NuOverlayPainter::PaintContent(NuDrawer& drawer) {
    if (graph_ == nullptr || editor_ == nullptr)
        return;
    // The graph draws in editor coordinates.
    const NuRect& area = editor_->GetOverlayRect();
    // An overlay starting at column 40 puts the editor's column 50 at the painter's column 10.
    NuDrawer translated(&drawer, -area.left, -area.top);
    graph_->Paint(*editor_, translated);
}

void NuGraphTransform::Update(const NuGraphEditor& editor, double rangeMinX, double rangeMaxX, double rangeMinY,
                              double rangeMaxY) noexcept {
    minX = rangeMinX;
    maxX = rangeMaxX;
    minY = rangeMinY;
    maxY = rangeMaxY;
    const NuRect& rect = editor.GetGraphRect();
    // With a range of 0 to 10, a view of 0.2 to 0.6 and a plot from pixel 100 to 300, the view
    // starts at 2 and spans 4. The scale is then 50 pixels per unit, and the value 4 lands on
    // pixel 200. Range, view and rectangle must not be empty, since each is divided by.
    const double fromX = minX + (maxX - minX) * editor.GetViewStartX();
    const double widthX = minX + (maxX - minX) * editor.GetViewEndX() - fromX;
    offsetX = -fromX;
    originX = rect.left;
    scaleX = (rect.right - rect.left) / widthX;
    unitsPerPixelX = widthX / (rect.right - rect.left);
    const double fromY = minY + (maxY - minY) * editor.GetViewStartY();
    const double heightY = minY + (maxY - minY) * editor.GetViewEndY() - fromY;
    offsetY = -fromY;
    originY = rect.bottom;
    // Rows grow downwards while values grow upwards, so this scale is negative and the origin is
    // the bottom edge.
    scaleY = (rect.top - rect.bottom) / heightY;
    unitsPerPixelY = -(heightY / (rect.bottom - rect.top));
    inverseRangeX = 1.0 / (maxX - minX);
    inverseRangeY = 1.0 / (maxY - minY);
}
