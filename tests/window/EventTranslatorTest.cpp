/*
 * Feeds hand-made SDL events to an EventTranslator and checks the engine input events that come
 * out, without opening a window. Small builders fill one SDL event each, and Feed runs a list of
 * them through a translator for a 1280x720 window. The translator remembers fingers and unfinished
 * input-method text between calls, so tests that call Feed twice keep the same translator and
 * depend on the order.
 */
#include "engine/backends/sdl/EventTranslator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine::sdl {
namespace {

using Kind = InputEvent::Kind;
// Width and height differ, so swapped axes would show up in the expected positions.
constexpr int kW = 1280;
constexpr int kH = 720;

// SDL_Event is a union, so the type decides which member is filled; button is ignored for motion.
// A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// Finger positions are fractions of the window, 0 to 1, with y counted from the top.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A repeat other than 0 marks the key-downs that SDL sends while a key is held.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Dropped events add nothing to the result, so its size tells how many got through. The translator
// comes by reference to keep its state for the next call.
std::vector<InputEvent> Feed(EventTranslator& t, const std::vector<SDL_Event>& in) {
    std::vector<InputEvent> out;
    for (const SDL_Event& e : in) t.Translate(e, kW, kH, out);
    return out;
}

TEST(EventTranslatorTest, MouseBecomesPointerZeroWithYUp) {
    EventTranslator t;
    const auto out = Feed(t, {Mouse(SDL_MOUSEBUTTONDOWN, 100, 20), Mouse(SDL_MOUSEMOTION, 130, 40),
                              Mouse(SDL_MOUSEBUTTONUP, 130, 40)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, Kind::PointerDown);
    EXPECT_EQ(out[1].kind, Kind::PointerMove);
    EXPECT_EQ(out[2].kind, Kind::PointerUp);
    for (const auto& e : out) EXPECT_EQ(e.pointerId, 0);
    // Window row 20 from the top is 700 from the bottom.
    EXPECT_EQ(out[0].position, Vector2(100.0f, 700.0f));
    EXPECT_EQ(out[2].position, Vector2(130.0f, 680.0f));
}

TEST(EventTranslatorTest, OtherButtonsAndTouchCopiesOfTheMouseAreDropped) {
    EventTranslator t;
    // A touch also reaches the translator as a finger event, so letting its mouse copy through
    // would count one tap twice.
    const auto out = Feed(t, {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                              Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                              Mouse(SDL_MOUSEMOTION, 1, 1, 0, SDL_TOUCH_MOUSEID)});
    EXPECT_TRUE(out.empty());
}

TEST(EventTranslatorTest, FingersGetTheirOwnSmallIdsAndScreenPixels) {
    EventTranslator t;
    // SDL's finger ids are arbitrary; the translator hands out small ones from 1, as 0 is the
    // mouse. The first finger lands at 0.25 * 1280 = 320 and 720 - 0.5 * 720 = 360.
    auto out = Feed(t, {Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, 42, 0.75f, 0.0f),
                        Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f), Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f)});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].pointerId, 1);
    EXPECT_EQ(out[0].position, Vector2(320.0f, 360.0f));
    EXPECT_EQ(out[1].pointerId, 2);
    EXPECT_EQ(out[1].position, Vector2(960.0f, 720.0f));  // top edge of the window
    EXPECT_EQ(out[2].kind, Kind::PointerMove);
    EXPECT_EQ(out[2].pointerId, 1);
    EXPECT_EQ(out[3].kind, Kind::PointerUp);
    EXPECT_EQ(out[3].pointerId, 1);

    // The freed id is reused; a finger never seen going down is ignored.
    out = Feed(t, {Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 555, 0.1f, 0.1f),
                   Finger(SDL_FINGERUP, 555, 0.1f, 0.1f)});
    // Finger 42 is still down and holds id 2, so the new finger gets the freed 1. Both events of
    // finger 555 vanish.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pointerId, 1);
}

TEST(EventTranslatorTest, KeysMapAndGameKeysDoNotRepeat) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    // Return and the keypad's Enter share one key code, and a key without a mapping gives None.
    for (const Case& c : {Case{SDLK_F4, KeyCode::F4}, Case{SDLK_w, KeyCode::W}, Case{SDLK_e, KeyCode::E},
                          Case{SDLK_t, KeyCode::T}, Case{SDLK_7, KeyCode::Alpha7},
                          Case{SDLK_RETURN, KeyCode::Return}, Case{SDLK_KP_ENTER, KeyCode::Return},
                          Case{SDLK_BACKSPACE, KeyCode::Backspace}, Case{SDLK_CAPSLOCK, KeyCode::None}}) {
        EXPECT_EQ(EventTranslator::MapKey(c.sym), c.key) << SDL_GetKeyName(c.sym);
    }
    EventTranslator t;
    // Six events go in and four come out: the repeated F4 and the unmapped caps lock are dropped,
    // while the repeated backspace passes.
    const auto out = Feed(t, {Key(SDL_KEYDOWN, SDLK_F4), Key(SDL_KEYDOWN, SDLK_F4, 1),
                              Key(SDL_KEYUP, SDLK_F4), Key(SDL_KEYDOWN, SDLK_BACKSPACE),
                              Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1), Key(SDL_KEYDOWN, SDLK_CAPSLOCK)});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, Kind::KeyDown);
    EXPECT_EQ(out[1].kind, Kind::KeyUp);
    EXPECT_EQ(out[2].key, KeyCode::Backspace);
    EXPECT_EQ(out[3].key, KeyCode::Backspace);  // held backspace keeps deleting
}

TEST(EventTranslatorTest, InputMethodCompositionIsHeldUntilCommitted) {
    EventTranslator t;
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "wan");
    SDL_Event committed{};
    committed.type = SDL_TEXTINPUT;
    std::strcpy(committed.text.text, "玩");

    // Unfinished text yields no event and can only be read through composition(); the commit sends
    // the final text and empties it.
    auto out = Feed(t, {editing});
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(t.composition(), "wan");
    out = Feed(t, {committed});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::Text);
    EXPECT_EQ(out[0].text, "玩");
    EXPECT_TRUE(t.composition().empty());
}

}  // namespace
}  // namespace engine::sdl
