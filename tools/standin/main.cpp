// The stand-in game server and web service for local play and tests, on
// 127.0.0.1 only. Runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "tools/standin/lib/StandinHttp.h"
#include "tools/standin/lib/StandinServer.h"

namespace {

// Raised by the handler and polled by main. volatile std::sig_atomic_t is the type a signal
// handler may write portably, so a plain bool won't do here.
volatile std::sig_atomic_t stopRequested = 0;

// Only raises the flag, because streams, locks and destructors must not run inside a handler; main
// does the actual shutdown.
void OnSignal(int) {
    stopRequested = 1;
}

// Accepts the text only as a whole, from 0 to 86400, and leaves `seconds` alone on failure: "2.5"
// passes, "2.5s" stops at the s and fails.
bool ReadSeconds(const char* text, double& seconds) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Empty text needs its own test, since *end is then the terminator and looks like a full
    // parse. !(value >= 0.0) also turns away NaN, which value < 0.0 would let through.
    if (!text[0] || *end || !(value >= 0.0) || value > 86400.0) return false;
    seconds = value;
    return true;
}

bool ReadPort(const char* text, std::uint16_t& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The range is tested before the cast, which would wrap 65536 to port 0. Text too big for a
    // long comes back as LONG_MAX or LONG_MIN and fails here too.
    if (!text[0] || *end || value < 0 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

int Usage() {
    std::cerr << "usage: korvane-standin [--port N] [--http-port N] [--reject-version] [--maintenance]\n"
                 "       [--accounts FILE] [--walker] [--duel] [--game-time S] [--start-delay S]\n"
                 "  port 0 picks a free port; both listen on 127.0.0.1 only\n"
                 "  --accounts keeps the players and their profiles in FILE across restarts\n"
                 "  --walker: a scripted player walks a square in every room played in\n"
                 "  --duel: the walker also swings, heals and goes stealthy near a player once\n"
                 "          the mission has started\n"
                 "  --game-time: seconds of every timed match (default: the room table's)\n"
                 "  --start-delay: seconds from a room's first map reply to its start (default 3)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    StandinServer::Options options;
    options.port = 9001;
    std::uint16_t httpPort = 8080;
    bool maintenance = false;
    std::string accountsFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            if (!ReadPort(argv[++i], options.port)) return Usage();
        } else if (arg == "--http-port" && i + 1 < argc) {
            if (!ReadPort(argv[++i], httpPort)) return Usage();
        } else if (arg == "--reject-version") {
            options.rejectVersion = true;
        } else if (arg == "--walker") {
            options.scriptedWalker = true;
        } else if (arg == "--duel") {
            options.walkerDuels = true;
        } else if (arg == "--game-time" && i + 1 < argc) {
            double seconds = 0.0;
            if (!ReadSeconds(argv[++i], seconds)) return Usage();
            // The fraction is cut off: 90.7 gives 90, and 0.5 gives 0, which is not the below-0
            // default.
            options.gameTime = static_cast<int>(seconds);
        } else if (arg == "--start-delay" && i + 1 < argc) {
            if (!ReadSeconds(argv[++i], options.startDelay)) return Usage();
        } else if (arg == "--accounts" && i + 1 < argc) {
            accountsFile = argv[++i];
        } else if (arg == "--maintenance") {
            maintenance = true;
        } else {
            return Usage();
        }
    }
    try {
        StandinServer server(options);
        if (!accountsFile.empty()) server.KeepAccountsIn(accountsFile);
        StandinHttp http(httpPort);
        // Asks the server for its port, since options.port may be 0.
        http.SetGameServer("127.0.0.1", server.Port());
        http.SetMaintenance(maintenance);
        std::cout << "game port: " << server.Port() << "\nhttp port: " << http.Port() << std::endl;
        // Until here an interrupt ends the process by default. From now on the loop notices it
        // within about 100 ms, and leaving the block destroys http before server.
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& e) {
        std::cerr << "korvane-standin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
