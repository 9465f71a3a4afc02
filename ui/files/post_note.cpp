#include "ui/files/post_note.h"

#include <string>

#include "core/exception.h"
#include "core/memory_block.h"
#include "effect/maker_addresses.h"
#include "io/hash_stream.h"
#include "io/http_stream.h"

namespace {

NuString PlainText(const NuString& text) {
    std::u16string shown;
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length && shown.size() < size_t(kNuServerTextLimit); ++i) {
        const char16_t c = text.GetChar(i);
        if (c == u'\n' || (c >= 32 && c != 127))
            shown += c;
    }
    return NuString(shown.data(), static_cast<int32_t>(shown.size()));
}

}  // namespace

NuString NuGetNoteHash(const NuString& code, const NuString& subject, const NuString& email) {
    NuString input = code;
    input += subject;
    input += email;
    NuMemoryBlockRef bytes(input.ToNarrow(false));
    NuMD5Stream md5;
    md5.Reset();
    if (bytes.Get() != nullptr && bytes->GetSize() > 0)
        md5.Write(bytes->GetData(), static_cast<int32_t>(bytes->GetSize()));
    md5.Finish();
    return md5.GetDigestHex();
}

bool NuReadNoteReply(NuStream& body, NuString& shown) {
    // Whether anything came is judged on the bytes: a body of control
    // characters alone is still a refusal.
    NuMemoryStream bytes;
    body.CopyTo(bytes);
    shown.Clear();
    if (bytes.GetLength() == 0)
        return true;
    shown = PlainText(bytes.ReadAllText(true));
    return false;
}

void NuPostNote(const NuString& address, const NuString& subject, const NuString& code, const NuString& text,
                const NuString& email, const NuString& attachmentName, const NuString& attachment, bool hex) {
    NuHTTPStream::FieldList fields;
    fields.Add(new NuAttribute(NuString("email"), email));
    fields.Add(new NuAttribute(NuString("text"), text));
    fields.Add(new NuAttribute(NuString("subject"), subject));
    fields.Add(new NuAttribute(NuString("hash"), NuGetNoteHash(code, subject, email)));
    if (!attachmentName.IsEmpty()) {
        fields.Add(new NuAttribute(NuString("attachementname"), attachmentName));
        fields.Add(new NuAttribute(NuString(hex ? "attachementhex" : "attachement"), attachment));
    }

    NuString host;
    NuString path;
    uint16_t port = 0;
    NuHTTPStream::SplitURL(address, host, path, port);
    NuHTTPStream http;
    NuString refusal;
    try {
        http.SetTimeout(NuMakerAddresses::GetTimeout());
        NuLimitServerReply(http);
        http.PreparePost(host, path, &fields, port);
        // The status says nothing: the body is the answer. Only a redirect
        // left unfollowed is not one, else a redirect loop would count as a
        // posted note.
        http.SendRequest(1);
        if (http.GetStatus() / 100 == 3)
            throw NuException(NuTranslate(NuString("Too many HTTP redirects.")), kNuErrorHTTP);
        if (NuReadNoteReply(http, refusal))
            return;
    } catch (const NuException& e) {
        // A client error may quote the server (a refused redirect's
        // location).
        throw NuException(PlainText(e.GetMessageText()), e.GetCode());
    }
    throw NuException(refusal, kNuErrorGeneral);
}
