/*
 * Writes an item tree as an XML document, with Save as the common path for every destination. Save
 * puts out the declaration, builds the entity table and hands the tree to a DocumentWriter, which
 * walks it with its own stack and builds its output in one reused buffer. The file, compressed,
 * clipboard and nested-item variants prepare a stream and then go through Save. LoadFromFile opens
 * the file and leaves the parsing to Load.
 */
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/exception.h"
#include "core/memory_block.h"
#include "io/encoding.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/ml_entity_table.h"
#include "io/stream.h"
#include "io/stream_writer.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

namespace {

// Indentation stops growing here.
constexpr int32_t kMaxIndent = 32;
// A wrapped text line breaks at the first space this many characters after
// the start of the line.
constexpr int32_t kWrapWidth = 60;

void Append(std::u16string& out, const NuString& text) {
    if (const char16_t* wide = text.GetWideData()) {
        out.append(wide, static_cast<std::size_t>(text.GetLength()));
        return;
    }
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out.push_back(text.GetChar(i));
}

NuString MakeText(const std::u16string& text) { return NuString(text.data(), static_cast<int32_t>(text.size())); }

// Writes one tree without recursion, so depth cannot exhaust the stack.
class DocumentWriter {
public:
    DocumentWriter(NuStreamWriter& writer, const NuMLEntityTable& entities, bool compact)
        : writer_(writer), entities_(entities), compact_(compact) {}

    // Depth-first walk: a frame stands for an element whose start tag is out and whose end tag is
    // still due, with the index of its next sub-item. An empty root is complete after WriteStart,
    // so the loop does not run.
    void WriteTree(const NuXMLItem& root) {
        struct Frame {
            const NuXMLItem* item;
            int32_t depth;
            int32_t next;
        };
        std::vector<Frame> open;
        if (WriteStart(root, 0))
            open.push_back({&root, 0, 0});
        while (!open.empty()) {
            Frame& frame = open.back();
            if (frame.next < frame.item->GetSubItemCount()) {
                const NuXMLItem* item = frame.item->GetSubItemAt(frame.next++);
                // The cap concerns the indented layout, where depth is the number of tabs: below
                // depth 31 comes 32, and below 32 comes 32 again. Compact output keeps the real
                // depth.
                const int32_t depth = compact_ ? frame.depth + 1
                                               : (frame.depth + 1 < kMaxIndent ? frame.depth + 1 : kMaxIndent);
                // The push may move the frames and leave the frame reference dangling, so nothing
                // may use it from here on; the next round fetches it anew.
                if (WriteStart(*item, depth))
                    open.push_back({item, depth, 0});
                continue;
            }
            WriteEnd(*frame.item, frame.depth);
            open.pop_back();
        }
    }

private:
    // Writes the start tag (and, for the indented layout, the text); false
    // for an empty element, which is complete then.
    bool WriteStart(const NuXMLItem& item, int32_t depth) {
        if (item.GetNameRef().IsEmpty())
            throw NuException(NuTranslate(NuString("XML entity cannot have empty name.")), kNuErrorGeneral);
        line_.clear();
        if (!compact_)
            line_.append(static_cast<std::size_t>(depth), u'\t');
        line_.push_back(u'<');
        Append(line_, item.GetNameRef());
        for (const NuAttribute* attribute : item.GetAttributes()) {
            line_.push_back(u' ');
            Append(line_, attribute->name);
            line_.append(u"=\"");
            entities_.AppendEscaped(attribute->value, line_);
            line_.push_back(u'"');
        }
        // An element with nothing but attributes still takes the short form. Returning false keeps
        // WriteTree from pushing a frame, so no end tag follows.
        const bool empty = item.GetSubItemCount() == 0 && item.GetTextRef().IsEmpty();
        if (empty) {
            line_.append(u"/>");
            Finish(depth);
            return false;
        }
        line_.push_back(u'>');
        if (compact_) {
            entities_.AppendEscaped(item.GetTextRef(), line_);
            writer_.Write(MakeText(line_));
            return true;
        }
        writer_.WriteLine(MakeText(line_));
        if (!item.GetTextRef().IsEmpty())
            WriteWrappedText(item.GetTextRef(), depth + 1);
        return true;
    }

    void WriteEnd(const NuXMLItem& item, int32_t depth) {
        line_.clear();
        if (!compact_)
            line_.append(static_cast<std::size_t>(depth), u'\t');
        line_.append(u"</");
        Append(line_, item.GetNameRef());
        line_.push_back(u'>');
        Finish(depth);
    }

    // Ends what line_ holds: always a line in the indented layout; in the
    // compact one only the root and its direct sub-items end their lines.
    void Finish(int32_t depth) {
        // In compact output, a root with two sub-items puts its start tag and the whole first
        // sub-item on one line, the second on the next and its own end tag on a third.
        if (!compact_ || depth <= 1)
            writer_.WriteLine(MakeText(line_));
        else
            writer_.Write(MakeText(line_));
    }

    // The escaped text in lines of at least kWrapWidth characters, each
    // broken at the first space from there on (the space is dropped).
    void WriteWrappedText(const NuString& text, int32_t tabs) {
        // Escaping comes first, so the widths count characters as they are written.
        std::u16string escaped;
        entities_.AppendEscaped(text, escaped);
        const std::size_t length = escaped.size();
        std::size_t start = 0;
        for (;;) {
            std::size_t stop = length;
            // Take 130 characters whose first space from 60 on is at 64: the first line holds 0 to
            // 63 and the next starts at 65. The search then begins at 125; without a space there,
            // the rest goes out as one line.
            if (start + kWrapWidth < length) {
                const std::size_t space = escaped.find(u' ', start + kWrapWidth);
                if (space != std::u16string::npos)
                    stop = space;
            }
            line_.assign(static_cast<std::size_t>(tabs), u'\t');
            line_.append(escaped, start, stop - start);
            writer_.WriteLine(MakeText(line_));
            if (stop >= length)
                return;
            start = stop + 1;
        }
    }

    NuStreamWriter& writer_;
    const NuMLEntityTable& entities_;
    bool compact_;
    std::u16string line_;
};

}  // namespace

void NuXMLItem::Save(NuStream& stream, bool compact, const NuString& encoding) const {
    NuStreamWriter writer(stream, encoding);
    std::u16string declaration(u"<?xml version=\"1.0\" encoding=\"");
    Append(declaration, encoding);
    declaration.append(u"\"?>");
    writer.WriteLine(MakeText(declaration));
    NuMLEntityTable entities;
    entities.BuildReplacementTable();
    DocumentWriter(writer, entities, compact).WriteTree(*this);
    // SaveCompressed and CopyToClipboard go on using their stream after Save, so ending the writer
    // must leave the stream usable.
    writer.Close();
}

void NuXMLItem::SaveCompressed(NuStream& stream, const NuString& encoding) const {
    // An unknown encoding fails before a byte is written.
    NuEncoding::GetCodec(encoding);
    NuZLibStream compressor;
    // Quality 100 selects zlib level 9. Finish has to run before Close, which throws for an
    // unfinished writing stream.
    compressor.Open(&stream, true, 100);
    Save(compressor, true, encoding);
    compressor.Finish();
    compressor.Close();
}

void NuXMLItem::SaveToFile(const NuString& path, bool compact, const NuString& encoding) const {
    // Called for its exception alone: an unknown encoding fails before SaveSafely is entered.
    NuEncoding::GetCodec(encoding);
    NuStdFileStream::SaveSafely(path, [&](NuStream& file) { Save(file, compact, encoding); });
}

void NuXMLItem::SaveCompressedToFile(const NuString& path, const NuString& encoding) const {
    NuEncoding::GetCodec(encoding);
    NuStdFileStream::SaveSafely(path, [&](NuStream& file) { SaveCompressed(file, encoding); });
}

void NuXMLItem::LoadFromFile(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    Load(file);
    file.Close();
}

void NuXMLItem::CopyToClipboard(uint32_t format) const {
    NuMemoryStream document;
    Save(document, false, NuString("utf-8"));
    document.Compact();
    NuMemoryBlockRef block(document.GetBlock());
    NuClipboard::SetData(format, block.Get());
}

// The source is written out in full before the target is touched. The document is indented UTF-8
// either way; the flag matters only to SetCompressedValue.
void NuXMLItem::SetCompressedItem(NuXMLItem& target, const NuXMLItem& source, bool compressed) {
    NuMemoryStream document;
    source.Save(document, false, NuString("utf-8"));
    target.SetCompressedValue(document, compressed);
}
