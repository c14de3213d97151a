#pragma once

#include <chrono>
#include <filesystem>

#include <unistd.h>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/PackageQueue.h"

namespace nettest {

// A fresh folder under the temporary folder, removed at the end of the test.
class TempDir {
  public:
    TempDir() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("korvane-net-" + std::to_string(::getpid()) + "-" + std::string(info->test_suite_name()) +
                 "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The next package of the queue, waiting at most `timeout`.
inline std::optional<Package> NextPackage(
    PackageQueue& queue, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (auto package = queue.TryDequeue()) return package;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

}  // namespace nettest
