#include <gtest/gtest.h>

#include "ui/graphs/bar_graph.h"
#include "ui/graphs/graph_editor.h"

TEST(GraphEditor, ShowsGraphsItDoesNotOwn) {
    NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>> bars;
    {
        NuGraphEditor editor(nullptr, NuString(u"Graph"));
        editor.AddGraph(&bars, true);
        EXPECT_EQ(editor.GetGraphCount(), 1);
    }
    EXPECT_TRUE(bars.IsInteractive());
}
