#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// Plain HTTP on libcurl's multi interface, advanced by Poll() once per frame
// so frames go on while requests run. Everything happens on the polling
// thread: no callback of this class runs on another one.
class HttpClient {
  public:
    using Form = std::vector<std::pair<std::string, std::string>>;

    HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    // Requests still running end as network errors.
    ~HttpClient();

    // Starts a GET; a `timeout` of 0 leaves the request without a time-out of its own.
    std::shared_ptr<const HttpRequest> Get(const std::string& url, std::chrono::milliseconds timeout = {});
    // Starts a POST of `form` as application/x-www-form-urlencoded, in the given
    // field order. Callers that do not wait may drop the result.
    std::shared_ptr<const HttpRequest> PostForm(const std::string& url, const Form& form);

    // Advances every transfer; waits up to `waitMs` for network activity first
    // (0 for the frame loop, which must not block).
    void Poll(int waitMs = 0);
    std::size_t Pending() const { return transfers_.size(); }
    // Requests started later fail (IsTooLarge) once their reply body would pass
    // `bytes`; 0 lifts the limit.
    void SetMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }

    static std::string EncodeForm(const Form& form);

  private:
    struct Transfer;
    struct MultiCloser {
        void operator()(void* multi) const;
    };
    std::shared_ptr<const HttpRequest> Start(std::unique_ptr<Transfer> transfer);
    void Finish(void* easy, int code);

    std::unique_ptr<void, MultiCloser> multi_;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
    std::size_t maxBodyBytes_ = 0;
};

}  // namespace engine
