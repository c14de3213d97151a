#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Secrets (the login cookie) kept apart from the preferences: one file per
// name, readable by its user only (0600) inside a folder only its user can
// enter (0700). A write goes to a temporary file that is synced and renamed
// over the old one, so a crash leaves the old or the new secret, never half of
// one. Secrets are never written to the log.
class SecureStore {
  public:
    // Opens (creating when needed) the folder `dir`; nothing after an error line.
    static std::unique_ptr<SecureStore> Open(const std::filesystem::path& dir);

    // Names are kept to letters, digits, '-' and '_' so none can leave the folder.
    static bool IsValidName(std::string_view name);

    std::optional<std::string> Get(std::string_view name) const;
    bool Put(std::string_view name, std::string_view secret);
    bool Remove(std::string_view name);
    std::vector<std::string> Names() const;

    const std::filesystem::path& Dir() const { return dir_; }

  private:
    explicit SecureStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir_;
};

}  // namespace engine
