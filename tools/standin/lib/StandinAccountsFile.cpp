/*
 * Turns the player map into text and back, and keeps it on disk. Encode and Load must agree on one
 * line format, with tabs between the cookie, the name and the profile. Hex keeps tabs and newlines
 * inside a name or profile from being taken for separators, while the cookie is written as it is
 * and so must contain neither. Save compares the encoded text with written_ and, when they differ,
 * writes a temporary file and renames it over the real one.
 */
#include "tools/standin/lib/StandinAccountsFile.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

std::string Hex(const std::string& bytes) {
    constexpr const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and give a bad index; as
        // unsigned it yields 14 and 9, so "e9".
        const auto b = static_cast<unsigned char>(c);
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

// Takes lower-case digits only, as Hex writes them; -1 makes Unhex reject the whole text.
int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> Unhex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = Nibble(text[i]);
        const int lo = Nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
    }
    return out;
}

}  // namespace

std::string StandinAccountsFile::Encode(const std::map<std::string, StandinWorld::Player>& players) {
    std::string text;
    for (const auto& [cookie, player] : players) {
        text += cookie + '\t' + Hex(player.name) + '\t' + Hex(player.profile.SerializeAsString()) + '\n';
    }
    return text;
}

std::map<std::string, StandinWorld::Player> StandinAccountsFile::Load() const {
    std::map<std::string, StandinWorld::Player> players;
    std::ifstream in(path_);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string cookie, name, profile;
        std::getline(fields, cookie, '\t');
        std::getline(fields, name, '\t');
        std::getline(fields, profile, '\t');
        const auto nameBytes = Unhex(name);
        const auto profileBytes = Unhex(profile);
        StandinWorld::Player player;
        if (cookie.empty() || !nameBytes || !profileBytes || !player.profile.ParseFromString(*profileBytes)) {
            std::cerr << "korvane-standin: " << path_.string() << ":" << number
                      << ": broken account line skipped\n";
            continue;
        }
        player.name = *nameBytes;
        // If a cookie occurs on two lines, the later readable one wins.
        players[cookie] = std::move(player);
    }
    return players;
}

bool StandinAccountsFile::Save(const std::map<std::string, StandinWorld::Player>& players) {
    std::string text = Encode(players);
    if (text == written_) return true;
    const std::filesystem::path temp = path_.string() + ".tmp";
    std::error_code ec;
    // The file holds every player's login cookie: its owner only, before any is written.
    std::ofstream(temp, std::ios::binary | std::ios::trunc).close();
    std::filesystem::permissions(
        temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    if (ec) {
        std::cerr << "korvane-standin: cannot restrict " << temp.string() << ": " << ec.message() << "\n";
        return false;
    }
    {
        // Truncating an existing file keeps its permissions, so the text goes in under the mode
        // set above. The block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) {
            std::cerr << "korvane-standin: cannot write " << temp.string() << "\n";
            return false;
        }
    }
    std::filesystem::rename(temp, path_, ec);
    if (ec) {
        std::cerr << "korvane-standin: cannot replace " << path_.string() << ": " << ec.message() << "\n";
        return false;
    }
    // Updated only after the rename succeeds, so a failed save is tried again on the next call
    // even if the players have not changed.
    written_ = std::move(text);
    return true;
}
