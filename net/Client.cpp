/*
 * Runs the session with the game server on an object that survives scene loads. Start asks the web
 * service for a server, OnRespose judges the answer and connects, OnConnect sends the version, and
 * OnCheckVersion starts the pings and tells InitScene. Received packages cross from the socket's
 * worker thread through RecvPackageQueue and are dispatched by ClientTick, so handlers run in the
 * update loop; outgoing ones wait in SendPackageQueue until a tick finds the connection up.
 */
#include "net/Client.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Log.h"
#include "net/ClientHooks.h"
#include "net/InitScene.h"
#include "net/LocalStorage.h"
#include "net/Restart.h"
#include "protocol/MessageCodes.h"

namespace {

constexpr const char* kConnectTimerName = "ConnectTimeOut";
constexpr const char* kPingTimerName = "PingToServer";

std::int16_t Code(protoPB::EClientMsg code) {
    return static_cast<std::int16_t>(code);
}

}  // namespace

Client::Client() : VersionVal(Settings::Current().clientVersion) {}

// Cleared only while it still names this object: a newer client may have taken the pointer in its
// Awake.
Client::~Client() {
    if (Instance() == this) Instance() = nullptr;
}

Client*& Client::Instance() {
    static Client* instance = nullptr;
    return instance;
}

Client* Client::GetInstance() {
    return Instance();
}

// The order matters: BrindleNet is built on the receive queue, so the queue comes first, and the
// four callbacks are registered before any connection can post an event.
void Client::Awake() {
    engine::Log::Info("Client awake");
    Version = VersionVal;
    engine::Object::DontDestroyOnLoad(gameObject());
    RecvPackageQueue = std::make_unique<PackageQueue>();
    SendPackageQueue.clear();
    cmdNotify = std::make_unique<CmdNotify>(&Client::DoCallBackFail);
    Instance() = this;
    idInRoom = -1;
    cmdNotify->RegisterCallBack(protoPB::Ping, [this](const Package& p) { PingFromServer(p); });
    cmdNotify->RegisterCallBack(protoPB::Connect, [this](const Package& p) { OnConnect(p); });
    cmdNotify->RegisterCallBack(protoPB::CheckVersion, [this](const Package& p) { OnCheckVersion(p); });
    cmdNotify->RegisterCallBack(protoPB::Disconnect, [this](const Package& p) { OnDisconnect(p); });
    net = std::make_unique<BrindleNet>(*RecvPackageQueue);
    // Only fills a gap; an address stored earlier is kept.
    if (LocalStorage::GetDefalutServerAddress().empty()) {
        engine::Log::Info("default server is null");
        LocalStorage::SetDefaultServerAddress(Settings::Current().defaultServer);
    }
    newVerUrl = Settings::Current().downloadPage;
    http = std::make_unique<engine::HttpClient>();
    webClient = std::make_unique<WebClient>(
        *http, Settings::Current().webService, [](const std::string& title, const std::string& content) {
            ClientHooks::ShowInfo(title, content, &Restart::ReLoadInitScene);
        });
}

void Client::Start() {
    if (!discoverOnStart) return;
    webClient->GetServer(Version, [this](const nlohmann::json& node) { return OnRespose(node); });
}

void Client::Update() {
    ClientTick();
    // Checked after the tick, because a handler run by it may have ended the session.
    if (!retired_) webClient->Update();
}

void Client::OnDestroy() {
    // DisConnect posts no Disconnect event, so a deliberate close does not raise the
    // connection-lost box.
    if (net) net->DisConnect();
    if (Instance() == this) Instance() = nullptr;
}

// Receiving comes before sending, so what a handler queues can leave in the same tick. ticking_
// tells EndSession that a handler may be on the stack.
void Client::ClientTick() {
    if (retired_) return;
    ticking_ = true;
    DoResponesCallBack();
    if (!retired_ && net->IsConnected()) NetSendTick();
    ticking_ = false;
}

// Outside a tick the object can go at once. Inside one, the caller may be a callback owned by this
// client's cmdNotify, and immediate destruction would free it while it runs; so the client is
// marked retired and destroyed later.
void Client::EndSession() {
    if (!ticking_) {
        engine::Object::DestroyImmediate(gameObject());
        return;
    }
    retired_ = true;
    net->DisConnect();
    // Cleared now rather than at the delayed destruction, so GetInstance stops returning a retired
    // client.
    if (Instance() == this) Instance() = nullptr;
    engine::Object::Destroy(gameObject());
}

void Client::DoResponesCallBack() {
    // Each take is under the queue's lock; the handler runs outside it, and
    // packages that arrive meanwhile are handled in this same drain.
    while (std::optional<Package> pkg = RecvPackageQueue->TryDequeue()) {
        cmdNotify->DoCallBack(*pkg);
        // A handler may have restarted the session, which ends this hub.
        if (retired_) return;
    }
}

void Client::NetSendTick() {
    while (!SendPackageQueue.empty()) {
        // Moved out before the pop, which destroys the front element.
        const Package pkg = std::move(SendPackageQueue.front());
        SendPackageQueue.pop_front();
        net->Send(Package::BuildSendPackage(pkg.GetCmd(), pkg.GetData()));
    }
}

// Only queues, so it may be called before the connection is up; packages leave in call order.
void Client::Send(Package pkg) {
    SendPackageQueue.push_back(std::move(pkg));
}

void Client::SetRoleID(std::int32_t id) {
    engine::Log::Info("IdInRoom :" + std::to_string(id));
    idInRoom = id;
}

void Client::DoCallBackFail(const std::string& err) {
    engine::Log::Error(err);
    WebClient::SendErrorLog(err);
}

// OnRespose stores the address as JSON text, quotes included. Quotes become blanks and the ends
// are trimmed, so "abc" in quotes opens as abc; text of nothing but quotes and blanks becomes
// empty.
void Client::OpenDownloadUrl() {
    std::string url = newVerUrl;
    for (char& c : url) {
        if (c == '"') c = ' ';
    }
    const auto first = url.find_first_not_of(' ');
    const auto last = url.find_last_not_of(' ');
    url = first == std::string::npos ? std::string() : url.substr(first, last - first + 1);
    engine::Browser::OpenUrl(url);
}

// False means the reply lacked a readable field it needed; true means it was dealt with, even if
// only by a message box. Maintenance is tested before age, so an outdated client sees just the
// maintenance notice.
bool Client::OnRespose(const nlohmann::json& node) {
    const std::optional<bool> isOldVer = WebClient::ReadBool(node, "isoldver");
    if (!isOldVer) {
        engine::Log::Error("discovery reply without a readable isoldver");
        return false;
    }
    engine::Log::Info(std::string("isoldver") + (*isOldVer ? "true" : "false"));
    // Version "0" passes over the maintenance notice and goes on to the checks below.
    if (Version != "0" && WebClient::ReadBool(node, "ismaintenance").value_or(false)) {
        ClientHooks::ShowInfo("提示", WebClient::ReadText(node, "maintenance_info").value_or(""));
        return true;
    }
    if (*isOldVer) {
        newVerUrl = nlohmann::json(WebClient::ReadText(node, "newurl").value_or("")).dump();
        ClientHooks::ShowInfo("版本过低", "已有更新版本,去下载最新版本", [this] { OpenDownloadUrl(); });
        return true;
    }
    const std::optional<std::int32_t> port = WebClient::ReadInt(node, "port");
    if (!port) {
        engine::Log::Error("discovery reply without a readable port");
        return false;
    }
    const std::string defaultServer = WebClient::ReadText(node, "defalutserver").value_or("");
    if (!defaultServer.empty()) LocalStorage::SetDefaultServerAddress(defaultServer);
    net->Connect(WebClient::ReadText(node, "server").value_or(""), *port);
    // The timer is not cancelled on success; OnConnectTimeOut acts only on an attempt still
    // pending.
    Invoke(kConnectTimerName, static_cast<float>(BrindleNet::ConnectTimeOut), [this] { ConnectTimeOut(); });
    return true;
}

void Client::ConnectTimeOut() {
    // Reports a connect still pending as failed; one already reported is not reported again.
    net->OnConnectTimeOut();
}

void Client::OnConnect(const Package& pkg) {
    const auto& body = pkg.GetData();
    // The local Connect event carries one byte, 1 for success; any other body counts as failure.
    if (body.size() == 1 && body[0] == 1) {
        CheckVersion();
    } else {
        ClientHooks::ShowInfo("网络异常", "网络链接失败,尝试重新连接", &Restart::ReLoadInitScene);
    }
}

void Client::CheckVersion() {
    protoPB::RequestCheckVersion request;
    request.set_version(Version);
    Send(Package(Code(protoPB::CheckVersion), EncodeRequest<protoPB::CheckVersion>(request)));
}

void Client::OnCheckVersion(const Package& pkg) {
    const protoPB::CheckViersionRes reply = ParseReply<protoPB::CheckVersion>(pkg.GetData());
    if (!reply.ischeck()) {
        ClientHooks::ShowInfo("", "客户端版本过低,请下载最新的客户端", [this] { OpenDownloadUrl(); });
        return;
    }
    // Pings start before InitScene is looked up, so they run even if that lookup throws.
    StartNotifyTick();
    InitScene* initScene = engine::GameObject::FindObjectOfType<InitScene>();
    if (initScene == nullptr) throw std::runtime_error("no InitScene to tell of the accepted version");
    initScene->bNetVerChecked = true;
}

void Client::StartNotifyTick() {
    InvokeRepeating(kPingTimerName, 0.0f, pingRate, [this] { PingToServer(); });
}

void Client::PingToServer() {
    pingTime = engine::Time::timeAsDouble();
    // Once the list is full, pings are still sent but not recorded. The oldest stays in front, so
    // UnansweredPingWait keeps growing.
    if (unansweredPings_.size() < MaxUnansweredPings) unansweredPings_.push_back(pingTime);
    protoPB::PingPong ping;
    ping.set_time(WireFloat(static_cast<float>(pingTime)));
    Send(Package(Code(protoPB::Ping), EncodeRequest<protoPB::Ping>(ping)));
}

// Any answer settles the oldest recorded ping, while the delay counts from the latest one sent:
// sent at 10.0 and answered at 10.25 gives 250.
void Client::PingFromServer(const Package& /*pkg*/) {
    // The tiny bias keeps 0.25 s from reading as 249 ms after binary rounding.
    const double ms = (engine::Time::timeAsDouble() - pingTime) * 1000.0 + 1e-6;
    netDelay = static_cast<std::int32_t>(ms);
    if (!unansweredPings_.empty()) unansweredPings_.pop_front();
}

// Milliseconds since the oldest unanswered ping. With pings at 10 and 12 and the clock at 13.5 it
// gives 3500, and 1500 after one answer. The clamp precedes the cast because converting an
// out-of-range double is undefined.
std::int32_t Client::UnansweredPingWait() const {
    if (unansweredPings_.empty()) return 0;
    const double ms = (engine::Time::timeAsDouble() - unansweredPings_.front()) * 1000.0;
    // A clock that went back, or a wait past what an int holds, stays in range.
    return static_cast<std::int32_t>(std::clamp(ms, 0.0, 2147483647.0));
}

void Client::OnDisconnect(const Package& /*pkg*/) {
    ClientHooks::ShowInfo("网络异常", "与服务器断开连接,尝试重启客户端", &Restart::ReLoadInitScene);
}

// A bound VersionVal counts only if set before Awake, which copies it to Version; discoverOnStart
// is read in Start.
void Client::RegisterType() {
    engine::ComponentRegistry::Register<Client>("Client", [](engine::FieldBinder<Client>& b) {
        b.Field("VersionVal", &Client::VersionVal).Field("discoverOnStart", &Client::discoverOnStart);
    });
}
