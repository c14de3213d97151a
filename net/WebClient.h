#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpClient.h"

// Plain HTTP to the web service: server discovery at start-up and the upload of
// error texts. Everything runs on the main thread; Update() advances it once
// per frame, so frames go on while a request runs.
class WebClient {
  public:
    static constexpr int webTryTimes = 3;
    static constexpr std::chrono::milliseconds TimeOut{3000};
    // The fallback is the last try: a server that takes the connection and
    // never answers must still end in the failure box.
    static constexpr std::chrono::milliseconds DefaultFallbackTimeOut{5000};
    // Ample for the discovery reply; a larger body fails its request.
    static constexpr std::size_t MaxReplyBytes = std::size_t{1} << 20;
    // Error uploads running at once; more are dropped with a log line, so a
    // stream of failures cannot open web connections without end.
    static constexpr std::size_t MaxUploadsInFlight = 8;
    static constexpr const char* GameName = "korvane";
    // The web service of local play (the stand-in's default port); deployments set their own.
    static constexpr const char* DefaultBaseAddress = "http://127.0.0.1:8080";

    // Takes the reply's root object; returns false when it cannot read the
    // reply, which then counts as a failed discovery.
    using ResponseHandler = std::function<bool(const nlohmann::json& root)>;
    // Raises the information box of a failed discovery (title, content); its OK
    // action is the full restart, which belongs to the session hub.
    using FailureBox = std::function<void(const std::string& title, const std::string& content)>;

    WebClient(engine::HttpClient& http, std::string baseAddress, FailureBox failureBox);
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;
    ~WebClient();

    // Starts discovery for client `version`; a discovery already running is dropped.
    void GetServer(const std::string& version, ResponseHandler onResponse);
    bool IsDiscovering() const { return stage_ != Stage::Idle; }
    // Applies to fallbacks started later.
    void SetFallbackTimeOut(std::chrono::milliseconds timeOut) { fallbackTimeOut_ = timeOut; }
    // Once per frame: advances the requests and the discovery.
    void Update();

    // Uploads `errStr` through the newest web client; not awaited.
    static void SendErrorLog(const std::string& errStr);
    void UploadError(const std::string& errStr);
    std::size_t UploadsInFlight();

    // The reply body: Base64 of 7-bit ASCII JSON. Nothing, with `why` filled,
    // when it is not Base64, not a JSON object or nested too deeply to read safely.
    static std::optional<nlohmann::json> DecodeReply(std::string_view body, std::string& why);
    // A value read as text whatever its JSON type; nothing when absent.
    static std::optional<std::string> ReadText(const nlohmann::json& node, const std::string& key);
    // "true" or "false" in any letter case.
    static std::optional<bool> ReadBool(const nlohmann::json& node, const std::string& key);
    // A decimal 32-bit integer, the whole text.
    static std::optional<std::int32_t> ReadInt(const nlohmann::json& node, const std::string& key);

    static constexpr const char* FailureTitle = "提示";
    static constexpr const char* FailureContent = "获取服务地址失败,请尝试重启游戏";

  private:
    enum class Stage { Idle, WebService, Fallback };

    void StartWebRequest();
    void StartFallback();
    void Conclude(const engine::HttpRequest& request);
    void Fail(const std::string& upload);

    static WebClient*& Newest();

    engine::HttpClient& http_;
    std::string baseAddress_;
    FailureBox failureBox_;
    Stage stage_ = Stage::Idle;
    int failedRequests_ = 0;
    std::chrono::milliseconds fallbackTimeOut_ = DefaultFallbackTimeOut;
    std::string version_;
    ResponseHandler onResponse_;
    std::shared_ptr<const engine::HttpRequest> request_;
    std::vector<std::shared_ptr<const engine::HttpRequest>> uploads_;
};
