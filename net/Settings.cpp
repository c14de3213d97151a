/*
 * Keeps the client's settings in one process-wide object and changes them from JSON text. LoadFile
 * reads a whole file and hands it to ApplyJson, which runs the text values through the Check
 * functions. Those return nullopt for a good value and a reason for a bad one; the reason gains
 * the key, then the file name, on its way up to the caller.
 */
#include "net/Settings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/Browser.h"

Settings& Settings::Current() {
    static Settings current;
    return current;
}

std::optional<std::string> Settings::CheckWebAddress(std::string_view url) {
    if (!engine::Browser::IsSafeWebAddress(url)) return "not an http or https address: " + std::string(url);
    return std::nullopt;
}

std::optional<std::string> Settings::CheckServerAddress(std::string_view address) {
    // The last colon splits host from port, and an empty host is refused. In localhost:9001 it
    // sits at index 9, which leaves localhost and 9001. An IPv6 host fails below, because its own
    // colons are not allowed characters.
    const auto colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return "expected HOST:PORT, got " + std::string(address);
    const std::string_view host = address.substr(0, colon);
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok) return "bad host in " + std::string(address);
    }
    const std::string_view portText = address.substr(colon + 1);
    int port = 0;
    // from_chars stops at the first character that is not a digit, so end must reach the end of
    // the text: 90x1 parses as 90 and is refused. A number too large for int sets ec.
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535) {
        return "bad port in " + std::string(address);
    }
    return std::nullopt;
}

std::optional<std::string> Settings::CheckVersion(std::string_view version) {
    if (version.empty() || version.size() > 32) return "a version is 1 to 32 characters";
    for (const char c : version) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '.' || c == '-' || c == '_';
        // The version travels in a query string unescaped.
        if (!ok) return "a version holds only letters, digits and . - _";
    }
    return std::nullopt;
}

bool Settings::ApplyJson(std::string_view text, std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Values collect in a copy that is assigned back only after the last check, so a bad key
    // following good ones cannot leave a half-applied mix.
    Settings next = *this;
    struct TextKey {
        const char* key;
        std::string* field;
        std::optional<std::string> (*check)(std::string_view);
    };
    const TextKey keys[] = {{"webService", &next.webService, &CheckWebAddress},
                            {"downloadPage", &next.downloadPage, &CheckWebAddress},
                            {"defaultServer", &next.defaultServer, &CheckServerAddress},
                            {"clientVersion", &next.clientVersion, &CheckVersion}};
    for (const TextKey& k : keys) {
        const auto it = root.find(k.key);
        // An absent key keeps its present value, and keys not looked up here are ignored.
        if (it == root.end()) continue;
        if (!it->is_string()) {
            error = std::string(k.key) + " must be a text";
            return false;
        }
        const std::string value = it->get<std::string>();
        if (const auto why = k.check(value)) {
            error = std::string(k.key) + ": " + *why;
            return false;
        }
        *k.field = value;
    }
    if (const auto it = root.find("developerKeys"); it != root.end()) {
        if (!it->is_boolean()) {
            error = "developerKeys must be true or false";
            return false;
        }
        next.developerKeys = it->get<bool>();
    }
    if (const auto it = root.find("vsync"); it != root.end()) {
        if (!it->is_boolean()) {
            error = "vsync must be true or false";
            return false;
        }
        next.vsync = it->get<bool>();
    }
    if (const auto it = root.find("frameCap"); it != root.end()) {
        // The type test must come first, because get<double> throws on a value that is not a
        // number.
        if (!it->is_number() || !(it->get<double>() >= 0.0) || it->get<double>() > 1000.0) {
            error = "frameCap must be a number of frames a second from 0 (no cap) to 1000";
            return false;
        }
        next.frameCap = it->get<double>();
    }
    *this = next;
    return true;
}

bool Settings::LoadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ApplyJson(text.str(), error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}
