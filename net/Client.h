#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "net/BrindleNet.h"
#include "net/CmdNotify.h"
#include "net/Package.h"
#include "net/PackageQueue.h"
#include "net/Settings.h"
#include "net/WebClient.h"

// The one network session: queues, dispatcher, socket, web client, ping and
// version check. Lives on an object of "Init" that is kept across scenes
// until the full restart destroys it. Main thread only, but for the receive
// queue, which the socket's worker fills.
class Client final : public engine::Component {
  public:
    static constexpr float pingRate = 1.0f;
    // Send times kept for pings without an answer; a server silent for longer
    // than this many pings still shows the wait since the oldest kept one.
    static constexpr std::size_t MaxUnansweredPings = 600;

    Client();
    ~Client() override;

    // The version sent in the version check and the discovery query.
    static inline std::string Version = "1.2";
    // The configured version, copied into Version on wake-up.
    std::string VersionVal;
    // Off in tests that drive the session by hand.
    bool discoverOnStart = true;

    // Receive queue first: the socket that fills it goes before it.
    std::unique_ptr<PackageQueue> RecvPackageQueue;
    std::deque<Package> SendPackageQueue;
    std::unique_ptr<CmdNotify> cmdNotify;
    std::unique_ptr<BrindleNet> net;
    std::int32_t idInRoom = -1;
    double pingTime = 0.0;
    std::int32_t netDelay = 0;
    std::unique_ptr<engine::HttpClient> http;
    std::unique_ptr<WebClient> webClient;
    std::string newVerUrl;

    // The hub; null before the first one wakes and after it is destroyed.
    static Client* GetInstance();

    void Send(Package pkg);
    bool IsLocalRole(std::int32_t id) const { return id == idInRoom; }
    std::int32_t LocalRoleID() const { return idInRoom; }
    void SetRoleID(std::int32_t id);

    // Logs the failure at error level and uploads it.
    static void DoCallBackFail(const std::string& err);
    void OpenDownloadUrl();
    // The discovery reply; false when it cannot be read.
    bool OnRespose(const nlohmann::json& node);

    void ClientTick();
    void DoResponesCallBack();
    void NetSendTick();

    void CheckVersion();
    void ConnectTimeOut();
    void StartNotifyTick();
    void PingToServer();

    void PingFromServer(const Package& pkg);
    // Milliseconds of game clock since the oldest ping still without an
    // answer; 0 when every ping was answered.
    std::int32_t UnansweredPingWait() const;
    void OnConnect(const Package& pkg);
    void OnCheckVersion(const Package& pkg);
    void OnDisconnect(const Package& pkg);

    // The tick comes before every other update of the frame.
    int ExecutionOrder() const override { return std::numeric_limits<int>::min(); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Ends this hub for the full restart: at once, or at the end of the frame
    // when a handler inside its own tick asks (its frame must not vanish under it).
    void EndSession();

    static void RegisterType();

  private:
    static Client*& Instance();

    bool ticking_ = false;
    bool retired_ = false;
    // Replies come in the order of the pings, so each answers the oldest.
    std::deque<double> unansweredPings_;
};
