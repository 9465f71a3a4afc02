#pragma once

#include <cstdint>
#include <vector>

#include "core/attribute.h"
#include "core/color.h"
#include "core/content_data.h"
#include "core/list.h"
#include "core/object.h"
#include "core/string.h"
#include "io/xml_parser.h"
#include "ui/graphics/geometry.h"

class NuBitmap;
class NuDrawer;
class NuFont;
class NuSTML;

// A width or height of a markup item: pixels, percent or a style metric.
struct NuDimension {
    static constexpr uint32_t kPixels = 0;
    static constexpr uint32_t kPercent = 1;
    static constexpr uint32_t kMetric = 2;

    uint32_t kind = kPixels;
    int32_t value = 0;
    uint32_t metric = 0;
};

// Reads "12", "50%" or a metric name; an empty value is pixels 0.
void NuParseSTMLDimension(NuDimension& out, const NuString& value);
// The index of a metric name (case-insensitive); an unknown name gives 0.
int32_t NuStdMetricFromText(const NuString& name) noexcept;
// The style metric through the drawer's style; 0 without a style.
int32_t NuSTMLGetMetric(NuDrawer& drawer, int32_t metric);

// What every item operation receives.
struct NuSTMLDrawContext {
    NuSTML* owner = nullptr;
    NuDrawer* drawer = nullptr;
    int32_t defaultFont = 0;
    NuColor defaultColor = {0, 0, 0, 255};
};

// One node of a markup document.
class NuSTMLItem : public NuObject {
public:
    NuSTMLItem() noexcept = default;
    NuSTMLItem(const NuSTMLItem&) = default;
    NuSTMLItem& operator=(const NuSTMLItem&) = delete;
    ~NuSTMLItem() override;

    virtual NuSTMLItem* Clone() const;
    virtual int32_t Layout(NuSTMLDrawContext& context, NuSize size);
    virtual int32_t Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width);
    virtual int32_t GetMinimalWidth(NuSTMLDrawContext& context);
    virtual int32_t GetMinimalHeight(NuSTMLDrawContext& context);
    virtual void Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted);
    virtual bool IsWrapping() const;

    // Fill and border of containers, paragraphs, rows and cells; shrinks
    // rect by the border and tells whether the content is drawn inverted.
    bool PaintBackground(NuSTMLDrawContext& context, NuRect& rect, bool inverted, int32_t borderWidth,
                         uint8_t borderAlpha);
    // Reads "fill", "fillalpha" and "invert".
    void LoadFillAttributes(const NuMLParser::AttributeList& attributes);

    int32_t height = 0;
    uint8_t invert = 0;
    uint8_t fillAlpha = 0;
    NuColor fill = {0, 0, 0, 0};
};

// Items stacked top to bottom.
class NuSTMLContainer : public NuSTMLItem {
public:
    NuSTMLContainer() noexcept = default;
    // Copies the item fields and clones every item.
    NuSTMLContainer(const NuSTMLContainer& other);
    ~NuSTMLContainer() override;

    NuSTMLItem* Clone() const override;
    int32_t Layout(NuSTMLDrawContext& context, NuSize size) override;
    int32_t Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) override;
    int32_t GetMinimalWidth(NuSTMLDrawContext& context) override;
    int32_t GetMinimalHeight(NuSTMLDrawContext& context) override;
    void Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    bool IsWrapping() const override;

    // How a control paints a document: lays it out in rect and paints it.
    // A default colour of alpha 0 means the drawer's text colour.
    void Draw(NuDrawer& drawer, const NuRect& rect, bool inverted, int32_t defaultFont, const NuColor* defaultColor);

    NuList<NuSTMLItem, 2> items;

protected:
    void PaintItems(NuSTMLDrawContext& context, const NuRect& rect, bool inverted);
};

// An image, a line, a rectangle or an indicator.
class NuSTMLObject : public NuSTMLItem {
public:
    int32_t Layout(NuSTMLDrawContext& context, NuSize size) override;
    int32_t Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) override;
    int32_t GetMinimalWidth(NuSTMLDrawContext& context) override;
    int32_t GetMinimalHeight(NuSTMLDrawContext& context) override;
    void Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;

    virtual NuSize GetNaturalSize(NuSTMLDrawContext& context);
    virtual void PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) = 0;
    // "width", "height", "align", "valign".
    virtual void LoadAttributes(const NuMLParser::AttributeList& attributes);

    NuDimension width;
    NuDimension heightDimension;
    uint32_t horizontalAlignment = 0;
    uint32_t verticalAlignment = 1;
};

// An image from the document's table, a standard icon or a standard bitmap.
class NuSTMLImage : public NuSTMLObject {
public:
    static constexpr uint32_t kSourceTable = 0;
    static constexpr uint32_t kSourceIcon = 1;
    static constexpr uint32_t kSourceBitmap = 2;

    NuSTMLItem* Clone() const override;
    NuSize GetNaturalSize(NuSTMLDrawContext& context) override;
    void PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    void LoadAttributes(const NuMLParser::AttributeList& attributes) override;
    NuBitmap* GetBitmap(NuSTMLDrawContext& context) const;

    uint32_t source = kSourceTable;
    uint32_t key = 0;
};

// A horizontal separator.
class NuSTMLLine : public NuSTMLObject {
public:
    NuSTMLLine() noexcept;
    NuSTMLItem* Clone() const override;
    NuSize GetNaturalSize(NuSTMLDrawContext& context) override;
    void PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    void LoadAttributes(const NuMLParser::AttributeList& attributes) override;

    int32_t size = 1;
    int32_t color = 1;
    int32_t alpha = 200;
    int32_t hspace = 6;
    int32_t vspace = 6;
};

// A filled rectangle with an optional outline.
class NuSTMLRectangle : public NuSTMLObject {
public:
    NuSTMLItem* Clone() const override;
    void PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    void LoadAttributes(const NuMLParser::AttributeList& attributes) override;

    NuColor color = {0, 0, 255, 255};
    NuColor borderColor = {0, 0, 0, 0};
};

// A bar from a middle position to a value.
class NuSTMLIndicator : public NuSTMLObject {
public:
    NuSTMLItem* Clone() const override;
    void PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    void LoadAttributes(const NuMLParser::AttributeList& attributes) override;

    NuColor color = {0, 0, 255, 255};
    NuColor borderColor = {0, 0, 0, 255};
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 1.0;
    double middle = 0.0;
};

// A piece of a paragraph in one format, or an inline object.
struct NuSTMLRun {
    NuSTMLRun() = default;
    NuSTMLRun(const NuSTMLRun& other);
    NuSTMLRun& operator=(const NuSTMLRun&) = delete;
    ~NuSTMLRun();

    NuSTMLObject* object = nullptr;
    NuString text;
    int32_t font = -1;
    int32_t color = -1;
    uint8_t alpha = 255;
    uint8_t inverse = 0;
};

// Runs of text laid out in lines.
class NuSTMLParagraph : public NuSTMLItem {
public:
    static constexpr uint8_t kAlignmentMask = 3;
    static constexpr uint8_t kSingleLine = 16;

    // One laid-out line: its first element, the elements it uses up and
    // shows, and its metrics.
    struct Line {
        int32_t first = 0;
        int32_t consumed = 0;
        int32_t shown = 0;
        int32_t width = 0;
        int32_t lineHeight = 0;
        int32_t textHeight = 0;
        int32_t ascent = 0;
        int32_t spaces = 0;
        bool forcedBreak = false;
        bool endOfParagraph = false;
    };

    NuSTMLItem* Clone() const override;
    int32_t Layout(NuSTMLDrawContext& context, NuSize size) override;
    int32_t Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) override;
    int32_t GetMinimalWidth(NuSTMLDrawContext& context) override;
    int32_t GetMinimalHeight(NuSTMLDrawContext& context) override;
    void Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    bool IsWrapping() const override { return (flags & kSingleLine) == 0; }
    // One element of the paragraph: a character of a text run or an inline
    // object; and the format of a run as the cursor loads it.
    struct Element {
        NuSTMLObject* object;
        char16_t character;
        int32_t run;
    };
    struct RunFormat {
        NuFont* font = nullptr;
        NuColor color = {0, 0, 0, 0};
        bool inverse = false;
    };

    // The lines the paragraph takes at a width; valid until the next layout
    // call of the paragraph.
    const std::vector<Line>& BreakLines(NuSTMLDrawContext& context, int32_t width);
    int32_t GetWidestWordWidth(NuSTMLDrawContext& context);
    // "singleline", then the fill attributes.
    void LoadAttributes(const NuMLParser::AttributeList& attributes);

    NuList<NuSTMLRun, 2> runs;
    uint8_t flags = 3;

private:
    // Working storage that every layout call refills: its capacity stays,
    // so a repaint of unchanged text allocates nothing.
    std::vector<Element> elements_;
    std::vector<RunFormat> formats_;
    std::vector<Line> lines_;
};

// A cell of a table row; its items stack like a container's.
class NuSTMLTableCell : public NuSTMLContainer {
public:
    NuSTMLTableCell() noexcept;
    NuSTMLItem* Clone() const override;
    int32_t Layout(NuSTMLDrawContext& context, NuSize size) override;
    int32_t Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) override;
    int32_t GetMinimalWidth(NuSTMLDrawContext& context) override;
    int32_t GetMinimalHeight(NuSTMLDrawContext& context) override;
    void Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    void LoadAttributes(const NuMLParser::AttributeList& attributes);

    int32_t Inner() const noexcept { return padding + border; }

    NuDimension width;
    uint32_t verticalAlignment = 0;
    int32_t padding = 0;
    uint8_t autosize = 0;
    int32_t border = 0;
    uint8_t borderAlpha = 255;
    int32_t assignedWidth = 0;
};

// A row of cells side by side.
class NuSTMLTableRow : public NuSTMLItem {
public:
    NuSTMLTableRow() noexcept = default;
    NuSTMLTableRow(const NuSTMLTableRow& other);
    NuSTMLItem* Clone() const override;
    int32_t Layout(NuSTMLDrawContext& context, NuSize size) override;
    int32_t Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) override;
    int32_t GetMinimalWidth(NuSTMLDrawContext& context) override;
    int32_t GetMinimalHeight(NuSTMLDrawContext& context) override;
    void Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) override;
    void LoadAttributes(const NuMLParser::AttributeList& attributes);

    // Widths of autosize, pixel and metric cells; shares the percent left
    // among cells without a width (kept in those cells). Returns the fixed total.
    int32_t ComputeFixedWidths(NuSTMLDrawContext& context);
    void AssignCellWidths(NuSTMLDrawContext& context, int32_t available);
    int32_t Inner() const noexcept { return padding + border; }

    NuList<NuSTMLTableCell, 2> cells;
    NuDimension heightDimension;
    int32_t padding = 0;
    int32_t cellSpaces = 0;
    int32_t border = 0;
    uint8_t borderAlpha = 255;
};

// A markup document: the root container, its builder and its image table.
class NuSTML : public NuSTMLContainer, public NuMLParser {
public:
    static constexpr int32_t kImageSlots = 64;
    static constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;
    static constexpr uint32_t kImageBitmap = 0;
    static constexpr uint32_t kImageStdIcon = 1;
    static constexpr uint32_t kImageStdBitmap = 2;
    // Bounds that keep hostile markup off the stack.
    static constexpr int32_t kMaxReplayDepth = 16;
    // Sets of one name that use each other expand factorially within the
    // depth bound; past this many replayed tags a document expands no more.
    static constexpr int32_t kMaxReplayedTags = 65536;
    static constexpr int32_t kMaxOpenRows = 64;

    explicit NuSTML(bool singleLineDefault = false);
    ~NuSTML() override;

    // Replaces nothing: builds from text into the items already there,
    // after resetting the builder state. Tokenizer errors are thrown.
    void SetText(const NuString& text);
    // Adds text as a run of the current format, unparsed: the road for
    // texts from outside.
    void AppendText(const NuString& text);
    // Deletes the items and resets the builder.
    void Reset();

    bool OnElement(const NuString& name, AttributeList& attributes, bool closing) override;
    bool OnText(const NuString& text) override;

    // False when the table is full.
    bool AddImage(uint32_t key, uint32_t kind, uint64_t value);
    NuBitmap* FindImage(uint32_t key, NuDrawer& drawer) const;

    // A document with the same items and image table and a fresh builder;
    // Clone gives a plain container.
    NuSTML* CloneDocument() const;

    struct TagSet;

    void StartParagraph();
    void ApplyTextFormat();
    void AddInlineObject(NuSTMLObject* object);
    void ChangeFont(int32_t font, bool closing);
    void ChangeColor(int32_t color, bool closing);
    void ChangeAlpha(const AttributeList& attributes, bool closing);
    void StartAlignedParagraph(uint8_t alignment, const AttributeList& attributes, bool closing);
    void HandleTableRow(const AttributeList& attributes, bool closing);
    void HandleTableCell(const AttributeList& attributes, bool closing);
    void AddListItem(const AttributeList& attributes, bool closing);

    // Builder state; read by tests.
    NuSTMLContainer* GetCurrentContainer() const noexcept { return container_; }
    NuSTMLParagraph* GetCurrentParagraph() const noexcept { return paragraph_; }
    int32_t GetOpenRowCount() const noexcept { return openRowCount_; }
    uint8_t GetAlignment() const noexcept { return alignment_; }

private:
    struct ImageSlot {
        uint32_t key = kFreeSlot;
        uint32_t kind = 0;
        uint64_t value = 0;
    };

    void ResetBuilder();
    void CloseRow();
    void ReplayTagSets(const NuString& name, bool closing);
    void AddBlockObject(NuSTMLObject* object, const AttributeList& attributes);

    ImageSlot images_[kImageSlots];
    bool singleLineDefault_;
    std::vector<int32_t> fontStack_;
    std::vector<int32_t> colorStack_;
    std::vector<uint8_t> alphaStack_;
    int32_t inverseDepth_ = 0;
    NuSTMLContainer* container_ = nullptr;
    NuSTMLParagraph* paragraph_ = nullptr;
    NuSTMLTableRow* openRows_[kMaxOpenRows];
    int32_t openRowCount_ = 0;
    uint8_t alignment_ = 3;
    NuList<TagSet, 2> tagSets_;
    TagSet* recording_ = nullptr;
    int32_t replayDepth_ = 0;
    int32_t replayedTags_ = 0;
};
