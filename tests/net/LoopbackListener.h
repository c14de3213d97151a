#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

// A bare TCP listener on 127.0.0.1 that accepts one peer and tells whether
// that peer closed its end: for checks of who keeps a connection open.
class LoopbackListener {
  public:
    LoopbackListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener() {
        if (peer_ >= 0) ::close(peer_);
        ::close(listen_);
    }

    std::uint16_t Port() const { return port_; }

    // Waits at most `timeout` for a peer to connect.
    bool Accept(std::chrono::milliseconds timeout) {
        if (!Readable(listen_, timeout)) return false;
        peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        return peer_ >= 0;
    }

    // Reads (and drops) what the peer sends until it closes its end, at most `timeout`.
    bool WaitForPeerClose(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (!Readable(peer_, left)) return false;
            const ssize_t n = ::recv(peer_, buffer, sizeof buffer, 0);
            if (n <= 0) return true;
        }
        return false;
    }

  private:
    static bool Readable(int fd, std::chrono::milliseconds timeout) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
    }

    int listen_ = -1;
    int peer_ = -1;
    std::uint16_t port_ = 0;
};
