#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConfigStore.h"
#include "net/Package.h"
#include "protocol/protoPB.pb.h"

// A stand-in for the game server, on 127.0.0.1 only, for tests and local play.
// It answers the version check (or rejects it), registration with a fresh
// cookie, login by cookie with a profile and a bag, pings and the room list;
// and it lets a test send any package to the client and read what the client
// sent. One worker thread; every hook is thread-safe and every wait bounded.
// The game logic sits in features (StandinFeature.h), one file pair each.
class StandinServer {
  public:
    struct Options {
        std::uint16_t port = 0;  // 0 picks a free port
        bool rejectVersion = false;
        bool autoReply = true;        // off: only record, answer nothing
        bool scriptedWalker = false;  // a scripted player walks in every room played in
        bool walkerDuels = false;     // and fights whoever comes near once the mission started
        int gameTime = -1;            // seconds of every timed match; below 0: the room table's
        double startDelay = 3.0;      // seconds from a room's first map reply to its mission start
    };

    explicit StandinServer(Options options);
    StandinServer() : StandinServer(Options{}) {}
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;
    ~StandinServer();

    std::uint16_t Port() const;
    void SetRejectVersion(bool reject);
    void SetAutoReply(bool on);

    // Waits until `count` clients have connected in all.
    bool WaitForClients(std::size_t count, std::chrono::milliseconds timeout) const;
    // To the newest client, in the server's frame format.
    bool SendToClient(const Package& package);
    // Raw bytes to the newest client: for broken frames.
    bool SendRawToClient(std::vector<std::uint8_t> bytes);
    // Closes the newest client's connection.
    void CloseClient();

    // Everything the clients sent, in arrival order.
    std::vector<Package> Received() const;
    // The first package under `cmd` not yet taken by an earlier call.
    std::optional<Package> WaitForReceived(std::int16_t cmd, std::chrono::milliseconds timeout);
    bool WaitForReceivedCount(std::size_t count, std::chrono::milliseconds timeout) const;

    // Where the shop's tables come from (read at the first shop request); by
    // default the shipped ones.
    void SetShopTables(ConfigReader tables);
    // Keeps the players in this file from now on, across restarts: the players
    // it holds replace those in memory, and every change is written back.
    void KeepAccountsIn(const std::string& file);

    // Registered cookies, so tests can log in without registering.
    std::string AddPlayer(const std::string& name);
    std::string AddPlayer(const std::string& name, protoPB::RoleData profile);
    // The stored profile of a player, as the next login would give it.
    std::optional<protoPB::RoleData> Profile(const std::string& cookie) const;

    static std::vector<std::uint8_t> ServerFrame(std::int16_t cmd, const std::vector<std::uint8_t>& body);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
