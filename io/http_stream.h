#pragma once

#include <cstdint>

#include "core/attribute.h"
#include "core/list.h"
#include "core/string.h"
#include "io/memory_stream.h"
#include "io/socket.h"

// One HTTP/1.0 request over a plain TCP connection; afterwards the stream
// from which the caller reads the reply body. Every request says
// "Connection: Close", every request line ends in a lone line feed.
//
// Use: PrepareGet or PreparePost (resolves and connects), SendRequest, then
// read the body until a read returns less than it asked for. One object
// serves one request.
//
// Reply failures throw NuException with code 513 (kNuErrorHTTP); network
// failures, time-outs included, throw code 512 (io/socket.h).
//
// Hostile replies are bounded: a header line, the number of header lines
// and the body have limits (generous defaults, adjustable), a negative or
// too large Content-Length is refused, and redirects stay on the host and
// port of the request.
class NuHTTPStream : public NuTCPClient {
public:
    using FieldList = NuList<NuAttribute, 2>;

    enum Method : int32_t { kGet = 0, kPost = 1 };

    static constexpr int32_t kDefaultMaxHeaderLine = 16384;  // bytes
    static constexpr int32_t kDefaultMaxHeaderCount = 256;
    static constexpr int64_t kDefaultMaxBodySize = int64_t(64) << 20;
    // However many redirects a caller allows, a chain ends here.
    static constexpr uint32_t kMaxRedirects = 20;

    NuHTTPStream();
    ~NuHTTPStream() override;

    // Splits "scheme://host:port/path?query": any scheme is dropped; path
    // "/" when there is none; port 80 when there is none or it is 0.
    static void SplitURL(const NuString& url, NuString& host, NuString& path, uint16_t& port);

    // Connects and records a GET; the fields (may be null) become the query,
    // names as they are and values percent-encoded. A port outside 0..65535
    // throws "Invalid network port {0}." (code 2).
    void PrepareGet(const NuString& host, const NuString& path, const FieldList* fields, int32_t port);
    // Connects and records a POST whose form body holds the fields (may be
    // null): names as they are, values as percent-encoded UTF-8.
    void PreparePost(const NuString& host, const NuString& path, const FieldList* fields, uint16_t port);

    // Sends the request and reads the reply header, following at most
    // redirects "Location" replies on the same host and port; true when the
    // final status is 2xx. The body stays readable whatever the status.
    bool SendRequest(uint32_t redirects);

    // The value of a reply header, name compared without case or accents;
    // throws "Requested HTTP header not found.".
    NuString GetHeader(const NuString& name) const;
    // Appends a reply header (copies of both texts).
    virtual void AddHeader(const NuString& name, const NuString& value);
    // The reply's Content-Length, 0 when it gave none.
    int64_t GetSize() override;
    // The body, within the body limit; a connection that ends before the
    // announced Content-Length throws.
    int32_t Read(void* buffer, int32_t count) override;

    int32_t GetStatus() const noexcept { return status_; }
    const NuString& GetReason() const noexcept { return reason_; }
    // The final reply's headers, sorted by name.
    const FieldList& GetHeaders() const noexcept { return headers_; }
    const NuString& GetHost() const noexcept { return host_; }
    const NuString& GetPath() const noexcept { return path_; }
    const NuString& GetQuery() const noexcept { return query_; }
    int32_t GetPort() const noexcept { return port_; }
    int32_t GetMethod() const noexcept { return method_; }
    const NuMemoryStream& GetBody() const noexcept { return body_; }

    // Limits of the reply; each must be at least 1, else "Invalid HTTP reply
    // limit." (code 2).
    void SetMaxHeaderLine(int32_t bytes);
    void SetMaxHeaderCount(int32_t lines);
    void SetMaxBodySize(int64_t bytes);
    int32_t GetMaxHeaderLine() const noexcept { return maxHeaderLine_; }
    int32_t GetMaxHeaderCount() const noexcept { return maxHeaderCount_; }
    int64_t GetMaxBodySize() const noexcept { return maxBodySize_; }

private:
    void Prepare(const NuString& host, const NuString& path, uint16_t port, int32_t method);
    void WriteRequest();
    void ReadReplyHeader();
    // One reply line without CR and LF; false when the connection ended
    // before any byte of it.
    bool ReadReplyLine(NuString& line);
    int64_t ParseContentLength(const NuString& value) const;
    // Moves the request to the reply's location over a new connection.
    void FollowRedirect();

    FieldList headers_;
    NuString host_;
    NuString path_;
    NuString query_;
    int32_t port_ = 0;
    NuMemoryStream body_;
    int64_t contentLength_ = 0;
    int32_t status_ = -1;
    NuString reason_;
    int32_t method_ = kGet;

    int32_t maxHeaderLine_ = kDefaultMaxHeaderLine;
    int32_t maxHeaderCount_ = kDefaultMaxHeaderCount;
    int64_t maxBodySize_ = kDefaultMaxBodySize;
    bool inBody_ = false;
    int64_t bodyRead_ = 0;
};
