/*
 * Checks how NuSTML turns markup into a tree of paragraphs, table rows and drawn objects, without
 * laying anything out. Most tests pass markup to SetText, write the resulting tree as a short
 * string with Dump and DumpItems, and compare it with the expected one. Where the string leaves
 * fields out, such as colours, sizes and dimensions, the items are cast to their types and read
 * directly. The rest cover markup that nests or repeats without end, tokenizer errors, reuse after
 * Reset, the image table and cloning.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "ui/draw/drawer.h"
#include "ui/style/base_style.h"
#include "ui/style/stml.h"
#include "ui/values/enum_names.h"
#include "ui/window/std_metric.h"

namespace {

// Declared ahead because DumpItems and Dump call each other to walk nested cells.
std::string Dump(const NuSTMLItem* item);

std::string DumpItems(const NuList<NuSTMLItem, 2>& items) {
    std::string out;
    for (const NuSTMLItem* item : items) out += Dump(item);
    return out;
}

// A compact form of the tree: P<alignment>[runs] for paragraphs, R{cells}
// for rows, C(...) for cells, L / X / I for line, rectangle, indicator,
// Img<source>:<key> for images. A run is <font>,<colour>'text' with * for
// inverse.
std::string Dump(const NuSTMLItem* item) {
    if (auto* p = dynamic_cast<const NuSTMLParagraph*>(item)) {
        // The low two flag bits are the alignment: 1 after center, 2 after right, 3 for text with
        // no alignment given. Flag 16 marks a single-line paragraph and prints as "s", so P3s is a
        // default paragraph kept on one line.
        std::string out = "P" + std::to_string(p->flags & 3) + ((p->flags & 16) ? "s" : "") + "[";
        for (const NuSTMLRun* run : p->runs) {
            if (run->object != nullptr) {
                out += "{" + Dump(run->object) + "}";
                continue;
            }
            out += std::to_string(run->font) + "," + std::to_string(run->color);
            // Printed only when it differs from 255, so expected strings for opaque text need no
            // alpha; a value of 80 gives "a80".
            if (run->alpha != 255) out += "a" + std::to_string(run->alpha);
            if (run->inverse) out += "*";
            out += "'" + NuToStdString(run->text) + "'";
        }
        return out + "]";
    }
    if (auto* row = dynamic_cast<const NuSTMLTableRow*>(item)) {
        std::string out = "R{";
        for (const NuSTMLTableCell* cell : row->cells) out += Dump(cell);
        return out + "}";
    }
    if (auto* cell = dynamic_cast<const NuSTMLTableCell*>(item)) return "C(" + DumpItems(cell->items) + ")";
    if (auto* image = dynamic_cast<const NuSTMLImage*>(item)) {
        return "Img" + std::to_string(image->source) + ":" + std::to_string(image->key);
    }
    if (dynamic_cast<const NuSTMLLine*>(item)) return "L";
    if (dynamic_cast<const NuSTMLRectangle*>(item)) return "X";
    if (dynamic_cast<const NuSTMLIndicator*>(item)) return "I";
    // Reached for an item of no type above, and for a null pointer too, since dynamic_cast of null
    // gives null.
    return "?";
}

// A new document for every call, so open tags of one case cannot reach the next.
std::string Built(const char* markup) {
    NuSTML document;
    document.SetText(NuString(markup));
    return DumpItems(document.items);
}

// The cases fix how loose markup is repaired. An end tag takes back the latest font change,
// whatever its name: after b and i the font is 2, and closing b leaves 1. An end tag with nothing
// open is ignored, as is text between a row and its first cell. Alignment outlasts its end tag, so
// b after a closed center is still P1.
TEST(STMLBuilderTest, TreesOfMarkup) {
    // A line ends the current paragraph, while a rectangle or indicator does not: the text after
    // it joins the same paragraph and the object follows as the next item. An image becomes a run
    // inside the paragraph.
    const struct {
        const char* markup;
        // An empty run at the end, '', is expected where a style closes and no text follows. A run
        // still empty is reused, so closing two colours one after the other leaves one such run
        // and not two.
        const char* tree;
    } cases[] = {
        {"  \t plain text", "P3[-1,-1'plain text']"},
        {"<b>bold</b> rest", "P3[1,-1'bold'-1,-1' rest']"},
        {"<b><i>x</b>y", "P3[2,-1'x'1,-1'y']"},
        {"</b>x", "P3[-1,-1'x']"},
        {"<B>x</B>", "P3[1,-1'x'-1,-1'']"},
        {"<center>a</center>b", "P1[-1,-1'a']P1[-1,-1'b']"},
        {"<right>a<p>b", "P2[-1,-1'a']P2[-1,-1'b']"},
        {"<tr>lost<td>kept</td></tr>", "R{C(P3[-1,-1'kept'])}"},
        {"<tr><td>a<td>b</tr>after", "R{C(P3[-1,-1'a'])C(P3[-1,-1'b'])}P3[-1,-1'after']"},
        {"<tr><tr><td>a</td><td>b</td></tr>", "R{C(P3[-1,-1'a'])C(P3[-1,-1'b'])}"},
        {"<tr><img icon=bullet1><td>x", "R{C(P3[-1,-1'x'])}"},
        {"<li>item", "R{C(Img1:45)C(P3[-1,-1'item'])}"},
        {"<li size=1>a</li><li size=7>b</li>", "R{C(Img1:44)C(P3[-1,-1'a'])}R{C(Img1:46)C(P3[-1,-1'b'])}"},
        {"</li></tr>x", "P3[-1,-1'x']"},
        {"<tagset name=w><b></tagset><w>x</w>y", "P3[1,-1'x'-1,-1'y']"},
        {"<tagset name=warn><b><cred></tagset><warn>t</warn>", "P3[1,5't'-1,-1'']"},
        {"<hline><hline>", "LL"},
        {"a<hline>b", "P3[-1,-1'a']LP3[-1,-1'b']"},
        {"a<rectangle>b", "P3[-1,-1'ab']X"},
        {"a<indicator/>b", "P3[-1,-1'ab']I"},
        {"x<img icon=bullet2>y", "P3[-1,-1'x'{Img1:45}-1,-1'y']"},
        {"<ci>a</ci>b", "P3[-1,-1*'a'-1,-1'b']"},
        {"<alpha value=80>a</alpha>", "P3[-1,-1a80'a'-1,-1'']"},
        {"<cgreen><cblue>a</cblue></cgreen>", "P3[-1,7'a'-1,-1'']"},
        {"<unknown>a</unknown>", "P3[-1,-1'a']"},
        {"<p singleline=1>a", "P3s[-1,-1'a']"},
        {"<tr><td><tr><td>inner</td></tr>more</td></tr>", "R{C(R{C(P3[-1,-1'inner'])}P3[-1,-1'more'])}"},
    };
    for (const auto& c : cases) EXPECT_EQ(Built(c.markup), c.tree) << c.markup;
}

// The constructor argument is the default for paragraphs made without a p tag as well;
// singleline=0 overrides it for its own paragraph.
TEST(STMLBuilderTest, SingleLineDefaultGoesToNewParagraphs) {
    NuSTML document(true);
    document.SetText("a<p singleline=0>b");
    EXPECT_EQ(DumpItems(document.items), "P3s[-1,-1'a']P3[-1,-1'b']");
}

TEST(STMLBuilderTest, AttributeForms) {
    NuSTML document;
    document.SetText(
        "<tr height=50% padding=2 cellspaces=4 border=1 borderalpha=80>"
        "<td width=maxstdiconsizex valign=Bottom autosize=1 fill=FF000080>"
        "<td width=12 fill=#FF0000><td fill=00FF00 fillalpha=40 invert=1></tr>"
        "<img width=20 height=5% align=right valign=top id=abcde>"
        "<hline size=3 color=red alpha=10 hspace=1 vspace=2>"
        "<rectangle color=0000FF bordercolor=01020304>"
        "<indicator value=0.75x min=-1 max=2.5 middle=0.5>");
    // The img gets a paragraph of its own, which makes five items with the row, line, rectangle
    // and indicator. The count is asserted first because the static_casts below rely on this order
    // and check nothing.
    ASSERT_EQ(document.items.GetCount(), 5);
    auto* row = static_cast<NuSTMLTableRow*>(document.items[0]);
    EXPECT_EQ(row->heightDimension.kind, NuDimension::kPercent);
    EXPECT_EQ(row->heightDimension.value, 50);
    EXPECT_EQ(row->padding, 2);
    EXPECT_EQ(row->cellSpaces, 4);
    EXPECT_EQ(row->border, 1);
    // Read as hexadecimal, like fillalpha below, whereas alpha on the line further down is
    // decimal: 10 stays 10.
    EXPECT_EQ(row->borderAlpha, 0x80);
    ASSERT_EQ(row->cells.GetCount(), 3);
    const NuSTMLTableCell* first = row->cells[0];
    // A metric name is kept as an index and not turned into pixels; its case does not matter.
    EXPECT_EQ(first->width.kind, NuDimension::kMetric);
    EXPECT_EQ(first->width.metric, 19u);
    EXPECT_EQ(first->verticalAlignment, 2u);
    EXPECT_EQ(first->autosize, 1);
    // Eight digits are red, green, blue, alpha, so FF000080 is red at alpha 0x80; with six digits
    // alpha is 255.
    EXPECT_EQ(first->fill.red, 0xFF);
    EXPECT_EQ(first->fill.alpha, 0x80);
    const NuSTMLTableCell* second = row->cells[1];
    EXPECT_EQ(second->width.kind, NuDimension::kPixels);
    EXPECT_EQ(second->width.value, 12);
    EXPECT_EQ(second->fill.red, 0);
    EXPECT_EQ(second->fill.alpha, 255);  // a leading "#" reads as black
    const NuSTMLTableCell* third = row->cells[2];
    EXPECT_EQ(third->fill.green, 0xFF);
    EXPECT_EQ(third->fill.alpha, 255);
    EXPECT_EQ(third->fillAlpha, 0x40);
    EXPECT_EQ(third->invert, 1);

    auto* paragraph = static_cast<NuSTMLParagraph*>(document.items[1]);
    // The image's run and the empty text run opened after it.
    ASSERT_EQ(paragraph->runs.GetCount(), 2);
    auto* image = static_cast<NuSTMLImage*>(paragraph->runs[0]->object);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->source, NuSTMLImage::kSourceTable);
    // The first four characters are packed with the first in the lowest byte; the "e" of abcde is
    // dropped.
    EXPECT_EQ(image->key, uint32_t('a') | uint32_t('b') << 8 | uint32_t('c') << 16 | uint32_t('d') << 24);
    EXPECT_EQ(image->width.value, 20);
    EXPECT_EQ(image->heightDimension.kind, NuDimension::kPercent);
    EXPECT_EQ(image->horizontalAlignment, 2u);
    EXPECT_EQ(image->verticalAlignment, 0u);

    auto* line = static_cast<NuSTMLLine*>(document.items[2]);
    EXPECT_EQ(line->size, 3);
    // A colour name gives the style colour index, the same 5 that the cred tag sets, and not a
    // colour value.
    EXPECT_EQ(line->color, 5);
    EXPECT_EQ(line->alpha, 10);
    EXPECT_EQ(line->hspace, 1);
    EXPECT_EQ(line->vspace, 2);
    // The markup gives no width, so this is the default of a full line.
    EXPECT_EQ(line->width.kind, NuDimension::kPercent);
    EXPECT_EQ(line->width.value, 100);

    auto* rectangle = static_cast<NuSTMLRectangle*>(document.items[3]);
    EXPECT_EQ(rectangle->color.blue, 0xFF);
    EXPECT_EQ(rectangle->color.red, 0);
    EXPECT_EQ(rectangle->borderColor.red, 1);
    EXPECT_EQ(rectangle->borderColor.green, 2);
    EXPECT_EQ(rectangle->borderColor.blue, 3);
    EXPECT_EQ(rectangle->borderColor.alpha, 4);

    auto* indicator = static_cast<NuSTMLIndicator*>(document.items[4]);
    // Reading stops at the first character that is not part of the number, so "0.75x" is 0.75.
    EXPECT_DOUBLE_EQ(indicator->value, 0.75);
    EXPECT_DOUBLE_EQ(indicator->minimum, -1.0);
    EXPECT_DOUBLE_EQ(indicator->maximum, 2.5);
    EXPECT_DOUBLE_EQ(indicator->middle, 0.5);
}

// Each source attribute overwrites the one before, so the order written in the markup does not
// count: number beats icon even when it comes first in the tag. With none given, the image refers
// to table key 0.
TEST(STMLBuilderTest, ImageSourcesLastSortedNameWins) {
    // Attributes arrive sorted by name: bitmap < icon < id < number.
    const struct {
        const char* markup;
        uint32_t source;
        uint32_t key;
    } cases[] = {
        {"<img number=7 icon=bullet3>", NuSTMLImage::kSourceTable, 7},
        {"<img icon=bullet3 bitmap=x>", NuSTMLImage::kSourceIcon, 46},
        {"<img id=A>", NuSTMLImage::kSourceTable, 'A'},
        {"<img>", NuSTMLImage::kSourceTable, 0},
    };
    for (const auto& c : cases) {
        NuSTML document;
        document.SetText(NuString(c.markup));
        ASSERT_EQ(document.items.GetCount(), 1) << c.markup;
        auto* paragraph = static_cast<NuSTMLParagraph*>(document.items[0]);
        auto* image = static_cast<NuSTMLImage*>(paragraph->runs[0]->object);
        ASSERT_NE(image, nullptr) << c.markup;
        EXPECT_EQ(image->source, c.source) << c.markup;
        EXPECT_EQ(image->key, c.key) << c.markup;
    }
}

TEST(STMLBuilderTest, DimensionsAndMetricNames) {
    const struct {
        const char* value;
        uint32_t kind;
        int32_t number;
        uint32_t metric;
    } cases[] = {
        {"", NuDimension::kPixels, 0, 0},
        {"12", NuDimension::kPixels, 12, 0},
        {"12px", NuDimension::kPixels, 12, 0},
        {"50%", NuDimension::kPercent, 50, 0},
        {"5x%", NuDimension::kPercent, 5, 0},
        {"WindowBorderSizeY", NuDimension::kMetric, 0, 26},
        {"hsplittersize", NuDimension::kMetric, 0, 23},
        {"nosuchmetric", NuDimension::kMetric, 0, 0},
    };
    for (const auto& c : cases) {
        NuDimension d;
        // A value no case expects, so that the parser is seen to write the field even for an empty
        // string or a metric name.
        d.value = 99;
        // The last character alone can decide the kind: "5x%" reads 5, stops at x and is still a
        // percentage. An unknown name stays a metric, with index 0.
        NuParseSTMLDimension(d, NuString(c.value));
        EXPECT_EQ(d.kind, c.kind) << c.value;
        EXPECT_EQ(d.value, c.number) << c.value;
        EXPECT_EQ(d.metric, c.metric) << c.value;
    }
    // Every name must lead back to its own index in any case, so two metrics may not have names
    // that differ only in case.
    for (int32_t i = 0; i < kNuStdMetricCount; ++i) {
        EXPECT_EQ(NuStdMetricFromText(NuBaseStyle::MetricName(i)), i) << i;
        EXPECT_EQ(NuStdMetricFromText(NuBaseStyle::MetricName(i).ToUpper()), i) << i;
    }
}

TEST(STMLBuilderTest, HostileMarkupEndsWithoutCrash) {
    {
        // Self-use, directly and through another set.
        NuSTML document;
        // Set a uses itself and c, and c uses a, so replaying the tags without a stop would never
        // end.
        document.SetText(
            "<tagset name=a><b><a><c></tagset><tagset "
            "name=c><i><a></tagset><a>x</a>y");
        ASSERT_EQ(document.items.GetCount(), 1);
    }
    {
        // Many sets of one name that each use it: bounded by the replay depth.
        std::string markup;
        // Each body uses its own name twice, so the work doubles with every level of replay; ten
        // levels would already make 1024 uses.
        for (int i = 0; i < 8; ++i) markup += "<tagset name=w><w><w></tagset>";
        markup += "<w>x";
        NuSTML document;
        document.SetText(NuString::FromNarrow(markup.c_str()));
        EXPECT_EQ(document.items.GetCount(), 1);
    }
    {
        // The bound on replayed tags leaves a long document's sets working.
        std::string markup = "<tagset name=w><b></tagset>";
        for (int i = 0; i < 20000; ++i) markup += "<w>x</w>";
        markup += "<w>z</w>y";
        NuSTML document;
        document.SetText(NuString::FromNarrow(markup.c_str()));
        const std::string dump = DumpItems(document.items);
        // Only the end is checked: the last use must still turn z bold and its end tag must still
        // restore y, after 20000 earlier uses.
        EXPECT_NE(dump.find("1,-1'z'-1,-1'y'"), std::string::npos) << dump.substr(dump.size() - 40);
    }
    {
        std::string markup;
        // Nothing is closed, so without a limit the rows would nest thousands deep.
        for (int i = 0; i < 10000; ++i) markup += "<tr><td><li><b>";
        markup += "deep";
        NuSTML document;
        document.SetText(NuString::FromNarrow(markup.c_str()));
        EXPECT_LE(document.GetOpenRowCount(), NuSTML::kMaxOpenRows);
        // Copying and deleting the tree must cope with the depth that the limit still allows.
        delete document.Clone();
    }
}

// The first text leaves its row open. Reset has to forget that row along with the items; otherwise
// the end tag and the cell in the second text would act on a row that is gone. With no row open
// both are ignored, and x becomes a plain paragraph.
TEST(STMLBuilderTest, ReparseDoesNotReachEarlierRows) {
    NuSTML document;
    document.SetText("<tr><td>open");
    EXPECT_EQ(document.GetOpenRowCount(), 1);
    document.Reset();
    document.SetText("</tr><td>x");
    EXPECT_EQ(document.GetOpenRowCount(), 0);
    EXPECT_EQ(DumpItems(document.items), "P3[-1,-1'x']");
}

TEST(STMLBuilderTest, TokenizerErrorsKeepWhatWasBuilt) {
    NuSTML document;
    document.SetText("kept");
    const struct {
        const char* markup;
        const char* message;
    } cases[] = {{"<b/x>", "Invalid element finishing sequence."},
                 {"a<b =1>", "Special character found where attribute expected."},
                 {"a<b v=\"open", "No ending delimiter found."}};
    // All the failing markups go to the same document, whose first paragraph must still read
    // exactly "kept" afterwards.
    for (const auto& c : cases) {
        try {
            document.SetText(NuString(c.markup));
            ADD_FAILURE() << c.markup;
        } catch (const NuException& e) {
            // The message need only contain the sentence, so it may carry further details.
            EXPECT_NE(NuToStdString(e.GetMessageText()).find(c.message), std::string::npos)
                << c.markup << ": " << NuToStdString(e.GetMessageText());
        }
    }
    ASSERT_GE(document.items.GetCount(), 1);
    EXPECT_EQ(Dump(document.items[0]), "P3[-1,-1'kept']");
}

// Appended text takes the style still open from SetText, here bold, and its angle brackets stay
// plain characters.
TEST(STMLBuilderTest, AppendTextIsNotParsed) {
    NuSTML document;
    document.SetText("<b>Preset: ");
    document.AppendText("<i>evil</tr>");
    EXPECT_EQ(DumpItems(document.items), "P3[1,-1'Preset: <i>evil</tr>']");
}

TEST(STMLBuilderTest, ImageTable) {
    NuSTML document;
    NuDrawer drawer;
    EXPECT_EQ(document.FindImage(5, drawer), nullptr);
    for (uint32_t k = 0; k < uint32_t(NuSTML::kImageSlots); ++k) {
        // The bitmaps are made-up addresses, 0x1000 + k, which are compared but must not be read.
        // Key 0 is a valid key like the others.
        ASSERT_TRUE(document.AddImage(k * 0x01010101u, NuSTML::kImageBitmap, 0x1000 + k));
    }
    // A full table refuses a new key and leaves the stored ones as they were, which the loop below
    // confirms.
    EXPECT_FALSE(document.AddImage(999, NuSTML::kImageBitmap, 1));
    for (uint32_t k = 0; k < uint32_t(NuSTML::kImageSlots); ++k) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(document.FindImage(k * 0x01010101u, drawer)), 0x1000 + k) << k;
    }
    EXPECT_EQ(document.FindImage(999, drawer), nullptr);
}

TEST(STMLBuilderTest, CloneIsIndependent) {
    NuSTML document;
    document.SetText("<b>a<img icon=bullet1></b><tr><td>c<hline></tr>");
    NuSTML* other = document.CloneDocument();
    NuSTMLItem* tree = document.Clone();
    // Clone copies just the tree into a plain container, while CloneDocument gives a whole NuSTML.
    // The caller deletes both.
    EXPECT_EQ(dynamic_cast<NuSTML*>(tree), nullptr);
    EXPECT_EQ(DumpItems(static_cast<NuSTMLContainer*>(tree)->items), DumpItems(document.items));
    delete tree;
    EXPECT_EQ(DumpItems(other->items), DumpItems(document.items));
    document.Reset();
    // Compared with a literal because the source is empty by now; a copy sharing items with it
    // would have lost them in Reset.
    EXPECT_EQ(DumpItems(other->items), "P3[1,-1'a'{Img1:44}-1,-1'']R{C(P3[-1,-1'c']L)}");
    delete other;
}

}  // namespace
