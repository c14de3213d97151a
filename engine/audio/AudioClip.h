#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

struct ResourceFile;

// A sound by resource path ("Sounds/click"). Only what playback decisions
// need is read from the file: format facts and the length.
class AudioClip {
  public:
    AudioClip(std::string name, std::string path, int frequency, int channels, long long samples);

    // The file name without folder or extension ("click").
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    long long samples() const { return samples_; }  // per channel
    float length() const;
    // The file it was read from (empty for a clip made in code), for a
    // device backend to decode.
    const std::filesystem::path& file() const { return file_; }
    void SetFile(std::filesystem::path file) { file_ = std::move(file); }

    // Resources loader for ".wav" and ".ogg"; a file it cannot read loads
    // as nothing, with an error line.
    static std::shared_ptr<AudioClip> Load(const ResourceFile& file);
    // Header readers; null when the bytes are not a readable file of that kind.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string name, std::string path);
    static std::shared_ptr<AudioClip> FromOgg(std::string_view bytes, std::string name, std::string path);
    static void RegisterLoader();

  private:
    std::string name_;
    std::string path_;
    int frequency_;
    int channels_;
    long long samples_;
    std::filesystem::path file_;
};

}  // namespace engine
