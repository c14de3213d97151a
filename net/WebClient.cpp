/*
 * Finds the game server over HTTP and uploads error texts. GetServer starts a request and Update,
 * called each frame, polls it: network errors lead to retries and then to the stored default
 * address, while a reply with a body passes through Conclude and DecodeReply to the caller's
 * handler. Oversized or unreadable replies and a failed fallback end in Fail. The static Read
 * helpers turn members of the decoded object into typed values.
 */
#include "net/WebClient.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/platform/Base64.h"
#include "engine/platform/Log.h"
#include "net/LocalStorage.h"

namespace {

constexpr const char* kDiscoveryPath = "/api/takegold.php?ver=";
constexpr const char* kFallbackPath = "/korvane?ver=";
constexpr const char* kBugsPath = "/api/bugs.php";
constexpr const char* kUploadPrefix = "获取服务地址失败,请尝试重启游戏.尝试次数:";

// The reply is one flat object. Reading a deeply nested value as text recurses
// once per level, so such a reply is refused before it is parsed.
constexpr int kMaxReplyDepth = 32;

// Counts open brackets in one pass without recursion. With a limit of 2, "[[[" is refused at the
// third bracket, while "[][][]" never gets past depth 1.
bool NestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string are plain text and must not count. The character after a
        // backslash is skipped, so \" does not end the string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

WebClient*& WebClient::Newest() {
    static WebClient* newest = nullptr;
    return newest;
}

WebClient::WebClient(engine::HttpClient& http, std::string baseAddress, FailureBox failureBox)
    : http_(http), baseAddress_(std::move(baseAddress)), failureBox_(std::move(failureBox)) {
    http_.SetMaxBodyBytes(MaxReplyBytes);
    Newest() = this;
}

WebClient::~WebClient() {
    // Destroying an older client after a newer one was made must leave the newer one registered.
    if (Newest() == this) Newest() = nullptr;
}

void WebClient::GetServer(const std::string& version, ResponseHandler onResponse) {
    version_ = version;
    // Replaces the handler of a discovery still running; its request is let go when
    // StartWebRequest assigns request_, so its result is never looked at.
    onResponse_ = std::move(onResponse);
    failedRequests_ = 0;
    StartWebRequest();
}

void WebClient::StartWebRequest() {
    stage_ = Stage::WebService;
    request_ = http_.Get(baseAddress_ + kDiscoveryPath + version_, TimeOut);
}

void WebClient::StartFallback() {
    stage_ = Stage::Fallback;
    const std::string url = "http://" + LocalStorage::GetDefalutServerAddress() + kFallbackPath + version_;
    engine::Log::Error("web 获取服务地址失败,尝试默认地址:" + url);
    request_ = http_.Get(url, fallbackTimeOut_);
}

void WebClient::Update() {
    // Comes before the early return because uploads need polling too when no discovery runs.
    http_.Poll(0);
    if (stage_ == Stage::Idle || !request_ || !request_->IsDone()) return;
    // Moving empties request_, so a finished request is handled once, and the local keeps it alive
    // while a retry fills request_ again.
    const std::shared_ptr<const engine::HttpRequest> done = std::move(request_);
    if (done->IsTooLarge()) {
        // A reply came, so trying again would only fetch it again.
        stage_ = Stage::Idle;
        // This path bypasses Conclude, which otherwise takes the handler out.
        onResponse_ = nullptr;
        Fail("discovery reply unreadable: " + done->Error());
        return;
    }
    // Only network errors of the web service are retried. An unreadable reply, or any outcome of
    // the fallback, goes straight to Conclude.
    if (stage_ == Stage::WebService && done->IsNetworkError()) {
        ++failedRequests_;
        engine::Log::Error("errTryTimes:" + std::to_string(failedRequests_));
        // With webTryTimes at 3, failures 1 and 2 ask the web service again and failure 3 moves on
        // to the fallback.
        if (failedRequests_ < webTryTimes) {
            StartWebRequest();
        } else {
            StartFallback();
        }
        return;
    }
    Conclude(*done);
}

void WebClient::Conclude(const engine::HttpRequest& request) {
    stage_ = Stage::Idle;
    // Taken out before the call, so a handler that starts a new discovery does not overwrite the
    // function being run.
    ResponseHandler onResponse = std::move(onResponse_);
    if (request.IsNetworkError()) {
        // Only the fallback gets here with a network error, and its own failure is not counted, so
        // the number is 3.
        Fail(kUploadPrefix + std::to_string(failedRequests_));
        return;
    }
    if (request.Text().empty()) return;
    std::string why;
    const std::optional<nlohmann::json> root = DecodeReply(request.Text(), why);
    if (!root) {
        Fail("discovery reply unreadable: " + why);
        return;
    }
    if (onResponse && !onResponse(*root)) Fail("discovery reply unreadable: missing or bad values");
}

void WebClient::Fail(const std::string& upload) {
    engine::Log::Error(upload);
    UploadError(upload);
    if (failureBox_) failureBox_(FailureTitle, FailureContent);
}

void WebClient::SendErrorLog(const std::string& errStr) {
    if (WebClient* client = Newest()) {
        client->UploadError(errStr);
    } else {
        engine::Log::Warning("error upload dropped: no web client");
    }
}

void WebClient::UploadError(const std::string& errStr) {
    if (UploadsInFlight() >= MaxUploadsInFlight) {
        engine::Log::Warning("error upload dropped: " + std::to_string(MaxUploadsInFlight) +
                             " uploads in flight");
        return;
    }
    uploads_.push_back(http_.PostForm(baseAddress_ + kBugsPath, {{"game", GameName}, {"wlog", errStr}}));
}

std::size_t WebClient::UploadsInFlight() {
    // Finished uploads leave the list only here, so the count must be taken through this method
    // for slots to come free.
    std::erase_if(uploads_, [](const auto& upload) { return upload->IsDone(); });
    return uploads_.size();
}

std::optional<nlohmann::json> WebClient::DecodeReply(std::string_view body, std::string& why) {
    const auto bytes = engine::Base64::Decode(body);
    if (!bytes) {
        why = "not Base64";
        return std::nullopt;
    }
    // Read as 7-bit ASCII: other bytes cannot be part of the reply's text.
    std::string text(bytes->begin(), bytes->end());
    for (char& c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) c = '?';
    }
    if (NestedDeeperThan(text, kMaxReplyDepth)) {
        why = "nested too deeply";
        return std::nullopt;
    }
    // The false turns exceptions off; bad JSON comes back as a discarded value, tested next.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return root;
}

std::optional<std::string> WebClient::ReadText(const nlohmann::json& node, const std::string& key) {
    if (!node.is_object()) return std::nullopt;
    const auto it = node.find(key);
    if (it == node.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_null()) return std::string();
    // Numbers and booleans become their JSON text, so 42 and "42" both read as 42 in ReadInt, and
    // true and "True" both pass ReadBool.
    return it->dump();
}

std::optional<bool> WebClient::ReadBool(const nlohmann::json& node, const std::string& key) {
    const std::optional<std::string> text = ReadText(node, key);
    if (!text) return std::nullopt;
    const std::string lower = Lower(*text);
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

std::optional<std::int32_t> WebClient::ReadInt(const nlohmann::json& node, const std::string& key) {
    const std::optional<std::string> text = ReadText(node, key);
    if (!text || text->empty()) return std::nullopt;
    std::int32_t value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // Both tests are needed: 2147483648 sets an error code, while "42a" parses as 42 but stops
    // before the end.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
