/*
 * Wraps one asio TCP socket whose asynchronous work runs on a worker thread of its own. The Async
 * calls hand their work to that thread and report through handlers that run on it, while Close,
 * Shutdown and the no-delay calls go through RunOnWorker and wait until it is done. Host names
 * pass through HostResolver before connecting, and a generation counter lets Close call off a
 * connect still waiting for its addresses. Destruction unlinks pending lookups, closes the socket
 * and then ends the worker.
 */
#include "engine/net/TcpSocket.h"

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include "engine/net/Asio.h"
#include "engine/net/HostResolver.h"

namespace engine {

struct TcpSocket::Impl {
    struct Outgoing {
        std::vector<std::uint8_t> bytes;
        IoHandler onDone;
    };

    asio::io_context io{1};
    // Keeps io.run() from returning while there is nothing to do.
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    // How a name lookup, which may outlive the socket, finds it or learns it is gone.
    struct Link {
        // Held while a lookup posts its result, so the Impl cannot be destroyed between the null
        // check and the post.
        std::mutex mutex;
        Impl* impl = nullptr;
    };

    asio::ip::tcp::socket socket{io};
    std::shared_ptr<Link> link = std::make_shared<Link>();
    // Moved on by every Close: a connect begun before it never opens the socket after it.
    std::atomic<unsigned> connectGeneration{0};
    std::deque<Outgoing> sendQueue;  // worker only
    std::atomic<bool> connected{false};
    std::atomic<bool> noDelay{true};
    // Set when the socket is destroyed from one of its own handlers: the worker
    // lets go of this state itself once it has stopped.
    std::unique_ptr<Impl> orphan;
    // Last member, so the thread starts only after the members it uses are constructed.
    std::thread worker;

    Impl()
        : worker([this] {
              io.run();
              // Empty after an ordinary shutdown. When the socket died in one of its handlers,
              // this takes the Impl over and deletes it as the thread ends.
              const std::unique_ptr<Impl> self = std::move(orphan);
          }) {
        link->impl = this;
    }

    void Unlink() {
        std::lock_guard lock(link->mutex);
        link->impl = nullptr;
    }

    bool InWorker() { return io.get_executor().running_in_this_thread(); }

    // Runs `fn` on the worker and waits for it; inline when already there.
    template <typename Fn>
    void RunOnWorker(Fn&& fn) {
        // Waiting on the worker itself would deadlock, since the posted task could only run on the
        // thread that waits.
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
        // Counted even with no socket open, because a name lookup may still be running. A connect
        // that captured generation 3 and finds 4 in ConnectTo reports operation_aborted.
        ++connectGeneration;
        asio::error_code ignored;
        if (socket.is_open()) {
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
        // The send queue is left to the aborted write, which still owns its buffer.
    }

    // Worker only.
    void ConnectTo(const std::vector<std::string>& addresses, std::uint16_t port, unsigned generation,
                   ConnectHandler onDone) {
        if (generation != connectGeneration) {
            onDone(asio::error::operation_aborted, {});
            return;
        }
        std::vector<asio::ip::tcp::endpoint> endpoints;
        // Text that is not an IPv4 address is skipped. A failed lookup arrives as an empty list
        // and ends as host_not_found.
        for (const std::string& text : addresses) {
            asio::error_code bad;
            const auto address = asio::ip::make_address_v4(text, bad);
            if (!bad) endpoints.emplace_back(address, port);
        }
        if (endpoints.empty()) {
            onDone(asio::error::host_not_found, {});
            return;
        }
        asio::async_connect(socket, endpoints,
                            [this, generation, onDone = std::move(onDone)](
                                asio::error_code ec, const asio::ip::tcp::endpoint& ep) {
                                if (!ec && generation != connectGeneration) {
                                    // Closed while connecting: this connection is nobody's.
                                    CloseNow();
                                    ec = asio::error::operation_aborted;
                                }
                                if (ec) {
                                    onDone(ec, {});
                                    return;
                                }
                                ApplyNoDelay();
                                asio::error_code ignored;
                                socket.non_blocking(true, ignored);  // for TryReceiveSome
                                // Set before the handler runs, so that it already sees
                                // IsConnected() as true.
                                connected = true;
                                onDone(ec, ep.address().to_string() + ":" + std::to_string(ep.port()));
                            });
    }

    // Only one write runs at a time: async_write may need several partial writes, and overlapping
    // ones could mix their bytes. The buffer stays at the front of the queue until completion, and
    // pushing to the back of a deque does not move it.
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
                              // Called last, once the queue is settled, so the handler may send
                              // again or even destroy the socket.
                              if (onDone) onDone(ec, n);
                          });
    }
};

TcpSocket::TcpSocket() : impl_(std::make_unique<Impl>()) {}

TcpSocket::~TcpSocket() {
    // Comes first, so that a lookup finishing from now on finds no Impl to post to.
    impl_->Unlink();
    if (impl_->InWorker()) {
        // Destroyed from one of its own handlers: the worker cannot join itself,
        // so it is left to finish on its own and ends the state when it does.
        impl_->CloseNow();
        impl_->io.stop();
        impl_->worker.detach();
        Impl& impl = *impl_;
        impl.orphan = std::move(impl_);
        return;
    }
    // Close has to come before io.stop(): RunOnWorker would wait forever for a task posted to a
    // stopped io.
    Close();
    impl_->work.reset();
    impl_->io.stop();
    impl_->worker.join();
}

void TcpSocket::AsyncConnect(std::string host, std::uint16_t port, ConnectHandler onDone) {
    // Read on the calling thread, so a Close made after this call outdates the connect even while
    // the name is being looked up.
    const unsigned generation = impl_->connectGeneration;
    if (HostResolver::IsAddress(host)) {
        asio::post(impl_->io,
                   [this, host = std::move(host), port, generation, onDone = std::move(onDone)]() mutable {
                       impl_->ConnectTo({host}, port, generation, std::move(onDone));
                   });
        return;
    }
    // A name is looked up away from the worker, so neither a Close nor the
    // socket's end waits for the name server.
    HostResolver::Resolve(host, [link = impl_->link, port, generation, onDone = std::move(onDone)](
                                    std::vector<std::string> addresses, std::string /*error*/) mutable {
        std::lock_guard lock(link->mutex);
        Impl* impl = link->impl;
        if (impl == nullptr) return;  // the socket is gone: nothing to open, nobody to tell
        asio::post(impl->io, [impl, addresses = std::move(addresses), port, generation,
                              onDone = std::move(onDone)]() mutable {
            impl->ConnectTo(addresses, port, generation, std::move(onDone));
        });
    });
}

// The caller's buffer is written on the worker's time, so it has to live until onDone runs. Unlike
// in AsyncSend, onDone is called without a check for an empty one.
void TcpSocket::AsyncReceiveSome(std::uint8_t* buffer, std::size_t size, IoHandler onDone) {
    asio::dispatch(impl_->io, [this, buffer, size, onDone = std::move(onDone)]() mutable {
        impl_->socket.async_read_some(asio::buffer(buffer, size),
                                      [this, onDone = std::move(onDone)](asio::error_code ec, std::size_t n) {
                                          if (ec) impl_->connected = false;
                                          onDone(ec, n);
                                      });
    });
}

// Reads on the calling thread, with no hop to the worker. On a connected socket with nothing
// waiting, ec is would_block and the connected flag stays; other errors, end of stream included,
// clear it.
std::size_t TcpSocket::TryReceiveSome(std::uint8_t* buffer, std::size_t size, std::error_code& ec) {
    const std::size_t n = impl_->socket.read_some(asio::buffer(buffer, size), ec);
    if (ec && ec != asio::error::would_block) impl_->connected = false;
    return n;
}

// Ends only with `size` bytes or an error: if 3 of 4 bytes arrive before the peer closes, onDone
// gets eof and n = 3.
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
        // Only a send that finds the queue empty starts a write; later ones are picked up when the
        // write before them completes.
        const bool idle = impl_->sendQueue.empty();
        impl_->sendQueue.push_back({std::move(bytes), std::move(onDone)});
        if (idle) impl_->WriteFront();
    });
}

void TcpSocket::SetNoDelay(bool on) {
    // Stored first, so a socket that is not open yet gets the setting when it connects.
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
        // A closed socket has no option to read, so the stored wish is returned instead.
        on = !ec ? option.value() : impl_->noDelay.load();
    });
    return on;
}

bool TcpSocket::IsConnected() const {
    return impl_->connected;
}

// Leaves the socket open and the generation as it is, so unlike Close it does not call off a
// pending lookup.
void TcpSocket::Shutdown() {
    impl_->RunOnWorker([this] {
        asio::error_code ignored;
        impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    });
}

// Handlers of operations aborted here run on the worker afterwards, so they may still come after
// Close has returned.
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
