// A button that shows its own content beside side bands of child buttons:
// at its minimal size the content still gets the width it measures, so
// its text never wraps inside a word.
#include <gtest/gtest.h>

#include "core/content_data.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/measuring_drawer.h"
#include "ui/window/layout.h"

namespace {

class ContentButton : public NuButton {
public:
    using NuButton::NuButton;
    using NuControlContent::GetContentRect;
};

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuString(text), 0x18); }

using ContentWithBands = textured_test::Textured;

TEST_F(ContentWithBands, ContentBesideBandsGetsItsMeasuredWidthAtTheMinimalSize) {
    struct Case {
        const char* what;
        int32_t bands;
        bool right;
    };
    const Case cases[] = {{"one right band", 1, true}, {"two right bands", 2, true}, {"two left bands", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* button = new ContentButton(&root, NuString("large"), Text("Analyse"));
        button->SetFont(4);
        for (int32_t i = 0; i < c.bands; ++i) {
            NuLayout* band = c.right ? static_cast<NuLayout*>(new NuLayoutRight(button))
                                     : static_cast<NuLayout*>(new NuLayoutLeft(button));
            band->AddControl(new NuButton(button, NuString("small"), Text("Load")));
        }
        root.ComputeMinimalSizes();
        button->SetPosition(0, 0);
        button->SetSize(button->GetMinimalWidth(), button->GetMinimalHeight());
        root.Layout();
        button->Layout();
        int32_t width = 0;
        int32_t height = 0;
        {
            NuContentDataRef content;
            button->GetContent(content);
            NuMeasuringDrawer measuring(*button);
            ASSERT_NE(measuring.Get(), nullptr);
            measuring.Get()->MeasureContent(*content, content, width, height);
        }
        ASSERT_GT(width, 0);
        const NuRect r = button->GetContentRect();
        EXPECT_GE(r.right - r.left + 1, width);
        // Nothing of the content's rectangle lies under a child button.
        for (int32_t i = 0; i < button->GetChildCount(); ++i) {
            const NuRect child = button->GetChild(i)->GetRectInParent();
            EXPECT_TRUE(child.left > r.right || child.right < r.left) << i;
        }
        delete button;
    }
}

}  // namespace
