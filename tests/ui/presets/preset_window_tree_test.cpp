// The folder tree inside a shown preset window: wheel, keys, the expander
// and a restored state, each against the selection, the selection
// notifications, the listed presets and the rows the tree displays.
#include <functional>

#include "io/memory_stream.h"
#include "tests/ui/presets/preset_window_fixture.h"
#include "ui/controls/scroll_bar.h"
#include "ui/input/system_event.h"

using namespace presets_test;

namespace {

// Two sibling folders that differ in case and accent ("B\u00c2SS").
const char* const kFixture =
    "<NuPresetTestpresetspresets><preset name=\"r1\"/>"
    "<Directory Name=\"Bass\"><preset name=\"b1\"/><Directory "
    "Name=\"Warm\"><preset name=\"w1\"/></Directory></Directory>"
    "<Directory Name=\"B\xC3\x82SS\"><preset name=\"x1\"/><Directory "
    "Name=\"Warm\"><preset name=\"y1\"/></Directory>"
    "</Directory><Directory Name=\"Keys\"><preset "
    "name=\"k1\"/></Directory></NuPresetTestpresetspresets>";

const char* const kAll = "Default,Bass,Warm,B\xC3\x82SS,Warm,Keys";

// Counts selection notifications without looking at their argument, so a case can also tell that
// none or more than one arrived.
class Notifications : public NuEventTarget {
public:
    void OnSelection(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

class TreeInput : public PresetWindowTest {
public:
    Window::Tree& Tree() { return *window->GetFolderTree(); }
    // The folder at a path of names ("" the root, "Bass/Warm"), exact names.
    NuPresetTreeNode* At(const std::string& path) {
        NuPresetTreeNode* node = window->GetRootFolder();
        size_t from = 0;
        while (node != nullptr && from < path.size()) {
            size_t end = path.find('/', from);
            if (end == std::string::npos) end = path.size();
            const std::string name = path.substr(from, end - from);
            NuPresetTreeNode* next = nullptr;
            for (NuPresetTreeNode* child : node->children)
                if (Std(child->name) == name) next = child;
            node = next;
            // Steps over the slash. After the last name this is one past the path's size, which
            // ends the loop.
            from = end + 1;
        }
        return node;
    }
    static std::string PathOf(NuPresetTreeNode* node) {
        if (node == nullptr) return "<none>";
        std::string path;
        for (; node != nullptr && node->parent != nullptr; node = node->parent)
            path = Std(node->name) + (path.empty() ? "" : "/") + path;
        return path;
    }
    // Follows the tree's own item order, so the children of a collapsed folder are missing from
    // the text. The root is recognised by its null parent.
    std::string Displayed() {
        std::string s;
        for (NuPresetTreeNode* at = Tree().GetFirstItem(); at != nullptr; at = Tree().GetNextItem(at))
            s += (s.empty() ? "" : ",") + (at->parent == nullptr ? std::string("Default") : Std(at->name));
        return s;
    }
    // One event as the window hands it to the tree; whether it was taken.
    bool Deliver(int32_t kind, int32_t key = 0, int32_t value = 0, NuPoint at = NuPoint{0, 0}) {
        NuSystemEvent event;
        event.kind = kind;
        event.key = key;
        event.value = value;
        event.x = at.x;
        event.y = at.y;
        return Tree().ProcessEvent(event);
    }
    // Sends the release as well, so that no key stays down for the next case. The result is that
    // of the press alone.
    bool Key(int32_t key) {
        const bool handled = Deliver(NuSystemEvent::KeyDown, key);
        Deliver(NuSystemEvent::KeyUp, key);
        return handled;
    }
    bool Wheel(int32_t delta) { return Deliver(NuSystemEvent::MouseWheel, 0, delta); }
    // A press on the folder's expand box, in window coordinates.
    bool PressExpander(NuPresetTreeNode* folder) {
        // The item rectangle supplies only the height of the press, halfway down the row; the
        // horizontal place comes from GetLineX. The tree's position in the root is added to both.
        NuRect row;
        EXPECT_GE(Tree().GetItemRect(folder, row), 0);
        const NuPoint origin = Tree().GetPositionInRoot();
        return Deliver(NuSystemEvent::LeftDown, 0, 0,
                       NuPoint{origin.x + Tree().GetLineX(folder), origin.y + (row.top + row.bottom) / 2});
    }
    void RestoreState(const std::string& xml) {
        NuMemoryStream stream;
        stream.Write(xml.data(), static_cast<int32_t>(xml.size()));
        // Writing leaves the stream at its end, so it must be rewound before the state is loaded
        // from it.
        stream.Seek(0, NuStream::kSeekBegin);
        NuXMLItem state;
        EXPECT_TRUE(state.Load(stream));
        Tree().LoadState(state);
    }
};

}  // namespace

TEST_F(TreeInput, WheelKeysExpanderAndStateAsTheWindowSeesThem) {
    struct Case {
        const char* what;
        const char* start;  // the selected folder before the input
        std::function<void(TreeInput&)> input;
        const char* selected;
        int notifications;
        const char* rows;  // the list afterwards
        const char* displayed;
    };
    // All cases run in turn on one window, so each states its own start folder and relies on the
    // loop below to open the folders again. A wheel delta gives direction, not distance: 360 and
    // -60 both move one folder.
    const Case cases[] = {
        {"wheel +360 moves up one folder", "Keys", [](TreeInput& t) { t.Wheel(360); }, "B\xC3\x82SS/Warm", 1, "*y1",
         kAll},
        {"wheel -60 moves down one folder", "", [](TreeInput& t) { t.Wheel(-60); }, "Bass", 1, "*b1", kAll},
        {"a zero wheel delta moves nothing", "Bass", [](TreeInput& t) { t.Wheel(0); }, "Bass", 0, "*b1", kAll},
        {"page up on the first folder still notifies", "", [](TreeInput& t) { t.Key(33); }, "", 1, "*r1", kAll},
        {"enter collapses", "Bass", [](TreeInput& t) { t.Key(13); }, "Bass", 0, "*b1",
         "Default,Bass,B\xC3\x82SS,Warm,Keys"},
        {"enter again expands", "Bass",
         [](TreeInput& t) {
             t.Key(13);
             t.Key(13);
         },
         "Bass", 0, "*b1", kAll},
        {"space collapses", "B\xC3\x82SS", [](TreeInput& t) { t.Key(32); }, "B\xC3\x82SS", 0, "*x1",
         "Default,Bass,Warm,B\xC3\x82SS,Keys"},
        {"left and right are not the tree's", "Bass",
         [](TreeInput& t) {
             t.Key(37);
             t.Key(39);
         },
         "Bass", 0, "*b1", kAll},
        {"collapsing the selection's parent selects it and leaves the list", "Bass/Warm",
         [](TreeInput& t) { t.PressExpander(t.At("Bass")); }, "Bass", 0, "*w1", "Default,Bass,B\xC3\x82SS,Warm,Keys"},
        {"a stored path and open state go to the first of twin folders", "Keys",
         [](TreeInput& t) {
             t.RestoreState(
                 "<s open=\"1\"><selected><item id=\"BASS\"/><item id=\"WARM\"/></selected>"
                 "<item id=\"BASS\" open=\"1\"/></s>");
         },
         "Bass/Warm", 1, "*w1", "Default,Bass,Warm,B\xC3\x82SS,Keys"},
        {"the same with the accented spelling", "Keys",
         [](TreeInput& t) {
             t.RestoreState(
                 "<s open=\"1\"><selected><item id=\"b\xC3\xA2ss\"/></selected>"
                 "<item id=\"b\xC3\xA2ss\" open=\"1\"/></s>");
         },
         "Bass", 1, "*b1", "Default,Bass,Warm,B\xC3\x82SS,Keys"},
    };
    WriteCollection(kFixture);
    Open();
    ASSERT_FALSE(Tree().GetScrollBar()->IsShown()) << "the wheel cases need the tree without its scroll bar";
    Notifications seen;
    Tree().OnSelectionChange.AddMethodHandler(&seen, &Notifications::OnSelection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes whatever the previous case collapsed; kAll holds only with these three open.
        for (NuPresetTreeNode* node : {At(""), At("Bass"), At("B\xC3\x82SS")}) node->SetExpanded(true);
        Tree().Actualise();
        ASSERT_NE(At(c.start), nullptr);
        Select(At(c.start));
        windows.Pump();
        // Reset after the start selection has been made and pumped, so its own notifications are
        // not counted for the input.
        seen.count = 0;
        c.input(*this);
        windows.Pump();
        EXPECT_EQ(PathOf(Tree().GetSelectedItem()), c.selected);
        EXPECT_EQ(seen.count, c.notifications);
        // Checked apart from the selection, since the two can differ: collapsing Bass over
        // Bass/Warm selects Bass with no notification, and the list still shows w1.
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Displayed(), c.displayed);
    }
    // The tree's handler points at the local "seen", so the window is destroyed while that object
    // still exists.
    window.reset();
}
