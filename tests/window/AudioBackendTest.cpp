// The SDL2_mixer backend on SDL's dummy audio driver: sound is mixed but
// goes nowhere, so channels can be watched without a sound card.
#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

#include "engine/backends/sdl/SdlAudioBackend.h"
#include "engine/core/Resources.h"
#include "engine/platform/LogCapture.h"

namespace engine::sdl {
namespace {

// Counts lines, not occurrences: a line holding the fragment twice adds 1.
int CountWith(const LogCapture& log, std::string_view fragment) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

// One second of a quiet tone, 16-bit mono, as a plain WAV file.
void WriteWav(const std::filesystem::path& file) {
    const std::uint32_t rate = 22050;
    // As many samples as the rate make one second; at 2 bytes each that is 44100 bytes of data.
    const std::uint32_t samples = rate;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 44100 of
    // data.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    // A sawtooth climbing from 0 to 4900 every 50 samples, which at 22050 a second is 441 Hz.
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 50) * 100));
}

class AudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time out of each other's files.
        root_ = std::filesystem::temp_directory_path() / ("korvane-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Sounds");
        WriteWav(root_ / "Sounds" / "click.wav");
        // The resource root is shared by the whole process, so it is kept here for TearDown to put
        // back.
        previousRoot_ = Resources::Root();
        Resources::SetRoot(root_);
    }
    void TearDown() override {
        Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
        // Runs after the test's own backend is destroyed, and lets the next Open start SDL with a
        // newly chosen driver.
        SDL_Quit();
    }
    static std::unique_ptr<SdlAudioBackend> OpenDummy() {
        // Must be set before Open. The 1 overwrites an earlier value, such as the driver name that
        // another test sets to make opening fail.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        return SdlAudioBackend::Open();
    }
    static AudioPlay Click(InstanceId source, bool positional = false, bool loop = false) {
        AudioPlay p;
        p.source = source;
        p.clip = "click";
        p.clipPath = "Sounds/click";
        p.positional = positional;
        p.loop = loop;
        p.position = {30.0f, 0.0f, 0.0f};
        return p;
    }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};

TEST_F(AudioBackendTest, WithoutADeviceItIsSilentAfterOneLine) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_EQ(SdlAudioBackend::Open(), nullptr);
    EXPECT_EQ(CountWith(log, "no audio device, playing silently"), 1);
}

TEST_F(AudioBackendTest, SourcesPlayOverlapAndStopTogether) {
    auto audio = OpenDummy();
    ASSERT_NE(audio, nullptr);
    audio->Play(Click(1));
    audio->Play(Click(1, true));  // a one-shot over the first
    audio->Play(Click(2, true));
    // -1 asks for the number of all playing channels. Source 1 holds two of the three, so stopping
    // it must end both and leave 1.
    EXPECT_EQ(Mix_Playing(-1), 3);
    audio->Stop(1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->SetListener({0, 0, 0}, QuaternionIdentity);  // re-pans what still plays
    audio->Stop(2);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioBackendTest, MissingClipsAreReportedOnceAndLoopingFlatSourcesStream) {
    auto audio = OpenDummy();
    ASSERT_NE(audio, nullptr);
    LogCapture log;
    AudioPlay missing = Click(3);
    missing.clipPath = "Sounds/nothing";
    audio->Play(missing);
    // The same path fails again, but only the first failure may be logged.
    audio->Play(missing);
    EXPECT_EQ(CountWith(log, "cannot play sound Sounds/nothing"), 1);
    EXPECT_EQ(Mix_Playing(-1), 0);

    // A looping sound without a position goes to the mixer's music stream, which Mix_Playing does
    // not count. Stop must therefore find it by its source there as well.
    audio->Play(Click(4, false, true));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio->Stop(4);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

}  // namespace
}  // namespace engine::sdl
