/*
 * Runs one TCP connection and turns its events into packages on the receive queue. A connect
 * attempt moves state_ from Pending to one outcome by compare-exchange, so the completion on the
 * worker and the timer cannot both report it. After success one read at a time is outstanding:
 * OnReceived feeds the frame reader, gathers finished packages in arrived_, flushes them and
 * starts the next read. closing_ silences completions that come in after a deliberate close.
 */
#include "net/BrindleNet.h"

#include "engine/platform/Log.h"
#include "protocol/protoPB.pb.h"

BrindleNet::BrindleNet(PackageQueue& recvQueue) : recvQueue_(recvQueue) {
    socket_.SetNoDelay(true);
}

BrindleNet::~BrindleNet() {
    DisConnect();
}

bool BrindleNet::IsConnected() const {
    return state_ == State::Connected && socket_.IsConnected();
}

void BrindleNet::Connect(const std::string& ipAddress, int port) {
    const unsigned attempt = ++attempt_;
    state_ = State::Pending;
    closing_ = false;
    disconnectPosted_ = false;
    engine::Log::Info(ipAddress + " : " + std::to_string(port));
    if (port <= 0 || port > 65535) {
        engine::Log::Error("connect: bad port " + std::to_string(port));
        state_ = State::Failed;
        PostConnect(false);
        return;
    }
    socket_.AsyncConnect(ipAddress, static_cast<std::uint16_t>(port),
                         [this, attempt](std::error_code ec, const std::string& remote) {
                             // An attempt given up earlier completes late; only the newest one counts.
                             if (attempt == attempt_) OnConnected(ec, remote);
                         });
}

bool BrindleNet::OnConnectTimeOut() {
    State expected = State::Pending;
    // Fails when the completion has already moved the state on, so a connect that succeeded or
    // failed in time is not reported twice.
    if (!state_.compare_exchange_strong(expected, State::Failed)) return false;
    PostConnect(false);
    // A connect that succeeds after this must not bring the session back.
    closing_ = true;
    socket_.Close();
    return true;
}

void BrindleNet::OnConnected(std::error_code ec, const std::string& remote) {
    State expected = State::Pending;
    if (closing_) {
        // Closed by DisConnect (or given up by the timer): nobody waits for this
        // outcome, and a connection it opened late is nobody's either.
        state_.compare_exchange_strong(expected, State::Idle);
        if (!ec) socket_.Close();
        return;
    }
    if (ec) {
        if (state_.compare_exchange_strong(expected, State::Failed)) {
            engine::Log::Error("connect failed: " + ec.message());
            PostConnect(false);
        }
        return;
    }
    if (!state_.compare_exchange_strong(expected, State::Connected)) {
        socket_.Close();  // given up by the timer meanwhile
        return;
    }
    engine::Log::Info("Socket connected to " + remote);
    // Queued before the first read starts, so Connect stands ahead of the packages of this
    // session.
    PostConnect(true);
    reader_.Reset();
    ReceiveNext();
}

void BrindleNet::ReceiveNext() {
    const auto missing = reader_.Missing();
    socket_.AsyncReceiveSome(missing.data(), missing.size(),
                             [this](std::error_code ec, std::size_t count) { OnReceived(ec, count); });
}

void BrindleNet::OnReceived(std::error_code ec, std::size_t count) {
    if (!Consume(ec, count)) return;
    // Bytes that already arrived are taken at once rather than through another
    // trip round the worker's queue; bounded so sends still get their turn.
    for (int burst = 0; burst < 64; ++burst) {
        const auto missing = reader_.Missing();
        std::error_code readError;
        const std::size_t n = socket_.TryReceiveSome(missing.data(), missing.size(), readError);
        // Nothing more is waiting, which is no failure, so it must not reach Consume as an error.
        if (engine::TcpSocket::IsWouldBlock(readError)) break;
        if (!Consume(readError, n)) return;
    }
    // Packages of the whole burst are handed over together, before the wait for more data, or they
    // would sit here until the next read.
    Flush();
    ReceiveNext();
}

bool BrindleNet::Consume(std::error_code ec, std::size_t count) {
    if (closing_) return false;
    // A read of 0 bytes means the peer closed, so it ends the connection but is not logged as an
    // error.
    if (ec || count == 0) {
        if (ec && !engine::TcpSocket::IsEndOfStream(ec))
            engine::Log::Error("socket receive failed: " + ec.message());
        PostDisconnect();
        return false;
    }
    switch (reader_.Commit(count)) {
        case PackageFrameReader::Result::PackageReady:
            arrived_.push_back(reader_.TakePackage());
            break;
        case PackageFrameReader::Result::BadLength:
            engine::Log::Error("inbound frame length out of range: " + std::to_string(reader_.Length()));
            // After a bad length the start of the next frame is unknown, so the stream cannot be
            // continued.
            socket_.Close();
            PostDisconnect();
            return false;
        case PackageFrameReader::Result::NeedMore:
            break;
    }
    return true;
}

void BrindleNet::Send(std::vector<std::uint8_t> data) {
    socket_.AsyncSend(std::move(data), [this](std::error_code ec, std::size_t) {
        if (!ec || closing_) return;
        engine::Log::Error("socket send failed: " + ec.message());
        PostDisconnect();
    });
}

void BrindleNet::DisConnect() {
    // Set before the close, so completions the close brings about find it and post no Disconnect.
    closing_ = true;
    socket_.Close();
}

void BrindleNet::Flush() {
    if (!arrived_.empty()) recvQueue_.EnqueueAll(arrived_);
}

void BrindleNet::PostDisconnect() {
    Flush();  // what arrived before the end still comes first
    // A failed send and a failed read can both end up here; exchange lets only the first one post.
    if (disconnectPosted_.exchange(true)) return;
    recvQueue_.Enqueue(Package(static_cast<std::int16_t>(protoPB::Disconnect)));
}

void BrindleNet::PostConnect(bool ok) {
    recvQueue_.Enqueue(Package::WithByte(static_cast<std::int16_t>(protoPB::Connect), ok ? 1 : 0));
}
