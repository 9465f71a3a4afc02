#pragma once

#include <cstdint>
#include <string>

#include "core/attribute.h"
#include "core/list.h"
#include "core/object.h"
#include "core/string.h"
#include "io/ml_entity_table.h"

class NuStreamReader;
class NuXMLItem;

// The framework's tolerant markup parser: elements with double-quoted or
// bare attribute values, character data, six entities, comments, CDATA
// sections, skipped declarations, and processing instructions whose
// "encoding" attribute switches the codec. Derived classes receive elements
// and text through two handlers.
//
// Grammar errors are NuException "Invalid file contents. " followed by the
// specific message, code 256, without any position.
class NuMLParser : public NuObject {
public:
    using AttributeList = NuList<NuAttribute, 2>;

    // Default bound of one run of text (characters): a read that collects
    // more, or an element text that grows past it, is a grammar error.
    static constexpr int32_t kDefaultMaxTextRun = int32_t(1) << 26;
    // Test seam: changes the bound for parses from now on (at least 1).
    static void SetMaxTextRun(int32_t characters) noexcept;
    static int32_t GetMaxTextRun() noexcept;

    // The input of one parse: lines from a stream reader, or one whole text.
    class Tokenizer {
    public:
        // Reads line by line; the reader must outlive the tokenizer.
        explicit Tokenizer(NuStreamReader* reader);
        // Parses the text itself.
        explicit Tokenizer(const NuString& text);
        ~Tokenizer();
        Tokenizer(const Tokenizer&) = delete;
        Tokenizer& operator=(const Tokenizer&) = delete;

        NuStreamReader* GetReader() const noexcept { return reader_; }
        bool IsEndOfInput() const noexcept { return end_; }

        // Skips white space; consumes and returns a special character
        // (< > " / ! =), else returns 0 and consumes nothing.
        char16_t NextSpecial();
        // Skips codes up to 32; consumes and returns the next character
        // (0 at the end of input).
        char16_t NextNonWhite();
        // Skips white space; a special character is returned alone and not
        // consumed; else the run up to white space or a special character.
        NuString ReadToken();
        // Everything up to the terminator (consumed), each white-space run
        // made one space; what there is at the end of input.
        NuString ReadText(char16_t terminator);
        // Everything up to the delimiter (consumed); without collapse the
        // characters stay and lines join with nothing between them. The end
        // of input first is the error "No ending delimiter found.".
        NuString ReadDelimited(char16_t delimiter, bool collapse);
        // White-space-separated words joined by single spaces until a word
        // holds the end text; reading continues right after it.
        NuString ReadUntilString(const NuString& endText);

    private:
        static constexpr int32_t kEnd = -1;      // no further input
        static constexpr int32_t kLineEnd = -2;  // the end of a line, white space

        int32_t Peek() const noexcept;
        void Advance();
        void SetPosition(int32_t position) noexcept;
        void LoadLine(const NuString& line);
        void NextLine();
        static bool IsWhite(int32_t c) noexcept { return c == kLineEnd || (c >= 0 && c <= 32); }
        int32_t ClassOf(int32_t c) const noexcept;

        NuStreamReader* reader_;
        uint8_t classes_[256];
        NuString line_;
        const char16_t* chars_ = nullptr;
        int32_t length_ = 0;
        int32_t position_ = 0;
        bool end_ = false;
    };

    NuMLParser() noexcept = default;
    ~NuMLParser() override;

    // True when the root element was closed or any tag was read before the
    // end of input; false when the input held no tag.
    bool Parse(Tokenizer& tokenizer);

    // Every start tag (closing false) and end tag; true ends the parse. The
    // handler may take the attributes.
    virtual bool OnElement(const NuString& name, AttributeList& attributes, bool closing) = 0;
    // Each piece of character data; true ends the parse. Ignored here.
    virtual bool OnText(const NuString& text);

    // The text with entities replaced, in one pass.
    static NuString DecodeEntities(const NuMLEntityTable& table, const NuString& text);

    // Throws the grammar error with its specific message.
    [[noreturn]] static void ThrowParseError(const char* message);
};

namespace NuLibraryInternals {

// Builds an NuXMLItem tree below a root.
class NuXMLParser : public NuMLParser {
public:
    // Deepest nesting of elements a document may have.
    static constexpr int32_t kMaxDepth = 256;

    explicit NuXMLParser(NuXMLItem* root) noexcept : root_(root) {}

    bool OnElement(const NuString& name, AttributeList& attributes, bool closing) override;
    bool OnText(const NuString& text) override;

    // The innermost open element; null before the root and after it closed.
    NuXMLItem* GetCurrent() const noexcept { return current_; }

private:
    NuXMLItem* root_;
    NuXMLItem* current_ = nullptr;
    int32_t depth_ = 0;
};

}  // namespace NuLibraryInternals
