// The contact note and the preset submission over a live instance: the
// note windows driven as the user would, the note posted to a scripted
// loopback server, and what the user is told.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "effect/effect_dialogs.h"
#include "effect/maker_addresses.h"
#include "effect/online_notes.h"
#include "core/memory_block.h"
#include "io/encoding.h"
#include "io/hash_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/io/loopback_replies.h"
#include "tests/io/loopback_server.h"
#include "tests/support/modal_script.h"
#include "ui/controls/edit.h"
#include "ui/controls/control_content.h"
#include "ui/files/post_note.h"
#include "ui/lists/menu.h"
#include "ui/values/enum_names.h"
#include "ui/window/window.h"

namespace {

using Reply = NuLoopbackServer::Reply;

std::string S(const NuString& text) { return NuToStdString(text); }

NuString U(const std::string& utf8) {
    if (utf8.empty())
        return NuString();
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(utf8.data(), static_cast<uint32_t>(utf8.size()));
    return NuEncoding::GetCodec(NuString("utf8"))->Decode(block.Get());
}

void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1).key = NuString("level");
}

// Records the messages; the note windows are the framework's.
class NoteDialogs : public NuEffectDialogs {
public:
    explicit NoteDialogs(NuEffectDialogs* framework) : framework_(framework) {}
    void ShowError(const NuString& message, NuControl* owner) override {
        errors.push_back(S(message));
        errorOwners.push_back(owner);
    }
    void ShowInformation(const NuString& message, NuControl* owner) override {
        information.push_back(S(message));
        informationOwners.push_back(owner);
    }
    bool AskQuestion(const NuString&, NuControl*, bool) override { return false; }
    int32_t ShowModal(NuControl& window, NuControl* owner) override {
        if (confirmAtOnce)
            return confirmAtOnce(window);
        return window.ShowModal(owner);
    }
    std::unique_ptr<NuEffectNoteWindow> CreateNoteWindow(NuControl* owner, const NuString& identifier,
                                                         const NuContentDataRef& explanation) override {
        return framework_->CreateNoteWindow(owner, identifier, explanation);
    }
    std::unique_ptr<NuEffectNoteWindow> CreateSubmissionWindow(const NuString& identifier) override {
        return framework_->CreateSubmissionWindow(identifier);
    }
    void OpenProgress(const NuString&, double, NuControl*) override {}
    void AdvanceProgress(double) override {}
    void CloseProgress() override {}
    void Sleep(uint32_t) override {}

    std::vector<std::string> errors;
    std::vector<NuControl*> errorOwners;
    std::vector<std::string> information;
    std::vector<NuControl*> informationOwners;
    // Set: each window is confirmed by this instead of its loop.
    std::function<int32_t(NuControl& window)> confirmAtOnce;

private:
    NuEffectDialogs* framework_;
};

struct Field {
    std::string name;
    std::string value;  // decoded, UTF-8
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

struct Request {
    std::string line;
    std::string body;
    std::vector<Field> fields;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Field& f : fields)
            names.push_back(f.name);
        return names;
    }
    std::string Value(const char* name) const {
        for (const Field& f : fields)
            if (f.name == name)
                return f.value;
        return "(absent)";
    }
};

Request Parse(const std::string& raw) {
    Request request;
    request.line = raw.substr(0, raw.find('\n'));
    const size_t end = raw.find("\n\n");
    request.body = end == std::string::npos ? std::string() : raw.substr(end + 2);
    size_t at = 0;
    while (at < request.body.size()) {
        size_t next = request.body.find('&', at);
        if (next == std::string::npos)
            next = request.body.size();
        const std::string pair = request.body.substr(at, next - at);
        const size_t equals = pair.find('=');
        request.fields.push_back({pair.substr(0, equals), PercentDecode(pair.substr(equals + 1))});
        at = next + 1;
    }
    return request;
}

std::string Md5(const std::string& text) {
    NuMD5Stream md5;
    md5.Reset();
    md5.Write(text.data(), static_cast<int32_t>(text.size()));
    md5.Finish();
    return S(md5.GetDigestHex());
}

std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])));
    return out;
}

std::string Code(int32_t year) { return std::to_string(int64_t(year) * NuMakerAddresses::GetCheckCodeMultiplier()); }

const char* const kAccepted = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n";
constexpr int32_t kYear = 2025;

// What the user types into a note window before clicking OK.
struct Typed {
    std::vector<std::pair<const char*, std::string>> edits;  // control identifier, text
};

void TypeInto(NuWindow& window, void* context) {
    for (const auto& edit : static_cast<Typed*>(context)->edits) {
        auto* control = dynamic_cast<NuEdit*>(NuModalScript::FindControl(window, NuString(edit.first)));
        ASSERT_NE(control, nullptr) << edit.first;
        control->SetText(U(edit.second));
    }
}

// The explanation the contact note window shows: its text, and whether it
// carries the notice image.
struct Explanation {
    std::string text;
    bool notice = false;
};

void ReadExplanation(NuWindow& window, void* context) {
    auto* content = dynamic_cast<NuControlContent*>(NuModalScript::FindControl(window, NuString("info")));
    ASSERT_NE(content, nullptr);
    NuContentDataRef data;
    content->GetContent(data);
    ASSERT_FALSE(data.IsNull());
    auto* out = static_cast<Explanation*>(context);
    out->text = S(data->GetText());
    out->notice = (data->GetFlags() & NuContentData::kHasImage) != 0 &&
                  data->GetImageKind() == NuContentData::kImageStdBitmap &&
                  data->GetImage() == kStdBitmapNotice;
}

class OnlineNotesTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        if (IsSkipped())
            return;
        dialogs_ = std::make_unique<NoteDialogs>(&NuGetEffectDialogs());
        previous_ = NuSetEffectDialogs(dialogs_.get());
        NuSetSubmissionYearForTesting(kYear);
        MakeInstance(DescribeProduct);
        ASSERT_TRUE(plugin_->CreateEditor());
        ASSERT_NE(plugin_->GetEditorWindow(), nullptr);
    }
    void TearDown() override {
        if (plugin_)
            plugin_->DestroyEditor();
        NuMakerAddresses::ResetForTesting();
        NuSetSubmissionYearForTesting(0);
        if (dialogs_)
            NuSetEffectDialogs(previous_);
        NuEffectWindowTest::TearDown();
    }

    void ClearMessages() {
        dialogs_->errors.clear();
        dialogs_->errorOwners.clear();
        dialogs_->information.clear();
        dialogs_->informationOwners.clear();
    }
    // A time-out that no healthy exchange reaches.
    void PointAt(const NuLoopbackServer& server, uint32_t timeout = 5000) {
        NuMakerAddresses::SetForTesting(
            {NuString(), U("127.0.0.1:" + std::to_string(server.GetPort())), NuString(), timeout});
    }
    // The contact note with the e-mail and text typed, confirmed with OK.
    void SendContactNote(const std::string& email, const std::string& text) {
        Typed typed{{{"email", email}, {"text", text}}};
        NuModalScript script;
        script.Call(NuString("note"), TypeInto, &typed).Click(NuString("note"), NuString("okbutton"));
        plugin_->RunMenuCommand(11);
        windows_.Pump();
    }
    // The submission with the four fields typed (name, e-mail, website,
    // notes), confirmed with OK.
    void SubmitPreset(const std::string& name, const std::string& email, const std::string& www,
                      const std::string& notes) {
        Typed typed{{{"name", name}, {"email", email}, {"www", www}, {"note", notes}}};
        NuModalScript script;
        script.Call(NuString("SendPreset"), TypeInto, &typed).Click(NuString("SendPreset"), NuString("okbutton"));
        plugin_->RunMenuCommand(14);
        windows_.Pump();
    }
    std::string Settings() {
        NuXMLItem item(NuString("settings"));
        NuStoreContext save(true, &item);
        EXPECT_TRUE(plugin_->StoreSettings(save));
        return DocumentBytes(item);
    }
    std::vector<Request> Requests(NuLoopbackServer& server) {
        std::vector<Request> requests;
        for (const std::string& raw : server.GetRequests())
            requests.push_back(Parse(raw));
        return requests;
    }

    std::unique_ptr<NoteDialogs> dialogs_;
    NuEffectDialogs* previous_ = nullptr;
};

TEST_F(OnlineNotesTest, TheContactNotePostsItsFieldsInOrderFormEncoded) {
    struct Case {
        const char* edition;
        std::string email;
        std::string text;
        const char* subject;
    };
    const Case cases[] = {
        // Characters that would start another field or end the body stay
        // inside the text.
        {"TonalignLinearPhase", "me@example.org", "Hello & more=1\nhash=FAKE&subject=x \xC3\xA9",
         "TONALIGNLINEARPHASE (PROG)"},
        {"TonalignLinearPhaseMini", "", "   ", "TONALIGNLINEARPHASEMINI (PROG)"},
        {"TonalignMini", "a+b@example.org", "x", "TONALIGNMINI (PROG)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        plugin_->ProductName = NuString(c.edition);
        NuLoopbackServer server({Answer(kAccepted)});
        PointAt(server);
        ClearMessages();
        SendContactNote(c.email, c.text);
        ASSERT_TRUE(server.WaitUntilDone());
        const std::vector<Request> requests = Requests(server);
        ASSERT_EQ(requests.size(), 1u);
        const Request& r = requests[0];
        EXPECT_EQ(r.line, "POST /submitnoteprog.php HTTP/1.0");
        EXPECT_EQ(r.Names(), (std::vector<std::string>{"email", "text", "subject", "hash"}));
        EXPECT_EQ(r.Value("email"), c.email);
        EXPECT_EQ(r.Value("text"), c.text);
        EXPECT_EQ(r.Value("subject"), c.subject);
        EXPECT_EQ(r.Value("hash"), Md5(Code(kYear) + c.subject + c.email));
        EXPECT_EQ(dialogs_->information, std::vector<std::string>{"Your note has successfully been posted."});
        ASSERT_EQ(dialogs_->informationOwners.size(), 1u);
        EXPECT_NE(dialogs_->informationOwners[0], plugin_->GetEditorWindow()) << "owned by the note window";
        EXPECT_TRUE(dialogs_->errors.empty());
    }
}

TEST_F(OnlineNotesTest, TheCheckCodeFollowsTheUTCYear) {
    EXPECT_EQ(S(NuGetSubmissionCodeForYear(2025)), Code(2025));
    EXPECT_NE(S(NuGetSubmissionCodeForYear(2026)), S(NuGetSubmissionCodeForYear(2025)));
    NuSetSubmissionYearForTesting(0);
    EXPECT_EQ(S(NuGetSubmissionCode()), Code(NuDateTime::FromSystemTime().year));
    // Two years, two hashes; one year, one hash.
    std::vector<std::string> hashes;
    for (int32_t year : {2025, 2026, 2026}) {
        NuSetSubmissionYearForTesting(year);
        NuLoopbackServer server({Answer(kAccepted)});
        PointAt(server);
        SendContactNote("me@example.org", "same note");
        ASSERT_TRUE(server.WaitUntilDone());
        ASSERT_EQ(server.GetRequests().size(), 1u);
        hashes.push_back(Parse(server.GetRequests()[0]).Value("hash"));
    }
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[1], hashes[2]);
}

TEST_F(OnlineNotesTest, TheChosenMenuRowOpensTheContactNote) {
    NuLoopbackServer server({Answer(kAccepted)});
    PointAt(server);
    Typed typed{{{"text", "via the menu"}}};
    Explanation explanation;
    NuModalScript script;
    script.Call(NuString("note"), ReadExplanation, &explanation)
        .Call(NuString("note"), TypeInto, &typed)
        .Click(NuString("note"), NuString("okbutton"));
    plugin_->ShowMainMenu();
    NuMenu* menu = plugin_->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItem(i)->value == 11) {
            menu->SetCurrentIndex(i, false);
            menu->Choose();
        }
    windows_.Pump();
    ASSERT_TRUE(server.WaitUntilDone());
    ASSERT_EQ(server.GetRequests().size(), 1u);
    EXPECT_EQ(Parse(server.GetRequests()[0]).Value("text"), "via the menu");
    EXPECT_EQ(explanation.text,
              "You can use this form to contact Korvell directly. You can present your notes, opinions, ideas, bugs or "
              "just anything you want our people to know. This way we would like to improve our software as much as "
              "possible!");
    EXPECT_TRUE(explanation.notice);
}

TEST_F(OnlineNotesTest, AnswersWithTextAreShownAsPlainTextInTheErrorBox) {
    struct Case {
        std::string body;
        const char* shown;  // null: accepted
    };
    const std::string longText(3000, 'a');
    const Case cases[] = {
        {"", nullptr},
        {"\n", "\n"},
        {"<b>Refused</b> &amp;\x01\x07\t!\x7f\r\n", "<b>Refused</b> &amp;!\n"},
        {std::string("\0x", 2), "\nx"},
        {longText + "b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        // The status is not what decides.
        for (const char* status : {"HTTP/1.0 200 OK\r\n\r\n", "HTTP/1.0 500 Internal Server Error\r\n\r\n"}) {
            NuLoopbackServer server({Answer(status + c.body)});
            PointAt(server);
            ClearMessages();
            const std::string before = Settings();
            SendContactNote("me@example.org", "a note");
            ASSERT_TRUE(server.WaitUntilDone());
            if (c.body.empty()) {
                EXPECT_EQ(dialogs_->information.size(), 1u);
                EXPECT_TRUE(dialogs_->errors.empty());
                continue;
            }
            EXPECT_TRUE(dialogs_->information.empty());
            ASSERT_EQ(dialogs_->errors.size(), 1u);
            EXPECT_EQ(dialogs_->errors[0], c.shown != nullptr ? std::string(c.shown) : longText.substr(0, 1024));
            EXPECT_EQ(dialogs_->errorOwners[0], plugin_->GetEditorWindow());
            EXPECT_EQ(Settings(), before);
        }
    }
}

TEST_F(OnlineNotesTest, NothingIsSentForAnEmptyOrCancelledNoteOrWithoutAServer) {
    // It takes and records the requests a note would send.
    const NuLoopbackServer::Reply answer{"HTTP/1.0 200 OK\r\n\r\nOK", "", true, false};
    NuLoopbackServer server({answer, answer});
    PointAt(server);
    SendContactNote("me@example.org", "");
    EXPECT_EQ(dialogs_->errors, std::vector<std::string>{"You did not specify any note."});
    {
        NuModalScript script;
        script.Key(NuString("note"), NuModalScript::kEscape);
        plugin_->RunMenuCommand(11);
        windows_.Pump();
    }
    {
        NuModalScript script;
        script.Key(NuString("SendPreset"), NuModalScript::kEscape);
        plugin_->RunMenuCommand(14);
        windows_.Pump();
    }
    EXPECT_EQ(dialogs_->errors.size(), 1u) << "a cancelled window says nothing";
    EXPECT_TRUE(dialogs_->information.empty());
    EXPECT_TRUE(server.GetRequests().empty());

    // No server named by the build, only a site on the listener: no window
    // to write in, the message that nothing is configured, nothing sent. A
    // command that went on regardless would find its window filled in and
    // confirmed with the server then on the listener, and post there.
    int32_t opened = 0;
    dialogs_->confirmAtOnce = [&](NuControl& window) {
        ++opened;
        if (auto* text = dynamic_cast<NuEdit*>(NuModalScript::FindControl(window, NuString("text"))))
            text->SetText(NuString("sent anyway"));
        PointAt(server);
        return 1;
    };
    ClearMessages();
    for (const int32_t command : {11, 14}) {
        SCOPED_TRACE(command);
        NuMakerAddresses::SetForTesting(
            {U("http://127.0.0.1:" + std::to_string(server.GetPort())), NuString(), NuString()});
        opened = 0;
        const size_t sent = server.GetRequests().size();
        plugin_->RunMenuCommand(command);
        windows_.Pump();
        EXPECT_EQ(opened, 0) << "no window to write in";
        EXPECT_EQ(server.GetRequests().size(), sent);
    }
    dialogs_->confirmAtOnce = nullptr;
    EXPECT_EQ(dialogs_->errors,
              std::vector<std::string>(
                  2, "No server or web site is configured for online services, so nothing was sent."));
    EXPECT_TRUE(dialogs_->information.empty());
}

TEST_F(OnlineNotesTest, MisbehavingServersEndInTheClientsErrorWithinTheCaps) {
    Reply silent;
    silent.hold = true;
    std::vector<Reply> loop;
    for (int i = 0; i < 2; ++i)
        loop.push_back(Answer("HTTP/1.0 302 Found\r\nLocation: /submitnoteprog.php\r\n\r\n"));
    struct Case {
        const char* what;
        std::vector<Reply> script;
        std::string message;
        size_t requests;
    };
    const Case cases[] = {
        {"endless header lines", {Endless("HTTP/1.0 200 OK\r\n", "X-Filler: 0123456789\r\n")},
         "HTTP reply header has too many lines.", 1},
        {"endless header line", {Endless("HTTP/1.0 200 OK\r\nX-Long: ", std::string(512, 'a'))},
         "HTTP reply header line is too long.", 1},
        {"huge length", {Answer("HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\nx")},
         "HTTP reply is too large.", 1},
        {"negative length", {Answer("HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nx")},
         "Invalid HTTP content length.", 1},
        {"body beyond the cap", {Endless("HTTP/1.0 200 OK\r\n\r\n", std::string(4096, 'c'))},
         "HTTP reply is too large.", 1},
        {"cut body", {Answer("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nshort")},
         "HTTP reply ended before all its content arrived.", 1},
        {"second redirect", loop, "Too many HTTP redirects.", 2},
        {"silence", {silent}, "The network connection timed out.", 1},
        {"redirect to another host", {Answer("HTTP/1.0 302 Found\r\nLocation: http://localhost:{PORT}/x\r\n\r\n")},
         "HTTP redirect to \"http://localhost:{PORT}/x\" refused.", 1},
        // The location fits a header line, the message quoting it does not.
        {"redirect quoting controls", {Answer("HTTP/1.0 302 Found\r\nLocation: http://localhost/\x01\x1b[2J" +
                                              std::string(980, 'L') + "\r\n\r\n")},
         ("HTTP redirect to \"http://localhost/[2J" + std::string(980, 'L') + "\" refused.").substr(0, 1024), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NuLoopbackServer server(c.script);
        PointAt(server, 700);
        ClearMessages();
        const std::string before = Settings();
        SendContactNote("me@example.org", "a note");
        ASSERT_TRUE(server.WaitUntilDone());
        std::string message = c.message;
        const size_t port = message.find("{PORT}");
        if (port != std::string::npos)
            message.replace(port, 6, std::to_string(server.GetPort()));
        EXPECT_TRUE(dialogs_->information.empty());
        ASSERT_EQ(dialogs_->errors.size(), 1u);
        EXPECT_EQ(dialogs_->errors[0], message);
        const NuString shown = U(dialogs_->errors[0]);
        EXPECT_LE(shown.GetLength(), kNuServerTextLimit);
        for (int32_t i = 0; i < shown.GetLength(); ++i)
            EXPECT_TRUE(shown.GetChar(i) >= 32 && shown.GetChar(i) != 127) << i;
        EXPECT_EQ(server.GetRequests().size(), c.requests);
        EXPECT_EQ(Settings(), before);
    }
}

TEST_F(OnlineNotesTest, ASameServerRedirectCarriesTheNoteOnce) {
    NuLoopbackServer server({Answer("HTTP/1.0 302 Found\r\nLocation: /moved.php\r\n\r\n"), Answer(kAccepted)});
    PointAt(server);
    SendContactNote("me@example.org", "moved note");
    ASSERT_TRUE(server.WaitUntilDone());
    const std::vector<Request> requests = Requests(server);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].line, "POST /moved.php HTTP/1.0");
    EXPECT_EQ(requests[1].body, requests[0].body);
    EXPECT_EQ(dialogs_->information.size(), 1u);
}

TEST_F(OnlineNotesTest, ThePresetSubmissionAttachesTheCurrentSettings) {
    struct Case {
        const char* edition;
        std::string name, email, www, notes;
        const char* prefix;
        const char* subject;
        const char* text;
    };
    const Case cases[] = {
        {"TonalignLinearPhaseMini", "", "", "", "", "TonalignLinearPhasepresets", "TONALIGNLINEARPHASEMINI (PRESET)",
         "TESTING PRESET\n"},
        {"TonalignLinearPhase", "Ann", "", "", "", "TonalignLinearPhasepresets", "TONALIGNLINEARPHASE (PRESET)",
         "TESTING PRESET\nName: Ann\n"},
        {"Tonalign", "Ann <&>", "ann@example.org", "www.example.org", "Warm pad", "Tonalignpresets",
         "TONALIGN (PRESET)",
         "TESTING PRESET\nName: Ann <&>\nE-mail: ann@example.org\nWWW: www.example.org\nNotes: Warm pad\n"},
        {"TonalignMini", "", "", "", "only notes", "Tonalignpresets", "TONALIGNMINI (PRESET)",
         "TESTING PRESET\nNotes: only notes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        plugin_->ProductName = NuString(c.edition);
        NuLoopbackServer server({Answer(kAccepted)});
        PointAt(server);
        ClearMessages();
        const std::string before = Settings();
        SubmitPreset(c.name, c.email, c.www, c.notes);
        ASSERT_TRUE(server.WaitUntilDone());
        EXPECT_TRUE(dialogs_->errors.empty());
        EXPECT_EQ(dialogs_->information, std::vector<std::string>{"Your preset has successfully been submitted."});
        const std::vector<Request> requests = Requests(server);
        ASSERT_EQ(requests.size(), 1u);
        const Request& r = requests[0];
        EXPECT_EQ(r.line, "POST /submitnoteprog.php HTTP/1.0");
        EXPECT_EQ(r.Names(), (std::vector<std::string>{"email", "text", "subject", "hash", "attachementname",
                                                       "attachementhex"}));
        EXPECT_EQ(r.Value("email"), c.email);
        EXPECT_EQ(r.Value("text"), c.text);
        EXPECT_EQ(r.Value("subject"), c.subject);
        EXPECT_EQ(r.Value("hash"), Md5(Code(kYear) + c.subject + c.email));

        // The name: prefix, "YYYY-MM-DD hh:mm:ss", ".xml".
        const std::string name = r.Value("attachementname");
        const std::string prefix = c.prefix;
        ASSERT_EQ(name.size(), prefix.size() + 19 + 4) << name;
        EXPECT_EQ(name.substr(0, prefix.size()), prefix);
        EXPECT_EQ(name.substr(name.size() - 4), ".xml");
        EXPECT_NO_THROW(NuDateTime::Parse(U(name.substr(prefix.size(), 19))));

        const std::string hex = r.Value("attachementhex");
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << "upper-case hexadecimal";
        const std::string document = FromHex(hex);
        EXPECT_EQ(document.substr(0, 5), "<?xml");
        NuMemoryStream stream;
        stream.Write(document.data(), static_cast<int32_t>(document.size()));
        stream.Seek(0, NuStream::kSeekBegin);
        NuXMLItem root;
        ASSERT_TRUE(root.Load(stream));
        EXPECT_EQ(S(root.GetName()), "TESTINGPRESET");
        ASSERT_EQ(root.GetSubItemCount(), 2);
        NuXMLItem* preset = root.GetSubItems()[0];
        NuXMLItem* author = root.GetSubItems()[1];
        EXPECT_EQ(S(preset->GetName()), "preset");
        EXPECT_EQ(S(preset->GetAttribute(NuString("name"), NuString("-"))), "TEST " + c.name);
        // Apart from its name the element holds the settings as saving
        // writes them.
        NuXMLItem settings(*preset);
        settings.SetName(NuString("settings"));
        settings.RemoveAttribute(NuString("name"));
        EXPECT_EQ(DocumentBytes(settings), before);
        EXPECT_EQ(S(author->GetName()), "AUTHOR");
        const std::pair<const char*, std::string> attributes[] = {{"Name", c.name}, {"Email", c.email},
                                                                  {"WWW", c.www}};
        int32_t present = 0;
        for (const auto& a : attributes) {
            EXPECT_EQ(S(author->GetAttribute(NuString(a.first), NuString("(absent)"))),
                      a.second.empty() ? std::string("(absent)") : a.second);
            present += a.second.empty() ? 0 : 1;
        }
        EXPECT_EQ(author->GetAttributeCount(), present);
        EXPECT_EQ(S(author->GetText()), c.notes);
        EXPECT_EQ(Settings(), before);
    }
}

TEST_F(OnlineNotesTest, TheSubmissionWindowSaysWhatIsSentAndCancelSendsNothing) {
    NuLoopbackServer server({Answer(kAccepted)});
    PointAt(server);
    Explanation explanation;
    NuModalScript script;
    script.Call(NuString("SendPreset"), ReadExplanation, &explanation)
        .Click(NuString("SendPreset"), NuString("cancelbutton"));
    plugin_->RunMenuCommand(14);
    windows_.Pump();
    EXPECT_EQ(explanation.text,
              "If you click Ok, current settings will be sent to Korvell. We can then make it public in the next "
              "version or even create a template from it. You can specify info about you, which may be seen by all "
              "users of the preset. Creators of good presets may be also awarded by software for free.");
    EXPECT_TRUE(explanation.notice);
    EXPECT_TRUE(server.GetRequests().empty());
    EXPECT_TRUE(dialogs_->errors.empty());
}

TEST_F(OnlineNotesTest, ARefusedSubmissionShowsTheServersText) {
    NuLoopbackServer server({Answer("HTTP/1.0 200 OK\r\n\r\n<p>Not now</p>")});
    PointAt(server);
    const std::string before = Settings();
    SubmitPreset("Ann", "", "", "");
    ASSERT_TRUE(server.WaitUntilDone());
    EXPECT_EQ(dialogs_->errors, std::vector<std::string>{"<p>Not now</p>"});
    EXPECT_EQ(dialogs_->errorOwners, std::vector<NuControl*>{plugin_->GetEditorWindow()});
    EXPECT_TRUE(dialogs_->information.empty());
    EXPECT_EQ(Settings(), before);
}

// The reader alone, over a memory stream as the fuzz target feeds it.
TEST(NoteReplyTest, TheReaderKeepsOnlyPlainTextWithinItsCap) {
    struct Case {
        std::string body;
        bool accepted;
        std::string shown;
    };
    const Case cases[] = {
        {"", true, ""},
        {"\x01", false, ""},
        {"\t", false, ""},
        {"ok\r\n", false, "ok\n"},
        {std::string(5000, 'z'), false, std::string(1024, 'z')},
        {std::string(2000, '\x02') + "tail", false, "tail"},
    };
    for (const Case& c : cases) {
        NuMemoryStream body;
        body.AttachData(c.body.data(), static_cast<int32_t>(c.body.size()));
        NuString shown("previous");
        EXPECT_EQ(NuReadNoteReply(body, shown), c.accepted) << c.body.substr(0, 20);
        EXPECT_EQ(S(shown), c.shown) << c.body.substr(0, 20);
    }
}

}  // namespace
