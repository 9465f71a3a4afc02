#pragma once

#include <cstddef>
#include <cstdint>

// The online services' reply readers, each fed the same bytes as the reply
// of its server (a memory stream in place of the connection). A part aborts
// when a refused reply changed what it must keep, or a shown text exceeds
// its cap.
void FuzzUpdateCheckReply(const uint8_t* data, size_t size);
void FuzzExchangeReceiveReply(const uint8_t* data, size_t size);
void FuzzExchangeSendReply(const uint8_t* data, size_t size);
void FuzzNoteReply(const uint8_t* data, size_t size);
