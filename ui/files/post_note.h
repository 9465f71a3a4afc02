#pragma once

#include <cstdint>

#include "core/string.h"
#include "io/server_reply.h"

class NuStream;

// Notes to the maker's note endpoint: a form POST over the HTTP client and
// the endpoint's answer, where an empty body means accepted and any other
// text is the server's refusal.

// The most a note's answer may hold, and the longest header line read.
constexpr int64_t kNuNoteReplyLimit = kNuReplyBodyLimit;
constexpr int32_t kNuNoteLineLimit = kNuReplyLineLimit;
// The most characters of a refusal shown to the user.
constexpr int32_t kNuServerTextLimit = 1024;

// The upper-case MD5 of code, subject and e-mail, one byte per character.
NuString NuGetNoteHash(const NuString& code, const NuString& subject, const NuString& email);

// Posts the fields "email", "text", "subject", "hash" and, with a non-empty
// attachment name, "attachementname" and "attachementhex" (or "attachement"
// when hex is clear), following at most one redirect on the same server.
// Throws NuException with the server's text (as NuReadNoteReply gives it)
// when the note is refused, and the HTTP client's errors; an address
// without a host fails to resolve and sends nothing.
void NuPostNote(const NuString& address, const NuString& subject, const NuString& code, const NuString& text,
                const NuString& email, const NuString& attachmentName, const NuString& attachment, bool hex);

// Reads the whole answer: true when it is empty (accepted); otherwise the
// text as the user is shown it, plain: control characters other than line
// feeds dropped, cut to kNuServerTextLimit characters.
bool NuReadNoteReply(NuStream& body, NuString& shown);
