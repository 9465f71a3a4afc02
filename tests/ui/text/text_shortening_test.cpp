#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "text_fixture.h"
#include "ui/text/font.h"
#include "ui/text/text_shortening.h"

using namespace nu_text_test;

namespace {

class TextShorteningTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        font = std::make_unique<NuFont>();
        font->LoadFromFile(CopyDejaVu("DejaVuSans.ttf", Path("DejaVuSans.ttf")));
        font->SetSize(-13, 0);
    }
    // The font's file is closed before the folder goes.
    void TearDown() override {
        font.reset();
        TextTest::TearDown();
    }
    int32_t Width(const char16_t* text) { return font->GetTextWidth(NuString(text)); }
    std::unique_ptr<NuFont> font;
};

}  // namespace

TEST_F(TextShorteningTest, TheEndMakesWayForAnEllipsisAndNoWordIsDropped) {
    struct Case {
        const char16_t* text;
        int32_t width;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"+6.0 dB", Width(u"+6.0 dB"), u"+6.0 dB"},
        // The unit is not dropped to make the number fit: the end gives way.
        {u"+6.0 dB", Width(u"+6.0 dB") - 1, nullptr},
        {u"0.5 kHz .. 7.5 kHz", Width(u"0.5 kHz\u2026"), u"0.5 kHz\u2026"},
        {u"1000 .. 7.50", Width(u"1000 .. 7.50") - 1, u"1000 .. 7.\u2026"},
        // No space before the ellipsis.
        {u"1000 .. 7.50", Width(u"1000\u2026"), u"1000\u2026"},
        {u"+6.0 dB", Width(u"+\u2026"), u"+\u2026"},
        {u"+6.0 dB", Width(u"\u2026"), u"\u2026"},
        // Where not even the ellipsis fits nothing is drawn past the field.
        {u"+6.0 dB", Width(u"\u2026") - 1, u""},
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NuToStdString(NuString(c.text)) + " in " + std::to_string(c.width));
        const NuString shown = NuShortenTextToWidth(font.get(), NuString(c.text), c.width);
        EXPECT_LE(font->GetTextWidth(shown), c.width);
        if (c.shown != nullptr) {
            EXPECT_EQ(NuToStdString(shown), NuToStdString(NuString(c.shown)));
            continue;
        }
        // A head of the text and the ellipsis.
        ASSERT_GE(shown.GetLength(), 2);
        EXPECT_EQ(shown.GetChar(shown.GetLength() - 1), u'\u2026');
        const NuString head = shown.SubString(0, shown.GetLength() - 1);
        EXPECT_EQ(NuToStdString(NuString(c.text).SubString(0, head.GetLength())), NuToStdString(head));
    }
    EXPECT_EQ(NuToStdString(NuShortenTextToWidth(nullptr, NuString("+6.0 dB"), 1)), "+6.0 dB");
}
