// The update check against a scripted server on the loopback interface: the
// request each edition sends, the answers that offer a download, the ones
// that say there is none, and every broken reply ending in the connection
// error within a short time-out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effect/maker_addresses.h"
#include "effect/online_update.h"
#include "io/http_stream.h"
#include "io/memory_stream.h"
#include "tests/core/recording_shell.h"
#include "tests/effect/windows/recording_dialogs.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/io/loopback_server.h"

namespace {

using Reply = NuLoopbackServer::Reply;

// Outcome puts "error: " before this text and the tests compare the whole string, so a changed
// word or full stop in the product's message must be changed here too.
constexpr const char* kConnectionError =
    "Couldn't connect to Korvell server. Please check your internet connection.";
constexpr const char* kNoUpdates = "No new updates have been found.";
// PointAt passes this to the client as its time-out. The silent replies in the broken cases run
// until it expires, so a large value would slow those rounds down.
constexpr uint32_t kShortTimeout = 400;  // ms
constexpr const char* kNotConfigured =
    "No server or web site is configured for online services, so nothing was sent.";

std::string S(const NuString& text) { return NuToStdString(text); }

// One parameter gives the instance a product to wrap. The update check depends on the edition and
// the addresses, not on the parameters.
void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1).key = NuString("level");
}

// The reply announces no Content-Length, so under HTTP/1.0 the body reaches to the close of the
// connection. The empty line after the status line ends the header.
Reply Ok(const std::string& body) { return Reply{"HTTP/1.0 200 OK\r\n\r\n" + body, "", true, false}; }

// The line feed is cut off but a carriage return before it would stay. Without a line feed, find
// gives npos and the whole request comes back.
std::string FirstLine(const std::string& request) { return request.substr(0, request.find('\n')); }

class OnlineUpdateTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so the derived one has to stop
        // by itself before it makes an instance without windows.
        if (IsSkipped())
            return;
        // The returned pointer is what TearDown puts back. dialogs_ is a member, so the seam must
        // not keep pointing at it once the fixture is gone.
        previous_ = NuSetEffectDialogs(&dialogs_);
        MakeInstance(DescribeProduct);
    }
    void TearDown() override {
        // Addresses and dialogs are set outside the instance and would carry over into the next
        // test. Both are put back before the base class destroys the plug-in.
        NuMakerAddresses::ResetForTesting();
        NuSetEffectDialogs(previous_);
        NuEffectWindowTest::TearDown();
    }

    // Every address on the loopback server at that port.
    static void PointAt(uint16_t port) {
        const NuString server = NuString::Concat(NuString("127.0.0.1:"), NuString::FromInteger(port));
        NuMakerAddresses::SetForTesting(
            {NuString::Concat(NuString("http://"), server), server, NuString(), kShortTimeout});
    }
    // One check against a server speaking the script; its requests.
    std::vector<std::string> Check(NuKorvellAudioEffectPlugin& plugin, std::vector<Reply> script) {
        // The server has to exist before the addresses are set, because its port is known only
        // from the running object.
        NuLoopbackServer server(std::move(script));
        PointAt(server.GetPort());
        plugin.CheckForUpdates();
        // Waiting for the server first means that the list of requests is complete when it is read
        // on the next line.
        EXPECT_TRUE(server.WaitUntilDone());
        return server.GetRequests();
    }
    // What the user saw: the error, the information or the question.
    std::string Outcome() const {
        // All messages are joined into one text, so a comparison with a single expected message
        // also fails when a second box was shown. The order is by kind, not by time, and no box at
        // all gives an empty string.
        std::string seen;
        for (const std::string& e : dialogs_.errors)
            seen += "error: " + e;
        for (const std::string& i : dialogs_.information)
            seen += "information: " + i;
        for (const std::string& q : dialogs_.questions)
            seen += "question: " + q;
        return seen;
    }

    NuRecordingEffectDialogs dialogs_;
    NuEffectDialogs* previous_ = nullptr;
};

// The version appears exactly as the server wrote it: "007.10.0" is expected in the question with
// its zeros.
std::string Question(const char* version) {
    return std::string("question: There is a newer version ") + version +
           " available. Would you like to proceed to the download page?";
}

TEST_F(OnlineUpdateTest, AnyVersionOtherThanTheOwnIsOffered) {
    // The server decides what to offer: an older version is offered too.
    const std::string error = std::string("error: ") + kConnectionError;
    const std::string none = std::string("information: ") + kNoUpdates;
    const struct {
        const char* name;
        std::string body;
        std::string outcome;
    } cases[] = {
        {"own version", "OK\n7.10\n", none},
        {"lower-case ok, own version", "ok\n7.10\n", none},
        {"newer minor", "OK\n7.11\n", Question("7.11")},
        {"older minor", "OK\n7.09\n", Question("7.09")},
        {"older minor without the zero", "OK\n7.9\n", Question("7.9")},
        {"newer third part", "OK\n7.10.1\n", Question("7.10.1")},
        {"newer major, CR LF, no final line feed", "OK\r\n8", Question("8")},
        {"the own version written otherwise", "OK\n007.10.0\n", Question("007.10.0")},
        {"older major with a long minor", "OK\n6.99999999999999\n", Question("6.99999999999999")},
        {"lines after line 2 unread", "OK\n7.11\n<script>\n", Question("7.11")},
        {"line 1 not OK", "NO\n7.11\n", none},
        {"line 1 OK with a blank", "OK \n7.11\n", none},
        {"not a version", "OK\n7.x\n", error},
        {"words", "OK\nnone\n", error},
        {"empty part", "OK\n7..1\n", error},
        {"trailing dot", "OK\n7.\n", error},
        {"17 characters", "OK\n1234567890.234567\n", error},
        {"empty line 2", "OK\n\n", error},
        {"no line 2", "OK\n", error},
        {"empty body", "", error},
        {"overlong line 1", std::string(1025, 'A') + "\n7.11\n", error},
        {"overlong line 2", "OK\n" + std::string(2000, '7') + "\n", error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning over the member empties the recorded texts while the installed pointer stays
        // valid. Without it, Outcome would still contain the messages of earlier rounds.
        dialogs_ = NuRecordingEffectDialogs();
        Check(*plugin_, {Ok(c.body)});
        EXPECT_EQ(Outcome(), c.outcome);
    }
}

// Several broken replies still carry "OK" and "7.11" behind the faulty header. A check that
// overlooked the fault would ask the download question, and the comparison with the plain error
// would fail.
TEST_F(OnlineUpdateTest, BrokenRepliesGiveTheConnectionError) {
    const std::string error = std::string("error: ") + kConnectionError;
    const std::string header = "HTTP/1.0 200 OK\r\n";
    // The redirect leads to the same server, so it passes the host and port test and can fail only
    // by its number of repeats.
    const Reply loop{"HTTP/1.0 302 Found\r\nLocation: /updatecheck.php\r\n\r\n", "", true, false};
    // 65537 is one byte over 64 * 1024, so the announced length alone must be refused although the
    // body is short. The cut body announces 100 bytes and sends the 3 of "OK" and its line feed.
    // The loop's first request plus kMaxRedirects followed ones make kMaxRedirects + 1 replies.
    const struct {
        const char* name;
        std::vector<Reply> script;
    } cases[] = {
        {"silence", {Reply{"", "", true, true}}},
        {"silence after the header", {Reply{header + "\r\nOK\n", "", true, true}}},
        {"endless headers", {Reply{header, "X-Filler: 1\r\n", true, false}}},
        {"endless header line", {Reply{header + "X-Filler: ", "1111111111", true, false}}},
        {"huge Content-Length", {Reply{header + "Content-Length: 99999999999999\r\n\r\nOK\n7.11\n", "", true, false}}},
        {"negative Content-Length", {Reply{header + "Content-Length: -5\r\n\r\nOK\n7.11\n", "", true, false}}},
        {"over 64 KiB announced", {Reply{header + "Content-Length: 65537\r\n\r\nOK\n7.11\n", "", true, false}}},
        {"cut body", {Reply{header + "Content-Length: 100\r\n\r\nOK\n", "", true, false}}},
        {"no header at all", {Reply{"OK\n7.11\n", "", true, false}}},
        {"redirect to another host",
         {Reply{"HTTP/1.0 302 Found\r\nLocation: http://192.0.2.1/updatecheck.php\r\n\r\nOK\n7.11\n", "", true,
                false}}},
        {"redirect to another port",
         {Reply{"HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/updatecheck.php\r\n\r\nOK\n7.11\n", "", true,
                false}}},
        {"redirect loop", std::vector<Reply>(NuHTTPStream::kMaxRedirects + 1, loop)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_ = NuRecordingEffectDialogs();
        Check(*plugin_, c.script);
        EXPECT_EQ(Outcome(), error);
    }
}

// The script's replies are given in the order of the requests: the first answers the check itself,
// the second the address named in Location.
TEST_F(OnlineUpdateTest, ARedirectOnTheSameServerIsFollowed) {
    const std::vector<std::string> requests =
        Check(*plugin_, {Reply{"HTTP/1.0 302 Found\r\nLocation: /v2/check.php\r\n\r\n", "", true, false},
                         Ok("OK\n7.11\n")});
    // An assertion rather than an expectation, because requests[1] is read next and must exist.
    ASSERT_EQ(requests.size(), 2u);
    // The Location path replaces path and query together; the cmd and product arguments of the
    // first request are not added to it.
    EXPECT_EQ(FirstLine(requests[1]), "GET /v2/check.php HTTP/1.0");
    EXPECT_EQ(Outcome(), Question("7.11"));
}

TEST_F(OnlineUpdateTest, NoServerNoConnection) {
    // Configured but nobody listening.
    uint16_t closedPort = 0;
    {
        // The server serves only to obtain a port number. Leaving the inner block destroys it, so
        // that nobody listens there when the check runs.
        NuLoopbackServer gone({});
        closedPort = gone.GetPort();
    }
    PointAt(closedPort);
    plugin_->CheckForUpdates();
    EXPECT_EQ(Outcome(), std::string("error: ") + kConnectionError);

    // Not configured: the message says so, and the check does not go back
    // to the server it reached a moment ago, which still listens for a
    // second request. An empty address resolves to nothing and reaches no
    // listener, so only the message shows the command's own test: without
    // it the connection error would show instead.
    NuLoopbackServer server({Ok("OK\n7.11\n"), Ok("OK\n7.11\n")});
    PointAt(server.GetPort());
    plugin_->CheckForUpdates();
    // This proves that the server can be reached and sets the count. Without it, an unchanged
    // count at the end would say nothing.
    ASSERT_EQ(server.GetRequests().size(), 1u) << "the check connects here while configured";
    // The check just made has asked its download question, which would otherwise be part of the
    // outcome below.
    dialogs_ = NuRecordingEffectDialogs();
    // The web site stays filled in and only the server field is empty, so the missing server alone
    // must bring up the message.
    NuMakerAddresses::SetForTesting({NuString::Concat(NuString("http://127.0.0.1:"),
                                                      NuString::FromInteger(server.GetPort())),
                                     NuString(), NuString(), kShortTimeout});
    plugin_->CheckForUpdates();
    EXPECT_EQ(Outcome(), std::string("error: ") + kNotConfigured);
    EXPECT_EQ(server.GetRequests().size(), 1u);
}

// The product name in the request loses the "Mini": both reduced editions ask under the name of
// the full edition with the same phase type.
TEST_F(OnlineUpdateTest, EachEditionAsksForItsPhasesProduct) {
    const struct {
        const char* edition;
        NuEdition settings;
        const char* product;
    } cases[] = {
        {"TonalignLinearPhase", {10, true, true, true}, "TonalignLinearPhase"},
        {"Tonalign", {10, false, true, true}, "Tonalign"},
        {"TonalignLinearPhaseMini", {6, true, false, false}, "TonalignLinearPhase"},
        {"TonalignMini", {6, false, false, false}, "Tonalign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        // Each round makes its own wrapper, because the edition is fixed in the constructor. The
        // fixture's plugin_ takes no part here.
        NuTestKorvellPlugin plugin(c.settings);
        plugin.InitializeWith(c.edition);
        const std::vector<std::string> requests = Check(plugin, {Ok("OK\n7.10\n")});
        ASSERT_EQ(requests.size(), 1u);
        // The whole request line is compared, so the order of the arguments and the protocol
        // version count too.
        EXPECT_EQ(FirstLine(requests[0]),
                  std::string("GET /updatecheck.php?cmd=check&product=") + c.product + " HTTP/1.0");
    }
}

TEST_F(OnlineUpdateTest, YesOpensTheDownloadPageAndNoNothing) {
    NuTestKorvellPlugin linear(NuEdition{10, true, true, true});
    linear.InitializeWith("TonalignLinearPhase");
    // One recorder lives through all rounds and is cleared in each, so a call from an earlier
    // round cannot pass for a new one.
    NuRecordingShell shell;
    // A page opens only with a yes and a configured site. In the other two rounds nothing opens
    // and no further message appears.
    const struct {
        bool yes;
        bool site;
        std::string opened;
    } cases[] = {
        {true, true, "/updatecheck.php?cmd=redirect&product=TonalignLinearPhase"},
        {false, true, ""},
        {true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.yes ? "yes" : "no") + (c.site ? " with a site" : " without a site"));
        dialogs_ = NuRecordingEffectDialogs();
        dialogs_.answer = c.yes;
        shell.calls.clear();
        NuLoopbackServer server({Ok("OK\n7.11\n")});
        const NuString host = NuString::Concat(NuString("127.0.0.1:"), NuString::FromInteger(server.GetPort()));
        // The check asks the loopback server while the page is opened on the web site, so the two
        // addresses differ on purpose and a mix-up would show in the target.
        NuMakerAddresses::SetForTesting({c.site ? NuString("http://site.example") : NuString(), host, NuString(),
                                         kShortTimeout});
        linear.CheckForUpdates();
        EXPECT_TRUE(server.WaitUntilDone());
        EXPECT_EQ(Outcome(), Question("7.11")) << "no message follows either answer";
        // The vector has one element only if the question was asked exactly once, and true says
        // that Yes was the default button.
        ASSERT_EQ(dialogs_.yesDefaults, std::vector<bool>{true});
        if (c.opened.empty()) {
            EXPECT_TRUE(shell.calls.empty());
        } else {
            ASSERT_EQ(shell.calls.size(), 1u);
            EXPECT_EQ(S(shell.calls[0].target), "http://site.example" + c.opened);
        }
    }
}

// The length limit lies between the two long texts: "1234567890.23456" has 10 + 1 + 5 = 16
// characters and is accepted, one more digit makes 17 and is refused.
TEST(UpdateCheckVersions, AreDigitsWithSingleDotsBetween) {
    for (const char* text : {"", ".", "7.", ".7", "7..1", "7.x", "-7", "7 ", "1234567890.234567", "7,1"})
        EXPECT_FALSE(NuUpdateCheck::IsVersion(NuString(text))) << text;
    for (const char* text : {"7", "7.10", "1234567890.23456"})
        EXPECT_TRUE(NuUpdateCheck::IsVersion(NuString(text))) << text;
}

TEST(UpdateCheckReply, StopsAtLineTwoAndBoundsItsLines) {
    // A zero byte ends the line, as it does on the connection.
    const struct {
        std::string bytes;
        bool throws;
        bool newer;
    } cases[] = {
        {std::string("OK\n7.11\0x\n", 10), false, true},
        {"OK\n" + std::string(1024, '1') + "\n", true, false},
        {std::string(1024, 'x') + "\n7.11\n", false, false},
        {"Ok\n7.11\n" + std::string(1 << 20, 'z'), false, true},
    };
    for (const auto& c : cases) {
        NuMemoryStream stream;
        stream.AttachData(c.bytes.data(), static_cast<int32_t>(c.bytes.size()));
        bool threw = false;
        // If ReadReply throws, nothing is assigned, so the throwing case also checks that a fresh
        // answer reports no newer version.
        NuUpdateCheck::Answer answer;
        try {
            answer = NuUpdateCheck::ReadReply(stream);
        } catch (const NuException&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.bytes.substr(0, 20);
        EXPECT_EQ(answer.newer, c.newer) << c.bytes.substr(0, 20);
    }
}

}  // namespace
