#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web addresses in the user's browser. Addresses may come from the
// server, so only a strictly parsed http or https address is accepted, and
// the opener is started directly (no shell) with the address as its single
// argument. Headless (the default) the address is recorded instead.
class Browser {
  public:
    // True when the address was accepted (opened, or recorded when headless).
    // A refused address writes a warning line and opens nothing.
    static bool OpenUrl(std::string_view url);

    // Scheme http/https (any case), "://", a host (DNS name, dotted IPv4 or
    // bracketed IPv6), an optional port 1-65535, then an optional path,
    // query and fragment made only of letters, digits and -._~%/?#=&+,:@
    // with well-formed %XX escapes. No user part, spaces, quotes, control or
    // non-ASCII characters; at most 2048 bytes.
    static bool IsSafeWebAddress(std::string_view url);

    // The window backend turns launching on; tests leave it off.
    static void SetLaunchEnabled(bool enabled);
    static bool launchEnabled();
    // Every accepted address, in order (tests).
    static std::vector<std::string> opened();
    static void ClearOpened();
};

}  // namespace engine
