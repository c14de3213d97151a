#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Deployment values of the client: where the web service and the download
// page are, the built-in game server and the client version. Read from the
// settings file, then overridden by the command line.
struct Settings {
    // Loopback defaults match the stand-in.
    std::string webService = "http://127.0.0.1:8080";
    std::string downloadPage = "http://127.0.0.1:8080/download";
    std::string defaultServer = "127.0.0.1:9001";
    std::string clientVersion = "1.2";
    // Debug keys of the message-box manager (spinner, debug panel); off for players.
    bool developerKeys = false;
    // Frames paced to the display's refresh ("vsync"), and at most frameCap
    // frames a second ("frameCap", 0: no cap) for displays without it, so an
    // idle window does not take a whole core.
    bool vsync = true;
    double frameCap = 60.0;

    // The settings the running client uses.
    static Settings& Current();

    // Applies the keys present in a settings file's JSON text; false, with a
    // reason, when the text or a value is bad (nothing is changed then).
    bool ApplyJson(std::string_view text, std::string& error);
    bool LoadFile(const std::filesystem::path& file, std::string& error);

    // Checks for the values; each gives the reason for a bad value.
    static std::optional<std::string> CheckWebAddress(std::string_view url);
    static std::optional<std::string> CheckServerAddress(std::string_view address);
    static std::optional<std::string> CheckVersion(std::string_view version);
};
