/*
 * Checks web addresses against a strict grammar and passes accepted ones to the desktop's opener.
 * OpenUrl refuses first, then records the address under the mutex, and starts a process only if
 * launching is on; the recording happens in both modes. The check cuts an address into scheme,
 * authority and tail, and splits the authority into host and port, each judged by its own
 * predicate.
 */
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/platform/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 2048;

std::mutex gMutex;
std::vector<std::string> gOpened;
std::atomic<bool> gLaunch{false};

bool IsAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Folds only s to lower case, so prefix must already be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// Labels of letters, digits and inner hyphens, joined by single dots.
bool IsDnsName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    // The <= gives a trailing dot one more, empty label: for "a." start becomes 2 with size 2, and
    // the name is refused.
    while (start <= host.size()) {
        std::size_t dot = host.find('.', start);
        if (dot == std::string_view::npos) dot = host.size();
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!IsAlnum(c) && c != '-') return false;
        }
        start = dot + 1;
    }
    return true;
}

// Tests the brackets, the character set and the presence of a colon, but not the grouping of the
// digits: "[::1]" passes, "[12]" does not.
bool IsIpv6Literal(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    const std::string_view inner = host.substr(1, host.size() - 2);
    bool colon = false;
    for (char c : inner) {
        if (c == ':') {
            colon = true;
        } else if (!IsHex(c) && c != '.') {
            return false;
        }
    }
    return colon;
}

bool IsPort(std::string_view port) {
    // Five digits at most keep value far from overflow; 99999 is then caught by the range test.
    // Leading zeros pass within that length.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsSafeTail(std::string_view tail) {
    static constexpr std::string_view kAllowed = "-._~/?#=&+,:@";
    bool fragment = false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (c == '%') {
            // Both digits must lie inside the tail: for "%4" i + 2 equals the size 2, so it is
            // refused before anything is read past the end.
            if (i + 2 >= tail.size()) return false;
            if (!IsHex(tail[i + 1]) || !IsHex(tail[i + 2])) return false;
            i += 2;
            continue;
        }
        if (c == '#') {
            // The first '#' starts the fragment; a second one is refused.
            if (fragment) return false;
            fragment = true;
            continue;
        }
        if (!IsAlnum(c) && kAllowed.find(c) == std::string_view::npos) return false;
    }
    return true;
}

void Launch(const std::string& url) {
    std::string program = "xdg-open";
    // argv takes mutable character pointers, so the strings are local copies; they need to last
    // only until the spawn call returns.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself rather than setting errno,
    // which is why strerror gets rc.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning(std::string("could not start the browser: ") + std::strerror(rc));
        return;
    }
    // Reap the opener without holding up the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

}  // namespace

bool Browser::IsSafeWebAddress(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    std::size_t pos = 0;
    if (StartsWithNoCase(url, "https://")) {
        pos = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        pos = 7;
    } else {
        return false;
    }
    const std::size_t end = url.find_first_of("/?#", pos);
    const std::string_view authority = url.substr(pos, end == std::string_view::npos ? url.npos : end - pos);
    const std::string_view tail = end == std::string_view::npos ? std::string_view{} : url.substr(end);

    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    // Brackets come first because the colons inside an IPv6 literal would otherwise be taken for
    // the port separator.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') return false;
            port = host.substr(close + 2);
            hasPort = true;
        }
        host = host.substr(0, close + 1);
        if (!IsIpv6Literal(host)) return false;
    } else {
        // A user part needs no test of its own: '@' fails IsDnsName in the host, and in
        // "user:pw@host" the text after the first colon fails IsPort.
        const std::size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
            hasPort = true;
        }
        // A dotted IPv4 address is also a valid DNS-shaped name.
        if (!IsDnsName(host)) return false;
    }
    // hasPort tells "host:" from "host", so a colon with no digits after it is refused.
    if (hasPort && !IsPort(port)) return false;
    return IsSafeTail(tail);
}

bool Browser::OpenUrl(std::string_view url) {
    if (!IsSafeWebAddress(url)) {
        Log::Warning("refused to open an address that is not a plain http(s) address");
        return false;
    }
    std::string copy(url);
    {
        // The lock covers only the append; it is released before Launch, so a slow process start
        // does not block readers of the list.
        std::lock_guard lock(gMutex);
        gOpened.push_back(copy);
    }
    if (gLaunch.load()) Launch(copy);
    return true;
}

void Browser::SetLaunchEnabled(bool enabled) {
    gLaunch = enabled;
}
bool Browser::launchEnabled() {
    return gLaunch.load();
}

std::vector<std::string> Browser::opened() {
    std::lock_guard lock(gMutex);
    return gOpened;
}

void Browser::ClearOpened() {
    std::lock_guard lock(gMutex);
    gOpened.clear();
}

}  // namespace engine
