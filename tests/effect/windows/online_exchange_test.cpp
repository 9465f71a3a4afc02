// The online preset exchange of the plug-in's preset manager against a
// scripted loopback server speaking the exchange endpoint: what is merged,
// what is uploaded, what the file keeps when the server misbehaves, the
// preset window's automatic exchange and the settings window's "Exchange
// now!".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/file.h"
#include "effect/effect_dialogs.h"
#include "effect/maker_addresses.h"
#include "effect/settings_window.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"
#include "presets/online_exchange.h"
#include "presets/preset_user_interface.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/io/loopback_server.h"
#include "tests/support/modal_script.h"
#include "ui/presets/preset_bar.h"
#include "ui/presets/preset_window.h"

namespace {

using Reply = NuLoopbackServer::Reply;
using Settings = NuKorvellAudioEffectPlugin::SettingsWindow;

// The exact text expected for a failed receive, a refused upload and a missing server address, so
// these tests cannot tell the causes apart by message; they check the file and the request count
// as well.
const char kUnreachable[] = "Could not access the preset exchange server.";

std::string S(const NuString& text) { return NuToStdString(text); }

void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1).key = NuString("level");
}

// The explicit length keeps zero bytes, which compressed data may contain.
std::string Bytes(const NuMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

// The loop variable must be unsigned: a signed byte of 0x80 or more would shift to a negative
// number and index in front of the table. Byte 0xDA gives "DA".
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An odd last digit is dropped. A pair that does not start with a hexadecimal digit makes
// std::stoi throw, so the "(none)" that Field returns for a missing field ends the test with an
// exception instead of giving empty data.
std::string Unhex(const std::string& text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// Finish has to come before the bytes are copied out, because a compressor holds back data until
// it is told that the input has ended.
std::string Deflate(const std::string& bytes) {
    NuMemoryStream packed;
    NuZLibStream zlib;
    zlib.Open(&packed, true, 100);
    zlib.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    zlib.Finish();
    zlib.Close();
    return Bytes(packed);
}

// What the server sends for a receive request: the document as
// hexadecimal text of its zlib stream.
Reply ReceiveAnswer(const std::string& xml) {
    // There is no Content-Length here or in Plain, so under HTTP/1.0 the body ends where the
    // connection closes. Cases about lengths build their Reply by hand.
    return Reply{"HTTP/1.0 200 OK\r\n\r\n" + Hex(Deflate(xml)), "", true, false};
}
Reply Plain(const std::string& body) { return Reply{"HTTP/1.0 200 OK\r\n\r\n" + body, "", true, false}; }

// Presets named P<i> with server indices from..to.
std::string Indexed(int from, int to) {
    // Both ends count: Indexed(0, 9) gives ten presets and Indexed(1, 1) gives one.
    std::string xml;
    for (int i = from; i <= to; ++i)
        xml += "<preset name=\"P" + std::to_string(i) + "\" ExchangeIndex=\"" + std::to_string(i) + "\"/>";
    return xml;
}

std::string Document(const std::string& inner) { return "<presets>" + inner + "</presets>"; }

// A request's form body (after the empty line that ends the header).
std::string Body(const std::string& request) {
    // The recorded requests have bare line feeds, not the CR LF pairs sent on the wire, so the
    // empty line shows up as two line feeds. Without one the body is taken as empty.
    const size_t at = request.find("\n\n");
    return at == std::string::npos ? std::string() : request.substr(at + 2);
}

// Returns the value of one form field without any percent-decoding, which hexadecimal data does
// not need. The key must stand at the very start or after an ampersand, so a name that merely ends
// with it does not match.
std::string Field(const std::string& body, const char* name) {
    const std::string key = std::string(name) + "=";
    size_t at = body.rfind(key, 0) == 0 ? 0 : body.find("&" + key);
    if (at == std::string::npos)
        return "(none)";
    // A key found after an ampersand has one more character to skip. In "id=X&cmd=send" the search
    // for cmd stops at 4, and 4 + 4 + 1 = 9 is where "send" begins.
    at += key.size() + (at == 0 ? 0 : 1);
    const size_t end = body.find('&', at);
    return body.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The upload document of a send request, read from its zlib stream.
NuXMLItem Upload(const std::string& request) {
    // Reverses what the client did: form field, hexadecimal, zlib, XML.
    const std::string packed = Unhex(Field(Body(request), "data"));
    NuMemoryStream source;
    source.Write(packed.data(), static_cast<int32_t>(packed.size()));
    // Writing leaves the position at the end, so without this the decompressor would find nothing
    // to read.
    source.Seek(0, NuStream::kSeekBegin);
    NuZLibStream zlib;
    zlib.Open(&source, false, 100);
    NuXMLItem document;
    // An ASSERT macro cannot be used here, as it returns without a value. After a failed load the
    // caller goes on with whatever the document holds.
    EXPECT_TRUE(document.Load(zlib));
    return document;
}

// Turns a tree into text so that two trees can be compared in one step. Both sides go through the
// same save settings, so a difference comes from the trees themselves.
std::string Canonical(const NuXMLItem& root) {
    NuMemoryStream out;
    root.Save(out, false, NuString("utf-8"));
    return Bytes(out);
}

// Lists the presets of all folders in walk order as "name=index", leaving the folder names out. An
// empty name and a missing one stay distinct: with no index they read "=-" and "(nameless)=-".
std::vector<std::string> PresetsOf(NuXMLItem& root) {
    std::vector<std::string> names;
    NuXMLItem::TreeIterator walk;
    walk.Start(&root);
    for (NuXMLItem* item = walk.Next(); item != nullptr; item = walk.Next())
        if (item->GetNameRef() == NuString("preset"))
            names.push_back(S(item->GetAttribute(NuString("name"), NuString("(nameless)"))) + "=" +
                            S(item->GetAttribute(NuString("ExchangeIndex"), NuString("-"))));
    return names;
}

// Stands in for the plug-in's dialogs so that no message box blocks a test. Messages are kept in
// order, with a mark when an owner window was passed.
class RecordingDialogs : public NuEffectDialogs {
public:
    void ShowError(const NuString& message, NuControl* owner) override {
        shown.push_back("error: " + S(message) + (owner != nullptr ? " (owned)" : ""));
    }
    void ShowInformation(const NuString& message, NuControl* owner) override {
        shown.push_back("information: " + S(message) + (owner != nullptr ? " (owned)" : ""));
    }
    bool AskQuestion(const NuString&, NuControl*, bool) override { return false; }
    // Modal windows still run for real; only messages, questions, progress and sleeping are
    // replaced.
    int32_t ShowModal(NuControl& window, NuControl* owner) override { return window.ShowModal(owner); }
    void OpenProgress(const NuString&, double, NuControl*) override {}
    void AdvanceProgress(double) override {}
    void CloseProgress() override {}
    void Sleep(uint32_t) override {}

    std::vector<std::string> shown;
};

// Logs what the exchange does with its progress window.
class RecordingProgress : public NuPresetProgress {
public:
    // The log belongs to the RecordingPresetInterface that created this object and must outlive
    // it, since the destructor still writes to it. That "closed" entry is how a test sees that the
    // progress window was released.
    explicit RecordingProgress(std::vector<std::string>& log) : log_(log) {}
    ~RecordingProgress() override { log_.push_back("closed"); }
    void Show() override { log_.push_back("shown"); }
    bool IsCancelled() const override { return false; }
    void SetProgress(double value, int32_t bar) override {
        log_.push_back("bar " + std::to_string(bar) + " at " + std::to_string(static_cast<int>(value)));
    }
    void SetText(const NuString& text) override { log_.push_back("text " + S(text)); }

private:
    std::vector<std::string>& log_;
};

// Logs the opening of a progress window and hands out a RecordingProgress that writes to the same
// log, so one list shows the whole sequence in order.
class RecordingPresetInterface : public NuPresetUserInterface {
public:
    bool EditText(const NuString&, NuString&, NuControl*) override { return false; }
    void ShowErrorMessage(const NuString&, NuControl*) override {}
    std::unique_ptr<NuPresetProgress> CreateProgress(const NuString& title, NuControl* owner, double minimum,
                                                     double maximum, bool cancelButton) override {
        log.push_back("open " + S(title) + " " + std::to_string(static_cast<int>(minimum)) + ".." +
                      std::to_string(static_cast<int>(maximum)) + (cancelButton ? " with cancel" : "") +
                      (owner != nullptr ? " owned" : ""));
        return std::make_unique<RecordingProgress>(log);
    }
    void ProcessMessages() override {}
    void Relayout(NuControl*) override {}

    std::vector<std::string> log;
};

// Runs the preset manager of a real plug-in instance against a loopback server. The dialogs,
// timeout, server addresses and exchange hook it changes lie outside the fixture object, so
// TearDown has to put each back for the tests that follow.
class OnlineExchangeTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        // A skip in the base class only returns from the base SetUp, so it must be checked again
        // here before an instance is made.
        if (IsSkipped())
            return;
        previous_ = NuSetEffectDialogs(&dialogs_);
        // Limits the wait in the cases with a silent server, which would otherwise last as long as
        // the channel's normal timeout.
        NuHTTPExchangeChannel::SetTimeoutForTesting(1500);
        MakeInstance(DescribeProduct);
        plugin_->SetChannelNames(1, false);
        // The editor window is passed as owner to the exchange and its progress window, so it has
        // to exist before a test calls Exchange.
        ASSERT_TRUE(plugin_->CreateEditor());
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when there is no instance.
        if (plugin_)
            plugin_->DestroyEditor();
        NuInstallOnlineExchange(false);
        NuHTTPExchangeChannel::SetTimeoutForTesting(0);
        NuMakerAddresses::ResetForTesting();
        // Restored only after the editor is gone, so a message shown while it closes still goes to
        // dialogs_. It must happen before the fixture is destroyed, because dialogs_ is a member
        // of it.
        NuSetEffectDialogs(previous_);
        NuEffectWindowTest::TearDown();
    }

    NuPresetManagerBase& Manager() { return plugin_->GetPresetManager(); }
    std::string Path() { return S(Manager().GetPresetFilePath()); }
    // The port is known only from a constructed server, so the server comes first, then this call,
    // and then whatever asks for the exchange endpoint.
    void UseServer(const NuLoopbackServer& server) {
        NuMakerAddresses::Addresses addresses;
        addresses.server = NuString::FromNarrow(("127.0.0.1:" + std::to_string(server.GetPort())).c_str());
        NuMakerAddresses::SetForTesting(addresses);
    }
    // Returns how many presets were merged. A failure comes as a NuException, which ends the test
    // unless FailedExchange is used.
    int32_t Exchange() {
        return Manager().PerformOnlineExchange(NuKorvellAudioEffectPlugin::GetExchangeEndpoint(),
                                               plugin_->GetEditorWindow());
    }
    // The exchange's error text, "" when it succeeded.
    std::string FailedExchange() {
        // An empty result does not prove a merge: an answer with a nameless preset is dropped
        // quietly and gives "" too. Exceptions of other types pass through.
        try {
            Exchange();
        } catch (const NuException& e) {
            return S(e.GetMessageText());
        }
        return std::string();
    }

    // Writes the collection in the form the exchange writes it.
    void WriteCollection(const std::string& xml) {
        // The text is parsed and then saved by the manager's own writer, so a later byte
        // comparison is not upset by mere differences in formatting. A failed ASSERT here leaves
        // only this helper, not the calling test.
        NuXMLItem root;
        NuMemoryStream text;
        text.Write(xml.data(), static_cast<int32_t>(xml.size()));
        text.Seek(0, NuStream::kSeekBegin);
        ASSERT_TRUE(root.Load(text));
        NuPresetManagerBase::WriteCollection(Manager().GetPresetFilePath(), root);
    }
    // The marker keeps a missing file apart from an empty one.
    std::string FileBytes() {
        if (!NuFile::Exists(Manager().GetPresetFilePath()))
            return "(no file)";
        NuStdFileStream file;
        file.Open(Manager().GetPresetFilePath(), NuStdFileStream::kRead);
        NuMemoryStream copy;
        file.CopyTo(copy);
        return Bytes(copy);
    }
    // Reads the file anew on each call. Changes to the returned tree do not reach the file, so
    // tests may edit it before comparing.
    NuXMLItem Collection() {
        NuXMLItem root;
        NuPresetManagerBase::ReadCollection(Manager().GetPresetFilePath(), root);
        return root;
    }

    RecordingDialogs dialogs_;
    NuEffectDialogs* previous_ = nullptr;
};

TEST_F(OnlineExchangeTest, FirstExchangeTakesTheWholeListAndSendsNothingWithoutOwnPresets) {
    // One scripted reply is enough: nothing local lacks an index, so no upload follows the receive
    // request.
    NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 9)))});
    UseServer(server);
    ASSERT_EQ(FileBytes(), "(no file)");
    EXPECT_EQ(Exchange(), 10);
    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /nuonlinepresetexchange.php HTTP/1.0\n", 0), 0u) << requests[0];
    EXPECT_EQ(Body(requests[0]), "id=" + S(Manager().GetCategory()) + "&cmd=receive");

    NuXMLItem root = Collection();
    EXPECT_EQ(S(root.GetNameRef()), "presets");
    // The highest index received is 9, and the root keeps the next one, 9 + 1 = 10, as the point
    // from which later exchanges merge.
    EXPECT_EQ(S(root.GetAttribute(NuString("ExchangeIndex"), NuString())), "10");
    EXPECT_TRUE(root.HasAttribute(NuString("LastOnlineExchange")));
    const std::vector<std::string> names = PresetsOf(root);
    ASSERT_EQ(names.size(), 10u);
    // Merged presets carry the new root index, not the one the server sent: P0 arrives with 0 and
    // is stored with 10.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(names[size_t(i)], "P" + std::to_string(i) + "=10");
}

TEST_F(OnlineExchangeTest, OnlyPresetsFromTheLocalIndexOnAreMerged) {
    // "Mine" already has an index, so it is not offered to the server, and a single request is
    // expected below.
    WriteCollection("<presets ExchangeIndex=\"10\"><preset name=\"Mine\" ExchangeIndex=\"0\"/></presets>");
    // One without index never arrives.
    NuLoopbackServer server({ReceiveAnswer(Document(Indexed(3, 12) + "<preset name=\"Loose\"/>"))});
    UseServer(server);
    // Of the indices 3 to 12, those from 3 to 9 lie below the local 10 and are passed over. 10, 11
    // and 12 are merged, and the root moves on to 12 + 1 = 13.
    EXPECT_EQ(Exchange(), 3);
    ASSERT_TRUE(server.WaitUntilDone());
    EXPECT_EQ(server.GetRequests().size(), 1u);
    NuXMLItem root = Collection();
    EXPECT_EQ(S(root.GetAttribute(NuString("ExchangeIndex"), NuString())), "13");
    EXPECT_EQ(PresetsOf(root), (std::vector<std::string>{"Mine=0", "P10=13", "P11=13", "P12=13"}));
}

TEST_F(OnlineExchangeTest, KnownNamesInTheSameFolderStayAndMissingFoldersArriveWhole) {
    // A root without an ExchangeIndex counts as 0, so no preset in the answer is too old to merge.
    WriteCollection("<presets><Directory Name=\"Bass\"><preset name=\"Deep\" ExchangeIndex=\"0\"/></Directory>"
                    "</presets>");
    NuLoopbackServer server({ReceiveAnswer(Document(
        "<Directory Name=\"BASS\"><preset name=\"deep\" ExchangeIndex=\"1\"/>"
        "<preset name=\"Round\" ExchangeIndex=\"2\"/>"
        "</Directory><Directory Name=\"Keys\"><preset name=\"Deep\" ExchangeIndex=\"3\"/>"
        "<Directory Name=\"Soft\"><preset name=\"Pad\" ExchangeIndex=\"4\"/></Directory></Directory>"))});
    UseServer(server);
    // Folder and preset names match regardless of case, so "deep" in "BASS" is the known "Deep" in
    // "Bass" and keeps its local version. "Round", the "Deep" in "Keys" and "Pad" are new, which
    // makes three. The highest index is 4, so they are stored with 5.
    EXPECT_EQ(Exchange(), 3);
    NuXMLItem root = Collection();
    EXPECT_EQ(PresetsOf(root), (std::vector<std::string>{"Deep=0", "Round=5", "Deep=5", "Pad=5"}));
    NuXMLItem* keys = root.FindSubItemWithAttribute(NuString("Directory"), NuString("Name"), NuString("Keys"));
    ASSERT_NE(keys, nullptr);
    EXPECT_NE(keys->FindSubItemWithAttribute(NuString("Directory"), NuString("Name"), NuString("Soft")), nullptr);
}

TEST_F(OnlineExchangeTest, OwnPresetsAreOfferedOnceAndNamesWithPresetOrNoneStayHome) {
    // Five presets have no index and so count as own. Three of them are held back: one has
    // "preset" in its name in other letter case, one has an empty name and one has no name.
    // "Taken" has an index and is not offered.
    WriteCollection("<presets><preset name=\"My PRESET one\"/><preset name=\"Warm\"><body v=\"1\"/></preset>"
                    "<preset name=\"\"/><preset/><preset name=\"Taken\" ExchangeIndex=\"4\"/>"
                    "<Directory Name=\"Folder\"><preset name=\"Cold\"/></Directory><Directory Name=\"Empty\"/>"
                    "</presets>");
    // Replies are used in order: receive, send, then the receive of the second exchange. "ok"
    // counts in lower case too, and the lines after the first are ignored.
    NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 0))), Plain("ok\nthanks\n"),
                             ReceiveAnswer(Document(Indexed(1, 1)))});
    UseServer(server);
    EXPECT_EQ(Exchange(), 1);
    EXPECT_EQ(Exchange(), 1);
    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 3u) << "the second exchange has nothing to send";
    const std::string body = Body(requests[1]);
    // A prefix test, so it also fixes the order of the form fields. 78DA is the header that opens
    // the zlib stream.
    EXPECT_EQ(body.rfind("id=" + S(Manager().GetCategory()) + "&cmd=send&data=78DA", 0), 0u) << body.substr(0, 80);
    NuXMLItem upload = Upload(requests[1]);
    EXPECT_EQ(PresetsOf(upload), (std::vector<std::string>{"Warm=-", "Cold=-"}));
    EXPECT_NE(upload.FindSubItemWithAttribute(NuString("Directory"), NuString("Name"), NuString("Empty")), nullptr)
        << "a named folder stays, even an empty one";
    // The merged P0 came with the answer before the upload was built.
    NuXMLItem root = Collection();
    // Once the upload is accepted, all own presets get index 0, including those held back, so the
    // second exchange finds none without an index. The first merge moves the root from 0 to 1. P1
    // with index 1 then just qualifies and is stored with 2.
    EXPECT_EQ(PresetsOf(root), (std::vector<std::string>{"My PRESET one=0", "Warm=0", "=0", "(nameless)=0",
                                                         "Taken=4", "Cold=0", "P0=1", "P1=2"}));
}

TEST_F(OnlineExchangeTest, PresetsThatAreNotWorthSharingSendNothingAndMarkNothing) {
    const std::string before = "<presets><preset name=\"\"/><preset name=\"Preset 1\"/></presets>";
    WriteCollection(before);
    NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 0)))});
    UseServer(server);
    EXPECT_EQ(Exchange(), 1);
    ASSERT_TRUE(server.WaitUntilDone());
    EXPECT_EQ(server.GetRequests().size(), 1u);
    NuXMLItem root = Collection();
    // Without an upload there is no marking: both local presets still lack an index, unlike the
    // held-back ones in the test above, which shared a collection with presets that were sent. The
    // received P0 is merged and saved all the same.
    EXPECT_EQ(PresetsOf(root), (std::vector<std::string>{"=-", "Preset 1=-", "P0=1"}));
}

TEST_F(OnlineExchangeTest, ThreeHundredOwnPresetsGoInOneRequest) {
    std::string xml = "<presets>";
    for (int i = 0; i < 300; ++i)
        xml += "<preset name=\"Mine " + std::to_string(i) + "\"><state gain=\"" + std::to_string(i) + "\"/></preset>";
    WriteCollection(xml + "</presets>");
    // Must be read before the exchange, which rewrites the file with P0 merged and the presets
    // marked.
    NuXMLItem original = Collection();
    NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 0))), Plain("OK")});
    UseServer(server);
    EXPECT_EQ(Exchange(), 1);
    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<std::string> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string data = Field(Body(requests[1]), "data");
    EXPECT_EQ(data.find_first_not_of("0123456789ABCDEF"), std::string::npos) << "upper-case hexadecimal";
    EXPECT_EQ(data.substr(0, 4), "78DA");
    NuXMLItem upload = Upload(requests[1]);
    // The upload is the collection as it stood, presets and bodies alike.
    original.RemoveAttribute(NuString("LastOnlineExchange"));
    // The stamp is taken off both trees because the exchange may have set a new time in between.
    // What remains must match exactly, which also shows that the merged P0 was not sent back.
    upload.RemoveAttribute(NuString("LastOnlineExchange"));
    EXPECT_EQ(Canonical(upload), Canonical(original));
}

TEST_F(OnlineExchangeTest, AFailedUploadLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        Reply reply;
    };
    // Only a first line that is the whole word OK counts as acceptance. In the cut body just 2 of
    // the 50 announced bytes arrive, and in the redirect the body itself says OK; both are
    // refused. The redirect leads to an address reserved for documentation.
    const std::vector<Case> cases = {
        {"another word", Plain("FAIL\n")},
        {"an empty body", Plain("")},
        {"OK as the start of a word", Plain("OKAY")},
        {"an empty first line", Plain("\nOK\n")},
        {"OK on the second line", Plain("NOT OK\nOK\n")},
        {"a first line past the cap", Plain("OK" + std::string(1100, ' ') + "\n")},
        {"a silent server", Reply{"", "", true, true}},
        {"a body cut within the first line", Reply{"HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\nOK", "", true, false}},
        {"a redirect to another host",
         Reply{"HTTP/1.0 302 Found\r\nLocation: http://192.0.2.1/x\r\n\r\nOK\n", "", true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old stamp makes the byte comparison sensitive to a stamp written too early.
        WriteCollection("<presets LastOnlineExchange=\"2020-01-01 00:00:00\"><preset name=\"Warm\"/></presets>");
        const std::string before = FileBytes();
        NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 2))), c.reply});
        UseServer(server);
        EXPECT_EQ(FailedExchange(), kUnreachable);
        server.Stop();
        // Two requests prove that the receive step succeeded and that the upload caused the error.
        EXPECT_EQ(server.GetRequests().size(), 2u);
        // The three presets already received are lost as well: after a refused upload neither the
        // merge nor the stamp reaches the file.
        EXPECT_EQ(FileBytes(), before);
    }
}

TEST_F(OnlineExchangeTest, AReceiveAnswerThatCannotBeReadOnlyAdvancesTheStamp) {
    // 66 MiB of one repeated letter packs into a small answer, so a limit on the received text
    // alone would let it through. The unpacked size has to be limited too.
    const std::string bomb = Hex(Deflate("<presets a=\"" + std::string(size_t(66) << 20, 'x') + "\"/>"));
    // It takes 512 blocks of 65,536 digits to make 32 MiB. Zeros are valid hexadecimal, so the
    // size is what this case tests, not the characters.
    Reply oversized{"HTTP/1.0 200 OK\r\n\r\n", std::string(65536, '0'), true, false};
    Reply silent{"", "", true, true};
    // The redirect stays on the loopback host, so a rule against foreign hosts does not end it;
    // the number of redirects has to be limited.
    const Reply loop{"HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:{PORT}/nuonlinepresetexchange.php\r\n\r\n", "",
                     true, false};
    struct Case {
        const char* what;
        std::vector<Reply> replies;
    };
    // The cases range from transport through hexadecimal and zlib to XML, and all must end in the
    // same error. The cut stream keeps 20 digits, which is 10 bytes. An empty root is well-formed
    // XML but still counts as a failed answer.
    const std::vector<Case> cases = {
        {"empty body", {Plain("")}},
        {"not hexadecimal", {Plain("3C707265736574732F3EZZ")}},
        {"cut zlib", {Plain(Hex(Deflate(Document(Indexed(0, 3)))).substr(0, 20))}},
        {"no document", {ReceiveAnswer("just text")}},
        {"an empty root", {ReceiveAnswer("<presets/>")}},
        {"zlib bomb", {Plain(bomb)}},
        {"over 32 MiB of text", {oversized}},
        {"a silent server", {silent}},
        {"endless headers", {Reply{"HTTP/1.0 200 OK\r\n", "X-Filler: 1\r\n", true, false}}},
        {"a huge Content-Length",
         {Reply{"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999\r\n\r\n00", "", true, false}}},
        {"a negative Content-Length", {Reply{"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n00", "", true, false}}},
        {"a cut body", {Reply{"HTTP/1.0 200 OK\r\nContent-Length: 4000\r\n\r\n" + Hex(Deflate(Document(Indexed(0, 3)))),
                              "", true, false}}},
        {"a redirect loop", {loop, loop, loop}},
        {"a redirect to another host",
         {Reply{"HTTP/1.0 302 Found\r\nLocation: http://192.0.2.1/x\r\n\r\n", "", true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCollection("<presets LastOnlineExchange=\"2020-01-01 00:00:00\" ExchangeIndex=\"4\">"
                        "<preset name=\"Warm\"/></presets>");
        NuXMLItem before = Collection();
        NuLoopbackServer server(c.replies);
        UseServer(server);
        EXPECT_EQ(FailedExchange(), kUnreachable);
        server.Stop();
        NuXMLItem after = Collection();
        EXPECT_NE(S(after.GetAttribute(NuString("LastOnlineExchange"), NuString())), "2020-01-01 00:00:00");
        // With the old stamp put back the trees must be equal, so the stamp is the only change.
        // Index 4 stays, and "Warm" still has no index and is offered next time.
        after.SetAttribute(NuString("LastOnlineExchange"), NuString("2020-01-01 00:00:00"));
        EXPECT_EQ(Canonical(after), Canonical(before));
    }
}

TEST_F(OnlineExchangeTest, AnAnswerWithoutRequiredNamesChangesNothing) {
    struct Case {
        const char* what;
        std::string answer;
        std::string error;
    };
    // In both cases three good presets come before the faulty item, so a merge that stopped
    // halfway would show up in the file. The nameless preset ends the exchange quietly, while the
    // nameless folder raises an error.
    const std::vector<Case> cases = {
        // Quietly: no message, the result 0.
        {"a nameless preset", Indexed(0, 2) + "<Directory Name=\"A\"><preset/></Directory>", ""},
        {"a nameless folder deep in a new one",
         Indexed(0, 2) + "<Directory Name=\"New\"><Directory><preset name=\"X\" ExchangeIndex=\"3\"/></Directory>"
                         "</Directory>",
         "Could not find required attribute (Name)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCollection("<presets><preset name=\"Warm\"/></presets>");
        const std::string before = FileBytes();
        NuLoopbackServer server({ReceiveAnswer(Document(c.answer))});
        UseServer(server);
        EXPECT_EQ(FailedExchange(), c.error);
        ASSERT_TRUE(server.WaitUntilDone());
        EXPECT_EQ(server.GetRequests().size(), 1u);
        // Not even the stamp is written here, unlike after an answer that cannot be read at all.
        EXPECT_EQ(FileBytes(), before);
    }
}

TEST_F(OnlineExchangeTest, ADamagedCollectionStartsOverFromAnEmptyRoot) {
    const NuString path = Manager().GetPresetFilePath();
    // The file is written directly, not through WriteCollection, so the test makes sure of its
    // directory itself.
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    {
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        // The 16 bytes end inside the second tag, so the text is not well-formed. The stream
        // closes with its block, before the exchange opens the same file.
        file.Write("<presets><preset", 16);
    }
    NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 1)))});
    UseServer(server);
    EXPECT_EQ(Exchange(), 2);
    NuXMLItem root = Collection();
    EXPECT_EQ(S(root.GetNameRef()), "presets");
    EXPECT_EQ(PresetsOf(root), (std::vector<std::string>{"P0=2", "P1=2"}));
}

TEST_F(OnlineExchangeTest, WithoutAConfiguredServerNothingIsSentAndNothingWritten) {
    // An exchange that went on with the empty address would reach nobody
    // and fail alike, but stamp the file first: its bytes show the check.
    WriteCollection("<presets><preset name=\"Warm\"/></presets>");
    const std::string before = FileBytes();
    NuMakerAddresses::SetForTesting(NuMakerAddresses::Addresses{});
    // Guards the premise: with an endpoint left over, the error below could come from a failed
    // connection instead of the missing address.
    ASSERT_TRUE(NuKorvellAudioEffectPlugin::GetExchangeEndpoint().IsEmpty());
    EXPECT_EQ(FailedExchange(), kUnreachable);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(OnlineExchangeTest, APresetWindowExchangesOnlyWhenTheLastExchangeIsOldEnough) {
    NuInstallOnlineExchange(true);
    struct Case {
        const char* what;
        std::string stamp;
        bool address;
        size_t requests;
    };
    // The last case is just as old as the second but has an empty address, which alone must keep
    // the window from contacting the server.
    const std::vector<Case> cases = {
        {"stamped now", S(NuDateTime().ToString()), true, 0},
        {"stamped long ago", "2020-01-01 00:00:00", true, 1},
        {"no address", "2020-01-01 00:00:00", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Already packed, as the window would pack it, and shared before.
        WriteCollection("<presets LastOnlineExchange=\"" + c.stamp +
                        "\"><preset compressed=\"1\" name=\"Warm\" ExchangeIndex=\"0\">78DA</preset></presets>");
        NuLoopbackServer server({ReceiveAnswer(Document(Indexed(0, 0)))});
        UseServer(server);
        Manager().SetExchangeAddress(c.address ? NuKorvellAudioEffectPlugin::GetExchangeEndpoint() : NuString());
        plugin_->GetPresetManager().ShowPresetWindow(plugin_->GetEditorWindow());
        // Two of the cases send no request, so their scripted reply is never used. Waiting for the
        // server to finish, as other tests do, would not suit them.
        server.Stop();
        EXPECT_EQ(server.GetRequests().size(), c.requests);
        auto* window = dynamic_cast<NuPresetWindowBase*>(Manager().GetKeptWindow());
        ASSERT_NE(window, nullptr);
        // The window shows what the exchange brought.
        EXPECT_EQ(window->GetCollection().GetSubItemCount(), c.requests == 0 ? 1 : 2);
    }
}

TEST_F(OnlineExchangeTest, AFailingAutomaticExchangeOpensTheWindowWithoutAMessage) {
    NuInstallOnlineExchange(true);
    WriteCollection("<presets><preset name=\"Warm\"/></presets>");
    NuLoopbackServer server({Plain("garbage")});
    UseServer(server);
    Manager().SetExchangeAddress(NuKorvellAudioEffectPlugin::GetExchangeEndpoint());
    plugin_->GetPresetManager().ShowPresetWindow(plugin_->GetEditorWindow());
    // Proves that an exchange was really attempted; without it, the empty dialog list could simply
    // mean that nothing had happened.
    ASSERT_TRUE(server.WaitUntilDone());
    EXPECT_NE(Manager().GetKeptWindow(), nullptr);
    EXPECT_TRUE(dialogs_.shown.empty());
    // Stamped, so the next window within the week leaves the server alone.
    EXPECT_TRUE(Collection().HasAttribute(NuString("LastOnlineExchange")));
}

TEST_F(OnlineExchangeTest, ExchangeNowReportsEachOutcome) {
    // A server configured when the window opens; each case then names its own.
    NuMakerAddresses::Addresses configured;
    configured.server = NuString("127.0.0.1:1");
    NuMakerAddresses::SetForTesting(configured);
    std::unique_ptr<Settings> window(new Settings(*plugin_));
    window->Show(plugin_->GetEditorWindow());
    // Off: "Exchange now!" still exchanges.
    Manager().SetExchangeAddress(NuString());
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        std::string shown;
    };
    // The order matters, as the cases share one collection. The first stores P0 to P2 and moves
    // the root index to 3, so the same answer in the second case brings nothing new. No preset is
    // the user's own, so each case needs only the receive reply.
    const std::vector<Case> cases = {
        {"three new", {ReceiveAnswer(Document(Indexed(0, 2)))}, "information: 3 presets have been added."},
        {"none new",
         {ReceiveAnswer(Document(Indexed(0, 2)))},
         "information: There are no new presets available. Note that presets are managed by our administrators and "
         "this is done usually once a week. (owned)"},
        {"unreachable", {Plain("")}, std::string("error: ") + kUnreachable + " (owned)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NuLoopbackServer server(c.replies);
        UseServer(server);
        dialogs_.shown.clear();
        NuModalScript::PostClick(*window, NuString("onlinepresetexchangenow"));
        // The click is only posted, so the command and its exchange run while the messages are
        // pumped.
        windows_.Pump();
        EXPECT_EQ(dialogs_.shown, std::vector<std::string>{c.shown});
    }
    // The server gone while the window is open: the message that none is
    // configured, and no fall back on the address the manager still keeps
    // from the server configured before, where a listener answers. Without
    // its own check the command would go on with the empty endpoint, which
    // reaches no listener: the message is what shows the check.
    NuLoopbackServer listener({ReceiveAnswer(Document(Indexed(0, 2)))});
    UseServer(listener);
    // Has to come while the listener is still the configured server, so that the manager keeps an
    // address that would answer.
    Manager().SetExchangeAddress(NuKorvellAudioEffectPlugin::GetExchangeEndpoint());
    NuMakerAddresses::Addresses site;
    // The web site names the same listener, so a request sent there by mistake would be recorded
    // too.
    site.webSite = NuString::Concat(NuString("http://127.0.0.1:"), NuString::FromInteger(listener.GetPort()));
    NuMakerAddresses::SetForTesting(site);
    dialogs_.shown.clear();
    NuModalScript::PostClick(*window, NuString("onlinepresetexchangenow"));
    windows_.Pump();
    EXPECT_EQ(dialogs_.shown, std::vector<std::string>{"error: No server or web site is configured for online "
                                                       "services, so nothing was sent. (owned)"});
    EXPECT_TRUE(listener.GetRequests().empty());
}

TEST_F(OnlineExchangeTest, TheProgressWindowFollowsTheStepsAndClosesHoweverTheExchangeEnds) {
    // The text has no " with cancel", so the test also requires a progress window without a cancel
    // button.
    const std::string open = "open Searching for internet connection for online preset exchange 0..5 owned";
    const std::string text = "text Performing online preset exchange";
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        std::vector<std::string> log;
    };
    // The last bar value shows how far the exchange got. An unreachable server stops it at 1,
    // before the answer is read, a nameless preset at 2, before the merge is finished, and a
    // refused upload at 4. "closed" must come last in each, also when an exception ends the
    // exchange.
    const std::vector<Case> cases = {
        {"sent",
         {ReceiveAnswer(Document(Indexed(0, 1))), Plain("OK")},
         {open, "shown", "bar 0 at 1", text, "bar 0 at 2", "bar 0 at 3", "bar 0 at 4", "bar 0 at 5", "bar 0 at 6",
          "closed"}},
        {"unreachable", {Plain("")}, {open, "shown", "bar 0 at 1", text, "closed"}},
        {"nameless answer preset", {ReceiveAnswer(Document("<preset/>"))}, {open, "shown", "bar 0 at 1", text,
                                                                             "bar 0 at 2", "closed"}},
        {"upload refused",
         {ReceiveAnswer(Document(Indexed(0, 1))), Plain("no")},
         {open, "shown", "bar 0 at 1", text, "bar 0 at 2", "bar 0 at 3", "bar 0 at 4", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteCollection("<presets><preset name=\"Warm\"/></presets>");
        RecordingPresetInterface recording;
        NuPresetUserInterface* before = NuSetPresetUserInterface(&recording);
        NuLoopbackServer server(c.replies);
        UseServer(server);
        // The outcome is ignored because the log is what counts, but the error must be caught here
        // so that the next line still runs.
        FailedExchange();
        // The previous interface has to be back before recording goes out of scope at the end of
        // the iteration, or the manager would be left with a dangling pointer.
        NuSetPresetUserInterface(before);
        EXPECT_EQ(recording.log, c.log);
    }
}

}  // namespace
