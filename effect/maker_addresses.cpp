/*
 * Supplies the maker's addresses and the time-out to the online commands. Each address getter
 * first asks one shared optional override and, when there is none, falls back on the macro the
 * build defines, which is empty by default. An active override replaces all three addresses, even
 * where its own field is empty.
 */
#include "effect/maker_addresses.h"

#include <optional>

#include "core/exception.h"
#include "io/socket.h"

#ifndef NU_MAKER_WEBSITE
#define NU_MAKER_WEBSITE ""
#endif
#ifndef NU_MAKER_SERVER
#define NU_MAKER_SERVER ""
#endif
#ifndef NU_MAKER_SUPPORT_MAIL
#define NU_MAKER_SUPPORT_MAIL ""
#endif

namespace {

// Set and read on the user-interface thread only (the commands that use it
// run there, and tests set it before them).
std::optional<NuMakerAddresses::Addresses>& Override() {
    static std::optional<NuMakerAddresses::Addresses> addresses;
    return addresses;
}

}  // namespace

NuString NuMakerAddresses::GetWebSite() {
    // The override's text is returned as it stands, with no scheme added, so it has to contain
    // one.
    if (Override())
        return Override()->webSite;
    const NuString host(NU_MAKER_WEBSITE);
    return host.GetLength() == 0 ? NuString() : NuString::Concat(NuString("http://"), host);
}

NuString NuMakerAddresses::GetServer() { return Override() ? Override()->server : NuString(NU_MAKER_SERVER); }

NuString NuMakerAddresses::GetServerURL(const char* path) {
    const NuString server = GetServer();
    // Tested before joining; otherwise an empty server would give a scheme and a path without a
    // host.
    if (server.IsEmpty())
        return NuString();
    NuString address("http://");
    address += server;
    address += path;
    return address;
}

NuString NuMakerAddresses::GetSupportMail() {
    return Override() ? Override()->supportMail : NuString(NU_MAKER_SUPPORT_MAIL);
}

NuString NuMakerAddresses::GetNotConfiguredMessage() {
    return NuTranslate(NuString("No server or web site is configured for online services, so nothing was sent."));
}

NuString NuMakerAddresses::GetNoAddressHelp() {
    return NuTranslate(NuString("Not available: no address is configured for it."));
}

uint32_t NuMakerAddresses::GetTimeout() {
    // An override whose timeout is 0 still gets the default.
    if (Override() && Override()->timeout != 0)
        return Override()->timeout;
    return NuSocketStream::kDefaultTimeout;
}

void NuMakerAddresses::SetForTesting(const Addresses& addresses) { Override() = addresses; }

void NuMakerAddresses::ResetForTesting() { Override().reset(); }

#ifndef NU_CHECK_CODE_MULTIPLIER
#define NU_CHECK_CODE_MULTIPLIER 7919
#endif

// The upper bound is INT32_MAX, so the int32_t return below cannot overflow.
static_assert(NU_CHECK_CODE_MULTIPLIER > 0 && NU_CHECK_CODE_MULTIPLIER <= 2147483647,
              "the check code's multiplier is a positive 32-bit number");

int32_t NuMakerAddresses::GetCheckCodeMultiplier() { return NU_CHECK_CODE_MULTIPLIER; }
