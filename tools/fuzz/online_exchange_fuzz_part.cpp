// The online exchange's two answers, fed to the whole exchange over a
// collection file in the run's scratch folder, written anew for each input.
// A refused receive answer may only move the file's "LastOnlineExchange"; a
// refused send answer leaves the file byte for byte as it was.
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "core/file.h"
#include "io/file_stream.h"
#include "io/hex_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/online_exchange.h"
#include "presets/preset_manager_base.h"
#include "tools/fuzz/online_replies_fuzz_parts.h"
#include "tools/fuzz/scratch_folder.h"

namespace {

const char kStamp[] = "LastOnlineExchange";
const char kOldStamp[] = "2020-01-01 00:00:00";

// Answers from memory: the first request gets the first reply, the second
// the second. A reply is what the server sends: header, empty line, body.
class MemoryChannel : public NuExchangeChannel {
public:
    MemoryChannel(std::string receive, std::string send) : replies_{std::move(receive), std::move(send)} {}
    void Prepare(const NuHTTPStream::FieldList&) override {
        body_.Clear();
        const std::string& reply = replies_[calls_ < 2 ? calls_ : 1];
        ++calls_;
        size_t end = reply.find("\r\n\r\n");
        size_t skip = 4;
        const size_t bare = reply.find("\n\n");
        if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
            end = bare;
            skip = 2;
        }
        complete_ = end != std::string::npos;
        if (complete_ && reply.size() > end + skip)
            body_.Write(reply.data() + end + skip, static_cast<int32_t>(reply.size() - end - skip));
        body_.Seek(0, NuStream::kSeekBegin);
    }
    NuStream& Send(int64_t maxBody) override {
        // As the HTTP client: no header end is a cut reply, a long body too large.
        if (!complete_ || body_.GetLength() > maxBody)
            throw NuException(NuString("refused"), kNuErrorHTTP);
        return body_;
    }
    int32_t GetCalls() const { return calls_; }

private:
    std::string replies_[2];
    NuMemoryStream body_;
    int32_t calls_ = 0;
    bool complete_ = false;
};

std::string Reply(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string HexText(const std::string& bytes) {
    NuMemoryStream out;
    NuHexaStream hex(&out);
    hex.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

// A good receive answer bringing one preset with index 5.
std::string GoodReceive() {
    NuXMLItem answer(NuString("presets"));
    NuXMLItem* preset = answer.AddSubItem(NuString("preset"));
    preset->SetAttribute(NuString("name"), NuString("Shared"));
    preset->SetAttribute(NuString("ExchangeIndex"), NuString("5"));
    NuMemoryStream packed;
    answer.SaveCompressed(packed);
    return "HTTP/1.0 200 OK\r\n\r\n" +
           HexText(std::string(reinterpret_cast<const char*>(packed.GetData()), size_t(packed.GetLength())));
}

// The run's own folder: one shared by every run on the machine let another
// process rewrite the file between an exchange and its check.
const std::string& ScratchFolder() {
    static const std::string folder = NuFuzzScratchFolder("online-exchange");
    return folder;
}

NuString CollectionPath() {
    static const NuString path =
        NuFile::CombinePath(NuString::FromNarrow(ScratchFolder().c_str()), NuString("Fuzzpresets.xml"));
    return path;
}

std::string FileBytes(const NuString& path) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kRead);
    NuMemoryStream copy;
    file.CopyTo(copy);
    return std::string(reinterpret_cast<const char*>(copy.GetData()), static_cast<size_t>(copy.GetLength()));
}

std::string Canonical(const NuXMLItem& root) {
    NuMemoryStream out;
    root.Save(out, false, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

// The collection every run starts from: shared and own presets, an old
// stamp and a local index.
std::string WriteStart() {
    NuFuzzEmptyFolder(ScratchFolder());
    NuXMLItem root(NuString("presets"));
    root.SetAttribute(NuString(kStamp), NuString(kOldStamp));
    root.SetAttribute(NuString("ExchangeIndex"), NuString("2"));
    NuXMLItem* own = root.AddSubItem(NuString("preset"));
    own->SetAttribute(NuString("name"), NuString("Warm"));
    NuXMLItem* folder = root.AddSubItem(NuString("Directory"));
    folder->SetAttribute(NuString("Name"), NuString("Bass"));
    NuXMLItem* shared = folder->AddSubItem(NuString("preset"));
    shared->SetAttribute(NuString("name"), NuString("Deep"));
    shared->SetAttribute(NuString("ExchangeIndex"), NuString("1"));
    NuPresetManagerBase::WriteCollection(CollectionPath(), root);
    return FileBytes(CollectionPath());
}

bool Exchange(MemoryChannel& channel) {
    try {
        NuOnlineExchange::Run(CollectionPath(), NuString("Fuzz"), channel, nullptr);
        return true;
    } catch (const NuException&) {
        return false;
    }
}

// What the send reader must say: the first line, within its cap, is "OK".
bool ExpectedSendAnswer(const std::string& body) {
    const size_t end = body.find('\n');
    std::string line = body.substr(0, end);
    if (line.size() > size_t(NuOnlineExchange::kMaxLineLength))
        return false;
    size_t first = 0;
    size_t last = line.size();
    while (first < last && static_cast<unsigned char>(line[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(line[last - 1]) <= 32)
        --last;
    line = line.substr(first, last - first);
    return line.size() == 2 && (line[0] | 0x20) == 'o' && (line[1] | 0x20) == 'k';
}

}  // namespace

void FuzzExchangeReceiveReply(const uint8_t* data, size_t size) {
    const std::string before = WriteStart();
    MemoryChannel channel(Reply(data, size), "HTTP/1.0 200 OK\r\n\r\nOK\n");
    if (Exchange(channel))
        return;
    // Refused: the file reads back as it was, but for the stamp.
    NuXMLItem start;
    NuMemoryStream text;
    text.Write(before.data(), static_cast<int32_t>(before.size()));
    text.Seek(0, NuStream::kSeekBegin);
    start.Load(text);
    NuXMLItem after;
    try {
        NuPresetManagerBase::ReadCollection(CollectionPath(), after);
    } catch (const NuException&) {
        std::abort();
    }
    after.SetAttribute(NuString(kStamp), NuString(kOldStamp));
    if (Canonical(after) != Canonical(start))
        std::abort();
}

void FuzzExchangeSendReply(const uint8_t* data, size_t size) {
    const std::string reply = Reply(data, size);
    // The reader alone over the body, against the rule it must follow.
    {
        MemoryChannel direct(reply, reply);
        direct.Prepare(NuHTTPStream::FieldList());
        try {
            NuStream& body = direct.Send(NuOnlineExchange::kMaxReplySize);
            const size_t at = reply.find("\r\n\r\n") < reply.find("\n\n") ? reply.find("\r\n\r\n") + 4
                                                                          : reply.find("\n\n") + 2;
            if (NuOnlineExchange::ReadSendAnswer(body) != ExpectedSendAnswer(reply.substr(at)))
                std::abort();
        } catch (const NuException&) {
        }
    }
    const std::string before = WriteStart();
    MemoryChannel channel(GoodReceive(), reply);
    const bool sent = Exchange(channel);
    if (channel.GetCalls() != 2)
        std::abort();
    if (!sent && FileBytes(CollectionPath()) != before)
        std::abort();
}
