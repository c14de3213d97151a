/*
 * Words the two log lines for the header's templates: an error for a failed parse, a warning for a
 * repeated key.
 */
#include "data/ConfigAsset.h"

#include <string>

void ConfigAsset::LogParseFailed(std::string_view path) {
    engine::Log::Error(std::string(path) + " parse failed");
}

void ConfigAsset::LogDuplicateKey(std::string_view path, std::string_view key) {
    engine::Log::Warning(std::string(path) + " holds key " + std::string(key) +
                         " twice; the later record replaces the earlier");
}
