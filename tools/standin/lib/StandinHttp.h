#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A tiny HTTP/1.1 stand-in for the web service, on 127.0.0.1 only: the
// discovery reply under "/api/takegold.php" and "/korvane", and the error
// uploads under "/api/bugs.php", which it records. One worker thread; every
// hook is thread-safe.
class StandinHttp {
  public:
    struct Request {
        std::string method;
        std::string target;
        std::string body;
    };
    using Form = std::vector<std::pair<std::string, std::string>>;

    // Port 0 picks a free one; Port() tells which.
    explicit StandinHttp(std::uint16_t port = 0);
    StandinHttp(const StandinHttp&) = delete;
    StandinHttp& operator=(const StandinHttp&) = delete;
    ~StandinHttp();

    std::uint16_t Port() const;

    // What the discovery reply names.
    void SetGameServer(std::string host, std::uint16_t port);
    void SetMaintenance(bool on, std::string info = "服务器维护中");
    void SetOldVersion(bool on);
    void SetDefaultServer(std::string address);
    // Replaces the Base64 reply body as given (nothing: back to the built reply).
    void SetDiscoveryBody(std::optional<std::string> body);
    void SetStatus(int status);
    // The next `count` requests are answered by closing the connection, which
    // the client sees as a network error.
    void DropNextRequests(int count);
    // The next `count` requests are never answered; their connections stay open.
    void StallNextRequests(int count);

    // The JSON text of the built discovery reply.
    std::string DiscoveryJson() const;

    std::vector<Request> Requests() const;
    // Waits (at most `timeout`) until `count` requests have arrived.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    // The form fields of every upload so far, in arrival order.
    std::vector<Form> Uploads() const;
    bool WaitForUploads(std::size_t count, std::chrono::milliseconds timeout) const;

    static Form DecodeForm(const std::string& body);

  private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
};
