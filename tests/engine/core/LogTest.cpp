// The log's capture and its safety across threads.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/LogCapture.h"

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;
using engine::LogLine;

namespace {

// Captures nest: a line logged while two are alive reaches both. The error logged inside the inner
// block is the inner capture's only line and also the third line of the outer one, after the info
// and the warning.
TEST(LogCaptureTest, RecordsExactLinesWhileItLives) {
    Log::Info("before");
    std::vector<LogLine> outer;
    {
        LogCapture capture;
        Log::Info("same key:7 | Name :");
        Log::Warning("careful");
        {
            LogCapture inner;
            Log::Error("InitAllAI");
            EXPECT_EQ(inner.lines(), (std::vector<LogLine>{{LogLevel::Error, "InitAllAI"}}));
        }
        EXPECT_TRUE(capture.Contains(LogLevel::Info, "same key:7 | Name :"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "careful"));  // level matters
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        // The lines are kept outside the block because the capture ends with it. A size of 3 then
        // shows that neither "before" nor "after" was recorded.
        outer = capture.lines();
    }
    Log::Info("after");
    ASSERT_EQ(outer.size(), 3u);
    EXPECT_EQ(outer.front().text, "same key:7 | Name :");
}

TEST(LogCaptureTest, ManyThreadsLoseNoLine) {
    LogCapture capture;
    // Console output is off while the threads run and is switched on again after the join. The
    // capture still has to see every line.
    Log::SetConsole(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value, since the loop goes on changing its own t while
        // the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::Info("thread " + std::to_string(t));
        });
    }
    // All threads must finish before the count is read: 4 threads of 200 lines make 800.
    for (auto& th : threads) th.join();
    Log::SetConsole(true);
    EXPECT_EQ(capture.Count(LogLevel::Info), 800u);
}

TEST(LogFile, WritesToTheChosenFile) {
    const auto path = std::filesystem::temp_directory_path() / "korvane-log-test" / "korvane.log";
    // A file left by an earlier run could satisfy the search below, so it goes first.
    std::filesystem::remove(path);
    Log::SetFile(path);
    Log::Error("to the file");
    Log::SetFile({});
    std::ifstream in(path);
    std::string all, line;
    while (std::getline(in, line)) all += line + "\n";
    EXPECT_NE(all.find("[error] to the file"), std::string::npos);
    std::filesystem::remove_all(path.parent_path());
}

TEST(LogFile, DefaultPathFollowsTheStateFolder) {
    const char* old = std::getenv("XDG_STATE_HOME");
    // The value is copied because setenv and unsetenv may invalidate the pointer getenv returned.
    // The pointer itself is later used only to tell "was set" from "was not set".
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_STATE_HOME", "/tmp/state-x", 1);
    EXPECT_EQ(Log::DefaultFilePath(), std::filesystem::path("/tmp/state-x/korvane/korvane.log"));
    unsetenv("XDG_STATE_HOME");
    EXPECT_NE(Log::DefaultFilePath().string().find(".local/state/korvane/korvane.log"), std::string::npos);
    if (old != nullptr) setenv("XDG_STATE_HOME", saved.c_str(), 1);
}

}  // namespace
