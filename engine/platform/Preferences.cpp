/*
 * Stores text and integers in one SQLite table and reads them back by key. Open builds the folder,
 * the connection and the table, and hands out an object only when all of that worked. Reads and
 * writes each prepare a statement, bind it and step it; a failed read looks like a missing key,
 * while a failed write is logged through Failed or Exec. Those two also set transactionFailed_,
 * which Transaction checks before it commits.
 */
#include "engine/platform/Preferences.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {
namespace {

std::optional<std::filesystem::path>& DataDirOverride() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Statement(raw);
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may die before the step. The
    // explicit size means no terminating zero is needed.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// value has no declared type, so SQLite keeps each value as bound. The getters depend on this:
// after SetString("n", "5"), GetInt("n") finds text and returns nothing instead of 5.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

}  // namespace

void Preferences::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

std::filesystem::path Preferences::DataDir() {
    if (DataDirOverride()) return *DataDirOverride();
    // A variable set to an empty string counts as unset. With HOME missing too, the result is the
    // relative path ./.local/share/korvane.
    if (const char* dir = std::getenv("KORVANE_DATA_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "korvane";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "korvane";
}

void Preferences::SetDataDir(std::optional<std::filesystem::path> dir) {
    DataDirOverride() = std::move(dir);
}

std::unique_ptr<Preferences> Preferences::Open(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Error("preferences: cannot create folder " + file.parent_path().string() + ": " +
                       ec.message());
            return nullptr;
        }
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite may return a handle even when opening fails, so it gets its owner before rc is
    // checked; sqlite3_errmsg also needs it open.
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    if (rc != SQLITE_OK) {
        Log::Error("preferences: cannot open " + file.string() + ": " +
                   (raw ? sqlite3_errmsg(raw) : "no memory"));
        return nullptr;
    }
    // Set ahead of the first statements, so they too wait up to 2000 ms for another connection's
    // lock instead of failing at once.
    sqlite3_busy_timeout(db.get(), 2000);
    std::unique_ptr<Preferences> prefs(new Preferences(std::move(db)));
    // WAL with full sync: a committed change survives a crash or power loss.
    if (!prefs->Exec("PRAGMA journal_mode=WAL") || !prefs->Exec("PRAGMA synchronous=FULL") ||
        !prefs->Exec(kSchema)) {
        return nullptr;
    }
    return prefs;
}

Preferences::Preferences(std::unique_ptr<sqlite3, DbCloser> db) : db_(std::move(db)) {}

Preferences::~Preferences() = default;

// Returns false so that callers can write return Failed(...). Call it straight after the failing
// step, as sqlite3_errmsg describes the latest call on the connection.
bool Preferences::Failed(const char* what) {
    Log::Error(std::string("preferences: ") + what + ": " + sqlite3_errmsg(db_.get()));
    if (inTransaction_) transactionFailed_ = true;
    return false;
}

bool Preferences::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    Log::Error(std::string("preferences: ") + sql + ": " + (message ? message : "?"));
    sqlite3_free(message);
    if (inTransaction_) transactionFailed_ = true;
    return false;
}

bool Preferences::Has(std::string_view key) const {
    Statement stmt = Prepare(db_.get(), "SELECT 1 FROM prefs WHERE key = ?1");
    if (!stmt) return false;
    BindText(stmt.get(), 1, key);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

std::optional<std::string> Preferences::GetString(std::string_view key) const {
    Statement stmt = Prepare(db_.get(), "SELECT value FROM prefs WHERE key = ?1");
    if (!stmt) return std::nullopt;
    BindText(stmt.get(), 1, key);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW || sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT) {
        return std::nullopt;
    }
    const auto* text = sqlite3_column_text(stmt.get(), 0);
    // Asked after sqlite3_column_text, so the count fits the UTF-8 form; it also keeps embedded
    // zero bytes.
    const int size = sqlite3_column_bytes(stmt.get(), 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

std::optional<std::int64_t> Preferences::GetInt(std::string_view key) const {
    Statement stmt = Prepare(db_.get(), "SELECT value FROM prefs WHERE key = ?1");
    if (!stmt) return std::nullopt;
    BindText(stmt.get(), 1, key);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW || sqlite3_column_type(stmt.get(), 0) != SQLITE_INTEGER) {
        return std::nullopt;
    }
    return sqlite3_column_int64(stmt.get(), 0);
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> keys;
    Statement stmt = Prepare(db_.get(), "SELECT key FROM prefs ORDER BY key");
    while (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW) {
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)),
                          static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
    }
    return keys;
}

// A non-null number selects the integer form and text is ignored. An existing key is replaced,
// even when the type of its value changes.
bool Preferences::Put(std::string_view key, std::string_view text, const std::int64_t* number) {
    Statement stmt = Prepare(db_.get(), "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    if (!stmt) return Failed("prepare");
    BindText(stmt.get(), 1, key);
    if (number) {
        sqlite3_bind_int64(stmt.get(), 2, *number);
    } else {
        BindText(stmt.get(), 2, text);
    }
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) return Failed("write");
    return true;
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
    return Put(key, value, nullptr);
}

bool Preferences::SetInt(std::string_view key, std::int64_t value) {
    return Put(key, {}, &value);
}

bool Preferences::Delete(std::string_view key) {
    Statement stmt = Prepare(db_.get(), "DELETE FROM prefs WHERE key = ?1");
    if (!stmt) return Failed("prepare");
    BindText(stmt.get(), 1, key);
    // Deleting a key that is absent also ends in SQLITE_DONE and so succeeds.
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) return Failed("delete");
    return true;
}

bool Preferences::DeleteAll() {
    return Exec("DELETE FROM prefs");
}

bool Preferences::Transaction(const std::function<bool(Preferences&)>& changes) {
    // A nested call joins the open transaction: it neither commits nor rolls back, and the
    // outermost call decides.
    if (inTransaction_) return changes(*this) && !transactionFailed_;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    inTransaction_ = true;
    transactionFailed_ = false;
    bool ok = false;
    try {
        ok = changes(*this);
    } catch (...) {
        inTransaction_ = false;
        Exec("ROLLBACK");
        throw;
    }
    // A failed write counts even if changes ignored its result: with SetInt failing and changes
    // returning true, ok becomes false and all is rolled back.
    ok = ok && !transactionFailed_;
    inTransaction_ = false;
    // A COMMIT that fails can leave the transaction open, so it falls through to ROLLBACK.
    if (ok && Exec("COMMIT")) return true;
    Exec("ROLLBACK");
    return false;
}

}  // namespace engine
