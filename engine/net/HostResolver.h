#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Looks host names up to IPv4 addresses on a thread of the lookup's own that
// nobody ever waits for: a name server that is slow or never answers holds
// only that thread, never a frame or the teardown of a socket.
class HostResolver {
  public:
    // The addresses of `host` as dotted text, or none with `error` filled.
    using Lookup = std::function<std::vector<std::string>(const std::string& host, std::string& error)>;
    // Runs on the lookup's thread.
    using Done = std::function<void(std::vector<std::string> addresses, std::string error)>;

    // Starts looking `host` up; `done` runs once, on the lookup's thread.
    static void Resolve(const std::string& host, Done done);
    // Replaces how names are looked up (tests use one that never answers); an
    // empty one brings back the system's.
    static void SetLookup(Lookup lookup);
    // The system's lookup; blocks its caller while it runs.
    static std::vector<std::string> SystemLookup(const std::string& host, std::string& error);
    // True when `host` is an IPv4 address already, which needs no lookup.
    static bool IsAddress(const std::string& host);
};

}  // namespace engine
