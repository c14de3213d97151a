#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tools/standin/lib/StandinFeature.h"

// Keeps the stand-in's players (cookie, name, profile with its bag) in a file,
// so a restart of local play keeps the player's cookie and what they bought.
// One line per player: the cookie, then the name and the profile's bytes in hex.
class StandinAccountsFile {
  public:
    explicit StandinAccountsFile(std::filesystem::path path) : path_(std::move(path)) {}

    // A missing file is an empty list; a broken line is skipped with a line on stderr.
    std::map<std::string, StandinWorld::Player> Load() const;
    // Writes the players when they differ from what was last written; the file is
    // replaced whole, so a crash leaves the old or the new list, never half of one.
    bool Save(const std::map<std::string, StandinWorld::Player>& players);

    static std::string Encode(const std::map<std::string, StandinWorld::Player>& players);

  private:
    std::filesystem::path path_;
    std::string written_;
};
