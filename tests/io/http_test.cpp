/*
 * Runs the HTTP client against a loopback server that plays back prepared replies and records the
 * requests it got. A request is first prepared, which names the server and the fields, and then
 * sent with a number of redirects it may follow. SendRequest returns true for the successful
 * replies here and false for an error status or a redirect left unfollowed, while broken replies,
 * time-outs and exceeded limits throw. The tests compare exact request bytes, parsed headers and
 * bodies, and check that endless or silent servers cannot hold the client forever.
 */
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/attribute.h"
#include "core/exception.h"
#include "io/http_stream.h"
#include "io/memory_stream.h"
#include "tests/io/loopback_replies.h"
#include "tests/io/loopback_server.h"
#include "tests/io/network_test_util.h"

namespace {

using Reply = NuLoopbackServer::Reply;
using Fields = NuHTTPStream::FieldList;

const NuString kLoopback("127.0.0.1");

// Fields appear in the request in the order they are added here, so the expected strings depend on
// the order of the calls.
void AddField(Fields& fields, const NuString& name, const NuString& value) {
    fields.Add(new NuAttribute(name, value));
}

// The lines every request ends with.
std::string Tail(uint16_t port) { return "Host: 127.0.0.1:" + NuTestPortText(port) + "\nConnection: Close\n\n"; }

// Everything the stream delivers from now on.
std::string ReadBody(NuHTTPStream& http) {
    // Without a Content-Length the body ends when the server closes the connection, so this works
    // only with replies that finish.
    NuMemoryStream copy;
    http.CopyTo(copy);
    return std::string(reinterpret_cast<const char*>(copy.GetData()), static_cast<size_t>(copy.GetLength()));
}

// Fixture: a client with a time-out that no healthy exchange reaches.
class HttpTest : public ::testing::Test {
protected:
    // Only http_ gets this time-out; streams that a test creates itself have to set their own.
    void SetUp() override { http_.SetTimeout(20000); }

    // Prepares and sends in one step on the fixture's stream. The fields may be null for a request
    // without a query, and the result is that of SendRequest.
    bool Get(NuLoopbackServer& server, const char* path, const Fields* fields, uint32_t redirects) {
        http_.PrepareGet(kLoopback, NuString(path), fields, server.GetPort());
        return http_.SendRequest(redirects);
    }

    NuHTTPStream http_;
};

}  // namespace

TEST(HttpSplitTest, SplitsHostPathAndPort) {
    struct Case {
        const char* url;
        const char* host;
        const char* path;
        uint16_t port;
    };
    // The scheme is dropped and does not choose the port, so HTTPS also ends with 80. A port of 0
    // or none gives 80, digits are read up to the first other character, and larger numbers wrap:
    // 70000 - 65536 = 4464.
    const Case cases[] = {
        {"http://example.com:8080/a/b?c=d#e", "example.com", "/a/b?c=d#e", 8080},
        {"example.com", "example.com", "/", 80},
        {"HTTPS://Host:0/x", "Host", "/x", 80},
        {"ftp://h/p", "h", "/p", 80},
        {"h:81x/p", "h", "/p", 81},
        {"h:-1/p", "h", "/p", 65535},  // kept in 16 bits
        {"h:70000", "h", "/", 4464},
        {"", "", "/", 80},
    };
    for (const Case& c : cases) {
        NuString host;
        NuString path;
        // Starts at 0, so that an expected 80 can only come from SplitURL.
        uint16_t port = 0;
        NuHTTPStream::SplitURL(NuString(c.url), host, path, port);
        EXPECT_EQ(NuToStdString(host), c.host) << c.url;
        EXPECT_EQ(NuToStdString(path), c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

TEST_F(HttpTest, GetSendsExactRequestBytes) {
    // One reply is queued for each of the three requests.
    NuLoopbackServer server({Answer("HTTP/1.0 200 OK\n\n"), Answer("HTTP/1.0 200 OK\n\n"), Answer("HTTP/1.0 200 OK\n\n")});
    const uint16_t port = server.GetPort();

    Fields check;
    AddField(check, NuString("cmd"), NuString("check"));
    EXPECT_TRUE(Get(server, "/p", &check, 0));

    NuHTTPStream second;
    // The space in the path is encoded, but "?" and "=" pass, so a path may carry its own query.
    second.PrepareGet(kLoopback, NuString("/a b?x=1"), nullptr, port);
    EXPECT_TRUE(second.SendRequest(0));

    Fields mixed;
    AddField(mixed, NuString("cmd"), NuString("check"));
    // The text holds a space, both separators of a query and a character beyond ASCII. The closing
    // 0 ends the string.
    const char16_t value[] = {u'a', u' ', u'b', u'&', u'c', u'=', u'\u00E9', 0};
    AddField(mixed, NuString("v&w"), NuString(value));
    NuHTTPStream third;
    third.PrepareGet(kLoopback, NuString("/q"), &mixed, port);
    EXPECT_TRUE(third.SendRequest(0));

    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    // An assertion that stops the test, because the lines after it index the requests.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "GET /p?cmd=check HTTP/1.0\n" + Tail(port));
    EXPECT_EQ(requests[1], "GET /a%20b?x=1 HTTP/1.0\n" + Tail(port));
    // Values are percent-encoded by their low bytes, names pass unchanged.
    EXPECT_EQ(requests[2], "GET /q?cmd=check&v&w=a%20b%26c%3D%E9 HTTP/1.0\n" + Tail(port));
}

TEST_F(HttpTest, PostSendsExactRequestBytesAndFormEncodedBody) {
    NuLoopbackServer server(
        {Answer("HTTP/1.0 200 OK\n\n"), Answer("HTTP/1.0 200 OK\n\n"), Answer("HTTP/1.0 200 OK\n\n")});
    const uint16_t port = server.GetPort();

    Fields fields;
    AddField(fields, NuString("name"), NuString("a&b=c d"));
    // The body is encoded as UTF-8, unlike the query of a GET: U+00E9 becomes %C3%A9 here but %E9
    // there, and U+20AC becomes %E2%82%AC.
    const char16_t accented[] = {u'\u00E9', u'+', u'\u20AC', 0};
    AddField(fields, NuString("u"), NuString(accented));
    http_.PreparePost(kLoopback, NuString("/sub mit"), &fields, port);
    EXPECT_TRUE(http_.SendRequest(0));

    NuHTTPStream empty;
    // An empty list still sends a Content-Length line, with the value 0.
    Fields none;
    empty.PreparePost(kLoopback, NuString("/e"), &none, port);
    EXPECT_TRUE(empty.SendRequest(0));

    // A body of several 4096-byte blocks arrives whole.
    NuHTTPStream large;
    Fields big;
    AddField(big, NuString("data"), NuString::FromNarrow(std::string(10000, 'z').c_str()));
    large.PreparePost(kLoopback, NuString("/big"), &big, port);
    EXPECT_TRUE(large.SendRequest(0));

    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string body = "name=a%26b%3Dc%20d&u=%C3%A9%2B%E2%82%AC";
    // Content-Length counts the encoded body, 39 bytes here, and not the shorter text of the
    // fields.
    EXPECT_EQ(requests[0], "POST /sub%20mit HTTP/1.0\n"
                           "Content-Type: application/x-www-form-urlencoded\n"
                           "Content-Length: " + std::to_string(body.size()) + "\n" + Tail(port) + body);
    EXPECT_EQ(requests[1], "POST /e HTTP/1.0\n"
                           "Content-Type: application/x-www-form-urlencoded\n"
                           "Content-Length: 0\n" + Tail(port));
    // The name and "=" add 5 bytes to the 10000, which gives the 10005 expected below.
    const std::string bigBody = "data=" + std::string(10000, 'z');
    EXPECT_EQ(requests[2], "POST /big HTTP/1.0\n"
                           "Content-Type: application/x-www-form-urlencoded\n"
                           "Content-Length: 10005\n" + Tail(port) + bigBody);
}

TEST_F(HttpTest, ParsesStatusReasonAndHeadersWithEitherLineEnd) {
    for (const char* end : {"\r\n", "\n"}) {
        const std::string e = end;
        // The headers are sent unsorted, in mixed case and with spaces around the colon and after
        // the value, so that sorting, lookup and trimming all have work to do.
        const std::string reply = "HTTP/1.1 200 OK" + e + "Zeta: last" + e + "content-length: 5" + e +
                                  "X-Pad :   spaced value  " + e + "Content-Type: text/plain" + e + e + "hello";
        NuLoopbackServer server({Answer(reply)});
        NuHTTPStream http;
        http.PrepareGet(kLoopback, NuString("/"), nullptr, server.GetPort());
        ASSERT_TRUE(http.SendRequest(0)) << "line end " << (e.size() == 2 ? "CRLF" : "LF");
        EXPECT_EQ(http.GetStatus(), 200);
        EXPECT_EQ(NuToStdString(http.GetReason()), "OK");
        // The size comes from the Content-Length header and is known before any of the body is
        // read.
        EXPECT_EQ(http.GetSize(), 5);
        EXPECT_EQ(NuToStdString(http.GetHeader(NuString("CONTENT-TYPE"))), "text/plain");
        EXPECT_EQ(NuToStdString(http.GetHeader(NuString("x-pad"))), "spaced value");
        // Sorted by name without regard to case.
        const Fields& headers = http.GetHeaders();
        ASSERT_EQ(headers.GetCount(), 4);
        // "content-length" comes before "Content-Type" because "l" sorts before "t" once case is
        // ignored.
        EXPECT_EQ(NuToStdString(headers[0]->name), "content-length");
        EXPECT_EQ(NuToStdString(headers[1]->name), "Content-Type");
        EXPECT_EQ(NuToStdString(headers[2]->name), "X-Pad");
        EXPECT_EQ(NuToStdString(headers[3]->name), "Zeta");
        EXPECT_EQ(ReadBody(http), "hello");
        char byte;
        // After the last byte of the body, Read reports the end with -1, not 0.
        EXPECT_EQ(http.Read(&byte, 1), -1);
    }
}

TEST_F(HttpTest, ErrorReplyReturnsFalseAndItsBodyStaysReadable) {
    NuLoopbackServer server({Answer("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>missing</html>")});
    // A 404 is a complete reply and not a failure of the exchange, so it gives false where a
    // broken reply would throw.
    EXPECT_FALSE(Get(server, "/absent", nullptr, 3));
    EXPECT_EQ(http_.GetStatus(), 404);
    EXPECT_EQ(NuToStdString(http_.GetReason()), "Not Found");
    // No Content-Length was sent, so the size stays 0 although a body follows.
    EXPECT_EQ(http_.GetSize(), 0);
    EXPECT_EQ(ReadBody(http_), "<html>missing</html>");
}

TEST_F(HttpTest, RelativeRedirectIsFollowedWithOnlyTheFinalHeaders) {
    // The first reply has a length, a body and a header of its own. None of them may show through
    // in the final reply.
    NuLoopbackServer server({Answer("HTTP/1.0 302 Found\r\nLocation: next?x=1\r\nX-First: 1\r\n"
                                    "Content-Length: 3\r\n\r\nabc"),
                             Answer("HTTP/1.0 200 OK\r\nX-Second: 2\r\n\r\nfinal")});
    Fields fields;
    AddField(fields, NuString("q"), NuString("1"));
    EXPECT_TRUE(Get(server, "/dir/start", &fields, 1));
    EXPECT_EQ(http_.GetStatus(), 200);
    // "next?x=1" replaces what follows the last slash of "/dir/start".
    EXPECT_EQ(NuToStdString(http_.GetPath()), "/dir/next?x=1");
    // The fields of the first request are not sent again; the "?x=1" of the new location is part
    // of the path.
    EXPECT_TRUE(http_.GetQuery().IsEmpty());
    EXPECT_EQ(NuToStdString(http_.GetHeader(NuString("x-second"))), "2");
    // A header that is not in the current reply makes GetHeader throw, so a leftover from the
    // first reply would be noticed here.
    const NuTestFailure stale = NuTestCatch([&] { http_.GetHeader(NuString("X-First")); });
    EXPECT_EQ(stale.code, kNuErrorHTTP);
    EXPECT_EQ(stale.message, "Requested HTTP header not found.");
    EXPECT_EQ(http_.GetSize(), 0);  // reset with the new status line
    EXPECT_EQ(ReadBody(http_), "final");

    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /dir/start?q=1 HTTP/1.0\n" + Tail(server.GetPort()));
    EXPECT_EQ(requests[1], "GET /dir/next?x=1 HTTP/1.0\n" + Tail(server.GetPort()));
}

TEST_F(HttpTest, AbsoluteSameHostRedirectResendsThePost) {
    // The server puts its own port in place of {PORT}. The upper-case scheme and the lower-case
    // header name check that neither is compared by case.
    NuLoopbackServer server({Answer("HTTP/1.0 307 Temporary\nlocation: HTTP://127.0.0.1:{PORT}/abs\n\n"),
                             Answer("HTTP/1.0 200 OK\n\nok")});
    const uint16_t port = server.GetPort();
    Fields fields;
    AddField(fields, NuString("k"), NuString("v"));
    http_.PreparePost(kLoopback, NuString("/form"), &fields, port);
    EXPECT_TRUE(http_.SendRequest(2));
    EXPECT_EQ(ReadBody(http_), "ok");

    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    // Method, length and body must be the same in both requests; only the path changes.
    const std::string rest = "Content-Type: application/x-www-form-urlencoded\nContent-Length: 3\n" + Tail(port) + "k=v";
    EXPECT_EQ(requests[0], "POST /form HTTP/1.0\n" + rest);
    EXPECT_EQ(requests[1], "POST /abs HTTP/1.0\n" + rest);
}

TEST_F(HttpTest, RedirectsStopWhenTheAllowanceIsUsed) {
    const std::string moved = "HTTP/1.0 302 Found\nLocation: /again\n\n";
    {
        // An allowance of 1 means two requests: the first and one redirect. The second 302 is then
        // handed back as the result, with false and no exception.
        NuLoopbackServer server({Answer(moved), Answer(moved)});
        EXPECT_FALSE(Get(server, "/", nullptr, 1));
        EXPECT_EQ(http_.GetStatus(), 302);
        ASSERT_TRUE(server.WaitUntilDone());
        EXPECT_EQ(server.GetRequests().size(), 2u);
    }
    {
        NuLoopbackServer server({Answer(moved)});
        NuHTTPStream http;
        http.PrepareGet(kLoopback, NuString("/"), nullptr, server.GetPort());
        // With an allowance of 0 the redirect is not followed, and its Location stays available to
        // the caller.
        EXPECT_FALSE(http.SendRequest(0));
        EXPECT_EQ(http.GetStatus(), 302);
        EXPECT_EQ(NuToStdString(http.GetHeader(NuString("LOCATION"))), "/again");
    }
}

TEST_F(HttpTest, RedirectLeavingTheServerIsRefused) {
    // A redirect must name the same scheme, host text and port as the request. "localhost" is
    // refused even though it usually means the same machine, because names are compared as text
    // and not by address.
    const char* locations[] = {
        "http://localhost:{PORT}/x",       // another host name
        "http://127.0.0.2:{PORT}/x",       // another address
        "http://127.0.0.1:1/x",            // another port
        "https://127.0.0.1:{PORT}/x",      // another scheme
        "http://user@127.0.0.1:{PORT}/x",  // not the same host text
    };
    for (const char* location : locations) {
        // The second reply is there to be taken if the redirect were followed, which would then
        // show as a second request.
        NuLoopbackServer server({Answer(std::string("HTTP/1.0 302 Found\nLocation: ") + location + "\n\n"),
                                 Answer("HTTP/1.0 200 OK\n\n")});
        std::string expected = location;
        const size_t at = expected.find("{PORT}");
        // The entry with the fixed port 1 has no placeholder, so there may be nothing to replace.
        // The 6 is the length of "{PORT}".
        if (at != std::string::npos)
            expected.replace(at, 6, NuTestPortText(server.GetPort()));
        NuHTTPStream http;
        http.SetTimeout(20000);
        http.PrepareGet(kLoopback, NuString("/start"), nullptr, server.GetPort());
        // An allowance of 5 rules out that the redirect stopped for lack of redirects.
        const NuTestFailure failure = NuTestCatch([&] { http.SendRequest(5); });
        EXPECT_EQ(failure.code, kNuErrorHTTP) << location;
        EXPECT_EQ(failure.message, "HTTP redirect to \"" + expected + "\" refused.") << location;
        // The second reply is never fetched, so the test stops the server and does not wait for it
        // to be done.
        server.Stop();
        EXPECT_EQ(server.GetRequests().size(), 1u) << location;
    }
}

TEST_F(HttpTest, MalformedRepliesThrowReplyErrors) {
    struct Case {
        const char* reply;
        const char* message;
    };
    // Each reply breaks off or breaks the format at a different stage: no reply at all, a bad
    // status line, a bad header line, a header that never ends, a redirect without a Location, and
    // lengths that are negative or too large. The length with 23 digits does not fit in 64 bits
    // and must count as too large, not wrap to a small number.
    const Case cases[] = {
        {"", "Invalid HTTP reply header."},
        {"\n\n", "Invalid HTTP reply header line."},
        {"garbage\n\n", "Invalid HTTP reply header line."},
        {"HTTP/1.0 200 OK\nNoColonHere\n\n", "NuHTTPStream invalid HTTP reply header line."},
        // The connection is cut before the header has ended.
        {"HTTP/1.0 200 OK\r\nX-A: 1\r\n", "NuHTTPStream reading HTTP reply header."},
        {"HTTP/1.0 200 OK\r\nX-A: 1", "NuHTTPStream reading HTTP reply header."},
        {"HTTP/1.0 302 Found\r\n\r\n", "Requested HTTP header not found."},
        {"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n", "Invalid HTTP content length."},
        {"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", "HTTP reply is too large."},
        {"HTTP/1.0 200 OK\r\nContent-Length: 67108865\r\n\r\n", "HTTP reply is too large."},
    };
    for (const Case& c : cases) {
        NuLoopbackServer server({Answer(c.reply)});
        NuHTTPStream http;
        http.SetTimeout(20000);
        http.PrepareGet(kLoopback, NuString("/"), nullptr, server.GetPort());
        // The allowance of 1 matters for the 302 entry, where following the redirect needs the
        // Location that is absent.
        const NuTestFailure failure = NuTestCatch([&] { http.SendRequest(1); });
        EXPECT_EQ(failure.code, kNuErrorHTTP) << c.reply;
        EXPECT_EQ(failure.message, c.message) << c.reply;
    }
}

TEST_F(HttpTest, ContentLengthAtTheLimitIsAccepted) {
    NuLoopbackServer server({Answer("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcd")});
    // The limit is inclusive: a body of exactly 4 bytes passes with a limit of 4.
    http_.SetMaxBodySize(4);
    EXPECT_TRUE(Get(server, "/", nullptr, 0));
    EXPECT_EQ(http_.GetSize(), 4);
    EXPECT_EQ(ReadBody(http_), "abcd");
}

TEST_F(HttpTest, HostileRepliesEndInBoundedFailures) {
    struct Case {
        Reply reply;
        const char* message;
    };
    // The first reply sends endless short lines, which only a limit on their number can stop. The
    // others send one line without an end. The run of carriage returns checks that these count
    // towards the length too, and the last entry that the status line is limited as well.
    const Case cases[] = {
        {Endless("HTTP/1.0 200 OK\r\n", "X-Filler: 0123456789\r\n"), "HTTP reply header has too many lines."},
        {Endless("HTTP/1.0 200 OK\r\nX-Long: ", std::string(1024, 'a')), "HTTP reply header line is too long."},
        {Endless("HTTP/1.0 200 OK\r\nX-Returns: ", std::string(1024, '\r')), "HTTP reply header line is too long."},
        {Endless("", std::string(1024, 'b')), "HTTP reply header line is too long."},
    };
    for (const Case& c : cases) {
        NuLoopbackServer server({c.reply});
        NuHTTPStream http;
        http.SetTimeout(20000);
        // "X-Long: " and two pieces of 1024 characters make 2056, so the limit is passed within
        // the second piece.
        http.SetMaxHeaderLine(2048);  // the header is read byte by byte, slowly under emulation
        http.PrepareGet(kLoopback, NuString("/"), nullptr, server.GetPort());
        const NuTestFailure failure = NuTestCatch([&] { http.SendRequest(0); });
        EXPECT_EQ(failure.code, kNuErrorHTTP);
        EXPECT_EQ(failure.message, c.message);
    }
}

TEST_F(HttpTest, BodyBeyondTheLimitThrowsWithMemoryBounded) {
    NuLoopbackServer server({Endless("HTTP/1.0 200 OK\r\n\r\n", std::string(4096, 'c'))});
    http_.SetMaxBodySize(1 << 20);
    // Sending succeeds because the reply announces no length. The excess can only be noticed while
    // the body is read.
    EXPECT_TRUE(Get(server, "/", nullptr, 0));
    NuMemoryStream copy;
    const NuTestFailure failure = NuTestCatch([&] { http_.CopyTo(copy); });
    EXPECT_EQ(failure.code, kNuErrorHTTP);
    EXPECT_EQ(failure.message, "HTTP reply is too large.");
    // The copy may hold what came before the limit, but never more than 1048576 bytes.
    EXPECT_LE(copy.GetLength(), 1 << 20);
}

TEST_F(HttpTest, BodyCutBeforeItsLengthThrows) {
    // Only 5 of the 100 announced bytes arrive. With a known length, an early close is an error
    // and not the end of the body.
    NuLoopbackServer server({Answer("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort")});
    EXPECT_TRUE(Get(server, "/", nullptr, 0));
    NuMemoryStream copy;
    const NuTestFailure failure = NuTestCatch([&] { http_.CopyTo(copy); });
    EXPECT_EQ(failure.code, kNuErrorHTTP);
    EXPECT_EQ(failure.message, "HTTP reply ended before all its content arrived.");
}

TEST_F(HttpTest, RedirectLoopEndsAfterTheLongestChain) {
    std::vector<Reply> loop;
    // Uses <= because the first request also needs a reply, which makes kMaxRedirects + 1 in all.
    for (uint32_t i = 0; i <= NuHTTPStream::kMaxRedirects; ++i)
        loop.push_back(Answer("HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n"));
    NuLoopbackServer server(loop);
    // A huge allowance does not lift the built-in maximum. Reaching that maximum throws, whereas
    // using up a smaller allowance just returns false.
    const NuTestFailure failure = NuTestCatch([&] { Get(server, "/loop", nullptr, 1000000); });
    EXPECT_EQ(failure.code, kNuErrorHTTP);
    EXPECT_EQ(failure.message, "Too many HTTP redirects.");
    ASSERT_TRUE(server.WaitUntilDone());
    EXPECT_EQ(server.GetRequests().size(), size_t(NuHTTPStream::kMaxRedirects) + 1);
}

TEST_F(HttpTest, SilentServerEndsInTheTimeOut) {
    Reply silent;
    // With hold set, the server keeps the connection open after its bytes. Without it, the same
    // silence would end in a closed connection and a reply error.
    silent.hold = true;
    Reply halfHeader;
    halfHeader.bytes = "HTTP/1.0 200 OK\r\nX-Partial: 1\r\n";
    halfHeader.hold = true;
    // Covers a wait before the first byte and a wait in the middle of the header; both must end as
    // a network error.
    for (const Reply& reply : {silent, halfHeader}) {
        NuLoopbackServer server({reply});
        NuHTTPStream http;
        http.SetTimeout(1000);
        http.PrepareGet(kLoopback, NuString("/"), nullptr, server.GetPort());
        const NuTestFailure failure = NuTestCatch([&] { http.SendRequest(0); });
        EXPECT_EQ(failure.code, kNuErrorNetwork);
        EXPECT_EQ(failure.message, "The network connection timed out.");
    }
}

TEST(HttpNameTest, UnresolvableHostIsNamedInTheError) {
    // The lookup runs on its own thread so that a resolver that never
    // answers fails the test instead of hanging it.
    struct Outcome {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
        NuTestFailure failure;
    };
    // Shared by the test and the detached thread, so it stays alive if the test gives up waiting
    // and returns before the lookup does.
    auto outcome = std::make_shared<Outcome>();
    std::thread([outcome] {
        // The lookup runs before the lock is taken; holding it meanwhile would keep the waiting
        // test from timing out.
        NuTestFailure failure = NuTestCatch([] {
            NuHTTPStream http;
            http.SetTimeout(5000);
            // The name is resolved while preparing, so the error comes without SendRequest. The
            // top-level domain "invalid" is reserved and never resolves.
            http.PrepareGet(NuString("nonexistent.invalid"), NuString("/"), nullptr, 80);
        });
        std::lock_guard<std::mutex> guard(outcome->lock);
        outcome->failure = failure;
        outcome->done = true;
        outcome->changed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(outcome->lock);
    // The condition is checked before waiting, so a lookup that finished earlier is not missed.
    // The lock is held again afterwards, which makes reading the failure below sound.
    ASSERT_TRUE(outcome->changed.wait_for(guard, std::chrono::seconds(120), [&] { return outcome->done; }))
        << "name lookup did not finish";
    EXPECT_EQ(outcome->failure.code, kNuErrorNetwork);
    EXPECT_EQ(outcome->failure.message, "Could not resolve network name \"nonexistent.invalid\".");
}

TEST(HttpSettingsTest, BadSettingsAndPortsAreRefused) {
    NuHTTPStream http;
    // Before any reply the status is -1, which no server's status can be confused with.
    EXPECT_EQ(http.GetStatus(), -1);
    EXPECT_EQ(http.GetSize(), 0);
    EXPECT_EQ(NuTestCatch([&] { http.SetMaxHeaderLine(0); }).code, kNuErrorInvalidArgument);
    EXPECT_EQ(NuTestCatch([&] { http.SetMaxHeaderCount(-1); }).code, kNuErrorInvalidArgument);
    EXPECT_EQ(NuTestCatch([&] { http.SetMaxBodySize(0); }).code, kNuErrorInvalidArgument);
    // A refused value must leave the earlier setting in place.
    EXPECT_EQ(http.GetMaxHeaderLine(), NuHTTPStream::kDefaultMaxHeaderLine);
    // Here 70000 is refused, while SplitURL would cut it to 4464. The refusal comes before a
    // socket exists, as the HasSocket check shows.
    const NuTestFailure port = NuTestCatch([&] { http.PrepareGet(kLoopback, NuString("/"), nullptr, 70000); });
    EXPECT_EQ(port.code, kNuErrorInvalidArgument);
    EXPECT_EQ(port.message, "Invalid network port 70000.");
    EXPECT_FALSE(http.HasSocket());
    // Sending before preparing has no connection to write to.
    EXPECT_EQ(NuTestCatch([&] { http.SendRequest(0); }).code, kNuErrorNetwork);
}
