/*
 * Trades presets between a local collection file and a server in two requests, receive and then
 * send. Run drives both through a channel, where Prepare must come before each Send. The received
 * tree is filtered and merged into the collection, a pruned copy of the result is uploaded, and
 * the file is written last. ExchangeIndex links the steps: on the collection it tells which
 * received presets are old, and on a preset it keeps that preset out of the upload.
 */
#include "presets/online_exchange.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/exception.h"
#include "io/hex_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_manager_base.h"
#include "presets/preset_storage.h"
#include "presets/preset_user_interface.h"

namespace {

// Serves both as the element name of a preset and as the word that bars a preset's name from the
// upload.
const char kPreset[] = "preset";
const char kDirectory[] = "Directory";
const char kPresetName[] = "name";
const char kFolderName[] = "Name";
const char kExchangeIndex[] = "ExchangeIndex";
const char kExchangeStamp[] = "LastOnlineExchange";

std::atomic<uint32_t> gTestTimeout{0};

// One error for a missing address, a Send without Prepare, an empty or failed receive and a send
// that was not confirmed.
[[noreturn]] void ThrowUnreachable() {
    throw NuException(NuTranslate(NuString("Could not access the preset exchange server.")), kNuErrorNetwork);
}

[[noreturn]] void ThrowTooLarge() {
    throw NuException(NuString("The answer of the exchange server is too large."), kNuErrorHTTP);
}

bool IsPreset(const NuXMLItem& item) { return NuPresetNames::Equal(item.GetNameRef(), kPreset); }
bool IsFolder(const NuXMLItem& item) { return NuPresetNames::Equal(item.GetNameRef(), kDirectory); }

bool HasAttributeNamed(const NuXMLItem& item, const char* name) {
    return item.FindAttributeIndex(0, item.GetAttributeCount() - 1, NuString(name)) >= 0;
}

void AddField(NuHTTPStream::FieldList& fields, const char* name, const NuString& value) {
    fields.Add(new NuAttribute(NuString(name), value));
}

// Walks the answer: false when a preset has no name. Drops the presets seen
// before (index below local) and gives the highest index named. A nameless
// folder throws the missing-attribute error: copied into the collection it
// would break every later merge.
bool FilterAnswer(NuXMLItem& answer, int32_t local, int32_t& highest) {
    highest = 0;
    NuXMLItem::TreeIterator walk;
    walk.Start(&answer);
    for (NuXMLItem* item = walk.Next(); item != nullptr; item = walk.Next()) {
        if (IsFolder(*item))
            item->GetRequiredAttribute(NuString(kFolderName));
        if (!IsPreset(*item))
            continue;
        if (!HasAttributeNamed(*item, kPresetName))
            return false;
        const NuString index = item->GetAttribute(NuString(kExchangeIndex), NuString());
        // A missing index counts as -1 and so falls below a local index of 0 or more. With local 5
        // and presets indexed 4, 5 and 7, the first is dropped, the others stay and highest
        // becomes 7, from which Run makes 8 the next index.
        const int32_t i = HasAttributeNamed(*item, kExchangeIndex) ? NuPresetStorage::TextToInteger(index) : -1;
        // Taken before the removal below, so a dropped preset still counts towards highest.
        if (i > highest)
            highest = i;
        if (i < local)
            walk.RemoveCurrent();
    }
    return true;
}

// The upload: the presets of the user's own that no exchange has seen and
// whose names are worth sharing. Returns how many stay.
int32_t PruneUpload(NuXMLItem& copy) {
    int32_t kept = 0;
    NuXMLItem::TreeIterator walk;
    walk.Start(&copy);
    for (NuXMLItem* item = walk.Next(); item != nullptr; item = walk.Next()) {
        if (!IsPreset(*item))
            continue;
        if (HasAttributeNamed(*item, kExchangeIndex)) {
            walk.RemoveCurrent();
            continue;
        }
        // A nameless preset counts as an empty-named one.
        const NuString name = item->GetAttribute(NuString(kPresetName), NuString());
        // The word counts anywhere in the name and in any case: "My Preset 3" is dropped, "Warm
        // Pad" stays.
        if (name.IsEmpty() || name.FindNoCase(NuString(kPreset), 0) >= 0) {
            walk.RemoveCurrent();
            continue;
        }
        ++kept;
    }
    // A second pass, because a folder may have lost its presets only in the first. A folder that
    // still has an attribute, such as its name, stays even when empty.
    walk.Start(&copy);
    for (NuXMLItem* item = walk.Next(); item != nullptr; item = walk.Next())
        if (IsFolder(*item) && item->GetAttributeCount() == 0 && item->GetSubItemCount() == 0)
            walk.RemoveCurrent();
    return kept;
}

// The merge needs every preset of the collection named; those without a
// name take part as empty-named ones and get their old form back after.
class TemporaryNames {
public:
    explicit TemporaryNames(NuXMLItem& collection) {
        NuXMLItem::TreeIterator walk;
        walk.Start(&collection);
        for (NuXMLItem* item = walk.Next(); item != nullptr; item = walk.Next())
            if (IsPreset(*item) && !HasAttributeNamed(*item, kPresetName)) {
                item->SetAttribute(NuString(kPresetName), NuString());
                named_.push_back(item);
            }
    }
    // Runs also when the merge throws. The list holds plain pointers into the collection, so the
    // marked items must still exist here.
    ~TemporaryNames() {
        for (NuXMLItem* item : named_)
            item->RemoveAttribute(NuString(kPresetName));
    }
    // A copy would hold the same pointers and strip the names as soon as it died, perhaps while
    // the merge still needs them.
    TemporaryNames(const TemporaryNames&) = delete;
    TemporaryNames& operator=(const TemporaryNames&) = delete;

private:
    std::vector<NuXMLItem*> named_;
};

}  // namespace

NuExchangeChannel::~NuExchangeChannel() = default;

NuHTTPExchangeChannel::NuHTTPExchangeChannel(const NuString& address) {
    NuHTTPStream::SplitURL(address, host_, path_, port_);
}

NuHTTPExchangeChannel::~NuHTTPExchangeChannel() = default;

void NuHTTPExchangeChannel::Prepare(const NuHTTPStream::FieldList& fields) {
    // Destroys the old stream before the new one is built, which ends the life of the reference
    // the last Send returned.
    stream_.reset();
    stream_ = std::make_unique<NuHTTPStream>();
    // Set before PreparePost, since connecting is already part of Prepare. Zero leaves the
    // client's own time-out alone.
    if (const uint32_t timeout = gTestTimeout.load(std::memory_order_relaxed))
        stream_->SetTimeout(timeout);
    stream_->PreparePost(host_, path_, &fields, port_);
}

NuStream& NuHTTPExchangeChannel::Send(int64_t maxBody) {
    if (!stream_)
        ThrowUnreachable();
    // Both limits must be in place before the request goes out, so that they already hold when the
    // reply is read.
    stream_->SetMaxHeaderLine(kNuReplyLineLimit);
    stream_->SetMaxBodySize(maxBody);
    stream_->SendRequest(1);
    return *stream_;
}

void NuHTTPExchangeChannel::SetTimeoutForTesting(uint32_t milliseconds) noexcept {
    gTestTimeout.store(milliseconds, std::memory_order_relaxed);
}

void NuOnlineExchange::ReadReceiveAnswer(NuStream& body, NuXMLItem& answer) {
    NuMemoryStream bytes;
    NuHexaStream hex(&body);
    uint8_t chunk[4096];
    for (;;) {
        const int32_t n = hex.Read(chunk, int32_t(sizeof chunk));
        if (n > 0) {
            // The cap counts hexadecimal text, two digits to a byte, so 32 MiB of text allows 16
            // MiB of decoded bytes. Testing before the write keeps the buffer within that, and the
            // 64-bit sum cannot overflow.
            if ((int64_t(bytes.GetLength()) + n) * 2 > kMaxReceiveText)
                ThrowTooLarge();
            bytes.Write(chunk, n);
        }
        // A short read ends the body. A body of exactly 4096 decoded bytes takes a second read,
        // which brings nothing.
        if (n < int32_t(sizeof chunk))
            break;
    }
    bytes.Seek(0, NuStream::kSeekBegin);
    // Parsed aside and swapped in only on success, so a throw or a false result leaves the
    // caller's item alone.
    NuXMLItem parsed;
    if (parsed.LoadCompressed(bytes))
        answer.SwapContents(parsed);
}

bool NuOnlineExchange::ReadSendAnswer(NuStream& body) {
    std::string text;
    if (NuReadReplyLine(body, text) != NuReplyLine::kRead)
        return false;
    // Read as unsigned bytes: where char is signed, those above 127 would be negative and be
    // trimmed as blanks.
    const auto* line = reinterpret_cast<const uint8_t*>(text.data());
    size_t first = 0;
    size_t end = text.size();
    while (first < end && line[first] <= 32)
        ++first;
    while (end > first && line[end - 1] <= 32)
        --end;
    // Setting bit 0x20 folds ASCII capitals to small letters, so "Ok" passes. The length test
    // refuses longer text such as "OK then".
    return end - first == 2 && (line[first] | 0x20) == 'o' && (line[first + 1] | 0x20) == 'k';
}

int32_t NuOnlineExchange::Run(const NuString& path, const NuString& category, NuExchangeChannel& channel,
                              NuControl* owner) {
    NuXMLItem collection(NuString("presets"));
    try {
        NuPresetManagerBase::ReadCollection(path, collection);
    } catch (const NuException&) {
        // No file yet, or one that cannot be read: the exchange starts over.
        NuXMLItem empty(NuString("presets"));
        collection = empty;
    }
    collection.SetAttribute(NuString(kExchangeStamp), NuDateTime().ToString());

    std::unique_ptr<NuPresetProgress> progress = NuGetPresetUserInterface().CreateProgress(
        NuTranslate(NuString("Searching for internet connection for online preset exchange")), owner, 0.0, 5.0,
        false);
    progress->Show();
    double bar = 0.0;
    auto advance = [&] { progress->SetProgress(bar += 1.0, 0); };

    NuXMLItem answer;
    try {
        NuHTTPStream::FieldList fields;
        AddField(fields, "id", category);
        AddField(fields, "cmd", NuString("receive"));
        channel.Prepare(fields);
        advance();
        progress->SetText(NuTranslate(NuString("Performing online preset exchange")));
        ReadReceiveAnswer(channel.Send(kMaxReceiveText), answer);
    } catch (const NuException&) {
        // A failure of any step leaves an empty answer, so the test below handles it like a body
        // without a document.
        NuXMLItem empty;
        answer.SwapContents(empty);
    }
    if (answer.GetAttributeCount() == 0 && answer.GetSubItemCount() == 0) {
        // Nothing is merged yet, so this saves the collection with just its new stamp.
        NuPresetManagerBase::WriteCollection(path, collection);
        ThrowUnreachable();
    }
    advance();

    const int32_t local =
        NuPresetStorage::TextToInteger(collection.GetAttribute(NuString(kExchangeIndex), NuString("0")));
    int32_t highest = 0;
    // A nameless preset in the answer ends the exchange here without a write, so the new stamp is
    // not saved either.
    if (!FilterAnswer(answer, local, highest))
        return 0;
    // A hostile index at the limit of 32 bits stays there.
    const int32_t next = highest < std::numeric_limits<int32_t>::max() ? highest + 1 : highest;
    int32_t added = 0;
    {
        // The block ends before the upload is copied, so the temporary names reach neither the
        // server nor the file.
        TemporaryNames names(collection);
        added = NuPresetManagerBase::MergePresetItems(collection, answer, next);
    }
    advance();

    // Pruning works on a copy because the collection itself must keep the presets that are not
    // shared.
    NuXMLItem upload(collection);
    const int32_t kept = PruneUpload(upload);
    advance();

    if (kept > 0) {
        NuPresetManagerBase::SetExchangeIndex(collection, false, NuString("0"));
        NuMemoryStream packed;
        upload.SaveCompressed(packed, NuString("utf-8"));
        NuHTTPStream::FieldList fields;
        AddField(fields, "id", category);
        AddField(fields, "cmd", NuString("send"));
        AddField(fields, "data", packed.ReadAllAsHex(true));
        // Outside the try, so a failure to connect passes on as it is, while one during Send ends
        // in the common error below.
        channel.Prepare(fields);
        bool sent = false;
        try {
            sent = ReadSendAnswer(channel.Send(kMaxReplySize));
        } catch (const NuException&) {
        }
        // Throws before the final write, so the merged presets and the new index are not saved and
        // a later run starts from the file as it was.
        if (!sent)
            ThrowUnreachable();
    }

    advance();
    collection.SetAttribute(NuString(kExchangeIndex), NuString::FromInteger(next));
    NuPresetManagerBase::WriteCollection(path, collection);
    advance();
    progress.reset();
    return added;
}

int32_t NuPresetManagerBase::PerformOnlineExchange(const NuString& address, NuControl* owner) {
    // Not configured: nothing is sent and the file stays as it is.
    if (address.IsEmpty())
        ThrowUnreachable();
    NuHTTPExchangeChannel channel(address);
    return NuOnlineExchange::Run(GetPresetFilePath(), GetCategory(), channel, owner);
}
