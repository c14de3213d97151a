/*
 * Runs HTTP requests side by side on one libcurl multi handle, without a thread of its own. Get
 * and PostForm set up a Transfer and pass it to Start, which registers it under its easy handle
 * and returns the shared result at once. Poll then drives the sockets: AppendBody gathers reply
 * bytes into the result, and Finish records the outcome and drops the transfer. Without calls to
 * Poll no request moves forward, and a result is settled once its done flag is set, be it by
 * Finish, a failed Start or the client's destructor.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace engine {
namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    std::string* text = nullptr;
    std::size_t limit = 0;  // 0: no limit
    bool tooLarge = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
    Body& body = *static_cast<Body*>(user);
    const std::size_t n = size * count;
    // Compares against the room left rather than adding sizes, so nothing can wrap. With a limit
    // of 100 and 90 bytes held, a chunk of 10 still fits and one of 11 is refused whole.
    if (body.limit != 0 && n > body.limit - std::min(body.limit, body.text->size())) {
        // Returning less than was given ends the transfer with a write error.
        body.tooLarge = true;
        return 0;
    }
    body.text->append(data, n);
    return n;
}

std::string Escape(CURL* easy, const std::string& text) {
    char* escaped = curl_easy_escape(easy, text.c_str(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

}  // namespace

// libcurl keeps raw pointers to body and errorText, so a Transfer must stay at one address while
// its handle lives; that is why it is passed around by unique_ptr. The text pointer stays valid
// because result is co-owned here, even when the caller drops its copy.
struct HttpClient::Transfer {
    struct EasyCloser {
        void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    };
    std::unique_ptr<CURL, EasyCloser> easy{curl_easy_init()};
    std::shared_ptr<HttpRequest> result;
    Body body;
    std::array<char, CURL_ERROR_SIZE> errorText{};

    Transfer(const std::string& url, std::size_t maxBodyBytes) : result(std::make_shared<HttpRequest>(url)) {
        body.text = &result->text_;
        body.limit = maxBodyBytes;
        if (!easy) return;
        curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
        // A handle ended while its name lookup runs leaves that lookup behind
        // instead of waiting for it: a slow name server must not hold a frame.
        curl_easy_setopt(easy.get(), CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, errorText.data());
        // Plain HTTP only, and never through a proxy for this machine's own services.
        curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy.get(), CURLOPT_NOPROXY, "127.0.0.1,localhost");
    }
};

void HttpClient::MultiCloser::operator()(void* multi) const {
    curl_multi_cleanup(multi);
}

HttpClient::HttpClient() {
    GlobalInit();
    multi_.reset(curl_multi_init());
}

HttpClient::~HttpClient() {
    // Callers may still hold these results, so each is settled here; otherwise a loop waiting for
    // IsDone would never end.
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(multi_.get(), easy);
        transfer->result->done_ = true;
        transfer->result->networkError_ = true;
        transfer->result->error_ = "cancelled";
    }
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url,
                                                   std::chrono::milliseconds timeout) {
    auto transfer = std::make_unique<Transfer>(url, maxBodyBytes_);
    if (transfer->easy) {
        curl_easy_setopt(transfer->easy.get(), CURLOPT_HTTPGET, 1L);
        // A negative timeout becomes 0, which libcurl takes as no limit.
        const long ms = static_cast<long>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0));
        curl_easy_setopt(transfer->easy.get(), CURLOPT_TIMEOUT_MS, ms);
    }
    return Start(std::move(transfer));
}

std::shared_ptr<const HttpRequest> HttpClient::PostForm(const std::string& url, const Form& form) {
    auto transfer = std::make_unique<Transfer>(url, maxBodyBytes_);
    if (transfer->easy) {
        const std::string body = EncodeForm(form);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; the
        // copy lets the local body go.
        curl_easy_setopt(transfer->easy.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(transfer->easy.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    return Start(std::move(transfer));
}

// Fields {"a", "x y"} and {"b", "1&2"} give a=x%20y&b=1%262.
std::string HttpClient::EncodeForm(const Form& form) {
    GlobalInit();
    std::unique_ptr<CURL, Transfer::EasyCloser> easy(curl_easy_init());
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += Escape(easy.get(), name) + '=' + Escape(easy.get(), value);
    }
    return body;
}

std::shared_ptr<const HttpRequest> HttpClient::Start(std::unique_ptr<Transfer> transfer) {
    std::shared_ptr<HttpRequest> result = transfer->result;
    if (!transfer->easy || !multi_ || curl_multi_add_handle(multi_.get(), transfer->easy.get()) != CURLM_OK) {
        result->done_ = true;
        result->networkError_ = true;
        result->error_ = "cannot start the request";
        return result;
    }
    // The key is read first, since the move in the next call may empty the pointer before its
    // other argument is evaluated.
    void* key = transfer->easy.get();
    transfers_.emplace(key, std::move(transfer));
    return result;
}

void HttpClient::Poll(int waitMs) {
    if (!multi_ || transfers_.empty()) return;
    if (waitMs > 0) curl_multi_poll(multi_.get(), nullptr, 0, waitMs, nullptr);
    int running = 0;
    curl_multi_perform(multi_.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
    }
}

void HttpClient::Finish(void* easy, int code) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    // Taking ownership keeps the easy handle alive after the erase, for the removal and the status
    // query below; it is freed on return.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_.get(), easy);
    HttpRequest& result = *transfer->result;
    result.done_ = true;
    // Tested before the code, because the refused write also ends in a curl error that would hide
    // the real cause.
    if (transfer->body.tooLarge) {
        result.networkError_ = true;
        result.tooLarge_ = true;
        result.text_.clear();
        result.error_ = "reply body larger than " + std::to_string(transfer->body.limit) + " bytes";
        return;
    }
    if (code != CURLE_OK) {
        result.networkError_ = true;
        // The buffer starts zeroed, so an empty first character means libcurl left no detail and
        // the generic text is used.
        result.error_ = transfer->errorText[0] ? transfer->errorText.data()
                                               : curl_easy_strerror(static_cast<CURLcode>(code));
        return;
    }
    curl_easy_getinfo(transfer->easy.get(), CURLINFO_RESPONSE_CODE, &result.status_);
}

}  // namespace engine
