#pragma once

#include <cstdint>
#include <memory>

#include "core/string.h"
#include "io/http_stream.h"
#include "io/server_reply.h"

class NuControl;
class NuStream;
class NuXMLItem;

// One request of the online exchange: a POST of form fields to the exchange
// endpoint, then its answer body. The HTTP form talks to the server; tests
// and the fuzz target answer from memory.
class NuExchangeChannel {
public:
    virtual ~NuExchangeChannel();
    // Resolves and connects; the HTTP client's failures pass on.
    virtual void Prepare(const NuHTTPStream::FieldList& fields) = 0;
    // Sends what Prepare recorded, following at most one redirect, and
    // returns the answer body, refused once more than maxBody bytes come.
    // The stream lives until the next Prepare.
    virtual NuStream& Send(int64_t maxBody) = 0;
};

// The channel over the framework's HTTP client to host, path and port of an
// address.
class NuHTTPExchangeChannel final : public NuExchangeChannel {
public:
    explicit NuHTTPExchangeChannel(const NuString& address);
    ~NuHTTPExchangeChannel() override;

    void Prepare(const NuHTTPStream::FieldList& fields) override;
    NuStream& Send(int64_t maxBody) override;

    // Test seam: the time-out of every later connection in milliseconds; 0
    // restores the client's own.
    static void SetTimeoutForTesting(uint32_t milliseconds) noexcept;

private:
    NuString host_;
    NuString path_;
    uint16_t port_ = 80;
    std::unique_ptr<NuHTTPStream> stream_;
};

// The exchange itself over a collection file and a channel, and the readers
// of the server's two answers. Every answer is untrusted: the readers bound
// what they take and throw for anything else.
namespace NuOnlineExchange {

// The receive answer: hexadecimal text of a zlib stream of an XML document.
constexpr int64_t kMaxReceiveText = int64_t(32) << 20;
// Every other answer, and the length of a line read from one.
constexpr int64_t kMaxReplySize = kNuReplyBodyLimit;
constexpr int32_t kMaxLineLength = kNuReplyLineLimit;

// Decodes and parses a receive answer into answer (left empty, without
// name, attributes or sub-items, when the body holds no document). Throws for
// text past the cap, a non-hexadecimal digit and a document over the zlib
// ceiling; answer is then unchanged.
void ReadReceiveAnswer(NuStream& body, NuXMLItem& answer);
// Whether the first line of a send answer is "OK" (any case, blanks and
// control characters around it ignored). A line past the cap is no answer.
bool ReadSendAnswer(NuStream& body);

// One exchange of the collection at path, named category on the server.
// Returns the number of presets added; throws "Could not access the preset
// exchange server." and the other failures of the exchange. The progress
// window is owned by owner.
int32_t Run(const NuString& path, const NuString& category, NuExchangeChannel& channel, NuControl* owner);

}  // namespace NuOnlineExchange
