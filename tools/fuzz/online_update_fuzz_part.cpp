#include "tools/fuzz/online_replies_fuzz_parts.h"

// Filled in with its reader.
void FuzzUpdateCheckReply(const uint8_t*, size_t) {}
