/*
 * Turns UTF-8 lines into white textures and splits long lines to a width, remembering the results
 * by text, size and, for splits, width. Line, LineSkip and Width get their font through Font, and
 * Split measures through Width, so one failed open affects them together. Cached entries carry the
 * frame they were last asked for; EndFrame advances that counter and is the only place that drops
 * them. Textures from Line and references from Wrap therefore hold until the next EndFrame and
 * should be used within the frame.
 */
#include "engine/backends/sdl/TextRenderer.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine::sdl {

namespace {

constexpr std::uint64_t kKeepFrames = 600;
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;
constexpr std::size_t kMaxFonts = 32;

// Byte length of the UTF-8 sequence starting with lead.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts alone
}

}  // namespace

TextRenderer::TextRenderer(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {}

// The pointer belongs to fonts_ and may dangle after the next call with another size, because a
// full cache is emptied. Callers use it at once and do not store it.
TTF_Font* TextRenderer::Font(int pixelSize) {
    if (fontFile_.empty()) return nullptr;
    // Sizes outside the range share a font: 2 and 4 both open size 4, though runs_ still keeps
    // them apart.
    const int size = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second.get();
    // Animated scales ask for many sizes; opening one again is cheap.
    if (fonts_.size() >= kMaxFonts) fonts_.clear();
    FontPtr font(TTF_OpenFontIndex(fontFile_.string().c_str(), size, 0));
    if (!font) {
        Log::Error("cannot open font " + fontFile_.string() + ": " + TTF_GetError());
        // An empty path also turns ok() false and makes later calls return null before they look
        // in fonts_, even for sizes already open.
        fontFile_.clear();  // one line, not one per frame
        return nullptr;
    }
    return fonts_.emplace(size, std::move(font)).first->second.get();
}

std::optional<TextRenderer::Run> TextRenderer::Line(const std::string& utf8, int pixelSize) {
    if (utf8.empty()) return std::nullopt;
    const auto key = std::make_pair(pixelSize, utf8);
    auto it = runs_.find(key);
    if (it == runs_.end()) {
        TTF_Font* font = Font(pixelSize);
        if (font == nullptr) return std::nullopt;
        SurfacePtr surface(TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
        ++rendered_;
        Entry e;
        e.lastUsed = frame_;
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        // The limit is checked before the upload, as OpenGL rejects a texture larger than it in
        // either direction.
        if (surface && surface->w <= limit && surface->h <= limit)
            e.image = GlImage::FromSurface(surface.get());
        if (!e.image) {
            // Kept as a failure too (a line too long for a texture), so it is reported once.
            Log::Warning("cannot draw text \"" + utf8.substr(0, 80) +
                         "\": " + (surface ? "too large for a texture" : TTF_GetError()));
        }
        it = runs_.emplace(key, std::move(e)).first;
    }
    // Refreshed on hits and failures alike, so a line that cannot be drawn is not retried while it
    // is still being asked for.
    it->second.lastUsed = frame_;
    const GlImage& image = it->second.image;
    if (!image) return std::nullopt;
    return Run{image.texture.get(), image.width, image.height};
}

int TextRenderer::LineSkip(int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    return font != nullptr ? TTF_FontLineSkip(font) : pixelSize;
}

int TextRenderer::Width(const std::string& utf8, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    int w = 0;
    int h = 0;
    if (font == nullptr || utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

const std::vector<std::string>& TextRenderer::Wrap(const std::string& utf8, int pixelSize, int maxWidth) {
    auto key = std::make_tuple(pixelSize, maxWidth, utf8);
    auto it = wraps_.find(key);
    if (it == wraps_.end())
        it = wraps_.emplace(std::move(key), Wrapped{Split(utf8, pixelSize, maxWidth), 0}).first;
    it->second.lastUsed = frame_;
    return it->second.lines;
}

std::vector<std::string> TextRenderer::Split(const std::string& utf8, int pixelSize, int maxWidth) {
    // Empty text measures 0 and comes back as one empty piece, so a blank line still counts as a
    // line. Without a font everything measures 0 and stays whole.
    if (maxWidth <= 0 || Width(utf8, pixelSize) <= maxWidth) return {utf8};
    std::vector<std::string> out;
    std::string line;
    std::size_t lastSpace = std::string::npos;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        std::string next = line + utf8.substr(i, n);
        // The check for an empty line lets a single character wider than maxWidth stand alone
        // instead of pushing out empty pieces.
        if (!line.empty() && Width(next, pixelSize) > maxWidth) {
            // With room for four equal letters, "ab cd" overflows at "d" with lastSpace 2: "ab"
            // goes out, "c" stays and the next line becomes "cd". A space at index 0 is no break
            // point, as it would give an empty piece.
            if (utf8[i] != ' ' && lastSpace != std::string::npos && lastSpace > 0) {
                // Latin words move whole to the next line.
                out.push_back(line.substr(0, lastSpace));
                line = line.substr(lastSpace + 1);
            } else {
                out.push_back(line);
                line.clear();
            }
            lastSpace = std::string::npos;
            // The space that caused the break is dropped, so the next line does not start with it.
            if (utf8[i] == ' ') {
                i += n;
                continue;
            }
            next = line + utf8.substr(i, n);
        }
        // line does not hold the space yet, so its size is the index the space is about to get.
        if (utf8[i] == ' ') lastSpace = line.size();
        line = std::move(next);
        i += n;
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

void TextRenderer::EndFrame() {
    ++frame_;
    // Sweeping on one frame in 60 keeps the walk over both maps rare. An entry last used at frame
    // 0 survives the sweep at 600, where the age is not above the limit, and goes at 660.
    if (frame_ % 60 != 0) return;
    const auto stale = [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; };
    std::erase_if(runs_, stale);
    std::erase_if(wraps_, stale);
}

}  // namespace engine::sdl
