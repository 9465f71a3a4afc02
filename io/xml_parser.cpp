/*
 * Turns a stream of XML text into a tree of NuXMLItem objects. The tokenizer holds one line at a
 * time and hands out characters and words; Parse pulls tokens from it and reports start tags, end
 * tags and text through OnElement and OnText, which NuXMLParser overrides to grow the tree under
 * its current item. A callback that returns true stops the parse, which is how the end of the root
 * element ends a document. Load and LoadCompressed build into a separate item and swap it in after
 * success. The text-run limit is shared by all parses.
 */
#include "io/xml_parser.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "core/exception.h"
#include "core/locale.h"
#include "io/stream.h"
#include "io/stream_reader.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

namespace {

constexpr int32_t kWholeText = 2147483647;
constexpr uint8_t kClassWhite = 1;
constexpr uint8_t kClassSpecial = 2;

const char16_t kNoCharacters[1] = {0};

// Read and written from any thread; relaxed order is enough because no other data depends on it.
std::atomic<int32_t> gMaxTextRun{NuMLParser::kDefaultMaxTextRun};

bool SameText(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, kWholeText) == 0;
}

NuString MakeText(const std::u16string& text) { return NuString(text.data(), static_cast<int32_t>(text.size())); }

// Text runs are bounded so that hostile input cannot make one unbounded string.
void CheckRun(std::size_t size) {
    // A run of exactly the limit passes. The cast is sound because SetMaxTextRun keeps the limit
    // at 1 or more.
    if (size > static_cast<std::size_t>(gMaxTextRun.load(std::memory_order_relaxed)))
        NuMLParser::ThrowParseError("Text run is too long.");
}

// Appends a space for a run of white space, once per run.
void AppendSpace(std::u16string& out, bool& inSpace) {
    // The caller must reset inSpace after each non-white character, or later gaps between words
    // would vanish.
    if (!inSpace) {
        out.push_back(u' ');
        inSpace = true;
    }
}

}  // namespace

// Tokenizer.

NuMLParser::Tokenizer::Tokenizer(NuStreamReader* reader) : reader_(reader) {
    // Control characters count as white along with the space. The question mark and the hyphen
    // stay ordinary, so "?xml" is read as one token and Parse can recognize declarations by their
    // first character.
    for (int32_t c = 0; c < 256; ++c)
        classes_[c] = c <= 32 ? kClassWhite : 0;
    for (const char special : {'<', '>', '"', '/', '!', '='})
        classes_[static_cast<uint8_t>(special)] = kClassSpecial;
    // Loads the first line at once, so Peek is valid right after construction.
    NextLine();
}

// The delegated constructor finds no reader and marks the end of input, so end_ has to be set
// again once the text is loaded.
NuMLParser::Tokenizer::Tokenizer(const NuString& text) : Tokenizer(nullptr) {
    LoadLine(text);
    end_ = length_ == 0;
}

NuMLParser::Tokenizer::~Tokenizer() { line_.Clear(); }

void NuMLParser::Tokenizer::LoadLine(const NuString& line) {
    if (line.IsNarrow()) {
        // Widen once so characters can be read directly.
        std::u16string wide;
        wide.reserve(static_cast<std::size_t>(line.GetLength()));
        for (int32_t i = 0; i < line.GetLength(); ++i)
            wide.push_back(line.GetChar(i));
        line_ = MakeText(wide);
    } else {
        line_ = line;
    }
    // chars_ points into line_, so the two must change together; line_ keeps the buffer alive.
    chars_ = line_.GetWideData() != nullptr ? line_.GetWideData() : kNoCharacters;
    length_ = line_.GetLength();
    position_ = 0;
}

void NuMLParser::Tokenizer::NextLine() {
    NuString line;
    if (reader_ != nullptr && reader_->ReadLine(line)) {
        LoadLine(line);
        return;
    }
    // No line is left: the state becomes an empty line with end_ set, and nothing in NextLine
    // clears end_ again.
    line_.Clear();
    chars_ = kNoCharacters;
    length_ = 0;
    position_ = 0;
    end_ = true;
}

int32_t NuMLParser::Tokenizer::Peek() const noexcept {
    if (end_)
        return kEnd;
    // The position just behind the last character stands for the line end, so an empty line still
    // yields one kLineEnd.
    return position_ < length_ ? static_cast<int32_t>(chars_[position_]) : kLineEnd;
}

void NuMLParser::Tokenizer::Advance() {
    if (end_)
        return;
    if (position_ < length_)
        SetPosition(position_ + 1);
    else
        NextLine();
}

void NuMLParser::Tokenizer::SetPosition(int32_t position) noexcept {
    position_ = position;
    // A text without a reader has no line ends: its end is the end of input.
    if (reader_ == nullptr && position_ >= length_)
        end_ = true;
}

int32_t NuMLParser::Tokenizer::ClassOf(int32_t c) const noexcept {
    if (c == kLineEnd)
        return kClassWhite;
    // Characters from 256 up are ordinary, as is the negative kEnd; loops that skip white space
    // therefore stop at the end of input.
    if (c < 0 || c >= 256)
        return 0;
    return classes_[c];
}

char16_t NuMLParser::Tokenizer::NextSpecial() {
    while (ClassOf(Peek()) == kClassWhite && !end_)
        Advance();
    const int32_t c = Peek();
    if (c >= 0 && ClassOf(c) == kClassSpecial) {
        Advance();
        return static_cast<char16_t>(c);
    }
    // An ordinary character is left unread, so 0 tells the caller that a name or value can be read
    // next with ReadToken.
    return 0;
}

char16_t NuMLParser::Tokenizer::NextNonWhite() {
    while (!end_ && IsWhite(Peek()))
        Advance();
    const int32_t c = Peek();
    if (c < 0)
        return 0;
    Advance();
    return static_cast<char16_t>(c);
}

NuString NuMLParser::Tokenizer::ReadToken() {
    while (!end_ && ClassOf(Peek()) == kClassWhite)
        Advance();
    if (end_)
        return NuString();
    // A special character is returned as a token but not consumed; the following NextSpecial still
    // sees it. For "</>" the name is ">" and the closing check then reads that same character.
    const int32_t first = Peek();
    if (ClassOf(first) == kClassSpecial)
        return NuString(static_cast<char16_t>(first));
    const int32_t start = position_;
    int32_t stop = start;
    while (stop < length_ && ClassOf(chars_[stop]) == 0)
        ++stop;
    NuString token(chars_ + start, stop - start);
    if (stop >= length_) {
        // The line end that ends the token is white space: consumed.
        position_ = stop;
        if (reader_ == nullptr)
            end_ = true;
        else
            NextLine();
    } else {
        // One white character behind the token is consumed, a special one is not: "a=" leaves the
        // position on "=", while "a =" leaves it there too, after the space.
        position_ = stop;
        if (ClassOf(chars_[stop]) == kClassWhite)
            Advance();
    }
    return token;
}

// Collects text up to the terminator, which is consumed but not returned, and folds each run of
// white space, line ends included, into one space. "a", a line end and "  b<" give "a b". Reaching
// the end of input is no error here: the text so far is returned, and Parse then checks
// IsEndOfInput.
NuString NuMLParser::Tokenizer::ReadText(char16_t terminator) {
    std::u16string out;
    bool inSpace = false;
    while (!end_) {
        const int32_t c = Peek();
        if (IsWhite(c)) {
            AppendSpace(out, inSpace);
            Advance();
            continue;
        }
        Advance();
        if (c == terminator)
            return MakeText(out);
        out.push_back(static_cast<char16_t>(c));
        inSpace = false;
        CheckRun(out.size());
    }
    return MakeText(out);
}

// Unlike ReadText, this throws when the input ends before the delimiter. Without collapse, spaces
// and tabs are kept as they are and line ends are left out; with it, both fold into single spaces.
NuString NuMLParser::Tokenizer::ReadDelimited(char16_t delimiter, bool collapse) {
    std::u16string out;
    bool inSpace = false;
    while (!end_) {
        const int32_t c = Peek();
        if (c == kLineEnd) {
            if (collapse)
                AppendSpace(out, inSpace);
            Advance();
            continue;
        }
        Advance();
        if (c == delimiter)
            return MakeText(out);
        if (collapse && IsWhite(c)) {
            AppendSpace(out, inSpace);
            continue;
        }
        out.push_back(static_cast<char16_t>(c));
        inSpace = false;
        CheckRun(out.size());
    }
    ThrowParseError("No ending delimiter found.");
}

// Works word by word, so endText must not contain white space, or it would never be found. For "a
// b-->c" and "-->" the words are "a" and "b-->c"; the end is found at offset 1 of the second, the
// result is "a b" and the position moves to "c".
NuString NuMLParser::Tokenizer::ReadUntilString(const NuString& endText) {
    std::u16string out;
    std::u16string end;
    for (int32_t i = 0; i < endText.GetLength(); ++i)
        end.push_back(endText.GetChar(i));
    for (;;) {
        while (!end_ && IsWhite(Peek()))
            Advance();
        if (end_)
            ThrowParseError("No ending delimiter found.");
        // One word: the run of non-white characters within the line.
        const int32_t start = position_;
        int32_t stop = start;
        while (stop < length_ && chars_[stop] > 32)
            ++stop;
        const std::u16string word(chars_ + start, static_cast<std::size_t>(stop - start));
        const std::size_t found = end.empty() ? 0 : word.find(end);
        if (!out.empty())
            out.push_back(u' ');
        if (found != std::u16string::npos) {
            out.append(word, 0, found);
            CheckRun(out.size());
            // SetPosition is used instead of a plain assignment because it also marks the end of
            // input for a text without a reader.
            SetPosition(start + static_cast<int32_t>(found + end.size()));
            return MakeText(out);
        }
        out.append(word);
        CheckRun(out.size());
        SetPosition(stop);
    }
}

// Parser.

NuMLParser::~NuMLParser() = default;

void NuMLParser::SetMaxTextRun(int32_t characters) noexcept {
    // Values below 1 become 1.
    gMaxTextRun.store(characters < 1 ? 1 : characters, std::memory_order_relaxed);
}

int32_t NuMLParser::GetMaxTextRun() noexcept { return gMaxTextRun.load(std::memory_order_relaxed); }

bool NuMLParser::OnText(const NuString&) { return false; }

// Throws a NuException, the type LoadCompressed catches to fall back to plain XML. Prefix and
// message are translated separately, so each needs its own translation entry.
void NuMLParser::ThrowParseError(const char* message) {
    NuString text = NuTranslate(NuString("Invalid file contents. "));
    text += NuTranslate(NuString(message));
    throw NuException(text, kNuErrorStream);
}

// Replaces entities in one pass. Decoded characters are not scanned again, so "&amp;lt;" becomes
// "&lt;" and not "<". An ampersand that starts no known name is kept as it is.
NuString NuMLParser::DecodeEntities(const NuMLEntityTable& table, const NuString& text) {
    const int32_t length = text.GetLength();
    int32_t ampersand = 0;
    while (ampersand < length && text.GetChar(ampersand) != u'&')
        ++ampersand;
    // Text without an ampersand, the common case, is returned without building a new one.
    if (ampersand == length)
        return text;
    std::u16string out;
    out.reserve(static_cast<std::size_t>(length));
    for (int32_t i = 0; i < ampersand; ++i)
        out.push_back(text.GetChar(i));
    int32_t p = ampersand;
    while (p < length) {
        const char16_t c = text.GetChar(p);
        if (c != u'&') {
            out.push_back(c);
            ++p;
            continue;
        }
        int32_t matched = -1;
        int32_t nameLength = 0;
        // The first table entry that matches wins and ends the loop, which leaves nameLength at
        // the length of that entry. Names are compared as prefixes, so the table order matters if
        // one name begins another.
        for (int32_t e = 0; e < table.GetCount() && matched < 0; ++e) {
            const NuMLEntityTable::Entry& entry = table.GetEntry(e);
            nameLength = static_cast<int32_t>(std::strlen(entry.name));
            if (length - (p + 1) >= nameLength &&
                NuGlobalLocale.CompareNoCase(text, p + 1, NuString(entry.name), 0, nameLength) == 0)
                matched = e;
        }
        if (matched < 0) {
            out.push_back(c);
            ++p;
            continue;
        }
        // The ampersand, the name and whatever single character follows it.
        out.push_back(static_cast<char16_t>(table.GetEntry(matched).character));
        // "&amp;" advances by 3 + 2 = 5. For an entity at the very end with nothing behind it, p
        // lands one past length, which the "<" in the loop condition allows.
        p += nameLength + 2;
    }
    return MakeText(out);
}

// Each round reads the text up to the next "<" and then the markup behind it. The result is true
// when a callback ended the parse on an element or when at least one piece of markup was
// completed, comments and declarations included. Elements still open at the end of input are not
// detected here; ParseInto checks for them.
bool NuMLParser::Parse(Tokenizer& tokenizer) {
    const NuMLEntityTable entities;
    AttributeList attributes;
    uint32_t tags = 0;
    const NuString kComment("-->");
    const NuString kCDATAEnd("]]>");
    const NuString kCDATA("CDATA");
    const NuString kEncoding("encoding");
    for (;;) {
        const NuString text = DecodeEntities(entities, tokenizer.ReadText(u'<'));
        if (!text.IsEmpty() && OnText(text))
            return tags != 0;
        if (tokenizer.IsEndOfInput())
            return tags != 0;
        const char16_t c = tokenizer.NextSpecial();
        if (c == u'/') {
            const NuString name = tokenizer.ReadToken();
            if (tokenizer.NextSpecial() != u'>')
                ThrowParseError("Invalid closing element syntax.");
            AttributeList none;
            if (OnElement(name, none, true))
                return true;
        } else if (c == u'!') {
            const char16_t d = tokenizer.NextNonWhite();
            if (d == u'-') {
                tokenizer.ReadUntilString(kComment);
            } else if (d == u'[') {
                // The word between the two brackets names the section. The content is read in
                // either case to get past it, but only CDATA is reported, and without entity
                // decoding: "&lt;" stays four characters.
                const NuString word = tokenizer.ReadText(u'[');
                NuString content = tokenizer.ReadUntilString(kCDATAEnd);
                if (SameText(word, kCDATA)) {
                    content.Trim();
                    if (!content.IsEmpty())
                        OnText(content);
                }
            } else {
                tokenizer.ReadDelimited(u'>', true);
            }
        } else if (c == 0) {
            // A start tag.
            const NuString name = tokenizer.ReadToken();
            if (name.IsEmpty())
                ThrowParseError("No element name found.");
            bool closing = false;
            for (;;) {
                const char16_t special = tokenizer.NextSpecial();
                if (special == u'/') {
                    if (tokenizer.NextSpecial() != u'>')
                        ThrowParseError("Invalid element finishing sequence.");
                    // A self-closing element is reported twice: here as opened, with its
                    // attributes, and after the loop as closed. "<b/>" thus takes the same path
                    // through OnElement as "<b></b>".
                    if (OnElement(name, attributes, false))
                        return true;
                    closing = true;
                    break;
                }
                if (special == u'>')
                    break;
                if (special != 0)
                    ThrowParseError("Special character found where attribute expected.");
                const NuString attributeName = tokenizer.ReadToken();
                // The "?" that ends a declaration arrives as a one-character token, since it is
                // not a special character.
                if (attributeName.GetLength() == 1 && attributeName.GetChar(0) == u'?') {
                    if (tokenizer.NextSpecial() != u'>')
                        ThrowParseError("Invalid special element sequence.");
                    closing = true;
                    break;
                }
                if (tokenizer.NextSpecial() != u'=')
                    ThrowParseError("Invalid character found where attribute expected.");
                NuString value;
                if (tokenizer.NextSpecial() == u'"')
                    value = tokenizer.ReadDelimited(u'"', false);
                else
                    value = tokenizer.ReadToken();
                // The pointer is released only after AddSorted returns, so an insertion that
                // throws still deletes the attribute.
                std::unique_ptr<NuAttribute> attribute(
                    new NuAttribute(attributeName, DecodeEntities(entities, value)));
                attributes.AddSorted(attribute.get());
                attribute.release();
            }
            // Names that begin with "?" never reach OnElement. The first encoding attribute
            // switches the reader; the line the tokenizer already holds is not decoded again. A
            // tokenizer made from a text has no reader to switch.
            if (name.GetChar(0) != u'?') {
                if (OnElement(name, attributes, closing))
                    return true;
            } else if (tokenizer.GetReader() != nullptr) {
                for (const NuAttribute* attribute : attributes) {
                    if (SameText(attribute->name, kEncoding)) {
                        tokenizer.GetReader()->SetEncoding(attribute->value);
                        break;
                    }
                }
            }
            // The list serves every start tag, so attributes that no callback took, such as those
            // of a declaration, must go before the next one.
            NuAttributeList::Clear(attributes);
        }
        // Any other special character is dropped with its "<".
        ++tags;
    }
}

// The tree builder.

namespace NuLibraryInternals {

// Keeps current_ as the innermost open element, null before the root opens and after it closes.
// For "<a><b/></a>" depth_ runs 1, 2, 1, 0, and the last step returns true, so whatever follows
// the root is not parsed.
bool NuXMLParser::OnElement(const NuString& name, AttributeList& attributes, bool closing) {
    if (closing) {
        // An end tag with nothing open cannot close anything.
        if (current_ == nullptr || !SameText(current_->name_, name))
            ThrowParseError("Invalid closing element name.");
        --depth_;
        // Comparing with root_ ends the walk at the item the parser was given, without relying on
        // its parent link.
        current_ = current_ == root_ ? nullptr : current_->parent_;
        return current_ == nullptr;
    }
    if (depth_ >= kMaxDepth)
        ThrowParseError("Elements are nested too deeply.");
    // The first element fills the given root instead of adding a sub-item, so its name replaces
    // the one the root had.
    if (current_ != nullptr) {
        current_ = current_->AppendNewSubItem(name);
    } else {
        current_ = root_;
        root_->name_ = name;
    }
    ++depth_;
    current_->attributes_.TakeAll(attributes);
    return false;
}

// Text around sub-items is gathered into one value: "<a>x<b/>y</a>" gives a the text "x y". White
// space alone is dropped first, so line breaks before the root element do not raise the error
// below.
bool NuXMLParser::OnText(const NuString& text) {
    NuString trimmed(text);
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    if (current_ == nullptr)
        throw NuException(NuTranslate(NuString("Text outside of any element.")), kNuErrorGeneral);
    NuString& target = current_->text_;
    if (!target.IsEmpty()) {
        target += NuString(" ");
    }
    // The limit applies to the joined text, not just to each run, since many short runs between
    // sub-items could otherwise grow without bound. The sum is taken in 64 bits so it cannot
    // overflow.
    if (static_cast<int64_t>(target.GetLength()) + trimmed.GetLength() > GetMaxTextRun())
        ThrowParseError("Text run is too long.");
    target += trimmed;
    return false;
}

}  // namespace NuLibraryInternals

// Loading.

namespace {

// Parses one document into loaded, which starts empty and carries the
// target's name and depth. The result is that of the parse.
bool ParseInto(NuXMLItem& loaded, NuStream& stream) {
    NuStreamReader reader(stream, NuString("utf-8"), NuStreamReader::kDefaultReadAhead);
    NuMLParser::Tokenizer tokenizer(&reader);
    NuLibraryInternals::NuXMLParser parser(&loaded);
    const bool result = parser.Parse(tokenizer);
    // A document cut short must never pass for a whole one.
    if (parser.GetCurrent() != nullptr)
        NuMLParser::ThrowParseError("The document ends before all elements are closed.");
    return result;
}

}  // namespace

bool NuXMLItem::Load(NuStream& stream) {
    // Parsing goes into a local item, so an exception leaves this one untouched. It takes over
    // this item's depth because the sub-items are built under it and then moved here.
    NuXMLItem loaded(name_);
    loaded.depth_ = depth_;
    if (!ParseInto(loaded, stream)) {
        ClearContents();
        return false;
    }
    if (loaded.name_.IsEmpty())
        throw NuException(NuTranslate(NuString("The XML does not contain any elements.")), kNuErrorGeneral);
    // The old contents move into loaded and are destroyed with it on return.
    SwapContents(loaded);
    return true;
}

bool NuXMLItem::LoadCompressed(NuStream& stream) {
    // The position is needed for the second attempt, so the stream must be able to seek back.
    const int64_t start = stream.GetPosition();
    try {
        NuXMLItem loaded(name_);
        loaded.depth_ = depth_;
        NuZLibStream inflater;
        inflater.Open(&stream, false, 100);
        const bool parsed = ParseInto(loaded, inflater);
        // Closed before the swap, so a NuException from closing still leads to the plain attempt
        // with this item unchanged.
        inflater.Close();
        if (parsed && !loaded.name_.IsEmpty()) {
            SwapContents(loaded);
            return true;
        }
    } catch (const NuException&) {
        // Not a compressed document: read the same bytes as plain XML.
    }
    // Also reached when the inflated data parsed without yielding a document. A damaged compressed
    // document ends up here as well, so the error the caller sees comes from reading its bytes as
    // plain XML.
    stream.Seek(start, NuStream::kSeekBegin);
    return Load(stream);
}
