#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

// An IPv4 TCP client socket whose completions all run on one worker thread
// that the socket owns. Calls may come from any thread; they are handed to the
// worker, so the socket itself is only ever touched there. Completion handlers
// must not block: they hold up every other completion of this socket.
class TcpSocket {
  public:
    using ConnectHandler = std::function<void(std::error_code ec, const std::string& remote)>;
    using IoHandler = std::function<void(std::error_code ec, std::size_t bytes)>;

    TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;
    // Closes the socket and joins the worker; handlers still pending are dropped.
    ~TcpSocket();

    // Resolves `host` (an address or a name) and connects; `remote` is
    // "address:port" on success.
    void AsyncConnect(std::string host, std::uint16_t port, ConnectHandler onDone);
    // Reads at most `size` bytes into `buffer`, which must stay valid until the
    // handler runs. End of stream arrives as an error for which IsEndOfStream holds.
    void AsyncReceiveSome(std::uint8_t* buffer, std::size_t size, IoHandler onDone);
    // Worker thread only: takes what has already arrived, at most `size` bytes,
    // without waiting. Nothing there: 0 with an error for which IsWouldBlock holds.
    std::size_t TryReceiveSome(std::uint8_t* buffer, std::size_t size, std::error_code& ec);
    // Reads exactly `size` bytes (or fails).
    void AsyncReceiveExactly(std::uint8_t* buffer, std::size_t size, IoHandler onDone);
    // Writes all of `bytes`. Sends leave in call order and never interleave.
    void AsyncSend(std::vector<std::uint8_t> bytes, IoHandler onDone = {});

    // Applied now when connected, and to every later connection.
    void SetNoDelay(bool on);
    bool NoDelay() const;
    bool IsConnected() const;
    // Shuts down both directions; errors are swallowed. Waits for the worker.
    void Shutdown();
    // Shuts down and closes; pending operations fail as aborted. Errors are
    // swallowed. Waits for the worker.
    void Close();

    bool InWorkerThread() const;

    static bool IsEndOfStream(std::error_code ec);
    static bool IsAborted(std::error_code ec);
    static bool IsWouldBlock(std::error_code ec);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
