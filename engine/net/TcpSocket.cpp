#include "engine/net/TcpSocket.h"

#include <atomic>
#include <deque>
#include <future>
#include <thread>
#include "engine/net/Asio.h"

namespace engine {

struct TcpSocket::Impl {
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        IoHandler onDone;
    };

    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    asio::ip::tcp::socket socket{io};
    asio::ip::tcp::resolver resolver{io};
    std::deque<Outgoing> sendQueue;  // worker only
    std::atomic<bool> connected{false};
    std::atomic<bool> noDelay{true};
    std::thread worker;

    Impl() : worker([this] { io.run(); }) {}

    bool InWorker() { return io.get_executor().running_in_this_thread(); }

    // Runs `fn` on the worker and waits for it; inline when already there.
    template <typename Fn>
    void RunOnWorker(Fn&& fn) {
        if (InWorker()) {
            fn();
            return;
        }
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        asio::post(io, [&] {
            fn();
            done.set_value();
        });
        finished.wait();
    }

    void ApplyNoDelay() {
        asio::error_code ignored;
        socket.set_option(asio::ip::tcp::no_delay(noDelay.load()), ignored);
    }

    void CloseNow() {
        connected = false;
        asio::error_code ignored;
        resolver.cancel();
        if (socket.is_open()) {
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
        // The send queue is left to the aborted write, which still owns its buffer.
    }

    void WriteFront() {
        asio::async_write(socket, asio::buffer(sendQueue.front().bytes),
                          [this](asio::error_code ec, std::size_t n) {
                              IoHandler onDone = std::move(sendQueue.front().onDone);
                              sendQueue.pop_front();
                              if (ec) {
                                  connected = false;
                                  sendQueue.clear();  // none of these was started
                              } else if (!sendQueue.empty()) {
                                  WriteFront();
                              }
                              if (onDone) onDone(ec, n);
                          });
    }
};

TcpSocket::TcpSocket() : impl_(std::make_unique<Impl>()) {}

TcpSocket::~TcpSocket() {
    if (impl_->InWorker()) {
        // Destroyed from one of its own handlers: the worker cannot join itself,
        // so it is left to finish on its own and its state is let go of.
        impl_->CloseNow();
        impl_->io.stop();
        impl_->worker.detach();
        (void)impl_.release();
        return;
    }
    Close();
    impl_->work.reset();
    impl_->io.stop();
    impl_->worker.join();
}

void TcpSocket::AsyncConnect(std::string host, std::uint16_t port, ConnectHandler onDone) {
    asio::post(impl_->io, [this, host = std::move(host), port, onDone = std::move(onDone)]() mutable {
        impl_->resolver.async_resolve(
            asio::ip::tcp::v4(), host, std::to_string(port),
            [this, onDone = std::move(onDone)](asio::error_code ec,
                                               asio::ip::tcp::resolver::results_type results) mutable {
                if (ec) {
                    onDone(ec, {});
                    return;
                }
                asio::async_connect(impl_->socket, results,
                                    [this, onDone = std::move(onDone)](asio::error_code cec,
                                                                       const asio::ip::tcp::endpoint& ep) {
                                        if (cec) {
                                            onDone(cec, {});
                                            return;
                                        }
                                        impl_->ApplyNoDelay();
                                        asio::error_code ignored;
                                        impl_->socket.non_blocking(true, ignored);  // for TryReceiveSome
                                        impl_->connected = true;
                                        onDone(cec,
                                               ep.address().to_string() + ":" + std::to_string(ep.port()));
                                    });
            });
    });
}

void TcpSocket::AsyncReceiveSome(std::uint8_t* buffer, std::size_t size, IoHandler onDone) {
    asio::dispatch(impl_->io, [this, buffer, size, onDone = std::move(onDone)]() mutable {
        impl_->socket.async_read_some(asio::buffer(buffer, size),
                                      [this, onDone = std::move(onDone)](asio::error_code ec, std::size_t n) {
                                          if (ec) impl_->connected = false;
                                          onDone(ec, n);
                                      });
    });
}

std::size_t TcpSocket::TryReceiveSome(std::uint8_t* buffer, std::size_t size, std::error_code& ec) {
    const std::size_t n = impl_->socket.read_some(asio::buffer(buffer, size), ec);
    if (ec && ec != asio::error::would_block) impl_->connected = false;
    return n;
}

void TcpSocket::AsyncReceiveExactly(std::uint8_t* buffer, std::size_t size, IoHandler onDone) {
    asio::dispatch(impl_->io, [this, buffer, size, onDone = std::move(onDone)]() mutable {
        asio::async_read(impl_->socket, asio::buffer(buffer, size),
                         [this, onDone = std::move(onDone)](asio::error_code ec, std::size_t n) {
                             if (ec) impl_->connected = false;
                             onDone(ec, n);
                         });
    });
}

void TcpSocket::AsyncSend(std::vector<std::uint8_t> bytes, IoHandler onDone) {
    asio::dispatch(impl_->io, [this, bytes = std::move(bytes), onDone = std::move(onDone)]() mutable {
        const bool idle = impl_->sendQueue.empty();
        impl_->sendQueue.push_back({std::move(bytes), std::move(onDone)});
        if (idle) impl_->WriteFront();
    });
}

void TcpSocket::SetNoDelay(bool on) {
    impl_->noDelay = on;
    impl_->RunOnWorker([this] {
        if (impl_->socket.is_open()) impl_->ApplyNoDelay();
    });
}

bool TcpSocket::NoDelay() const {
    bool on = false;
    impl_->RunOnWorker([this, &on] {
        asio::ip::tcp::no_delay option;
        asio::error_code ec;
        impl_->socket.get_option(option, ec);
        on = !ec ? option.value() : impl_->noDelay.load();
    });
    return on;
}

bool TcpSocket::IsConnected() const {
    return impl_->connected;
}

void TcpSocket::Shutdown() {
    impl_->RunOnWorker([this] {
        asio::error_code ignored;
        impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    });
}

void TcpSocket::Close() {
    impl_->RunOnWorker([this] { impl_->CloseNow(); });
}

bool TcpSocket::InWorkerThread() const {
    return impl_->InWorker();
}

bool TcpSocket::IsEndOfStream(std::error_code ec) {
    return ec == asio::error::eof;
}

bool TcpSocket::IsAborted(std::error_code ec) {
    return ec == asio::error::operation_aborted;
}

bool TcpSocket::IsWouldBlock(std::error_code ec) {
    return ec == asio::error::would_block;
}

}  // namespace engine
