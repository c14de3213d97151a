#pragma once

#include <string>

namespace engine {

// The outcome of one HTTP request made through HttpClient. Filled in by the
// client's Poll on the thread that polls; read-only for everyone else.
class HttpRequest {
  public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& Url() const { return url_; }
    bool IsDone() const { return done_; }
    // True when no HTTP reply came (refused, unreachable, time-out, unknown
    // name). An HTTP error status is a reply, not a network error.
    bool IsNetworkError() const { return networkError_; }
    // The reply body passed the client's limit; the request failed and holds no text.
    bool IsTooLarge() const { return tooLarge_; }
    long Status() const { return status_; }
    const std::string& Text() const { return text_; }
    const std::string& Error() const { return error_; }

  private:
    friend class HttpClient;
    std::string url_;
    bool done_ = false;
    bool networkError_ = false;
    bool tooLarge_ = false;
    long status_ = 0;
    std::string text_;
    std::string error_;
};

}  // namespace engine
