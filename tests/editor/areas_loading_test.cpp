/*
 * Builds "Areas" elements in memory, loads them into a graph with NuLoadAreas and checks the
 * settings and items that come out. The cases run from missing attributes through ordinary values
 * to numbers at the ends of their types, and the last of these graphs is also painted. The final
 * test goes through a product instead, whose element has to be filled before the viewer is
 * created.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/areas_loading.h"
#include "io/xml_item.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"
#include "tests/editor/equalizer_page.h"

namespace {

using Item = NuFrequencyAreasGraph::Item;

NuXMLItem* AddArea(NuXMLItem& areas) { return areas.AddSubItem(NuString("Item")); }

void Set(NuXMLItem& item, const char* name, const char* value) { item.SetAttribute(NuString(name), NuString(value)); }

TEST(AreasLoadingTest, MissingAttributesTakeTheirDefaults) {
    NuFrequencyAreasGraph graph;
    // Whatever was there is replaced.
    graph.GetItems().push_back(Item());
    // The settings start away from their defaults, so a loader that skipped a missing attribute
    // would leave the 7 or the 0.9 behind and fail.
    graph.RowHeight = 7;
    graph.FromTop = graph.InvertRows = graph.MaximizeRows = 1;
    graph.Alpha = 0.9;
    NuXMLItem areas(NuString("Areas"));
    Set(*AddArea(areas), "Name", "Bass");
    // A child with another name than "Item" makes no area, so the count stays at 1.
    areas.AddSubItem(NuString("Other"));
    NuLoadAreas(graph, areas);

    ASSERT_EQ(graph.GetItems().size(), 1u);
    const Item& a = graph.GetItems()[0];
    EXPECT_EQ(NuToStdString(a.name), "Bass");
    EXPECT_EQ(a.enabled, 1);
    EXPECT_DOUBLE_EQ(a.minimum, 2.0);
    EXPECT_DOUBLE_EQ(a.maximum, 2.0);
    EXPECT_EQ(a.row, 0);
    EXPECT_EQ(a.height, 1);
    EXPECT_EQ(a.color.ToPixel(), 0xFF000000u);
    EXPECT_EQ(graph.RowHeight, 20);
    EXPECT_EQ(graph.FromTop, 0);
    EXPECT_EQ(graph.InvertRows, 0);
    EXPECT_EQ(graph.MaximizeRows, 0);
    EXPECT_DOUBLE_EQ(graph.Alpha, 0.5);
}

TEST(AreasLoadingTest, StoredValuesAreRead) {
    NuXMLItem areas(NuString("Areas"));
    Set(areas, "RowHeight", "30");
    Set(areas, "FromTop", "1");
    Set(areas, "MaximizeRows", "1");
    Set(areas, "Alpha", "0.250000000000");
    NuXMLItem* first = AddArea(areas);
    Set(*first, "Color", "00ff00");
    // 6 loads as 2, which is what its low two bits hold (6 & 3).
    Set(*first, "Enabled", "6");
    Set(*first, "Row", "3");
    Set(*first, "Height", "2");
    Set(*first->AddSubItem(NuString("Min")), "value", "2.500000000000");
    Set(*first->AddSubItem(NuString("Max")), "value", "3.500000000000");
    NuXMLItem* second = AddArea(areas);
    // Text is red, green, blue, alpha, while the pixel has alpha on top: 00FF0080 becomes
    // 0x8000FF00. Six digits, as in the first area, get alpha FF.
    Set(*second, "Color", "00FF0080");
    Set(*second, "Enabled", "0");
    // A value that is no number keeps the default.
    Set(*second->AddSubItem(NuString("Min")), "value", "low");

    NuFrequencyAreasGraph graph;
    NuLoadAreas(graph, areas);
    ASSERT_EQ(graph.GetItems().size(), 2u);
    const Item& a = graph.GetItems()[0];
    const Item& b = graph.GetItems()[1];
    EXPECT_EQ(a.color.ToPixel(), 0xFF00FF00u);
    EXPECT_EQ(a.enabled, 2);
    EXPECT_EQ(a.row, 3);
    EXPECT_EQ(a.height, 2);
    EXPECT_DOUBLE_EQ(a.minimum, 2.5);
    EXPECT_DOUBLE_EQ(a.maximum, 3.5);
    EXPECT_EQ(NuToStdString(a.name), "Undefined");
    EXPECT_EQ(b.color.ToPixel(), 0x8000FF00u);
    EXPECT_EQ(b.enabled, 0);
    EXPECT_DOUBLE_EQ(b.minimum, 2.0);
    EXPECT_EQ(graph.RowHeight, 30);
    EXPECT_EQ(graph.FromTop, 1);
    EXPECT_EQ(graph.InvertRows, 0);
    EXPECT_EQ(graph.MaximizeRows, 1);
    EXPECT_DOUBLE_EQ(graph.Alpha, 0.25);
}

TEST(AreasLoadingTest, NumbersBeyondSenseLoadPaintable) {
    NuXMLItem areas(NuString("Areas"));
    // Text that gives no finite number takes the default 0.5, whereas a finite value out of range,
    // such as the 7 loaded later, is limited to 1.0.
    Set(areas, "Alpha", "nan");
    // Whole numbers are limited to 2^20 = 1048576 in size. Row plus height then reaches 2097152 at
    // most, far inside 32 bits, where 2147483647 plus 1 would overflow.
    Set(areas, "RowHeight", "2147483647");
    Set(areas, "InvertRows", "1");
    Set(areas, "MaximizeRows", "1");
    NuXMLItem* item = AddArea(areas);
    Set(*item, "Row", "2147483647");
    Set(*item, "Height", "-2147483648");
    Set(*item->AddSubItem(NuString("Min")), "value", "inf");
    Set(*item->AddSubItem(NuString("Max")), "value", "3.0");
    NuFrequencyAreasGraph graph;
    NuLoadAreas(graph, areas);
    EXPECT_DOUBLE_EQ(graph.Alpha, 0.5);
    EXPECT_EQ(graph.RowHeight, 1 << 20);
    ASSERT_EQ(graph.GetItems().size(), 1u);
    EXPECT_EQ(graph.GetItems()[0].row, 1 << 20);
    EXPECT_EQ(graph.GetItems()[0].height, -(1 << 20));
    EXPECT_DOUBLE_EQ(graph.GetItems()[0].minimum, 2.0);
    Set(areas, "Alpha", "7");
    // This second load replaces the item rather than adding to it, and the painting below uses its
    // result.
    NuLoadAreas(graph, areas);
    EXPECT_DOUBLE_EQ(graph.Alpha, 1.0);

    // The rows' sums stay within range while painting.
    NuGraphEditor editor(nullptr, NuString("Graph"));
    editor.SetSize(300, 150);
    editor.Layout();
    NuBitmap target(NuSize{300, 150}, false);
    NuDrawerToNuBitmap drawer(&target);
    // There is nothing to compare here: the step passes when painting with the limited row, height
    // and row height returns.
    graph.Paint(editor, drawer);
}

TEST(AreasLoadingTest, AViewerShowsTheProductsAreasOfItsConstruction) {
    nu_editor_test::EqualizerPage page;
    ASSERT_NE(page.viewer->GetAreasGraph(), nullptr);
    // The page's viewer was made while the product's element was still empty. The element is
    // filled only now, so a new viewer is created below to pick it up.
    EXPECT_TRUE(page.viewer->GetAreasGraph()->GetItems().empty());
    Set(*AddArea(page.product.areas), "Name", "Bass");
    Set(page.product.areas, "RowHeight", "30");
    NuContainer other(nullptr, NuString("UserControls"));
    NuCreateProductEditorContents(page.product, other);
    NuFrequencyAreasGraph* graph = NuFindProductViewer(other)->GetAreasGraph();
    ASSERT_EQ(graph->GetItems().size(), 1u);
    EXPECT_EQ(NuToStdString(graph->GetItems()[0].name), "Bass");
    EXPECT_EQ(graph->RowHeight, 30);
}

}  // namespace
