/*
 * Keeps each secret as a file named after it in one private folder. Open prepares the folder and
 * clears old temporary files; Put builds a new file beside the target and renames it into place;
 * Get, Remove and Names work on the finished files. IsValidName guards the calls that take a name,
 * before it becomes part of a path. FileDescriptor closes descriptors on each way out.
 */
#include "engine/platform/SecureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// The dot is not allowed by IsValidName, so a temporary file can neither clash with a secret nor
// show up in Names.
constexpr std::string_view kTempPrefix = ".tmp-";

std::string ErrnoText() {
    return std::strerror(errno);
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        // Cleared before closing, so the destructor cannot close the number again after it has
        // been reused for another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take only part of the data: if 6 of 10 bytes go out, the view shrinks to the
        // last 4 and the loop goes on.
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncDir(const std::filesystem::path& dir) {
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.Get() >= 0 && ::fsync(fd.Get()) == 0;
}

}  // namespace

bool SecureStore::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (const char c : name) {
        // Plain ASCII ranges, so the locale has no say; '.' and '/' fail, which rules out ".." and
        // sub-folders.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::unique_ptr<SecureStore> SecureStore::Open(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Error("secure store: cannot create folder " + dir.string() + ": " + ec.message());
        return nullptr;
    }
    // Tighten a folder made earlier with wider rights as well.
    if (::chmod(dir.c_str(), S_IRWXU) != 0) {
        Log::Error("secure store: cannot restrict folder " + dir.string() + ": " + ErrnoText());
        return nullptr;
    }
    // A write cut short by a crash leaves its temporary file behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().filename().string().starts_with(kTempPrefix))
            std::filesystem::remove(entry.path(), ec);
    }
    return std::unique_ptr<SecureStore>(new SecureStore(dir));
}

std::optional<std::string> SecureStore::Get(std::string_view name) const {
    if (!IsValidName(name)) return std::nullopt;
    // O_NOFOLLOW makes the open fail if the name is a symbolic link. That, like a missing file,
    // gives nothing without a log line, while an empty file gives an empty string.
    FileDescriptor fd(::open((dir_ / std::string(name)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) return std::nullopt;
    std::string secret;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error("secure store: cannot read " + std::string(name) + ": " + ErrnoText());
            return std::nullopt;
        }
        if (n == 0) break;
        secret.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return secret;
}

bool SecureStore::Put(std::string_view name, std::string_view secret) {
    if (!IsValidName(name)) {
        Log::Error("secure store: refused name " + std::string(name));
        return false;
    }
    // mkostemp replaces the six X in place, so temp then holds the real name. Being in the same
    // folder keeps the rename within one file system, where it is atomic.
    std::string temp = (dir_ / (std::string(kTempPrefix) + std::string(name) + "-XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));  // created 0600
    if (fd.Get() < 0) {
        Log::Error("secure store: cannot create a file in " + dir_.string() + ": " + ErrnoText());
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    const bool written =
        ::fchmod(fd.Get(), S_IRUSR | S_IWUSR) == 0 && WriteAll(fd.Get(), secret) && ::fsync(fd.Get()) == 0;
    const bool closed = fd.Close();
    const std::filesystem::path target = dir_ / std::string(name);
    if (!written || !closed || ::rename(temp.c_str(), target.c_str()) != 0) {
        Log::Error("secure store: cannot write " + std::string(name) + ": " + ErrnoText());
        ::unlink(temp.c_str());
        return false;
    }
    // The new secret is already in place here, so a failed folder sync only warns.
    if (!SyncDir(dir_)) Log::Warning("secure store: cannot sync folder " + dir_.string());
    return true;
}

bool SecureStore::Remove(std::string_view name) {
    if (!IsValidName(name)) return false;
    // A missing file counts as removed, so repeating the call succeeds.
    if (::unlink((dir_ / std::string(name)).c_str()) != 0 && errno != ENOENT) {
        Log::Error("secure store: cannot remove " + std::string(name) + ": " + ErrnoText());
        return false;
    }
    SyncDir(dir_);
    return true;
}

std::vector<std::string> SecureStore::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        const std::string name = entry.path().filename().string();
        // Leftovers of an interrupted write are not secrets of their own.
        if (IsValidName(name) && entry.is_regular_file(ec)) names.push_back(name);
    }
    return names;
}

}  // namespace engine
