#pragma once
// The update check's answer: line 1 "OK" (case and accents ignored), line 2
// the newest version. Read from the reply body alone, so any stream serves.

#include <cstdint>

#include "core/string.h"
#include "io/server_reply.h"

class NuStream;

namespace NuUpdateCheck {

// The version the program compares the answer with.
inline constexpr const char* kOwnVersion = "7.10";
// The longest line read from the reply and the longest version taken.
inline constexpr int32_t kMaxLine = kNuReplyLineLimit;
inline constexpr int32_t kMaxVersion = 16;
// The most the reply's body may announce or carry.
inline constexpr int64_t kMaxReply = kNuReplyBodyLimit;

struct Answer {
    // The server offers a version other than the program's own.
    bool newer = false;
    // Line 2 as received, set only when offered.
    NuString version;
};

// Line 1 not "OK": no update. Otherwise line 2 must be a version; any
// version whose text differs from kOwnVersion is offered, an older one too
// (the server decides what to offer, for example to bring users back from a
// withdrawn release). Throws NuException for a missing line, an overlong
// line and a line 2 that is no version.
Answer ReadReply(NuStream& body);

// One to kMaxVersion characters of digits and single dots between digits.
bool IsVersion(const NuString& text);

// The product the server knows: one name per phase, whatever the edition's
// size.
NuString GetProductName(bool linearPhase);

}  // namespace NuUpdateCheck
