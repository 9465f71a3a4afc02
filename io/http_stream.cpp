#include "io/http_stream.h"

#include <climits>
#include <string>

#include "core/exception.h"
#include "core/locale.h"
#include "core/memory_block.h"
#include "core/quick_sort.h"
#include "core/string_format.h"
#include "core/url.h"
#include "io/encoding.h"
#include "io/stream_writer.h"

namespace {

constexpr int32_t kWholeText = INT32_MAX;
constexpr int32_t kBodyBlock = 4096;

[[noreturn]] void ThrowReply(const char* message) {
    throw NuException(NuTranslate(message), kNuErrorHTTP);
}

[[noreturn]] void ThrowInvalidLimit() {
    throw NuException(NuTranslate("Invalid HTTP reply limit."), kNuErrorInvalidArgument);
}

int32_t FindChar(const NuString& text, char16_t c) noexcept {
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        if (text.GetChar(i) == c)
            return i;
    }
    return -1;
}

NuString Trimmed(NuString text) {
    text.Trim();
    return text;
}

bool SameName(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, kWholeText) == 0;
}

// Host names compare without case, and only without case: accents make
// different hosts.
bool SameHost(const NuString& a, const NuString& b) noexcept {
    if (a.GetLength() != b.GetLength())
        return false;
    for (int32_t i = 0; i < a.GetLength(); ++i) {
        char16_t x = a.GetChar(i);
        char16_t y = b.GetChar(i);
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Form encoding of a value: letters and digits pass, every other byte of
// the UTF-8 form becomes "%" and two upper-case hexadecimal digits, so no
// value can add or change fields and every character arrives whole.
NuString FormEncode(const NuString& value) {
    static const char kHex[] = "0123456789ABCDEF";
    NuMemoryBlockRef utf8(value.ToUTF8(false));
    std::string out;
    const uint8_t* bytes = utf8 ? utf8->GetData() : nullptr;
    const uint32_t size = utf8 ? utf8->GetSize() : 0;
    out.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
            out.push_back(static_cast<char>(b));
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return NuString::FromNarrow(out.c_str());
}

NuString DecodeUTF8(const std::string& bytes) {
    if (bytes.empty())
        return NuString();
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return NuEncoding::GetCodec(NuString("utf8"))->Decode(block.Get());
}

}  // namespace

NuHTTPStream::NuHTTPStream() = default;

NuHTTPStream::~NuHTTPStream() = default;

void NuHTTPStream::SplitURL(const NuString& url, NuString& host, NuString& path, uint16_t& port) {
    NuString rest = url;
    const int32_t scheme = rest.FindNoCase(NuString("://"), 0);
    if (scheme >= 0)
        rest = rest.SubString(scheme + 3, kWholeText);
    const int32_t slash = FindChar(rest, u'/');
    if (slash >= 0) {
        host = rest.SubString(0, slash);
        path = rest.SubString(slash, kWholeText);
    } else {
        host = rest;
        path = NuString("/");
    }
    port = 80;
    const int32_t colon = FindChar(host, u':');
    if (!host.IsEmpty() && colon >= 0) {
        port = static_cast<uint16_t>(NuGlobalLocale.TextToInteger(host.SubString(colon + 1, kWholeText), 10));
        if (port == 0)
            port = 80;
        host = host.SubString(0, colon);
    }
}

void NuHTTPStream::Prepare(const NuString& host, const NuString& path, uint16_t port, int32_t method) {
    status_ = -1;
    method_ = method;
    inBody_ = false;
    bodyRead_ = 0;
    contentLength_ = 0;
    CreateTCPSocket();
    SetRemoteHost(host);
    ConnectToServer(port);
    SetBlocking(true);
    body_.Clear();
    host_ = host;
    path_ = path;
}

void NuHTTPStream::PrepareGet(const NuString& host, const NuString& path, const FieldList* fields, int32_t port) {
    if (port < 0 || port > 65535) {
        NuStringFormat format(NuTranslate("Invalid network port {0}."));
        format.AddInteger(port);
        throw NuException(format.ToString(), kNuErrorInvalidArgument);
    }
    Prepare(host, path, static_cast<uint16_t>(port), kGet);
    port_ = port;
    query_.Clear();
    if (fields == nullptr)
        return;
    NuString query;
    for (int32_t i = 0; i < fields->GetCount(); ++i) {
        const NuAttribute* field = (*fields)[i];
        if (i > 0)
            query += "&";
        query += field->name;
        query += "=";
        query += NuURLEncode(field->value);
    }
    query_ = query;
}

void NuHTTPStream::PreparePost(const NuString& host, const NuString& path, const FieldList* fields, uint16_t port) {
    Prepare(host, path, port, kPost);
    port_ = port;
    if (fields == nullptr)
        return;
    NuStreamWriter writer(body_, NuString("utf8"));
    for (int32_t i = 0; i < fields->GetCount(); ++i) {
        const NuAttribute* field = (*fields)[i];
        if (i > 0)
            writer.Write(NuString("&"));
        writer.Write(field->name);
        writer.Write(NuString("="));
        writer.Write(FormEncode(field->value));
    }
    writer.Close();
}

bool NuHTTPStream::SendRequest(uint32_t redirects) {
    if (method_ != kGet && method_ != kPost)
        return false;
    uint32_t followed = 0;
    for (;;) {
        inBody_ = false;
        bodyRead_ = 0;
        WriteRequest();
        ReadReplyHeader();
        if (redirects >= 1 && status_ / 100 == 3) {
            if (followed == kMaxRedirects)
                ThrowReply("Too many HTTP redirects.");
            FollowRedirect();
            --redirects;
            ++followed;
            continue;
        }
        // The socket now stands at the first byte of the body.
        inBody_ = true;
        return status_ / 100 == 2;
    }
}

void NuHTTPStream::WriteRequest() {
    NuString target = path_;
    NuURLEncodePath(target);
    NuStreamWriter writer(*this, NuString("utf8"));
    if (method_ == kGet) {
        if (!query_.IsEmpty()) {
            target += "?";
            target += query_;
        }
        writer.WriteLine(NuString("GET ") + target + NuString(" HTTP/1.0"));
    } else {
        writer.WriteLine(NuString("POST ") + target + NuString(" HTTP/1.0"));
        writer.WriteLine(NuString("Content-Type: application/x-www-form-urlencoded"));
        writer.WriteLine(NuString("Content-Length: ") + NuString::FromInteger(body_.GetLength()));
    }
    writer.WriteLine(NuString("Host: ") + host_ + NuString(":") + NuString::FromInteger(port_));
    writer.WriteLine(NuString("Connection: Close"));
    writer.WriteLine(NuString());
    writer.Close();

    if (method_ == kPost && body_.GetLength() > 0) {
        body_.Seek(0, kSeekBegin);
        uint8_t block[kBodyBlock];
        for (;;) {
            const int32_t n = body_.Read(block, kBodyBlock);
            if (n > 0)
                Write(block, n);
            if (n < kBodyBlock)
                break;
        }
    }
}

bool NuHTTPStream::ReadReplyLine(NuString& line) {
    std::string bytes;
    int32_t taken = 0;
    bool any = false;
    for (;;) {
        uint8_t byte = 0;
        // One byte per read, so that nothing of the body is consumed here.
        if (NuSocketStream::Read(&byte, 1) < 1)
            break;
        any = true;
        if (byte == '\n' || byte == 0)
            break;
        // Carriage returns count too: a flood of them is no line either.
        if (++taken > maxHeaderLine_)
            ThrowReply("HTTP reply header line is too long.");
        if (byte != '\r')
            bytes.push_back(static_cast<char>(byte));
    }
    if (!any)
        return false;
    line = DecodeUTF8(bytes);
    return true;
}

int64_t NuHTTPStream::ParseContentLength(const NuString& value) const {
    // An optional "-" and the digits up to the first other character; no
    // digits give 0.
    const int32_t length = value.GetLength();
    int32_t i = 0;
    const bool negative = length > 0 && value.GetChar(0) == u'-';
    if (negative)
        ++i;
    int64_t result = 0;
    bool tooLarge = false;
    for (; i < length; ++i) {
        const char16_t c = value.GetChar(i);
        if (c < u'0' || c > u'9')
            break;
        if (!tooLarge) {
            result = result * 10 + (c - u'0');
            tooLarge = result > maxBodySize_;
        }
    }
    if (negative && (result > 0 || tooLarge))
        ThrowReply("Invalid HTTP content length.");
    if (tooLarge)
        ThrowReply("HTTP reply is too large.");
    return result;
}

void NuHTTPStream::ReadReplyHeader() {
    NuString line;
    if (!ReadReplyLine(line))
        ThrowReply("Invalid HTTP reply header.");
    const int32_t space = FindChar(line, u' ');
    if (line.IsEmpty() || space < 0)
        ThrowReply("Invalid HTTP reply header line.");
    // Only the final reply's headers count.
    headers_.DeleteAll();
    status_ = static_cast<int32_t>(NuGlobalLocale.TextToInteger(line.SubString(space + 1, 3), 10));
    reason_ = Trimmed(line.SubString(space + 4, kWholeText));
    contentLength_ = 0;

    int32_t lines = 0;
    for (;;) {
        if (!ReadReplyLine(line))
            ThrowReply("NuHTTPStream reading HTTP reply header.");
        if (line.IsEmpty())
            break;
        if (++lines > maxHeaderCount_)
            ThrowReply("HTTP reply header has too many lines.");
        const int32_t colon = FindChar(line, u':');
        if (colon < 0)
            ThrowReply("NuHTTPStream invalid HTTP reply header line.");
        const NuString name = Trimmed(line.SubString(0, colon));
        const NuString value = Trimmed(line.SubString(colon + 1, kWholeText));
        AddHeader(name, value);
        if (SameName(name, NuString("Content-length")))
            contentLength_ = ParseContentLength(value);
    }
    NuQuickSortAttributes(headers_, 0, headers_.GetCount() - 1);
}

void NuHTTPStream::FollowRedirect() {
    const NuString location = GetHeader(NuString("Location"));
    const int32_t scheme = location.FindNoCase(NuString("://"), 0);
    if (scheme >= 0) {
        NuString host;
        NuString path;
        uint16_t port = 0;
        SplitURL(location, host, path, port);
        // Plain HTTP to the same server only: a request never carries its
        // fields or body elsewhere, and never drops from TLS to plain text.
        if (!SameHost(location.SubString(0, scheme), NuString("http")) || !SameHost(host, host_) ||
            port != port_) {
            NuStringFormat format(NuTranslate("HTTP redirect to \"{0}\" refused."));
            format.AddString(location);
            throw NuException(format.ToString(), kNuErrorHTTP);
        }
        path_ = path;
    } else {
        path_ = NuCombineURLPath(path_, location);
    }
    query_.Clear();
    Connect(static_cast<uint16_t>(port_), host_);
    SetBlocking(true);
}

NuString NuHTTPStream::GetHeader(const NuString& name) const {
    int32_t first = 0;
    int32_t last = headers_.GetCount() - 1;
    while (first <= last) {
        const int32_t n = last - first + 1;
        if (n == 1) {
            if (SameName(headers_[first]->name, name))
                return headers_[first]->value;
            break;
        }
        const int32_t middle = (n % 2 == 0) ? first + n / 2 - 1 : first + (n - 1) / 2;
        const int32_t order = NuGlobalLocale.CompareNoCase(headers_[middle]->name, 0, name, 0, kWholeText);
        if (order == 0)
            return headers_[middle]->value;
        if (order > 0)
            last = middle - 1;
        else
            first = middle + 1;
    }
    ThrowReply("Requested HTTP header not found.");
}

void NuHTTPStream::AddHeader(const NuString& name, const NuString& value) {
    headers_.Add(new NuAttribute(name, value));
}

int64_t NuHTTPStream::GetSize() { return contentLength_; }

int32_t NuHTTPStream::Read(void* buffer, int32_t count) {
    const int32_t n = NuSocketStream::Read(buffer, count);
    if (!inBody_ || count <= 0)
        return n;
    if (n > 0) {
        bodyRead_ += n;
        if (bodyRead_ > maxBodySize_)
            ThrowReply("HTTP reply is too large.");
    }
    // A short read means the connection has ended.
    if (n < count && contentLength_ > 0 && bodyRead_ < contentLength_)
        ThrowReply("HTTP reply ended before all its content arrived.");
    return n;
}

void NuHTTPStream::SetMaxHeaderLine(int32_t bytes) {
    if (bytes < 1)
        ThrowInvalidLimit();
    maxHeaderLine_ = bytes;
}

void NuHTTPStream::SetMaxHeaderCount(int32_t lines) {
    if (lines < 1)
        ThrowInvalidLimit();
    maxHeaderCount_ = lines;
}

void NuHTTPStream::SetMaxBodySize(int64_t bytes) {
    if (bytes < 1)
        ThrowInvalidLimit();
    maxBodySize_ = bytes;
}
