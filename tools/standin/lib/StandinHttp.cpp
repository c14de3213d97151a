/*
 * Serves canned HTTP answers on loopback from one worker thread and records what was asked. A
 * connection passes from Accept through Serve and ReadBody to Answer, and carries a single
 * request. The public setters change state that Answer reads under the same mutex, so a test can
 * switch behaviour between requests and then read or wait for what arrived. The handlers hold
 * shared pointers to the socket and buffers, which keeps them alive between asynchronous steps.
 */
#include "tools/standin/lib/StandinHttp.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>
#include "engine/net/Asio.h"
#include "tools/standin/lib/LoopbackListener.h"

#include "engine/platform/Base64.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string UrlDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // A percent sign without two hex digits after it is kept as it stands, so "%41+b%"
            // becomes "A b%".
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

struct StandinHttp::Impl {
    // Declared first so that it is destroyed last: the acceptor and the held sockets need it when
    // they close.
    asio::io_context io{1};
    asio::ip::tcp::acceptor acceptor{io};
    std::thread worker;

    // Guards the settings, counters and records below, which the worker and the test threads
    // share. Mutable, so that const readers can lock it.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::string gameHost = "127.0.0.1";
    std::uint16_t gamePort = 9001;
    bool maintenance = false;
    std::string maintenanceInfo;
    bool oldVersion = false;
    std::string defaultServer;
    // When set, it is sent exactly as given, without the Base64 step that the built JSON goes
    // through.
    std::optional<std::string> bodyOverride;
    int status = 200;
    int dropCount = 0;
    int stallCount = 0;
    // Holding the pointer keeps a connection open without an answer until the server is destroyed.
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> stalled;  // worker only
    std::vector<Request> requests;
    std::vector<Form> uploads;

    // Takes no lock itself, so the caller must hold `mutex`. The flags and the port go out as
    // strings, such as "true" and "9001", not as JSON booleans or numbers.
    std::string BuildJson() const {
        nlohmann::json reply = {
            {"isoldver", oldVersion ? "true" : "false"},
            {"ismaintenance", maintenance ? "true" : "false"},
            {"maintenance_info", maintenanceInfo},
            {"newurl", "http://127.0.0.1/download"},
            {"defalutserver", defaultServer},
            {"server", gameHost},
            {"port", std::to_string(gamePort)},
        };
        // Escaped to 7-bit ASCII, as the real service sends it.
        return reply.dump(-1, ' ', true);
    }

    void Accept() {
        acceptor.async_accept([this](asio::error_code ec, asio::ip::tcp::socket socket) {
            // An error ends the accept loop for good, since only a successful accept starts the
            // next one.
            if (ec) return;
            Serve(std::make_shared<asio::ip::tcp::socket>(std::move(socket)));
            Accept();
        });
    }

    void Serve(std::shared_ptr<asio::ip::tcp::socket> socket) {
        // The size is a limit: a header that does not end within 64 KiB fails the read, and the
        // connection is dropped. The read may also take in bytes beyond the header, which ReadBody
        // counts as body.
        auto buffer = std::make_shared<asio::streambuf>(64 * 1024);
        asio::async_read_until(*socket, *buffer, "\r\n\r\n",
                               [this, socket, buffer](asio::error_code ec, std::size_t headerSize) {
                                   if (ec) return;
                                   ReadBody(socket, buffer, headerSize);
                               });
    }

    void ReadBody(std::shared_ptr<asio::ip::tcp::socket> socket, std::shared_ptr<asio::streambuf> buffer,
                  std::size_t headerSize) {
        // The bytes are copied and not consumed, so `headerSize` still fits when this runs again
        // after more has arrived. With a 120-byte header, a length of 50 and 150 bytes buffered,
        // 30 of the body are there and 20 more are read.
        std::string data(asio::buffers_begin(buffer->data()), asio::buffers_end(buffer->data()));
        const std::string header = data.substr(0, headerSize);
        // Stays 0 when no length is found, and the request is then answered with an empty body.
        std::size_t length = 0;
        for (const char* name : {"Content-Length:", "content-length:"}) {
            if (auto at = header.find(name); at != std::string::npos) {
                length = std::strtoul(header.c_str() + at + std::string(name).size(), nullptr, 10);
            }
        }
        // Returning lets go of the socket, which closes the connection with no reply and no record
        // of the request.
        if (length > 1024 * 1024) return;  // a test peer needs no more
        const std::size_t have = data.size() - headerSize;
        if (have >= length) {
            Answer(socket, header, data.substr(headerSize, length));
            return;
        }
        asio::async_read(*socket, *buffer, asio::transfer_exactly(length - have),
                         [this, socket, buffer, headerSize](asio::error_code ec, std::size_t) {
                             if (ec) return;
                             ReadBody(socket, buffer, headerSize);
                         });
    }

    void Answer(std::shared_ptr<asio::ip::tcp::socket> socket, const std::string& header,
                const std::string& body) {
        Request request;
        // For "GET /korvane HTTP/1.1" the first space is at 3 and the second at 12, so the target
        // is the 8 characters from 4 on.
        const std::size_t space = header.find(' ');
        request.method = header.substr(0, space);
        request.target = header.substr(space + 1, header.find(' ', space + 1) - space - 1);
        request.body = body;

        std::string replyBody;
        int replyStatus = 200;
        bool drop = false;
        bool stall = false;
        {
            std::lock_guard lock(mutex);
            // Drops are used up before stalls: with one of each set, the first request is dropped,
            // the second stalled and the third answered. An upload that is dropped or stalled
            // appears among the requests but not among the uploads.
            if (dropCount > 0) {
                --dropCount;
                drop = true;
            } else if (stallCount > 0) {
                --stallCount;
                stall = true;
            } else if (request.target.starts_with("/api/bugs.php")) {
                uploads.push_back(DecodeForm(body));
            } else if (request.target.starts_with("/api/takegold.php") ||
                       request.target.starts_with("/korvane")) {
                // The configured status applies to these targets alone; uploads get 200 and
                // unknown targets 404 whatever it is.
                replyBody = bodyOverride ? *bodyOverride : engine::Base64::Encode(BuildJson());
                replyStatus = status;
            } else {
                replyStatus = 404;
            }
            requests.push_back(request);
        }
        // Waiters are woken before the reply is written, so a test may see the request before its
        // client has the answer.
        changed.notify_all();
        if (drop) {
            asio::error_code ignored;
            socket->close(ignored);
            return;
        }
        if (stall) {
            stalled.push_back(socket);
            return;
        }
        // The buffer given to the write only points at this string, so the handler captures it to
        // keep it alive until the write is done.
        auto reply = std::make_shared<std::string>("HTTP/1.1 " + std::to_string(replyStatus) + " " +
                                                   Reason(replyStatus) + "\r\nContent-Type: text/plain\r\n" +
                                                   "Content-Length: " + std::to_string(replyBody.size()) +
                                                   "\r\nConnection: close\r\n\r\n" + replyBody);
        asio::async_write(*socket, asio::buffer(*reply), [socket, reply](asio::error_code, std::size_t) {
            asio::error_code ignored;
            socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        });
    }
};

StandinHttp::StandinHttp(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
    // The order matters: the acceptor must be open before Accept uses it, and an accept must be
    // pending before the worker starts, because `run` returns at once when it has nothing to do.
    standin::ListenOnLoopback(impl_->acceptor, port);
    impl_->Accept();
    impl_->worker = std::thread([this] { impl_->io.run(); });
}

StandinHttp::~StandinHttp() {
    // Stopping abandons pending reads and writes. The join must come before the Impl is destroyed,
    // since handlers on the worker use it.
    impl_->io.stop();
    impl_->worker.join();
}

std::uint16_t StandinHttp::Port() const {
    // Asked of the socket, so it is the port really bound.
    return impl_->acceptor.local_endpoint().port();
}

void StandinHttp::SetGameServer(std::string host, std::uint16_t port) {
    std::lock_guard lock(impl_->mutex);
    impl_->gameHost = std::move(host);
    impl_->gamePort = port;
}

void StandinHttp::SetMaintenance(bool on, std::string info) {
    std::lock_guard lock(impl_->mutex);
    impl_->maintenance = on;
    impl_->maintenanceInfo = std::move(info);
}

void StandinHttp::SetOldVersion(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->oldVersion = on;
}

void StandinHttp::SetDefaultServer(std::string address) {
    std::lock_guard lock(impl_->mutex);
    impl_->defaultServer = std::move(address);
}

void StandinHttp::SetDiscoveryBody(std::optional<std::string> body) {
    std::lock_guard lock(impl_->mutex);
    impl_->bodyOverride = std::move(body);
}

void StandinHttp::SetStatus(int status) {
    std::lock_guard lock(impl_->mutex);
    impl_->status = status;
}

void StandinHttp::StallNextRequests(int count) {
    std::lock_guard lock(impl_->mutex);
    // Replaces what is left of an earlier count and does not add to it; 0 cancels it.
    // DropNextRequests works the same way.
    impl_->stallCount = count;
}

void StandinHttp::DropNextRequests(int count) {
    std::lock_guard lock(impl_->mutex);
    impl_->dropCount = count;
}

std::string StandinHttp::DiscoveryJson() const {
    std::lock_guard lock(impl_->mutex);
    // Gives the plain JSON from the current settings, even while an override body is set.
    return impl_->BuildJson();
}

std::vector<StandinHttp::Request> StandinHttp::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

bool StandinHttp::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // Counts every request since the server started, not since this call, so it returns at once if
    // enough have already come. False means the time ran out first.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

std::vector<StandinHttp::Form> StandinHttp::Uploads() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->uploads;
}

bool StandinHttp::WaitForUploads(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->uploads.size() >= count; });
}

StandinHttp::Form StandinHttp::DecodeForm(const std::string& body) {
    Form form;
    std::size_t start = 0;
    // An empty body gives no fields, while a trailing "&" gives one last field with empty name and
    // value.
    while (start <= body.size() && !body.empty()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        // Fields are split before they are decoded, so an encoded "&" or "=" stays inside its
        // value. "a=1&b&c=%26" gives a with "1", b with an empty value and c with "&".
        const std::string field = body.substr(start, end - start);
        const std::size_t eq = field.find('=');
        form.emplace_back(UrlDecode(field.substr(0, eq)),
                          eq == std::string::npos ? std::string() : UrlDecode(field.substr(eq + 1)));
        start = end + 1;
    }
    return form;
}
