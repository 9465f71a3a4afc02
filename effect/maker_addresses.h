#pragma once

#include <cstdint>

#include "core/string.h"

// Where the maker can be reached: the web site, the server the online
// services talk to and the support mail address. They are build settings,
// empty unless the build names them; an empty one means "not configured",
// and whatever uses it then sends and opens nothing. Tests point them at a
// loopback server.
namespace NuMakerAddresses {

// "http://" and the site's host, or empty.
NuString GetWebSite();
// The server's host, with ":port" where it is not 80, or empty.
NuString GetServer();
// "http://", the server and the path (which begins with "/"), or empty
// when no server is configured.
NuString GetServerURL(const char* path);
// The support mail address, or empty.
NuString GetSupportMail();
// What an online command tells the user when the address it needs is not
// configured (it then sends nothing), translated.
NuString GetNotConfiguredMessage();
// The help text of a menu row whose address is not configured, translated.
NuString GetNoAddressHelp();
// Milliseconds each connect, send and receive of an online command may wait:
// the HTTP client's own time-out unless a test shortens it.
uint32_t GetTimeout();

// The three in one record; an empty field of an override leaves the
// build's setting out (it is then not configured).
struct Addresses {
    NuString webSite;
    NuString server;
    NuString supportMail;
    // 0: the client's time-out.
    uint32_t timeout = 0;
};
// Replaces every address until ResetForTesting.
void SetForTesting(const Addresses& addresses);
void ResetForTesting();

// The positive multiplier of the notes' check code; the note endpoint
// expects the same one.
int32_t GetCheckCodeMultiplier();

}  // namespace NuMakerAddresses
