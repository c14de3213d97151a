/*
 * Finds and reads test fixtures below KORVANE_TEST_DATA and supplies config bytes to code that
 * loads through a ConfigReader. Binary fixtures are read as they are, while text-format ones are
 * parsed as a protobuf message and serialized again. A missing or malformed fixture throws, so a
 * test stops at the cause and does not go on with empty data. MemoryAssets replaces the file store
 * with a map for tests that need chosen or absent assets.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <google/protobuf/text_format.h>

#include "data/ConfigStore.h"

namespace datatest {

inline std::filesystem::path FixturePath(const std::string& relative) {
    return std::filesystem::path(KORVANE_TEST_DATA) / "data" / relative;
}

inline std::string ReadFixture(const std::string& relative) {
    const auto path = FixturePath(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path.string());
    // Binary mode keeps the stream's byte count equal to file_size, so one sized buffer and one
    // read are enough.
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The binary asset of a text-format fixture (tests/fixtures/data/tables/<name>.txtpb).
template <class M>
std::string EncodeFixture(const std::string& name) {
    M message;
    if (!google::protobuf::TextFormat::ParseFromString(ReadFixture("tables/" + name + ".txtpb"), &message)) {
        throw std::runtime_error("bad text fixture " + name);
    }
    return message.SerializeAsString();
}

// Assets held in memory by path; every other path is missing.
class MemoryAssets {
  public:
    MemoryAssets& Put(const std::string& path, std::string bytes) {
        assets_->insert_or_assign(path, std::move(bytes));
        return *this;
    }
    ConfigReader Reader() const {
        // Captures the shared_ptr, not the map: the reader stays valid after a temporary
        // MemoryAssets is gone, and it sees later Put calls.
        return [assets = assets_](std::string_view path) -> std::optional<std::string> {
            const auto it = assets->find(std::string(path));
            if (it == assets->end()) return std::nullopt;
            return it->second;
        };
    }

  private:
    std::shared_ptr<std::map<std::string, std::string>> assets_ =
        std::make_shared<std::map<std::string, std::string>>();
};

inline std::string Corrupt() {
    return ReadFixture("tables/corrupt.bin");
}

}  // namespace datatest
