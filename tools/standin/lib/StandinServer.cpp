/*
 * Runs a TCP server whose network work and feature clock share one worker thread. Each accepted
 * connection becomes a Session that reads a frame, hands it to Handle and only then reads the
 * next. Handle records the package and, with auto reply on, Answer offers it to the features in
 * turn until one takes it. The public methods are called from other threads: they lock `mutex` for
 * shared state, or post to the worker through OnWorker for anything that touches a session.
 */
#include "tools/standin/lib/StandinServer.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include "engine/net/Asio.h"
#include "tools/standin/lib/LoopbackListener.h"
#include "tools/standin/lib/StandinAccounts.h"
#include "tools/standin/lib/StandinAccountsFile.h"
#include "tools/standin/lib/StandinLobby.h"
#include "tools/standin/lib/StandinMatch.h"
#include "tools/standin/lib/StandinShop.h"

namespace {

// Bounds the buffer that a length sent by the client can make ReadFrame allocate.
constexpr std::uint32_t kMaxClientFrame = 1024 * 1024;
// Bytes queued for one client that does not read them; past this it is cut off.
constexpr std::size_t kMaxOutboxBytes = 8 * 1024 * 1024;

}  // namespace

// Session state such as the outbox belongs to the worker and has no lock; the world, the recorded
// packages and the options are shared and need `mutex`.
struct StandinServer::Impl {
    struct Session : StandinPeer, std::enable_shared_from_this<Session> {
        Impl& server;
        asio::ip::tcp::socket socket;
        std::array<std::uint8_t, 4> header{};
        std::vector<std::uint8_t> frame;
        std::deque<std::vector<std::uint8_t>> outbox;
        std::size_t outboxBytes = 0;
        bool left = false;  // the connection has ended; worker only

        Session(Impl& owner, asio::ip::tcp::socket s) : server(owner), socket(std::move(s)) {}

        void ReadHeader() {
            // The handler holds `self`, so the session and its `header` buffer live as long as the
            // read is pending.
            asio::async_read(socket, asio::buffer(header),
                             [self = shared_from_this()](asio::error_code ec, std::size_t) {
                                 if (ec) {
                                     self->server.Leave(*self);
                                     return;
                                 }
                                 self->ReadFrame();
                             });
        }

        void ReadFrame() {
            // The bytes come lowest first. The top one is widened to unsigned before the shift, as
            // 128 or more shifted by 24 does not fit a signed int.
            const std::uint32_t length = header[0] | (header[1] << 8) | (header[2] << 16) |
                                         (static_cast<std::uint32_t>(header[3]) << 24);
            // A client's length counts its own four bytes, so 6 is the least: length and code with
            // no body. A length of 10 leaves 6 bytes to read, two of code and four of body.
            if (length < 6 || length > kMaxClientFrame) {
                Close();
                // No read is pending at this point, so no handler would report the end of the
                // connection; it has to be done here.
                server.Leave(*this);
                return;
            }
            frame.assign(length - 4, 0);
            asio::async_read(
                socket, asio::buffer(frame), [self = shared_from_this()](asio::error_code ec, std::size_t) {
                    if (ec) {
                        self->server.Leave(*self);
                        return;
                    }
                    const auto cmd = static_cast<std::int16_t>(self->frame[0] | (self->frame[1] << 8));
                    self->server.Handle(*self, Package(cmd, std::vector<std::uint8_t>(self->frame.begin() + 2,
                                                                                      self->frame.end())));
                    // Asked for only after Handle returns, so one client's frames are handled
                    // singly and in order.
                    self->ReadHeader();
                });
        }

        void Write(std::vector<std::uint8_t> bytes) {
            // Only one write may be under way, and its frame stays at the front until done. An
            // empty outbox therefore means this frame must start the writing itself; otherwise the
            // handler in WriteFront gets to it.
            const bool idle = outbox.empty();
            // The limit applies only behind a write under way, so a frame for an idle client goes
            // out whatever its size.
            if (!idle && outboxBytes + bytes.size() > kMaxOutboxBytes) {
                // A client that stops reading must not fill the server's memory.
                std::cerr << "korvane-standin: client " << connection << " does not read: closed\n";
                DropQueued();
                Close();
                return;
            }
            outboxBytes += bytes.size();
            outbox.push_back(std::move(bytes));
            if (idle) WriteFront();
        }

        // All but the front, which the write under way still owns.
        void DropQueued() {
            // asio still reads from the front buffer. Removing from the back of a deque leaves
            // that element where it is.
            while (outbox.size() > 1) {
                outboxBytes -= outbox.back().size();
                outbox.pop_back();
            }
        }

        void WriteFront() {
            asio::async_write(socket, asio::buffer(outbox.front()),
                              [self = shared_from_this()](asio::error_code ec, std::size_t) {
                                  // With the rest dropped, the outbox is empty after the pop below
                                  // and the chain of writes ends. The front is removed here in
                                  // both cases, so its bytes are subtracted once.
                                  if (ec) self->DropQueued();  // none of these was started
                                  self->outboxBytes -= self->outbox.front().size();
                                  self->outbox.pop_front();
                                  if (!self->outbox.empty()) self->WriteFront();
                              });
        }

        void Reply(protoPB::EClientMsg cmd, std::vector<std::uint8_t> body) override {
            if (body.size() > standin::kMaxFrameBody) {
                // The client could not read it and would lose the connection's framing.
                std::cerr << "korvane-standin: reply of " << body.size() << " bytes under code " << cmd
                          << " to client " << connection << " is over the frame limit: not sent\n";
                return;
            }
            Write(ServerFrame(static_cast<std::int16_t>(cmd), body));
        }

        void Close() override {
            asio::error_code ignored;
            // Closing also cancels the pending read, whose handler then runs with an error and
            // calls Leave. Errors are ignored because the other side may have gone already.
            socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
    };

    // Run by `worker` alone, hence the hint of 1. Declared before the acceptor and the timer,
    // which refer to it, so it is destroyed after them.
    asio::io_context io{1};
    asio::ip::tcp::acceptor acceptor{io};
    std::thread worker;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    Options options;
    // Sessions stay here after they end, so the plain pointers in `world.peers` do not dangle, and
    // the newest one may have left already.
    std::vector<std::shared_ptr<Session>> sessions;  // worker only
    // Connections ever accepted. It does not go down when one ends, and it numbers them from 1.
    std::size_t clientsSeen = 0;
    std::vector<Package> received;
    // Runs parallel to `received`: entry i tells whether WaitForReceived has handed out package i.
    // Both must grow together.
    std::vector<bool> taken;
    StandinWorld world;  // under `mutex`
    std::vector<std::unique_ptr<StandinFeature>> features;
    std::unique_ptr<StandinAccountsFile> accounts;  // under `mutex`
    ConfigReader shopTables;                        // under `mutex`
    StandinLobby* lobby = nullptr;                  // one of `features`

    Impl() {
        // Reads the option at each call instead of copying it: the real options are set only after
        // this constructor, and SetRejectVersion may change them later.
        features.push_back(std::make_unique<StandinAccounts>([this] { return options.rejectVersion; }));
        auto rooms = std::make_unique<StandinLobby>();
        // Taken before the move; the object stays at the same address once `features` owns it.
        lobby = rooms.get();
        features.push_back(std::move(rooms));
        features.push_back(std::make_unique<StandinShop>(
            [this] { return shopTables ? shopTables : ConfigStore::Reader(); }));
    }

    asio::steady_timer ticker{io};
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    // The features' clock: scripted players and timelines advance here.
    void Tick() {
        // Set anew after each run, so ticks come 50 ms plus the time of the work apart. Features
        // should go by `now`, not by the number of ticks.
        ticker.expires_after(std::chrono::milliseconds(50));
        ticker.async_wait([this](asio::error_code ec) {
            if (ec) return;
            {
                std::lock_guard lock(mutex);
                const double now =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                for (auto& feature : features) feature->Tick(world, now);
                // Writes the file only when a profile has changed. The flag is cleared under the
                // same lock, so no change can slip in between.
                if (world.profilesChanged && accounts) accounts->Save(world.players);
                world.profilesChanged = false;
            }
            Tick();
        });
    }

    void Accept() {
        acceptor.async_accept([this](asio::error_code ec, asio::ip::tcp::socket socket) {
            if (ec) return;
            asio::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto session = std::make_shared<Session>(*this, std::move(socket));
            // Added before the session goes into `world.peers`, which keeps only a plain pointer.
            sessions.push_back(session);
            {
                std::lock_guard lock(mutex);
                session->connection = static_cast<int>(++clientsSeen);
                world.peers.push_back(session.get());
            }
            changed.notify_all();
            session->ReadHeader();
            Accept();
        });
    }

    std::shared_ptr<Session> Newest() const { return sessions.empty() ? nullptr : sessions.back(); }

    void Handle(Session& session, Package package) {
        bool reply = false;
        {
            // Locked for this block only: Answer takes the same mutex, which cannot be locked
            // twice by one thread.
            std::lock_guard lock(mutex);
            received.push_back(package);
            taken.push_back(false);
            reply = options.autoReply;
        }
        // Waiters wake before the answer is made, so a package seen by WaitForReceived may not
        // have been answered yet.
        changed.notify_all();
        if (reply) Answer(session, package);
    }

    void Answer(Session& session, const Package& package) {
        std::lock_guard lock(mutex);
        // The order of `features` matters: accounts, lobby, shop, then match, and the first to
        // return true ends the search.
        for (auto& feature : features) {
            if (feature->Answer(world, session, package)) break;
        }
        // everything else is only recorded
        if (accounts) accounts->Save(world.players);
    }

    // A connection ended (either side): the features hear it once.
    void Leave(Session& session) {
        session.left = true;
        std::lock_guard lock(mutex);
        auto found = std::find(world.peers.begin(), world.peers.end(), &session);
        // Makes a second call for the same session harmless, so OnLeave runs once per connection.
        if (found == world.peers.end()) return;
        for (auto& feature : features) feature->OnLeave(world, session);
        // Searched afresh, as `found` would be stale if a feature had changed the list.
        world.peers.erase(std::find(world.peers.begin(), world.peers.end(), &session));
    }

    std::string AddPlayer(const std::string& name, protoPB::RoleData profile) {
        std::lock_guard lock(mutex);
        std::string cookie = StandinAccounts::FreshCookie();
        // The cookie is the key of the account, and Profile needs it to find the player again.
        world.players[cookie] = {name, std::move(profile)};
        if (accounts) accounts->Save(world.players);
        return cookie;
    }

    // Runs `fn` on the worker and waits, bounded: the worker never blocks.
    template <typename Fn>
    bool OnWorker(Fn fn) {
        // Must not be called on the worker or with `mutex` held: the worker could not get to `fn`,
        // and the wait would run out. The promise is shared because `fn` may still run after the
        // caller gave up, so `fn` should own what it uses. False means a timeout or that `fn`
        // returned false.
        auto done = std::make_shared<std::promise<bool>>();
        std::future<bool> result = done->get_future();
        asio::post(io, [fn = std::move(fn), done]() mutable { done->set_value(fn()); });
        return result.wait_for(std::chrono::seconds(5)) == std::future_status::ready && result.get();
    }
};

StandinServer::StandinServer(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    StandinMatch::Options match;
    // Duels need the walker, so asking for them turns it on as well.
    match.scriptedWalker = options.scriptedWalker || options.walkerDuels;
    match.walkerDuels = options.walkerDuels;
    match.gameTime = options.gameTime;
    match.startDelay = options.startDelay;
    match.seats = impl_->lobby;
    // Added here and not in Impl's constructor, because it needs the options and the lobby.
    impl_->features.push_back(std::make_unique<StandinMatch>(std::move(match)));
    impl_->Tick();
    standin::ListenOnLoopback(impl_->acceptor, options.port);
    impl_->Accept();
    // Started last: all the setup above runs with no second thread, so it takes no lock.
    impl_->worker = std::thread([this] { impl_->io.run(); });
}

StandinServer::~StandinServer() {
    // Stopping drops handlers that have not run, so queued frames may stay unsent. The join must
    // come before `impl_` is destroyed, as the worker uses it.
    impl_->io.stop();
    impl_->worker.join();
}

std::uint16_t StandinServer::Port() const {
    // Asks the acceptor for the bound port, which also holds when port 0 let the system choose
    // one.
    return impl_->acceptor.local_endpoint().port();
}

void StandinServer::SetRejectVersion(bool reject) {
    std::lock_guard lock(impl_->mutex);
    impl_->options.rejectVersion = reject;
}

void StandinServer::SetAutoReply(bool on) {
    std::lock_guard lock(impl_->mutex);
    // When off, packages are still recorded and can be waited for, but no feature gets to answer
    // them.
    impl_->options.autoReply = on;
}

bool StandinServer::WaitForClients(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // Clients that have left still count, and the condition is checked before waiting, so earlier
    // connections are not missed.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->clientsSeen >= count; });
}

bool StandinServer::SendToClient(const Package& package) {
    return SendRawToClient(ServerFrame(package.GetCmd(), package.GetData()));
}

bool StandinServer::SendRawToClient(std::vector<std::uint8_t> bytes) {
    return impl_->OnWorker([this, bytes = std::move(bytes)]() mutable {
        auto session = impl_->Newest();
        // A connection that ended takes nothing: saying it was sent would be a lie.
        if (!session || session->left || !session->socket.is_open()) return false;
        // True tells that the session was given the bytes, not that the client has read them.
        session->Write(std::move(bytes));
        return true;
    });
}

void StandinServer::CloseClient() {
    impl_->OnWorker([this] {
        if (auto session = impl_->Newest()) session->Close();
        return true;
    });
}

std::vector<Package> StandinServer::Received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::optional<Package> StandinServer::WaitForReceived(std::int16_t cmd, std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    std::optional<std::size_t> found;
    impl_->changed.wait_for(lock, timeout, [&] {
        // Takes the earliest package of this code not handed out yet, including ones that came
        // before the call. With two of the same code, the first call gets the older and the second
        // call the newer.
        for (std::size_t i = 0; i < impl_->received.size(); ++i) {
            if (!impl_->taken[i] && impl_->received[i].GetCmd() == cmd) {
                found = i;
                return true;
            }
        }
        return false;
    });
    if (!found) return std::nullopt;
    // Only marked, not removed, so Received and WaitForReceivedCount still see it.
    impl_->taken[*found] = true;
    return impl_->received[*found];
}

bool StandinServer::WaitForReceivedCount(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->received.size() >= count; });
}

void StandinServer::SetShopTables(ConfigReader tables) {
    std::lock_guard lock(impl_->mutex);
    impl_->shopTables = std::move(tables);
}

void StandinServer::KeepAccountsIn(const std::string& file) {
    std::lock_guard lock(impl_->mutex);
    impl_->accounts = std::make_unique<StandinAccountsFile>(file);
    // Replaces the players held so far, so AddPlayer belongs after this call.
    impl_->world.players = impl_->accounts->Load();
    impl_->accounts->Save(impl_->world.players);
}

std::string StandinServer::AddPlayer(const std::string& name) {
    return impl_->AddPlayer(name, StandinAccounts::NewProfile());
}

std::string StandinServer::AddPlayer(const std::string& name, protoPB::RoleData profile) {
    return impl_->AddPlayer(name, std::move(profile));
}

std::optional<protoPB::RoleData> StandinServer::Profile(const std::string& cookie) const {
    std::lock_guard lock(impl_->mutex);
    const auto found = impl_->world.players.find(cookie);
    if (found == impl_->world.players.end()) return std::nullopt;
    return found->second.profile;
}

std::vector<std::uint8_t> StandinServer::ServerFrame(std::int16_t cmd,
                                                     const std::vector<std::uint8_t>& body) {
    // Unlike a client's frame, this length leaves out its own four bytes: a body of 4 gives length
    // 6 and 10 bytes in all.
    const auto length = static_cast<std::uint32_t>(body.size() + 2);
    const auto code = static_cast<std::uint16_t>(cmd);
    std::vector<std::uint8_t> frame;
    frame.reserve(body.size() + 6);
    // Lowest byte first, so a length of 6 goes out as 6, 0, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<std::uint8_t>(length >> shift));
    frame.push_back(static_cast<std::uint8_t>(code));
    frame.push_back(static_cast<std::uint8_t>(code >> 8));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}
