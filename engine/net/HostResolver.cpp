#include "engine/net/HostResolver.h"

#include <mutex>
#include <thread>

#include "engine/net/Asio.h"

namespace engine {
namespace {

std::mutex& LookupMutex() {
    static std::mutex mutex;
    return mutex;
}

HostResolver::Lookup& CurrentLookup() {
    static HostResolver::Lookup lookup;
    return lookup;
}

}  // namespace

void HostResolver::Resolve(const std::string& host, Done done) {
    Lookup lookup;
    {
        std::lock_guard lock(LookupMutex());
        lookup = CurrentLookup();
    }
    if (!lookup) lookup = &HostResolver::SystemLookup;
    // Detached on purpose: the system's lookup cannot be cancelled, and joining
    // it would hold whoever joins for as long as the name server takes.
    std::thread([host, lookup = std::move(lookup), done = std::move(done)] {
        std::string error;
        std::vector<std::string> addresses = lookup(host, error);
        if (addresses.empty() && error.empty()) error = "no address for " + host;
        done(std::move(addresses), std::move(error));
    }).detach();
}

void HostResolver::SetLookup(Lookup lookup) {
    std::lock_guard lock(LookupMutex());
    CurrentLookup() = std::move(lookup);
}

std::vector<std::string> HostResolver::SystemLookup(const std::string& host, std::string& error) {
    // A synchronous resolve runs on the calling thread: this io_context starts
    // no thread of its own.
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    asio::error_code ec;
    const auto results = resolver.resolve(asio::ip::tcp::v4(), host, "", ec);
    std::vector<std::string> addresses;
    if (ec) {
        error = ec.message();
        return addresses;
    }
    for (const auto& entry : results) addresses.push_back(entry.endpoint().address().to_string());
    return addresses;
}

bool HostResolver::IsAddress(const std::string& host) {
    asio::error_code ec;
    (void)asio::ip::make_address_v4(host, ec);
    return !ec;
}

}  // namespace engine
