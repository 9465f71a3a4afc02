// The envelope windows in the built-in default style at the three style
// scales: the point menu over one point and over all points, the envelope
// editor window, and an editable envelope of 100 points in a 1000 x 400
// graph editor.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/envelope_graph_menu.h"
#include "ui/graphs/graph_editor.h"
#include "ui/presets/envelope_preset_bar.h"
#include "ui/style/textured_style.h"
#include "ui/window/layout.h"

namespace {

std::string Name(const char* base, double factor) {
    return std::string(base) + NuWindowCatalogue::NameAtScale("", factor);
}

// A shape with every kind of point: fixed end points, a selected and a
// locked point, curved and smoothed segments.
void FillShape(NuEnvelope& envelope, int32_t count) {
    NuEnvelopeGraphBase::AddEndPoints(envelope, 0.2, 0.6);
    for (int32_t i = 1; i + 1 < count; ++i) {
        const double x = double(i) / (count - 1);
        NuEnvelopePoint* point = envelope.Points.AddPoint(x, 0.5 + 0.35 * std::sin(6.0 * x) * std::cos(17.0 * x));
        point->Type = i % 5;
        point->c = 0.3 * std::sin(3.0 * i);
        point->SmoothX1 = point->SmoothX2 = (i % 3) * 0.2;
    }
    envelope.SortPoints();
    if (count > 4) {
        envelope.Points[1]->Flags |= NuEnvelopePoint::kSelected;
        envelope.Points[2]->Flags |= NuEnvelopePoint::kLocked;
    }
}

// What the menu borrows, made before the menu and destroyed after it.
struct MenuParts {
    MenuParts(double factor, bool all) : style(NuMakeBuiltInStyle(factor)) {
        editor.SetStyle(style.get());
        editor.AddGraph(&graph, true);
        FillShape(graph.GetEnvelope(), 6);
        // Grid lines as a paint would leave them: both snap rows show.
        editor.SetGridPositions({0.25, 0.5, 0.75}, {0.25, 0.5, 0.75});
        if (all)
            points.assign(graph.GetEnvelope().Points.begin(), graph.GetEnvelope().Points.end());
        else
            points.push_back(graph.GetEnvelope().Points[3]);
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEnvelopeGraph graph;
    NuGraphEditor editor{nullptr, NuString("graph")};
    std::vector<NuEnvelopePoint*> points;
};

class MenuWindow : private MenuParts, public NuEnvelopeGraphMenu {
public:
    MenuWindow(double factor, bool all)
        : MenuParts(factor, all), NuEnvelopeGraphMenu(editor, graph, 10, 10, points, all) {
        SetStyle(MenuParts::style.get());
        NuWindow::ComputeMinimalSizes(*this);
    }
    ~MenuWindow() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
        SetStyle(nullptr);
    }
};

struct EditorParts {
    explicit EditorParts(double factor) : style(NuMakeBuiltInStyle(factor)) {
        envelope.MinY = -0.5;
        envelope.MaxY = 0.5;
        FillShape(envelope, 8);
        for (NuEnvelopePoint* p : envelope.Points)
            p->y -= 0.5;
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEnvelope envelope;
};

class EditorWindow : private EditorParts, public NuEnvelopeEditor {
public:
    explicit EditorWindow(double factor)
        : EditorParts(factor), NuEnvelopeEditor(NuString("signalenvelopeeditor"), NuString("Edit signal shape"), envelope) {
        SetStyle(EditorParts::style.get());
        NuWindow::ComputeMinimalSizes(*this);
    }
    // The parts (and the style) are the first base, so they outlive the
    // editor's children, which the editor's own destructor still reaches.
};

// A root with a graph editor over an envelope graph of its own.
class GraphRoot : public NuStyledRoot {
public:
    GraphRoot(double factor, int32_t points) : NuStyledRoot("envelopegraph", factor) {
        FillShape(graph.GetEnvelope(), points);
        editor = new NuGraphEditor(this, NuString("graph"));
        (new NuLayoutClient(this, 0))->AddControl(editor);
        editor->AddGraph(&graph, true);
    }
    ~GraphRoot() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }
    NuEnvelopeGraph graph;
    NuGraphEditor* editor = nullptr;
};

}  // namespace

void NuRegisterEnvelopeWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0}) {
        catalogue.AddDialog(Name("envelope menu one point", factor).c_str(),
                            [factor] { return std::make_unique<MenuWindow>(factor, false); });
        catalogue.AddDialog(Name("envelope menu all points", factor).c_str(),
                            [factor] { return std::make_unique<MenuWindow>(factor, true); });
        catalogue.AddDialog(Name("envelope editor", factor).c_str(), [factor] {
            // As the deliverables have it: with the preset bar.
            NuInstallEnvelopePresetBar(true);
            return std::make_unique<EditorWindow>(factor);
        });
        const int32_t scale = factor == 1.0 ? 1 : factor == 1.5 ? 3 : 2;
        const int32_t divisor = factor == 1.5 ? 2 : 1;
        catalogue.Add(Name("envelope graph 100 points", factor).c_str(), 1000 * scale / divisor,
                      400 * scale / divisor, [factor] { return std::make_unique<GraphRoot>(factor, 100); });
    }
}
