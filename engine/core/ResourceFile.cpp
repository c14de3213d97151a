/*
 * Reads a resource file into one string in a single binary read, sized from the end position at
 * opening.
 */
#include "engine/core/ResourceFile.h"

#include <fstream>

namespace engine {

std::string ResourceFile::ReadAll() const {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    // Keeps only the bytes actually read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

}  // namespace engine
