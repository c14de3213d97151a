// Opens the real window on the demo scene and checks what it shows:
//   window_shot --out DIR            screenshots, resize and a tap, checked
//   window_shot --fps SECONDS [--boxes N] [--no-ui]   frame rate, printed
//   window_shot --fps SECONDS --scene NAME      the same for one of the game's scenes
//   window_shot --fps SECONDS --match           a full match's load: 2,500 boxes (50
//       turning), 20 particle systems with 2,000 live particles, 8 trails, the interface on top
//       [--shot FILE]   and the picture of frame 120 written to FILE
//       [--cap FPS]     paced as a player's window is, at most FPS frames a second
//   window_shot --probe             fails when SDL cannot start on the display
//   window_shot --check FILE --inside X,Y,W,H...   a game screenshot: not
//       blank, and its white text strokes all lie inside the given
//       rectangles (screen pixels, y up), with enough of them there
//       [--text X,Y,W,H...]   such a rectangle that must hold enough strokes of
//       its own (a word that must be there, not only room for one)
//       [--colour X,Y,W,H,RRGGBB[,MIN]...]   and each such rectangle holds at
//       least MIN (default 200) pixels of that colour (a title in its own colour)
//       [--plain X,Y,W,H...]   and each such rectangle is one flat colour
//       (an opaque panel: nothing beneath it shows through)
//       [--not-plain X,Y,W,H[,MIN]...]   and each such one has something drawn
//       in it: at least MIN (default 1) pixels that differ from its first
//       (without --inside or --text, white text is not required)
//   window_shot --paint FILE OUT --fill X,Y,W,H,RRGGBB...   FILE with those
//       rectangles filled, written to OUT: a broken screen for the checks above
// Exit codes: 0 passed, 1 failed, 77 no display at all (the test is skipped):
// with a display there, a window that cannot start is a failure.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DemoScene.h"
#include "app/SessionFrontend.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backends/sdl/SdlRuntime.h"
#include "engine/backends/sdl/WindowRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiModule.h"

namespace {

constexpr int kSkip = 77;

struct Args {
    std::filesystem::path out = ".";
    double fpsSeconds = -1.0;
    int boxes = 40;
    bool ui = true;
    bool probe = false;
    bool match = false;
    std::filesystem::path shot;
    double cap = 0.0;
    std::string scene;
    std::filesystem::path check;
    std::vector<engine::Rect> inside;
    std::vector<engine::Rect> text;
    std::vector<engine::Rect> plain;
    struct Drawn {
        engine::Rect rect;
        int minimum = 1;
    };
    std::vector<Drawn> notPlain;
    struct Coloured {
        engine::Rect rect;
        SDL_Color colour{};
        int minimum = 200;
    };
    std::vector<Coloured> coloured;
    std::filesystem::path paint;
    std::filesystem::path paintOut;
    std::vector<Coloured> fills;
};

// Enough strokes for a word: the white pixels a check wants in its text
// rectangles together, and in each --text rectangle alone.
constexpr int kMinTextPixels = 100;

// Resizes the window and taps the OK button through SDL's own queue, as a player would.
class Script final : public engine::Component {
  public:
    int clicks = 0;
    int widthAfterResize = 0;
    std::string typed;

    void Start() override {
        if (auto* ok = engine::GameObject::Find("Canvas/BtnOk")) {
            ok->GetComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
        }
    }
    void Update() override {
        const auto frame = engine::Engine::Current()->frameCount();
        // The OK button's centre, in window pixels (y down).
        // Focus the name field (centre (220, 70), y up), then commit text as an input method does.
        if (frame == 2) PushButton(SDL_MOUSEBUTTONDOWN, 220, 720 - 70);
        if (frame == 3) PushButton(SDL_MOUSEBUTTONUP, 220, 720 - 70);
        if (frame == 4) PushText("好");
        if (frame == 6) PushButton(SDL_MOUSEBUTTONDOWN, 510, 720 - 235);
        if (frame == 7) PushButton(SDL_MOUSEBUTTONUP, 510, 720 - 235);
        if (frame == 9) SDL_SetWindowSize(SDL_GetWindowFromID(1), 960, 540);
        if (frame == 16) widthAfterResize = engine::Screen::width();
        // Smaller than the window may be: it stops at its minimum size.
        if (frame == 20) SDL_SetWindowSize(SDL_GetWindowFromID(1), 400, 300);
        if (frame == 8) {
            if (auto* f = engine::GameObject::Find("Canvas/PlayerName"))
                typed = f->GetComponent<engine::InputField>()->text();
        }
    }

  private:
    static void PushText(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = 1;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        SDL_PushEvent(&e);
    }
    static void PushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = 1;
        SDL_PushEvent(&e);
    }
};

// What a full match adds to the map each frame: turning boxes, effects and trails.
class MatchLoad final : public engine::Component {
  public:
    static constexpr int kTurning = 50;
    static constexpr int kSystems = 20;
    static constexpr int kTrails = 8;

    void Start() override {
        for (engine::MeshRenderer* r : engine::GameObject::FindObjectsOfType<engine::MeshRenderer>()) {
            if (r->gameObject().name().rfind("Box-", 0) == 0 && turning_.size() < kTurning)
                turning_.push_back(&r->transform());
        }
        for (int i = 0; i < kSystems; ++i) {
            engine::GameObject& go = engine::GameObject::Create("Effect-" + std::to_string(i));
            go.transform().SetPosition({-80.0f + 8.0f * static_cast<float>(i), 6.0f, -20.0f});
            go.transform().SetRotation(engine::Euler(-60.0f, static_cast<float>(i * 18), 0.0f));
            auto& ps = go.AddComponent<engine::ParticleSystem>();
            // 50 a second living 2 seconds: 100 alive in each system.
            ps.maxParticles = 100;
            ps.emissionRate = 50.0f;
            ps.startLifetime = 2.0f;
            ps.startSpeed = 4.0f;
            ps.Play();
        }
        for (int i = 0; i < kTrails; ++i) {
            engine::GameObject& go = engine::GameObject::Create("Trail-" + std::to_string(i));
            auto& t = go.AddComponent<engine::TrailRenderer>();
            t.time = 1.0f;
            t.startWidth = 1.5f;
            t.startColor = {1.0f, 0.6f, 0.2f, 1.0f};
            t.endColor = {1.0f, 0.2f, 0.1f, 0.0f};
            trails_.push_back(&go.transform());
        }
    }
    void Update() override {
        const float now = static_cast<float>(engine::Engine::Current()->realtimeSinceStartup());
        for (std::size_t i = 0; i < turning_.size(); ++i)
            turning_[i]->SetRotation(engine::Euler(0.0f, now * 90.0f + static_cast<float>(i * 7), 0.0f));
        for (std::size_t i = 0; i < trails_.size(); ++i) {
            const float a = now * 2.0f + static_cast<float>(i);
            trails_[i]->SetPosition(
                {-40.0f + 12.0f * static_cast<float>(i) + 6.0f * std::cos(a), 8.0f, 6.0f * std::sin(a)});
        }
    }

  private:
    std::vector<engine::Transform*> turning_;
    std::vector<engine::Transform*> trails_;
};

bool NearWhite(const SDL_Color& c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}

SDL_Color PixelAt(const SDL_Surface* s, int x, int yUp) {
    const int y = s->h - 1 - yUp;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    const Uint32 px = *reinterpret_cast<const Uint32*>(row + x * 4);
    SDL_Color c{};
    SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

// SDL, its font or image library, or the window did not start.
int NoWindow() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "SKIP: no display for a window\n");
        return kSkip;
    }
    return Fail(std::string("no window on display ") + display + ", which is there (see the log above)");
}

SDL_Surface* LoadShot(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return s;
}

int CountColours(const SDL_Surface* s) {
    // Not blank: the map, the box and the texts give many colours.
    int colours = 0;
    Uint32 seen[64] = {};
    for (int y = 0; y < s->h && colours < 64; y += 7) {
        for (int x = 0; x < s->w && colours < 64; x += 7) {
            const SDL_Color c = PixelAt(s, x, y);
            const Uint32 key = (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b;
            bool known = false;
            for (int i = 0; i < colours; ++i) known = known || seen[i] == key;
            if (!known) seen[colours++] = key;
        }
    }
    return colours;
}

// White text strokes inside any of the rectangles, and anywhere else.
std::pair<int, int> WhiteInsideOutside(const SDL_Surface* s, const std::vector<engine::Rect>& rects,
                                       engine::Rect area) {
    int inside = 0;
    int outside = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.yMax()); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.xMax()); ++x) {
            if (!NearWhite(PixelAt(s, x, y))) continue;
            const engine::Vector2 p{static_cast<float>(x), static_cast<float>(y)};
            bool in = false;
            for (const engine::Rect& r : rects) in = in || r.Contains(p);
            ++(in ? inside : outside);
        }
    }
    return {inside, outside};
}

int CheckBoxShot(const std::filesystem::path& file) {
    SDL_Surface* s = LoadShot(file);
    if (s == nullptr || s->w != 1280 || s->h != 720) return Fail("screenshot is not a 1280x720 picture");
    if (int colours = CountColours(s); colours < 16) {
        return Fail("screenshot looks blank: " + std::to_string(colours) + " colours");
    }

    // The title's white strokes lie inside the title rectangle, and only there
    // within the top of the panel.
    const engine::Rect t = engine::test::DemoScene::kTitleRect;
    const engine::Rect p = engine::test::DemoScene::kPanelRect;
    const auto [inside, outside] =
        WhiteInsideOutside(s, {t}, {p.x, t.y - 10.0f, p.width, p.yMax() - t.y + 10.0f});
    SDL_FreeSurface(s);
    if (inside < 150) return Fail("too few text pixels in the title rectangle: " + std::to_string(inside));
    if (outside > 0) return Fail("text pixels outside the title rectangle: " + std::to_string(outside));
    return 0;
}

int CheckResizedShot(const std::filesystem::path& file, int w, int h) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (s == nullptr) return Fail("cannot read " + file.string());
    const std::string got = std::to_string(s->w) + "x" + std::to_string(s->h);
    const bool ok = s->w == w && s->h == h;
    SDL_FreeSurface(s);
    return ok ? 0
              : Fail(file.filename().string() + " is " + got + ", not " + std::to_string(w) + "x" +
                     std::to_string(h));
}

int RunChecks(const Args& a) {
    engine::Engine engine;
    engine::test::DemoScene::Build(a.boxes);
    Script& script = engine::GameObject::Create("Script").AddComponent<Script>();

    engine::sdl::WindowOptions o;
    o.software = true;
    o.audio = false;
    o.framesPerSecond = 0.0;
    o.vsync = false;
    const auto boxShot = a.out / "message_box.png";
    const auto resizedShot = a.out / "message_box_resized.png";
    const auto smallestShot = a.out / "message_box_smallest.png";
    o.screenshots = {{5, boxShot}, {18, resizedShot}, {28, smallestShot}};
    const auto rc = engine::sdl::RunWindowed(engine, o);
    if (!rc) return NoWindow();
    if (*rc != 0) return Fail("the run failed");
    if (script.clicks != 1) return Fail("the tap clicked OK " + std::to_string(script.clicks) + " times");
    if (script.typed != "玩家一号好") return Fail("typed text did not reach the field: " + script.typed);
    if (script.widthAfterResize != 960) return Fail("the screen width did not follow the window");
    // IMG_Load needs the image library again after the run closed it.
    IMG_Init(IMG_INIT_PNG);
    if (int r = CheckBoxShot(boxShot)) return r;
    if (int r = CheckResizedShot(resizedShot, 960, 540)) return r;
    if (int r = CheckResizedShot(smallestShot, engine::Screen::kMinWidth, engine::Screen::kMinHeight))
        return r;
    std::printf("window checks: 1 passed, 0 failed\n");
    return 0;
}

// Pixels in the rectangle that differ from its first one (-1: outside the picture).
int OffColourPixels(const SDL_Surface* s, const engine::Rect& r) {
    const int x0 = static_cast<int>(r.x);
    const int y0 = static_cast<int>(r.y);
    const int x1 = static_cast<int>(r.xMax());
    const int y1 = static_cast<int>(r.yMax());
    if (x0 < 0 || y0 < 0 || x1 > s->w || y1 > s->h || x1 <= x0 || y1 <= y0) return -1;
    const SDL_Color first = PixelAt(s, x0, y0);
    int off = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = PixelAt(s, x, y);
            off += c.r != first.r || c.g != first.g || c.b != first.b ? 1 : 0;
        }
    }
    return off;
}

// Pixels in the rectangle within a small step of the colour (-1: outside the picture).
int PixelsOfColour(const SDL_Surface* s, const engine::Rect& r, SDL_Color want) {
    const int x0 = static_cast<int>(r.x);
    const int y0 = static_cast<int>(r.y);
    const int x1 = static_cast<int>(r.xMax());
    const int y1 = static_cast<int>(r.yMax());
    if (x0 < 0 || y0 < 0 || x1 > s->w || y1 > s->h || x1 <= x0 || y1 <= y0) return -1;
    const auto near = [](Uint8 a, Uint8 b) { return std::abs(int(a) - int(b)) <= 12; };
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = PixelAt(s, x, y);
            count += near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b) ? 1 : 0;
        }
    }
    return count;
}

std::string RectText(const engine::Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g,%g,%g", r.x, r.y, r.width, r.height);
    return text;
}

int CheckGameShot(const Args& a) {
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* s = LoadShot(a.check);
    if (s == nullptr) return Fail("cannot read " + a.check.string());
    const std::string file = a.check.string();
    std::vector<std::string> failures;
    std::vector<engine::Rect> allowed = a.inside;
    allowed.insert(allowed.end(), a.text.begin(), a.text.end());
    const engine::Rect whole{0.0f, 0.0f, static_cast<float>(s->w), static_cast<float>(s->h)};
    const auto [inside, outside] = WhiteInsideOutside(s, allowed, whole);
    if (!allowed.empty()) {
        if (int colours = CountColours(s); colours < 8)
            failures.push_back("looks blank: " + std::to_string(colours) + " colours");
        if (inside < kMinTextPixels) failures.push_back("too few text pixels where the text should be");
    }
    for (const engine::Rect& r : a.text) {
        if (const int n = WhiteInsideOutside(s, {r}, r).first; n < kMinTextPixels) {
            failures.push_back("text rectangle " + RectText(r) + " holds " + std::to_string(n) +
                               " text pixels, fewer than " + std::to_string(kMinTextPixels));
        }
    }
    if (outside > 0) failures.push_back(std::to_string(outside) + " text pixels outside the expected places");
    for (const Args::Coloured& c : a.coloured) {
        const int n = PixelsOfColour(s, c.rect, c.colour);
        if (n < c.minimum) {
            failures.push_back("rectangle " + RectText(c.rect) +
                               (n < 0 ? " lies outside the picture"
                                      : " holds " + std::to_string(n) + " pixels of its colour, fewer than " +
                                            std::to_string(c.minimum)));
        }
    }
    for (const engine::Rect& r : a.plain) {
        if (const int off = OffColourPixels(s, r); off != 0) {
            failures.push_back("plain rectangle " + RectText(r) +
                               (off < 0 ? " lies outside the picture"
                                        : " is not one colour: " + std::to_string(off) + " pixels differ"));
        }
    }
    for (const Args::Drawn& d : a.notPlain) {
        if (const int drawn = OffColourPixels(s, d.rect); drawn < d.minimum) {
            failures.push_back("rectangle " + RectText(d.rect) +
                               (drawn < 0 ? " lies outside the picture"
                                          : " shows too little: " + std::to_string(drawn) +
                                                " pixels differ from its first, fewer than " +
                                                std::to_string(d.minimum)));
        }
    }
    SDL_FreeSurface(s);
    for (const std::string& why : failures) Fail(file + ": " + why);
    if (!failures.empty()) return 1;
    std::printf("%s: %d text pixels in place\n", file.c_str(), inside);
    return 0;
}

int Paint(const Args& a) {
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* s = LoadShot(a.paint);
    if (s == nullptr) return Fail("cannot read " + a.paint.string());
    for (const Args::Coloured& f : a.fills) {
        const SDL_Rect r{static_cast<int>(f.rect.x), s->h - static_cast<int>(f.rect.yMax()),
                         static_cast<int>(f.rect.width), static_cast<int>(f.rect.height)};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, f.colour.r, f.colour.g, f.colour.b, 255));
    }
    const int rc = IMG_SavePNG(s, a.paintOut.string().c_str());
    SDL_FreeSurface(s);
    return rc == 0 ? 0 : Fail("cannot write " + a.paintOut.string());
}

std::optional<engine::Rect> ParseRect(const char* text) {
    engine::Rect r;
    if (std::sscanf(text, "%f,%f,%f,%f", &r.x, &r.y, &r.width, &r.height) != 4) return std::nullopt;
    return r;
}

// X,Y,W,H with an optional ,MIN after it.
std::optional<Args::Drawn> ParseDrawn(const char* text) {
    Args::Drawn d;
    const int n =
        std::sscanf(text, "%f,%f,%f,%f,%d", &d.rect.x, &d.rect.y, &d.rect.width, &d.rect.height, &d.minimum);
    if (n < 4) return std::nullopt;
    if (n == 4) d.minimum = 1;
    return d;
}

// X,Y,W,H,RRGGBB with an optional ,MIN after it.
std::optional<Args::Coloured> ParseColoured(const char* text) {
    Args::Coloured c;
    unsigned rgb = 0;
    int minimum = 0;
    const int n = std::sscanf(text, "%f,%f,%f,%f,%6x,%d", &c.rect.x, &c.rect.y, &c.rect.width, &c.rect.height,
                              &rgb, &minimum);
    if (n < 5) return std::nullopt;
    c.colour = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    if (n == 6) c.minimum = minimum;
    return c;
}

int MeasureFps(const Args& a) {
    engine::Engine engine;
    if (a.match) {
        engine::test::DemoScene::Build(2500, true);
        engine::GameObject::Create("MatchLoad").AddComponent<MatchLoad>();
    } else if (a.scene.empty()) {
        engine::test::DemoScene::Build(a.boxes, a.ui);
    } else {
        engine::UiModule::Install(engine);
        engine::AudioSystem::Install(engine);
        engine::AnimatorSystem::Install(engine);
        SessionFrontend::Install();
        if (!engine::SceneManager::LoadScene(a.scene)) return Fail("no scene " + a.scene);
    }
    engine::sdl::WindowOptions o;
    o.software = true;
    o.audio = false;
    o.framesPerSecond = a.cap;  // 0: as fast as it draws
    o.vsync = false;
    o.quitAfterSeconds = a.fpsSeconds;
    if (!a.shot.empty()) {
        o.screenshots = {{120, a.shot}};
        o.quitAfterScreenshots = false;
    }
    const auto rc = engine::sdl::RunWindowed(engine, o);
    if (!rc) return NoWindow();
    const double fps = static_cast<double>(engine.frameCount()) / engine.realtimeSinceStartup();
    const std::string what =
        a.match ? "a full match: 2500 boxes (50 turning), 2000 particles in 20 systems, 8 trails, interface"
        : !a.scene.empty()
            ? "scene " + a.scene
            : std::to_string(a.boxes) + (a.ui ? " boxes with the message box" : " boxes, map only");
    std::printf("fps: %.1f (%s, %lld frames)\n", fps, what.c_str(),
                static_cast<long long>(engine.frameCount()));
    return *rc;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            a.out = argv[++i];
        else if (arg == "--fps" && i + 1 < argc)
            a.fpsSeconds = std::atof(argv[++i]);
        else if (arg == "--boxes" && i + 1 < argc)
            a.boxes = std::atoi(argv[++i]);
        else if (arg == "--no-ui")
            a.ui = false;
        else if (arg == "--match")
            a.match = true;
        else if (arg == "--cap" && i + 1 < argc)
            a.cap = std::atof(argv[++i]);
        else if (arg == "--shot" && i + 1 < argc)
            a.shot = argv[++i];
        else if (arg == "--probe")
            a.probe = true;
        else if (arg == "--scene" && i + 1 < argc)
            a.scene = argv[++i];
        else if (arg == "--check" && i + 1 < argc)
            a.check = argv[++i];
        else if (arg == "--inside" && i + 1 < argc && ParseRect(argv[i + 1]))
            a.inside.push_back(*ParseRect(argv[++i]));
        else if (arg == "--text" && i + 1 < argc && ParseRect(argv[i + 1]))
            a.text.push_back(*ParseRect(argv[++i]));
        else if (arg == "--plain" && i + 1 < argc && ParseRect(argv[i + 1]))
            a.plain.push_back(*ParseRect(argv[++i]));
        else if (arg == "--not-plain" && i + 1 < argc && ParseDrawn(argv[i + 1]))
            a.notPlain.push_back(*ParseDrawn(argv[++i]));
        else if (arg == "--colour" && i + 1 < argc && ParseColoured(argv[i + 1]))
            a.coloured.push_back(*ParseColoured(argv[++i]));
        else if (arg == "--paint" && i + 2 < argc) {
            a.paint = argv[++i];
            a.paintOut = argv[++i];
        } else if (arg == "--fill" && i + 1 < argc && ParseColoured(argv[i + 1]))
            a.fills.push_back(*ParseColoured(argv[++i]));
        else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    if (a.probe) {
        return engine::sdl::SdlRuntime::Start() != nullptr ? 0 : NoWindow();
    }
    if (!a.check.empty()) return CheckGameShot(a);
    if (!a.paint.empty()) return Paint(a);
    return a.fpsSeconds > 0.0 ? MeasureFps(a) : RunChecks(a);
}
