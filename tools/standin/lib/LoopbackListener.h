#pragma once

#include <cstdint>

#include "engine/net/Asio.h"

namespace standin {

// Test peers listen on loopback only, never on a reachable address; port 0 picks a free one.
inline void ListenOnLoopback(asio::ip::tcp::acceptor& acceptor, std::uint16_t port) {
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen();
}

}  // namespace standin
