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
    if (status == NuReplyLine::kEnded)
        throw NuException(NuTranslate("Could not load a line from stream."), kNuErrorStream);
    if (status == NuReplyLine::kTooLong)
        throw NuException(NuTranslate("The reply line is too long."), kNuErrorStream);
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    return NuString::FromNarrow(line.c_str());
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Index of the first character of the next part, or the length.
int32_t PartEnd(const NuString& text, int32_t start) {
    int32_t i = start;
    while (i < text.GetLength() && text.GetChar(i) != u'.')
        ++i;
    return i;
}

// Two runs of digits as numbers of any size: leading zeros dropped, then
// the longer is greater, else the first differing digit decides.
int32_t ComparePart(const NuString& a, int32_t aStart, int32_t aEnd, const NuString& b, int32_t bStart,
                    int32_t bEnd) {
    while (aStart < aEnd && a.GetChar(aStart) == u'0')
        ++aStart;
    while (bStart < bEnd && b.GetChar(bStart) == u'0')
        ++bStart;
    if (aEnd - aStart != bEnd - bStart)
        return aEnd - aStart < bEnd - bStart ? -1 : 1;
    for (; aStart < aEnd; ++aStart, ++bStart)
        if (a.GetChar(aStart) != b.GetChar(bStart))
            return a.GetChar(aStart) < b.GetChar(bStart) ? -1 : 1;
    return 0;
}

}  // namespace

bool NuUpdateCheck::IsVersion(const NuString& text) {
    const int32_t length = text.GetLength();
    if (length == 0 || length > kMaxVersion)
        return false;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        if (IsDigit(c))
            continue;
        // A dot only between digits.
        if (c != u'.' || i == 0 || i == length - 1 || text.GetChar(i - 1) == u'.')
            return false;
    }
    return true;
}

int32_t NuUpdateCheck::CompareVersions(const NuString& a, const NuString& b) {
    int32_t aStart = 0;
    int32_t bStart = 0;
    while (aStart < a.GetLength() || bStart < b.GetLength()) {
        const int32_t aEnd = PartEnd(a, aStart);
        const int32_t bEnd = PartEnd(b, bStart);
        if (const int32_t order = ComparePart(a, aStart, aEnd, b, bStart, bEnd))
            return order;
        aStart = aEnd < a.GetLength() ? aEnd + 1 : aEnd;
        bStart = bEnd < b.GetLength() ? bEnd + 1 : bEnd;
    }
    return 0;
}

NuUpdateCheck::Answer NuUpdateCheck::ReadReply(NuStream& body) {
    Answer answer;
    const NuString status = LoadBoundedLine(body);
    if (NuGlobalLocale.CompareNoCase(status, 0, NuString("OK"), 0, 2147483647) != 0)
        return answer;
    const NuString version = LoadBoundedLine(body);
    if (!IsVersion(version))
        throw NuException(NuTranslate("The reply holds no version."), kNuErrorStream);
    if (CompareVersions(version, NuString(kOwnVersion)) > 0) {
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
        NuLimitServerReply(stream);
        stream.PrepareGet(host, NuString("/updatecheck.php"), &fields, port);
        // A redirect loop ends in the client's error, not in a reply that is
        // read as an answer.
        stream.SendRequest(NuHTTPStream::kMaxRedirects);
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
    NuString page = site;
    page += "/updatecheck.php?cmd=redirect&product=";
    page += NuURLEncode(product);
    NuFile::ExecuteWWW(page);
}
