// libFuzzer target: arbitrary bytes as a reply of the maker's servers. The
// first byte picks the reader (modulo 4): the update check's answer, the
// preset exchange's receive and send answers, a note's answer; the rest is
// the reply.

#include <cstddef>
#include <cstdint>

#include "tools/fuzz/online_replies_fuzz_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t* reply = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0:
        FuzzUpdateCheckReply(reply, length);
        break;
    case 1:
        FuzzExchangeReceiveReply(reply, length);
        break;
    case 2:
        FuzzExchangeSendReply(reply, length);
        break;
    default:
        FuzzNoteReply(reply, length);
        break;
    }
    return 0;
}
