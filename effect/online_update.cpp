/*
 * Asks the server for the newest version and, when one is offered, leads the user to the download
 * page. CheckForUpdates sends the request and hands the stream to ReadReply, which takes the body
 * line by line and checks the version's form before accepting it. Failures while asking or reading
 * arrive as NuException and end in one connection message.
 */
#include "effect/online_update.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/exception.h"
#include "core/file.h"
#include "core/locale.h"
#include "core/string_format.h"
#include "core/url.h"
#include "effect/effect_dialogs.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "effect/maker_addresses.h"
#include "io/http_stream.h"
#include "io/stream.h"
#include "ui/window/window.h"

namespace {

constexpr const char* kConnectionError = "Couldn't connect to Korvell server. Please check your internet connection.";

// One line within the reply's line limit; a longer one counts as a broken
// reply. A zero byte ends the text of the line, as it does on the
// connection, and carriage returns are left out.
NuString LoadBoundedLine(NuStream& stream) {
    std::string line;
    const NuReplyLine status = NuReadReplyLine(stream, line);
    // The status is checked before the text is used, so a partial or overlong line never reaches
    // the caller.
    if (status == NuReplyLine::kEnded)
        throw NuException(NuTranslate("Could not load a line from stream."), kNuErrorStream);
    if (status == NuReplyLine::kTooLong)
        throw NuException(NuTranslate("The reply line is too long."), kNuErrorStream);
    // Cutting at the zero byte comes first, so nothing behind it can count as text; "7.11\r" then
    // becomes "7.11".
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return NuString::FromNarrow(line.c_str());
}

// Only the ASCII digits count; digits of other scripts make a version invalid.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool NuUpdateCheck::IsVersion(const NuString& text) {
    const int32_t length = text.GetLength();
    if (length == 0 || length > kMaxVersion)
        return false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        // Looking back one character is enough to refuse two dots in a row: "7.10" passes, while
        // "7..1" fails at its second dot, and ".7" and "7." fail at the ends.
        if (IsDigit(c))
            continue;
        // A dot only between digits.
        if (c != u'.' || i == 0 || i == length - 1 || text.GetChar(i - 1) == u'.')
            return false;
    }
    return true;
}

NuUpdateCheck::Answer NuUpdateCheck::ReadReply(NuStream& body) {
    Answer answer;
    const NuString status = LoadBoundedLine(body);
    if (NuGlobalLocale.CompareNoCase(status, 0, NuString("OK"), 0, 2147483647) != 0)
        return answer;
    const NuString version = LoadBoundedLine(body);
    // Checked before the comparison, so a malformed line is an error and cannot be offered to the
    // user as a version.
    if (!IsVersion(version))
        throw NuException(NuTranslate("The reply holds no version."), kNuErrorStream);
    if (NuGlobalLocale.CompareNoCase(version, 0, NuString(kOwnVersion), 0, 2147483647) != 0) {
        answer.newer = true;
        answer.version = version;
    }
    return answer;
}

NuString NuUpdateCheck::GetProductName(bool linearPhase) {
    return NuString(linearPhase ? "TonalignLinearPhase" : "Tonalign");
}

void NuKorvellAudioEffectPlugin::CheckForUpdates() {
    NuControl* owner = GetEditorWindow();
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    const NuString product = NuUpdateCheck::GetProductName(linearPhase_);
    NuUpdateCheck::Answer answer;
    // Checked before anything is sent, so a build without a server gets its own message instead of
    // the connection error.
    const NuString server = NuMakerAddresses::GetServer();
    if (server.IsEmpty()) {
        dialogs.ShowError(NuMakerAddresses::GetNotConfiguredMessage(), owner);
        return;
    }
    try {
        NuString host;
        NuString unusedPath;
        uint16_t port = 80;
        NuHTTPStream::SplitURL(server, host, unusedPath, port);
        NuHTTPStream::FieldList fields;
        fields.Add(new NuAttribute(NuString("cmd"), NuString("check")));
        fields.Add(new NuAttribute(NuString("product"), product));
        NuHTTPStream stream;
        stream.SetTimeout(NuMakerAddresses::GetTimeout());
        // Set before the request goes out, so the reply is already read under the limit.
        NuLimitServerReply(stream);
        stream.PrepareGet(host, NuString("/updatecheck.php"), &fields, port);
        // A redirect loop ends in the client's error, not in a reply that is
        // read as an answer.
        stream.SendRequest(NuHTTPStream::kMaxRedirects);
        // Inside the try block on purpose: a missing, overlong or malformed line gives the same
        // message as a failed connection, and the exception's own text is not shown.
        answer = NuUpdateCheck::ReadReply(stream);
    } catch (const NuException&) {
        dialogs.ShowError(NuTranslate(NuString(kConnectionError)), owner);
        return;
    }
    if (!answer.newer) {
        dialogs.ShowInformation(NuTranslate(NuString("No new updates have been found.")), owner);
        return;
    }
    NuStringFormat question(
        NuTranslate(NuString("There is a newer version {0} available. Would you like to proceed to the download page?")));
    question.AddString(answer.version);
    if (!dialogs.AskQuestion(question.ToString(), owner, true))
        return;
    const NuString site = NuMakerAddresses::GetWebSite();
    if (site.IsEmpty())
        return;
    // The address is built from the configured site; the reply supplies only the version shown in
    // the question, not the page that is opened.
    NuString page = site;
    page += "/updatecheck.php?cmd=redirect&product=";
    page += NuURLEncode(product);
    NuFile::ExecuteWWW(page);
}
