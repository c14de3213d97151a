#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace engine {

// Persistent key-value preferences in one SQLite file. Every change is its own
// transaction unless grouped with Transaction(), so a crash mid-write leaves
// either the old or the new state, never a mix. Main thread only.
class Preferences {
  public:
    // Opens (creating when needed) the store at `file`; nothing when the file
    // cannot be opened, after an error line.
    static std::unique_ptr<Preferences> Open(const std::filesystem::path& file);

    // The user's data folder: the override when one is set, else
    // $KORVANE_DATA_DIR, else $XDG_DATA_HOME/korvane, else ~/.local/share/korvane.
    static std::filesystem::path DataDir();
    static void SetDataDir(std::optional<std::filesystem::path> dir);

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    ~Preferences();

    bool Has(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::optional<std::int64_t> GetInt(std::string_view key) const;
    std::vector<std::string> Keys() const;

    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, std::int64_t value);
    bool Delete(std::string_view key);
    bool DeleteAll();

    // Runs `changes` as one transaction: committed when it returns true and
    // every change inside succeeded, rolled back otherwise.
    bool Transaction(const std::function<bool(Preferences&)>& changes);

  private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    explicit Preferences(std::unique_ptr<sqlite3, DbCloser> db);
    bool Exec(const char* sql);
    bool Put(std::string_view key, std::string_view text, const std::int64_t* number);
    bool Failed(const char* what);

    std::unique_ptr<sqlite3, DbCloser> db_;
    bool inTransaction_ = false;
    bool transactionFailed_ = false;
};

}  // namespace engine
