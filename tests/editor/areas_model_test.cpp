/*
 * Checks how an areas graph is stored to and loaded from its XML element, and how its list of
 * areas is changed. The helpers run Serialize in either direction and turn elements into text, so
 * that whole results can be compared at once. Tests cover defaults, limits on damaged values,
 * stability of the stored text over repeated loads, removal by index and waiting on the graph's
 * mutex. The last one takes the same model through a product's saved state and its viewers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "core/exception.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "tests/editor/areas_painting.h"
#include "tests/editor/equalizer_page.h"
#include "ui/graphs/areas_graph.h"

namespace {

using Graph = NuAreasGraphT<NuValueFrequencyLog>;
using Item = Graph::Item;

NuXMLItem* AddArea(NuXMLItem& areas) { return areas.AddSubItem(NuString("Item")); }

void Set(NuXMLItem& item, const char* name, const char* value) { item.SetAttribute(NuString(name), NuString(value)); }

// The fallback text keeps a missing attribute apart from one that is present but empty, which the
// tests on omitted defaults depend on.
std::string Attribute(const NuXMLItem& item, const char* name) {
    return NuToStdString(item.GetAttribute(NuString(name), NuString("<absent>")));
}

std::string Text(const NuXMLItem& item) {
    NuMemoryStream stream;
    item.Save(stream, true);
    // The length comes from the stream, so the bytes need no terminating zero.
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

// Serialize works both ways, and the flag in the context picks the direction: true writes the
// model into the element, false reads it back. As one method does both, the graph cannot be const
// here.
NuXMLItem Stored(Graph& graph) {
    NuXMLItem areas(NuString("Areas"));
    graph.Serialize(NuStoreContext(true, &areas));
    return areas;
}

void Load(Graph& graph, NuXMLItem& areas) { graph.Serialize(NuStoreContext(false, &areas)); }

// The graph's list takes over the new item. The returned pointer is for filling in fields and must
// not be deleted by the caller while the item is in the list.
Item* Append(Graph& graph, const char* name) {
    auto* item = new Item();
    item->name = NuString(name);
    graph.GetItems().Add(item);
    return item;
}

TEST(AreasModelTest, ANewAreaAndANewModelHaveTheirDefaults) {
    Item item;
    // The low two bits hold the check state, here 3; the remaining 0x24 is the part that a later
    // test compares through the mask 0x3C.
    EXPECT_EQ(item.flags, 0x27);
    EXPECT_EQ(item.GetCheck(), 3);
    EXPECT_EQ(NuToStdString(item.name), "Undefined");
    EXPECT_EQ(item.minimum.GetValue(), 2.0);
    EXPECT_EQ(item.maximum.GetValue(), 2.0);
    EXPECT_EQ(NuToStdString(item.minimum.GetName()), "value");
    // Bounds are kept as the base-10 logarithm of a frequency. The range is about 1.301 to 4.301,
    // and the default 2.0 stands for 100 Hz.
    EXPECT_DOUBLE_EQ(item.minimum.GetMinimum(), std::log10(20.0));
    EXPECT_DOUBLE_EQ(item.maximum.GetMaximum(), std::log10(20000.0));
    EXPECT_EQ(item.color.ToPixel(), 0x64FF0000u);
    EXPECT_EQ(item.row, 0);
    EXPECT_EQ(item.height, 1);

    Graph graph;
    EXPECT_TRUE(graph.GetItems().IsEmpty());
    EXPECT_EQ(graph.RowHeight, 20);
    EXPECT_FALSE(graph.FromTop);
    EXPECT_FALSE(graph.InvertRows);
    // A new model starts with true, but a missing attribute loads as false. The setting therefore
    // has to be written even for an untouched model, or it would change on the next load.
    EXPECT_TRUE(graph.MaximizeRows);
    EXPECT_EQ(graph.Alpha, 0.5);
    // Only the one setting away from its stored default is written.
    EXPECT_EQ(Text(Stored(graph)), Text([] {
                  NuXMLItem expected(NuString("Areas"));
                  Set(expected, "MaximizeRows", "1");
                  return expected;
              }()));
}

TEST(AreasModelTest, AnAreaIsStoredInItsForm) {
    Graph graph;
    // With this set to its stored default as well, no global is written, which is why the
    // attribute count below is 0.
    graph.MaximizeRows = false;
    Append(graph, "Undefined");
    Item* second = Append(graph, "Bass");
    second->minimum.SetValue(1.5);
    second->maximum.SetValue(2.25);
    // The fields are blue, green, red, alpha, while the text runs red, green, blue, alpha. These
    // bytes are therefore stored as C0801020.
    second->color = NuColor{0x10, 0x80, 0xC0, 0x20};
    second->row = 3;
    second->height = 2;
    second->StoreCheck(0);
    const NuXMLItem areas = Stored(graph);
    EXPECT_EQ(areas.GetAttributeCount(), 0);
    ASSERT_EQ(areas.GetSubItemCount(), 2);
    const NuXMLItem& first = *areas.GetSubItemAt(0);
    EXPECT_EQ(NuToStdString(first.GetName()), "Item");
    EXPECT_EQ(Attribute(first, "Color"), "FF000064");
    // Unlike the globals, an item's attributes are written even when they hold the values of a new
    // item.
    EXPECT_EQ(Attribute(first, "Enabled"), "3");
    EXPECT_EQ(Attribute(first, "Name"), "Undefined");
    EXPECT_EQ(Attribute(first, "Row"), "0");
    EXPECT_EQ(Attribute(first, "Height"), "1");
    ASSERT_NE(first.FindSubItem(NuString("Min")), nullptr);
    EXPECT_EQ(Attribute(*first.FindSubItem(NuString("Min")), "value"), "2.000000000000");
    EXPECT_EQ(Attribute(*first.FindSubItem(NuString("Max")), "value"), "2.000000000000");
    const NuXMLItem& next = *areas.GetSubItemAt(1);
    EXPECT_EQ(Attribute(next, "Color"), "C0801020");
    EXPECT_EQ(Attribute(next, "Enabled"), "0");
    EXPECT_EQ(Attribute(next, "Name"), "Bass");
    EXPECT_EQ(Attribute(next, "Row"), "3");
    EXPECT_EQ(Attribute(next, "Height"), "2");
    EXPECT_EQ(Attribute(*next.FindSubItem(NuString("Min")), "value"), "1.500000000000");
    EXPECT_EQ(Attribute(*next.FindSubItem(NuString("Max")), "value"), "2.250000000000");

    // What was stored reads back as itself.
    NuXMLItem copy = areas;
    Graph other;
    // Load takes a non-const element, so a copy is loaded and the original is kept for the
    // comparison.
    Load(other, copy);
    EXPECT_EQ(Text(Stored(other)), Text(areas));
}

TEST(AreasModelTest, TheGlobalsAreLeftOutAtTheirDefaults) {
    struct Case {
        int32_t rowHeight;
        bool fromTop, invert, maximize;
        double alpha;
        const char* rowHeightText;
        const char* fromTopText;
        const char* invertText;
        const char* maximizeText;
        const char* alphaText;
    };
    // The third case is just far enough from 0.5 to show in twelve decimals: 0.5 + 1e-12 is
    // written as 0.500000000001. A smaller difference could vanish in the text.
    for (const Case& c : {Case{20, false, false, false, 0.5, "<absent>", "<absent>", "<absent>", "<absent>", "<absent>"},
                          Case{30, true, true, true, 0.25, "30", "1", "1", "1", "0.250000000000"},
                          Case{20, false, true, false, 0.5 + 1e-12, "<absent>", "<absent>", "1", "<absent>",
                               "0.500000000001"}}) {
        Graph graph;
        graph.RowHeight = c.rowHeight;
        graph.FromTop = c.fromTop;
        graph.InvertRows = c.invert;
        graph.MaximizeRows = c.maximize;
        graph.Alpha = c.alpha;
        NuXMLItem areas(NuString("Areas"));
        // A store removes what an earlier one left.
        Set(areas, "RowHeight", "7");
        // In the cases where the value is at its default, a store that merely skipped the
        // attribute would leave this 0.1 in place, and the next load would read it.
        Set(areas, "Alpha", "0.1");
        graph.Serialize(NuStoreContext(true, &areas));
        EXPECT_EQ(Attribute(areas, "RowHeight"), c.rowHeightText) << c.rowHeight;
        EXPECT_EQ(Attribute(areas, "FromTop"), c.fromTopText);
        EXPECT_EQ(Attribute(areas, "InvertRows"), c.invertText);
        EXPECT_EQ(Attribute(areas, "MaximizeRows"), c.maximizeText);
        EXPECT_EQ(Attribute(areas, "Alpha"), c.alphaText) << c.alpha;
    }
}

TEST(AreasModelTest, MissingAttributesLoadTheirDefaults) {
    Graph graph;
    // Whatever was there is replaced.
    Append(graph, "Old");
    graph.RowHeight = 7;
    // These start away from what a missing attribute gives, so a value the loader did not touch
    // would be noticed.
    graph.FromTop = graph.InvertRows = graph.MaximizeRows = true;
    graph.Alpha = 0.9;
    NuXMLItem areas(NuString("Areas"));
    Set(*AddArea(areas), "Name", "Bass");
    areas.AddSubItem(NuString("Other"));
    Load(graph, areas);

    ASSERT_EQ(graph.GetItems().GetCount(), 1);
    const Item& a = *graph.GetItems()[0];
    EXPECT_EQ(NuToStdString(a.name), "Bass");
    // The defaults for loading differ from those of a new area: the check state is 1 instead of 3,
    // and the colour is opaque black instead of the half-transparent red.
    EXPECT_EQ(a.GetCheck(), 1);
    EXPECT_EQ(a.flags & 0x3C, 0x24) << "listed enabled with a check box";
    EXPECT_EQ(a.minimum.GetValue(), 2.0);
    EXPECT_EQ(a.maximum.GetValue(), 2.0);
    EXPECT_EQ(a.row, 0);
    EXPECT_EQ(a.height, 1);
    EXPECT_EQ(a.color.ToPixel(), 0xFF000000u) << "opaque black";
    EXPECT_EQ(graph.RowHeight, 20);
    EXPECT_FALSE(graph.FromTop);
    EXPECT_FALSE(graph.InvertRows);
    EXPECT_FALSE(graph.MaximizeRows);
    EXPECT_EQ(graph.Alpha, 0.5);

    // An item without a name keeps the default one; an empty element
    // leaves no areas.
    NuXMLItem unnamed(NuString("Areas"));
    AddArea(unnamed);
    Load(graph, unnamed);
    ASSERT_EQ(graph.GetItems().GetCount(), 1);
    EXPECT_EQ(NuToStdString(graph.GetItems()[0]->name), "Undefined");
    NuXMLItem empty(NuString("Areas"));
    Load(graph, empty);
    EXPECT_TRUE(graph.GetItems().IsEmpty());
}

TEST(AreasModelTest, StoredValuesAreRead) {
    NuXMLItem areas(NuString("Areas"));
    Set(areas, "RowHeight", "30");
    Set(areas, "FromTop", "1");
    // 2 loads as true, and since a true setting is stored as "1", the original number is not kept.
    Set(areas, "MaximizeRows", "2");
    Set(areas, "Alpha", "0.250000000000");
    NuXMLItem* first = AddArea(areas);
    Set(*first, "Color", "00ff00");
    // Only the low two bits count: 6 & 3 = 2. Any state other than 0 in them is enabled.
    Set(*first, "Enabled", "6");
    Set(*first, "Row", "3");
    Set(*first, "Height", "2");
    Set(*first->AddSubItem(NuString("Min")), "value", "2.500000000000");
    Set(*first->AddSubItem(NuString("Max")), "value", "3.500000000000");
    NuXMLItem* second = AddArea(areas);
    Set(*second, "Color", "00FF0080");
    Set(*second, "Enabled", "0");
    Set(*second, "Name", "Mids");

    Graph graph;
    Load(graph, areas);
    ASSERT_EQ(graph.GetItems().GetCount(), 2);
    const Item& a = *graph.GetItems()[0];
    const Item& b = *graph.GetItems()[1];
    EXPECT_EQ(a.color.ToPixel(), 0xFF00FF00u) << "six digits: green, alpha 255";
    EXPECT_EQ(a.GetCheck(), 2);
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(a.row, 3);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(a.minimum.GetValue(), 2.5);
    EXPECT_EQ(a.maximum.GetValue(), 3.5);
    EXPECT_EQ(NuToStdString(a.name), "Undefined");
    EXPECT_EQ(b.color.ToPixel(), 0x8000FF00u) << "eight digits: green, alpha 128";
    EXPECT_EQ(b.GetCheck(), 0);
    EXPECT_FALSE(b.IsEnabled());
    EXPECT_EQ(NuToStdString(b.name), "Mids");
    EXPECT_EQ(graph.RowHeight, 30);
    EXPECT_TRUE(graph.FromTop);
    EXPECT_FALSE(graph.InvertRows);
    EXPECT_TRUE(graph.MaximizeRows);
    EXPECT_EQ(graph.Alpha, 0.25);
}

// The limits the cases reach are 2 to 64 for the row height, 0 to 1 for the opacity, 0 to 16 for a
// row and 1 to 16 for a height. A number beyond a limit gets the nearest one, so 65 gives 64 and a
// row of 17 gives 16.
TEST(AreasModelTest, HostileValuesLoadWithinRange) {
    struct Case {
        const char* rowHeight;
        const char* alpha;
        const char* row;
        const char* height;
        const char* minimum;
        const char* color;
        int32_t expectedRowHeight;
        double expectedAlpha;
        int32_t expectedRow;
        int32_t expectedHeight;
        double expectedMinimum;
        uint32_t expectedColor;
    };
    // The highest bound, about 4.301. The finite 9.0 is brought down to it, while infinities, nan
    // and empty text leave the default 2.0.
    const double top = std::log10(20000.0);
    for (const Case& c : {
             // Whole numbers are read up to the first character that does not fit: "4x" gives 4
             // and "3 rows" gives 3. For the opacity, "nan" and the overflowing "1e400" fall back
             // to 0.5, but empty text gives 0. Colours here that are not eight digits long come
             // out opaque from their last six digits, so "1234567890" gives 567890 and "FF00"
             // gives plain green.
             Case{"0", "nan", "-5", "-5", "inf", "zz", 2, 0.5, 0, 1, 2.0, 0xFF000000u},
             Case{"2147483647", "7", "2147483647", "99999999999", "-inf", "-1", 64, 1.0, 16, 16, 2.0, 0xFFFFFFFFu},
             Case{"-3", "-0.5", "17", "0", "nan", "FF00", 2, 0.0, 16, 1, 2.0, 0xFF00FF00u},
             Case{"65", "1e400", "4x", "3 rows", "9.0", "1234567890", 64, 0.5, 4, 3, top, 0xFF567890u},
             Case{"", "", "", "", "", "", 2, 0.0, 0, 1, 2.0, 0xFF000000u},
         }) {
        NuXMLItem areas(NuString("Areas"));
        Set(areas, "RowHeight", c.rowHeight);
        Set(areas, "Alpha", c.alpha);
        NuXMLItem* item = AddArea(areas);
        Set(*item, "Row", c.row);
        Set(*item, "Height", c.height);
        Set(*item, "Color", c.color);
        Set(*item->AddSubItem(NuString("Min")), "value", c.minimum);
        Graph graph;
        Load(graph, areas);
        SCOPED_TRACE(std::string(c.rowHeight) + " " + c.alpha + " " + c.row + " " + c.height + " " + c.minimum);
        EXPECT_EQ(graph.RowHeight, c.expectedRowHeight);
        EXPECT_EQ(graph.Alpha, c.expectedAlpha);
        ASSERT_EQ(graph.GetItems().GetCount(), 1);
        const Item& a = *graph.GetItems()[0];
        EXPECT_EQ(a.row, c.expectedRow);
        EXPECT_EQ(a.height, c.expectedHeight);
        EXPECT_DOUBLE_EQ(a.minimum.GetValue(), c.expectedMinimum);
        EXPECT_EQ(a.color.ToPixel(), c.expectedColor) << c.color;

        // Whatever loaded paints.
        NuBitmap target(NuSize{nu_editor_test::kAreasWidth, nu_editor_test::kAreasHeight}, false);
        // No pixels are compared; the values pass if painting them returns.
        nu_editor_test::PaintAreas(graph, target);
    }
}

// What a damaged element loads as is stored as text, and that text, read
// and loaded again, stores the same text: a stored model never drifts.
std::string SavedAfterTextReload(const std::string& text) {
    NuMemoryStream stream;
    // The length is passed explicitly because the text may hold arbitrary bytes. It belongs to the
    // caller and outlives the stream.
    stream.AttachData(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
    NuXMLItem root;
    try {
        // A non-fatal check is needed here, since the ASSERT macros return without a value and
        // cannot be used in a function that returns a string.
        EXPECT_TRUE(root.Load(stream)) << text;
    } catch (const NuException& e) {
        ADD_FAILURE() << NuToStdString(e.GetMessageText()) << " in " << text;
        // The failure is already recorded, so an empty result is enough to let the caller carry on
        // with its next case.
        return std::string();
    }
    Graph graph;
    Load(graph, root);
    return Text(Stored(graph));
}

TEST(AreasModelTest, AnyLoadedElementStoresAFormThatReadsBackAsItself) {
    // The element a fuzzer found: an opacity a hair above 0.5 followed by a
    // frequency's digits, and colours with stray bytes.
    const std::string found =
        "<Areas Alpha=\"0.50000000000032.397940008672\"><Item Color=\"2060C0\x01\x80\" Name=\"a\">"
        "<Min value=\"1.602059991328\"/><Max value=\"2.397940008672\"/></Item>"
        "<Item Color=\"c0\xC3\xA9" "6020zz\"/></Areas>";
    // The first pass may change the damaged text, so its output, not the input, is what the second
    // pass has to reproduce.
    const std::string once = SavedAfterTextReload(found);
    EXPECT_EQ(SavedAfterTextReload(once), once);
    // The number ends at the second point, giving 0.50000000000032, which is 0.500000000000 in
    // twelve decimals. It must be left out like the default itself: if it were written, the next
    // load would read exactly 0.5 and the next store would drop it.
    EXPECT_EQ(once.find("Alpha"), std::string::npos) << once;

    // Each stored field at the edges of what it holds and what its reader
    // accepts.
    struct Case {
        const char* field;  // an attribute of "Areas", of "Item", or "Min"/"Max" for their value
        const char* text;
    };
    // Many of these lie where rounding meets a default or a limit. The upper bound log10(20000) is
    // 4.30102999566398..., stored as 4.301029995664, slightly above the bound itself; reading that
    // must limit it and store the same text again. Some literals are split because a \x escape
    // would otherwise take the hex digits after it as its own.
    const Case cases[] = {
        {"Alpha", "0.4999999999996"},     {"Alpha", "0.5000000000005"}, {"Alpha", "0.0000000000004"},
        {"Alpha", "0.9999999999996"},     {"Alpha", "1.0000000000001"}, {"Alpha", "-0"},
        {"Alpha", "2.5e-13"},             {"Alpha", "0x1p-1"},          {"Alpha", "  0.25"},
        {"RowHeight", "20"},              {"RowHeight", "1"},           {"RowHeight", "65"},
        {"RowHeight", "-2147483649"},     {"RowHeight", "20.9"},        {"FromTop", "0"},
        {"FromTop", "256"},               {"InvertRows", "-1"},         {"MaximizeRows", "0x1"},
        {"Min", "1.3010299956639"},       {"Min", "1.30102999566398"},  {"Max", "4.3010299956640"},
        {"Max", "4.301029995664"},        {"Min", "2.0000000000004"},   {"Max", "1e-320"},
        {"Color", "FF0000640"},           {"Color", "FF00006"},         {"Color", "-FF000064"},
        {"Color", "ff00\x7f" "064"},      {"Color", "\xEF\xBB\xBF" "00FF00"}, {"Color", "FFFFFFFFFFFFFFFFFF"},
        {"Enabled", "4"},                 {"Enabled", "-1"},            {"Enabled", "99999999999999999999"},
        {"Row", "-1"},                    {"Row", "17"},                {"Height", "0"},
        {"Height", "2147483648"},         {"Name", "a&#13;&#10;b&#9;c"}, {"Name", " &quot;&lt;&amp;&gt;' "},
        {"Name", ""},
    };
    for (const Case& c : cases) {
        const std::string field = c.field;
        std::string item = "<Item Name=\"n\">";
        std::string globals;
        // A bound goes into a child element and a global onto "Areas", both beside an otherwise
        // plain item. For an item's attribute the whole opening tag is replaced, because adding to
        // it would give the "Name" cases that attribute twice, which is not well-formed XML.
        if (field == "Min" || field == "Max")
            item += "<" + field + " value=\"" + c.text + "\"/>";
        else if (field == "Alpha" || field == "RowHeight" || field == "FromTop" || field == "InvertRows" ||
                 field == "MaximizeRows")
            globals = " " + field + "=\"" + c.text + "\"";
        else
            item = "<Item " + field + "=\"" + c.text + "\">";
        const std::string text = "<Areas" + globals + ">" + item + "</Item></Areas>";
        SCOPED_TRACE(text);
        const std::string first = SavedAfterTextReload(text);
        EXPECT_EQ(SavedAfterTextReload(first), first);
    }
}

TEST(AreasModelTest, RemovalAtAnIndexOutsideTheListChangesNothing) {
    Graph graph;
    for (const char* name : {"a", "b", "c", "d", "e"})
        Append(graph, name);
    // At the points checked, the capacity is the smallest power of two that holds the areas: 8 for
    // five, 4 for four, 2 for two, and 0 once cleared.
    EXPECT_EQ(graph.GetItems().GetCapacity(), 8);
    // With five areas, 5 is the first index past the end. Each of these must throw before anything
    // is removed, so the count is checked after every attempt.
    for (int32_t index : {-1, 5, 1000}) {
        try {
            graph.RemoveItem(index);
            ADD_FAILURE() << index;
        } catch (const NuException& e) {
            EXPECT_EQ(NuToStdString(e.GetMessageText()), "Index out of range.");
        }
        EXPECT_EQ(graph.GetItems().GetCount(), 5);
    }
    graph.RemoveItem(1);
    ASSERT_EQ(graph.GetItems().GetCount(), 4);
    // Removal closes the gap and keeps the order, so "c" moves down to index 1.
    EXPECT_EQ(NuToStdString(graph.GetItems()[1]->name), "c");
    EXPECT_EQ(graph.GetItems().GetCapacity(), 4);
    // Kept areas are the caller's.
    Item* kept = graph.GetItems()[0];
    // Passing true takes the area out without deleting it. Its pointer has to be fetched
    // beforehand, as index 0 refers to "c" afterwards, and the caller then deletes it.
    graph.RemoveItem(0, true);
    EXPECT_EQ(NuToStdString(kept->name), "a");
    delete kept;
    graph.RemoveItem(0);
    EXPECT_EQ(graph.GetItems().GetCapacity(), 2);
    graph.ClearItems();
    EXPECT_TRUE(graph.GetItems().IsEmpty());
    EXPECT_EQ(graph.GetItems().GetCapacity(), 0);
}

TEST(AreasModelTest, ALoadWaitsForTheHolderOfTheMutex) {
    Graph graph;
    Append(graph, "Bass");
    NuXMLItem areas(NuString("Areas"));
    // Atomic because the test's thread reads it while the loader's may be writing it.
    std::atomic<bool> done{false};
    // Declared outside the block so that it can be joined after the lock is released. Joining
    // inside would never end, as the loader waits for the mutex held there.
    std::thread loader;
    {
        NuLocker hold(&graph.GetMutex(), kNuWaitForever);
        loader = std::thread([&] {
            Load(graph, areas);
            done = true;
        });
        // The pause gives the loader time to reach the mutex. A loader that starts later than this
        // has not finished either, so a slow machine cannot make the checks fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done);
        // The old area is still there, so the load clears nothing before it has the mutex. Holding
        // the mutex also keeps the list still while it is read here.
        EXPECT_EQ(graph.GetItems().GetCount(), 1);
    }
    loader.join();
    // The element has no items, so once the load gets its turn it leaves an empty list.
    EXPECT_TRUE(graph.GetItems().IsEmpty());
}

TEST(AreasModelTest, TheProductStoresItsAreasAndTheViewerDrawsThem) {
    nu_editor_test::EqualizerPage page;
    // A reference to the product's own model. The viewer points at this same object rather than a
    // copy, so what the product loads later is in the viewer's graph without creating it anew.
    Graph& model = page.Equalizer().areas;
    EXPECT_EQ(page.viewer->GetAreasGraph(), &model);

    NuXMLItem node(NuString("settings"));
    page.product.SaveToNode(&node);
    const NuXMLItem* stored = node.FindSubItem(NuString("Areas"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Text(*stored), Text([] {
                  NuXMLItem expected(NuString("Areas"));
                  Set(expected, "MaximizeRows", "1");
                  return expected;
              }()));

    // The saved node itself is edited and loaded again, so the rest of the product's state stays
    // complete and only the areas differ.
    NuXMLItem* areas = node.GetChild(NuString("Areas"));
    Set(*AddArea(*areas), "Name", "Bass");
    Set(*areas, "RowHeight", "30");
    // The model holds true at this point. With the attribute gone the load must set it to false,
    // not keep the current value.
    areas->RemoveAttribute(NuString("MaximizeRows"));
    page.product.LoadFromNode(&node);
    ASSERT_EQ(model.GetItems().GetCount(), 1);
    EXPECT_EQ(NuToStdString(model.GetItems()[0]->name), "Bass");
    EXPECT_EQ(model.RowHeight, 30);
    EXPECT_FALSE(model.MaximizeRows);

    // A second viewer of the product shows the same model.
    NuContainer other(nullptr, NuString("UserControls"));
    NuCreateProductEditorContents(page.product, other);
    EXPECT_EQ(NuFindProductViewer(other)->GetAreasGraph(), &model);

    // A state without the element leaves the areas as they are.
    NuXMLItem bare(NuString("settings"));
    page.product.SaveToNode(&bare);
    // A complete state is saved and just this element taken out. A missing element keeps the
    // loaded area, unlike an "Areas" element without items, which empties the list.
    bare.DeleteSubItemsNamed(NuString("Areas"));
    page.product.LoadFromNode(&bare);
    EXPECT_EQ(model.GetItems().GetCount(), 1);
}

}  // namespace
