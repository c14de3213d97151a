#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/net/TcpSocket.h"
#include "net/PackageFrameReader.h"
#include "net/PackageQueue.h"

// The TCP connection to the game server. Completions run on the socket's
// worker thread and reach the rest of the client only through the receive
// queue (packages and the local Connect and Disconnect events) and the atomic
// connect state; they never call handlers.
class BrindleNet {
  public:
    static constexpr double ConnectTimeOut = 5.0;
    static constexpr int Port = 9001;
    static constexpr std::int32_t RecvMaxBufSize = Package::MaxInboundSize;
    static constexpr const char* DefalutServerAddress = "127.0.0.1:9001";

    explicit BrindleNet(PackageQueue& recvQueue);
    BrindleNet(const BrindleNet&) = delete;
    BrindleNet& operator=(const BrindleNet&) = delete;
    ~BrindleNet();

    bool IsConnected() const;
    // Starts connecting; the result arrives as a Connect event (body 1 or 0).
    void Connect(const std::string& ipAddress, int port);
    // The connect timer's report: a connect still pending is abandoned and
    // reported failed. Posts at most one failed Connect per attempt, so a
    // failure the completion already reported is not reported again. Returns
    // whether it posted.
    bool OnConnectTimeOut();
    // Sends one whole frame; frames leave in call order.
    void Send(std::vector<std::uint8_t> data);
    // Shuts down and closes; errors are swallowed. No Disconnect event follows.
    void DisConnect();

    // Set once a connect attempt has failed or been given up; cleared by Connect
    // and by a connect that succeeded.
    bool IsConnectTimeOut() const { return state_ == State::Failed; }
    bool IsConnectPending() const { return state_ == State::Pending; }
    bool NoDelay() const { return socket_.NoDelay(); }

  private:
    enum class State { Idle, Pending, Connected, Failed };

    void OnConnected(std::error_code ec, const std::string& remote);
    void ReceiveNext();
    void OnReceived(std::error_code ec, std::size_t count);
    // Handles one read's outcome; false when the connection ended with it.
    bool Consume(std::error_code ec, std::size_t count);
    void PostDisconnect();
    void Flush();
    void PostConnect(bool ok);

    PackageQueue& recvQueue_;
    PackageFrameReader reader_;     // worker only: one read outstanding at a time
    std::vector<Package> arrived_;  // worker only: packages of one burst of reads
    std::atomic<State> state_{State::Idle};
    std::atomic<unsigned> attempt_{0};
    std::atomic<bool> closing_{false};
    std::atomic<bool> disconnectPosted_{false};
    engine::TcpSocket socket_;  // last: its worker stops before the members above go
};
