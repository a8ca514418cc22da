/*
 * Pushes hand-made SDL events through EventPump and SdlInputService and checks what Input reports
 * afterwards. Events wait in SDL's queue until the fixture's frame pumps them and then runs one
 * runtime frame, so nothing pushed is visible before that. SDL has to be up before the services
 * are added and must outlast them.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "platform/input/SdlInputService.h"
#include "platform/window/EventPump.h"

namespace {

// Real SDL events through the pump and the SDL service into the same queue tests use.
struct SdlInputTest : ::testing::Test {
  // Held by pointer so that TearDown can destroy it at a chosen moment; a plain member would live
  // until after SDL_Quit.
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    TimeControl::reset();
    Input::reset();
    // Finger positions arrive as fractions and are scaled by this size, so the expected pixels
    // below depend on it.
    Screen::width = 1920;
    Screen::height = 1080;
    runtime->addService(std::make_unique<InputSystem>());
    runtime->addService(std::make_unique<SdlInputService>());
    runtime->setScene(std::make_unique<Scene>("sdl"));
  }
  void TearDown() override {
    runtime.reset();  // the SDL service closes its subsystem before SDL goes
    Input::reset();
    SDL_Quit();
  }
  // SDL_PushEvent returns 1 only when the event was queued; 0 means that a filter dropped it.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void frame() {
    EventPump::pump();
    runtime->frame(1.0f / 60.0f);
  }
  static SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
};

TEST_F(SdlInputTest, KeysFingersAndTheMouseArriveByNameAndInScreenPixels) {
  push(key(SDLK_LSHIFT, true));
  push(key(SDLK_f, true));
  push(key(SDLK_f, true, true));  // key repeat: not a new press
  push(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f));
  push(finger(SDL_FINGERDOWN, 7002, 0.75f, 0.5f));
  push(mouse(SDL_MOUSEBUTTONDOWN, 100, 80));
  push(mouse(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_TOUCH_MOUSEID));  // a touch's mouse echo
  frame();
  EXPECT_TRUE(Input::getKey("left shift"));
  EXPECT_TRUE(Input::getKeyDown("f"));
  ASSERT_NE(Input::pointer(0), nullptr);
  ASSERT_NE(Input::pointer(1), nullptr);
  // 0.25 * 1920 = 480 across, and 1080 - 0.25 * 1080 = 810 up from the bottom. The mouse comes in
  // pixels, so only its y changes: 1080 - 80 = 1000.
  EXPECT_EQ(Input::pointer(0)->position, (Vec2{480, 810}));  // y flipped: origin bottom left
  EXPECT_EQ(Input::pointer(1)->position, (Vec2{1440, 540}));
  ASSERT_NE(Input::pointer(Input::mouseId), nullptr);
  EXPECT_EQ(Input::pointer(Input::mouseId)->position, (Vec2{100, 1000}));
  // Two fingers and the mouse; the echo at 500, 500 adds no pointer and does not move the real
  // mouse.
  EXPECT_EQ(Input::pointers().size(), 3u);

  // The first finger lifts; a new one gets the freed small id.
  push(finger(SDL_FINGERUP, 7001, 0.25f, 0.25f));
  frame();
  EXPECT_EQ(Input::pointer(0), nullptr);
  push(finger(SDL_FINGERDOWN, 7003, 0.5f, 0.5f));
  push(finger(SDL_FINGERMOTION, 7002, 0.8f, 0.5f));
  frame();
  ASSERT_NE(Input::pointer(0), nullptr);
  EXPECT_EQ(Input::pointer(0)->position, (Vec2{960, 540}));
  // The finger with id 1 kept its number and moved from 0.75 to 0.8 of the width: 0.05 * 1920 =
  // 96.
  EXPECT_NEAR(Input::pointer(1)->delta.x, 96.0f, 1e-3f);
}

}  // namespace
