/*
 * Drives the asynchronous socket against a real loopback connection. The peer accepts, reads and
 * writes with blocking calls, while the socket under test reports through handlers on its own
 * worker thread. Promises set by the handlers and awaited by the test carry results across threads
 * and keep the captured locals and buffers alive until the handlers have run. The first test
 * follows a single connection from connect through sending and exact or partial reads to end of
 * stream, so its later reads rely on the bytes the earlier ones left.
 */
#include "engine/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "engine/net/Asio.h"

namespace {

using namespace std::chrono_literals;

// A one-connection loopback peer on its own thread.
class Peer {
  public:
    // Port 0 lets the system choose a free port, which Port() then reports; a fixed number could
    // already be taken.
    Peer() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), socket_(io_) {}
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    void Accept() { acceptor_.accept(socket_); }
    asio::ip::tcp::socket& Socket() { return socket_; }

  private:
    // Declared first because the acceptor and socket are built on it and must be destroyed before
    // it.
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_;
};

template <typename T>
T Await(std::future<T>& future) {
    EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
    return future.get();
}

TEST(TcpSocket, ConnectsSendsInOrderAndReceivesExactly) {
    Peer peer;
    std::thread accepting([&] { peer.Accept(); });
    engine::TcpSocket socket;
    EXPECT_FALSE(socket.IsConnected());
    std::promise<std::error_code> connected;
    auto connectedFuture = connected.get_future();
    socket.AsyncConnect("127.0.0.1", peer.Port(), [&](std::error_code ec, const std::string& remote) {
        EXPECT_TRUE(socket.InWorkerThread());
        EXPECT_EQ(remote, "127.0.0.1:" + std::to_string(peer.Port()));
        connected.set_value(ec);
    });
    EXPECT_FALSE(Await(connectedFuture));
    // The accept writes into the peer's socket on the other thread, so that thread must finish
    // before Socket() is used here.
    accepting.join();
    EXPECT_TRUE(socket.IsConnected());
    EXPECT_TRUE(socket.NoDelay());

    // Many sends from this thread arrive whole and in order.
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 200; ++i) {
        // Sizes run from 1 to 50 four times, 5100 bytes in all, and each chunk is filled with its
        // own number, so a lost or reordered chunk shows in the comparison.
        std::vector<std::uint8_t> chunk(1 + i % 50, static_cast<std::uint8_t>(i));
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        socket.AsyncSend(std::move(chunk));
    }
    std::vector<std::uint8_t> got(expected.size());
    asio::read(peer.Socket(), asio::buffer(got));
    EXPECT_EQ(got, expected);

    // A read of exactly N bytes waits for all N; a read of some takes no more than asked.
    std::array<std::uint8_t, 8> buffer{};
    std::promise<std::size_t> exact;
    auto exactFuture = exact.get_future();
    // The first write brings three bytes, too few for the 6 asked, so the handler must wait for
    // the second. Of the 8 sent, g and h stay queued for the reads that follow.
    socket.AsyncReceiveExactly(buffer.data(), 6, [&](std::error_code ec, std::size_t n) {
        EXPECT_FALSE(ec);
        exact.set_value(n);
    });
    asio::write(peer.Socket(), asio::buffer("abc", 3));
    std::this_thread::sleep_for(10ms);
    asio::write(peer.Socket(), asio::buffer("defgh", 5));
    EXPECT_EQ(Await(exactFuture), 6u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 6), "abcdef");

    std::promise<std::size_t> some;
    auto someFuture = some.get_future();
    socket.AsyncReceiveSome(buffer.data(), 1, [&](std::error_code, std::size_t n) { some.set_value(n); });
    EXPECT_EQ(Await(someFuture), 1u);
    EXPECT_EQ(buffer[0], 'g');

    // The peer closing shows as end of stream.
    std::promise<std::error_code> closed;
    auto closedFuture = closed.get_future();
    socket.AsyncReceiveSome(buffer.data(), 8, [&](std::error_code ec, std::size_t n) {
        if (n == 1) {  // the last byte still came first
            socket.AsyncReceiveSome(buffer.data(), 8,
                                    [&](std::error_code ec2, std::size_t) { closed.set_value(ec2); });
            return;
        }
        closed.set_value(ec);
    });
    peer.Socket().close();
    EXPECT_TRUE(engine::TcpSocket::IsEndOfStream(Await(closedFuture)));
    EXPECT_FALSE(socket.IsConnected());
}

TEST(TcpSocket, RefusedConnectAndCloseAbortPendingRead) {
    std::uint16_t closedPort = 0;
    {
        Peer gone;
        // The listener closes at the end of this scope, leaving a port number that refuses
        // connections.
        closedPort = gone.Port();
    }
    engine::TcpSocket socket;
    std::promise<std::error_code> refused;
    auto refusedFuture = refused.get_future();
    socket.AsyncConnect("127.0.0.1", closedPort,
                        [&](std::error_code ec, const std::string&) { refused.set_value(ec); });
    EXPECT_TRUE(Await(refusedFuture));
    EXPECT_FALSE(socket.IsConnected());

    Peer peer;
    std::thread accepting([&] { peer.Accept(); });
    std::promise<std::error_code> connected;
    auto connectedFuture = connected.get_future();
    socket.AsyncConnect("127.0.0.1", peer.Port(),
                        [&](std::error_code ec, const std::string&) { connected.set_value(ec); });
    EXPECT_FALSE(Await(connectedFuture));
    accepting.join();

    std::array<std::uint8_t, 4> buffer{};
    std::promise<std::error_code> aborted;
    auto abortedFuture = aborted.get_future();
    // The peer sends nothing, so this read is still pending when Close aborts it.
    socket.AsyncReceiveSome(buffer.data(), buffer.size(),
                            [&](std::error_code ec, std::size_t) { aborted.set_value(ec); });
    socket.Close();
    EXPECT_TRUE(engine::TcpSocket::IsAborted(Await(abortedFuture)));
    EXPECT_FALSE(socket.IsConnected());
    socket.Close();  // twice is harmless
}

// A socket ended from one of its own handlers leaves nothing behind once its
// worker stops (the sanitizer build's leak check holds it to that).
TEST(TcpSocket, DestroyedFromItsOwnHandlerLetsGoOfItsState) {
    std::uint16_t closedPort = 0;
    {
        Peer gone;
        closedPort = gone.Port();
    }
    auto socket = std::make_unique<engine::TcpSocket>();
    std::promise<bool> ended;
    auto endedFuture = ended.get_future();
    socket->AsyncConnect("127.0.0.1", closedPort, [&](std::error_code, const std::string&) {
        // Asked before the reset, because the socket is gone afterwards.
        const bool inWorker = socket->InWorkerThread();
        socket.reset();
        // Set after the reset, so the test thread looks at the pointer once the destruction is
        // complete.
        ended.set_value(inWorker);
    });
    EXPECT_TRUE(Await(endedFuture));
    EXPECT_EQ(socket, nullptr);
}

}  // namespace
