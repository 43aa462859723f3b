// What a phone asks of the window: the OpenGL ES path drawing what the desktop path draws, fingers on
// the touch controls, going to the background and back, and a screen's insets. Run under xvfb-run
// (see CMakeLists.txt), with OpenAL's null device.

#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/automation/console.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/render/png.h"
#include "engine/render/screen.h"
#include "engine/run/controls.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "engine/window/internal/front_end.h"
#include "game/player/input_control.h"

#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

namespace zs::test {
namespace {

// The level's navigation mesh, built once for all the tests here.
const std::filesystem::path& NavigationCache() {
  static TempFolder cache;
  return cache.path();
}

// The game in a window as the program puts it together, driven by console lines.
struct Game {
  explicit Game(const std::filesystem::path& folder, bool gles = false, std::string_view settings = {})
      : data(folder), platform({folder, WriteSettings(folder, settings), "UTC"}) {
    Random::InitState(1);
    engine.AddSystem(&platform);
    front = FrontEnd::Open(engine, platform.settings(), gles);
  }
  ~Game() {
    front.reset();
    engine.RemoveSystem(&platform);
    Screen::SetSafeAreaInsets({});
    Controls::Reset();
  }
  static std::filesystem::path WriteSettings(const std::filesystem::path& folder, std::string_view settings) {
    std::filesystem::create_directories(folder);
    if (settings.empty()) return {};
    std::ofstream(folder / "settings.json") << settings;
    return folder / "settings.json";
  }
  void Run(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      ConsoleReply reply = console.Execute(line);
      ASSERT_EQ(reply.kind, ConsoleReply::Kind::Ok) << line << ": " << reply.error;
    }
  }
  Texture2D Shot(const std::string& name) {
    Run({"frames 1"});
    ConsoleReply reply = console.Execute("screenshot " + name + ".png");
    EXPECT_EQ(reply.kind, ConsoleReply::Kind::Ok) << reply.error;
    Texture2D shot;
    std::string error;
    EXPECT_TRUE(LoadImageFile(data / (name + ".png"), shot, error)) << error;
    return shot;
  }
  void Frames(int n, float seconds = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.Frame(seconds);
  }
  // Every frame is drawn in software: long waits go in few long frames.
  void Skip(float seconds) { Frames(static_cast<int>(std::ceil(seconds / 0.25f)), 0.25f); }
  // The main menu after its loading panel, with the daily bonus put away.
  void OpenMenu() {
    Run({"load main_menu"});
    Skip(5.5f);
    Run({"set \"DailyBonusCanvas/DailyBonus/DailyBonusPanel\".active false"});
  }
  // Level 1 after OK (without waiting for the mission's typing), the player at its start with the combat HUD.
  void StartLevel() {
    Run({"prefs set SelectMode int 1", "prefs set SelectLevel int 1", "load game_play",
         "set \"HUD/Instructions/Window/OK\".active true", "click \"HUD/Instructions/Window/OK\""});
    Frames(10, 0.1f);
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  void PushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(front->window().sdl());
    Push(e);
  }

  std::filesystem::path data;
  Engine engine;
  Platform platform;
  PhysicsSystem physics{engine};
  NavSystem navigation{engine, NavigationCache()};
  AudioSystem audio{engine, OpenAlBackend::Open()};
  std::unique_ptr<FrontEnd> front;
  Console console{engine, 1.0f / 60};
};

GameObject& Object(std::string_view root, std::string_view path) {
  GameObject* r = GameObject::Find(root);
  Transform* t = r ? r->transform().Find(path) : nullptr;
  if (!t) throw std::runtime_error("no object " + std::string(root) + "/" + std::string(path));
  return t->gameObject();
}

// How far two pictures of a screen are apart: the mean difference of a channel, and the share of
// pixels where some channel differs by more than a sixteenth of its range.
struct Difference {
  double mean = 0;
  double farShare = 0;
};

Difference Compare(const Texture2D& a, const Texture2D& b) {
  Difference d;
  std::size_t pixels = a.pixels.size() / 4, far = 0;
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    int worst = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      int delta = std::abs(int{a.pixels[i * 4 + c]} - int{b.pixels[i * 4 + c]});
      sum += delta;
      worst = std::max(worst, delta);
    }
    far += worst > 16;
  }
  d.mean = sum / static_cast<double>(pixels * 3);
  d.farShare = static_cast<double>(far) / static_cast<double>(pixels);
  return d;
}

// The town, the menu and a fight, shot through one path of drawing.
std::vector<Texture2D> ShootScreens(const std::filesystem::path& folder, bool gles) {
  Game game(folder, gles);
  std::vector<Texture2D> shots;
  if (!game.front) {
    ADD_FAILURE() << "no window on the " << (gles ? "ES" : "desktop") << " path";
    return shots;
  }
  EXPECT_EQ(game.front->window().gles(), gles);
  game.Run({"load assets/scenes/town_preview.json", "frames 3"});
  shots.push_back(game.Shot("town"));
  game.OpenMenu();
  shots.push_back(game.Shot("menu"));
  game.StartLevel();
  game.Run({"spawn zombie -74 0 -90 270", "input tap \"Select Weapon 3\""});
  game.Frames(15, 0.1f);
  game.Run({"set \"Player/Main Camera\"/SmoothMouseLook.rotationY -10", "input hold Fire", "frames 12"});
  shots.push_back(game.Shot("fight"));
  return shots;
}

TEST(Phone, TheEsPathDrawsTheTownTheMenuAndAFightAsTheDesktopDoes) {
  TempFolder data;
  std::vector<Texture2D> desktop = ShootScreens(data.path() / "desktop", false);
  std::vector<Texture2D> es = ShootScreens(data.path() / "es", true);
  ASSERT_EQ(desktop.size(), 3u);
  ASSERT_EQ(es.size(), 3u);
  const char* names[] = {"town", "menu", "fight"};
  for (std::size_t i = 0; i < desktop.size(); ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_EQ(desktop[i].width, es[i].width);
    ASSERT_EQ(desktop[i].height, es[i].height);
    Difference d = Compare(desktop[i], es[i]);
    std::printf("%s: mean difference %.4f, pixels apart %.5f\n", names[i], d.mean, d.farShare);
    EXPECT_LT(d.mean, 1.0);
    EXPECT_LT(d.farShare, 0.005);
  }
}

// A finger's place as SDL gives it: 0 to 1 across the window from its top left.
SDL_Event FingerAt(Uint32 type, SDL_FingerID finger, Vector2 pixel) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = pixel.x / static_cast<float>(Screen::width());
  e.tfinger.y = 1 - pixel.y / static_cast<float>(Screen::height());
  e.tfinger.pressure = 1;
  return e;
}

Vector2 CenterOf(std::string_view control) {
  return RectTransform::ScreenRectOf(Object("Player", std::string("CombatHUD/Controls/") + std::string(control))).center();
}

SDL_Event MouseAt(Uint32 type, Vector2 pixel) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(pixel.x);
  e.button.y = Screen::height() - static_cast<int>(pixel.y);  // windows count from the top
  return e;
}

// Three fingers at once, as a player holds a phone: one on the stick, one dragging the look area, one
// on fire. Finger ids are SDL's own numbers, large or a thousand apart.
TEST(Phone, FingersMoveLookAndFireAtOnce) {
  TempFolder data;
  Game game(data.path());
  ASSERT_TRUE(game.front) << "no window: these tests need a display (xvfb-run)";
  game.StartLevel();
  auto& input = *Object("Player", "Body").GetComponent<game::InputControl>();
  float scale = 1;
  RectTransform::ScreenRectOf(Object("Player", "CombatHUD/Controls/MoveStick"), &scale);
  float radius = Object("Player", "CombatHUD/Controls/MoveStick").GetComponent<TouchStick>()->radius * scale;
  Vector2 stick = CenterOf("MoveStick"), look = CenterOf("LookArea"), fire = CenterOf("Fire");
  const Graphic* underLook = UI::Raycast(look);
  ASSERT_TRUE(underLook && underLook->GetComponent<TouchLookArea>()) << "the look area's middle is free";
  const SDL_FingerID kMove = 7001, kLook = 1234567890123LL, kFire = 7001 + 1000;
  game.Push(FingerAt(SDL_FINGERDOWN, kMove, stick));
  game.Push(FingerAt(SDL_FINGERDOWN, kLook, look));
  game.Push(FingerAt(SDL_FINGERDOWN, kFire, fire));
  game.Frames(1);
  game.Push(FingerAt(SDL_FINGERMOTION, kMove, stick + Vector2(radius, 0)));  // full right
  game.Push(FingerAt(SDL_FINGERMOTION, kLook, look + Vector2(60, 0)));
  game.Frames(2);
  EXPECT_GT(input.lookX, 0) << "the drag of the look finger turns the view";
  game.Frames(30);  // the stick's value eases to the finger
  EXPECT_GT(input.moveX, 0.9f);
  EXPECT_NEAR(input.moveY, 0, 0.05f);
  EXPECT_TRUE(input.fireHold);
  EXPECT_EQ(input.lookX, 0) << "a finger resting on the look area turns nothing";

  // Lifting the fire finger leaves the others down; lifting the stick's finger lets it go back.
  game.Push(FingerAt(SDL_FINGERUP, kFire, fire));
  game.Frames(2);
  EXPECT_FALSE(input.fireHold);
  EXPECT_GT(input.moveX, 0.9f);
  game.Push(FingerAt(SDL_FINGERMOTION, kLook, look + Vector2(0, 50)));
  game.Frames(2);
  EXPECT_NE(input.lookY, 0) << "the look finger still drags";
  game.Push(FingerAt(SDL_FINGERUP, kMove, stick + Vector2(radius, 0)));
  game.Push(FingerAt(SDL_FINGERUP, kLook, look + Vector2(0, 50)));
  game.Frames(30);
  EXPECT_NEAR(input.moveX, 0, 0.01f);
}

// The mouse is one more finger: held on one menu button while a finger taps another, each press
// ends on its own button.
TEST(Phone, TheMouseAndAFingerPressMenuButtonsApart) {
  TempFolder data;
  Game game(data.path());
  ASSERT_TRUE(game.front) << "no window: these tests need a display (xvfb-run)";
  game.OpenMenu();
  game.Frames(1);
  GameObject& soundOn = Object("MenuCanvas", "MainMenuPanel/SoundOn");
  GameObject& shownSound = soundOn.activeSelf() ? soundOn : Object("MenuCanvas", "MainMenuPanel/SoundOff");
  Vector2 exit = RectTransform::ScreenRectOf(Object("MenuCanvas", "MainMenuPanel/Exit")).center();
  Vector2 sound = RectTransform::ScreenRectOf(shownSound).center();
  game.Push(MouseAt(SDL_MOUSEBUTTONDOWN, exit));
  game.Push(FingerAt(SDL_FINGERDOWN, 3, sound));
  game.Frames(1);
  game.Push(FingerAt(SDL_FINGERUP, 3, sound));
  game.Frames(2);
  EXPECT_FALSE(shownSound.activeSelf()) << "the finger's tap swaps the sound buttons";
  EXPECT_FALSE(Object("MenuCanvas", "ExitPanel").activeSelf()) << "the mouse is still down";
  game.Push(MouseAt(SDL_MOUSEBUTTONUP, exit));
  game.Frames(2);
  EXPECT_TRUE(Object("MenuCanvas", "ExitPanel").activeSelf());
}

float ListenerGain() {
  ALfloat gain = -1;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

// Each way a window goes to the background and comes back: the level pauses as its pause button
// pauses it, the sound falls silent, and the fingers held are let go.
TEST(Phone, GoingToTheBackgroundPausesTheLevelAndSilencesItUntilItComesBack) {
  TempFolder data;
  Game game(data.path());
  ASSERT_TRUE(game.front) << "no window: these tests need a display (xvfb-run)";
  ASSERT_NE(ListenerGain(), -1) << "no OpenAL device (ALSOFT_DRIVERS=null)";
  struct Way {
    const char* name;
    Uint32 leave, back;  // SDL_WINDOWEVENT's events, or the system's own
  };
  for (Way way : {Way{"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                  Way{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                  Way{"system", SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}}) {
    SCOPED_TRACE(way.name);
    game.StartLevel();
    game.Push(FingerAt(SDL_FINGERDOWN, 5, CenterOf("Fire")));
    game.Frames(2);
    ASSERT_TRUE(Object("Player", "Body").GetComponent<game::InputControl>()->fireHold);
    auto send = [&](Uint32 what) {
      if (what >= SDL_APP_TERMINATING && what <= SDL_APP_DIDENTERFOREGROUND) {
        SDL_Event e{};
        e.type = what;
        game.Push(e);
      } else {
        game.PushWindowEvent(static_cast<Uint8>(what));
      }
    };
    send(way.leave);
    game.Frames(3);
    EXPECT_TRUE(game.front->suspended());
    EXPECT_TRUE(Object("HUD", "PauseMenu").activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(ListenerGain(), 0);
    EXPECT_FALSE(Object("Player", "Body").GetComponent<game::InputControl>()->fireHold);
    send(way.back);
    game.Frames(2);
    EXPECT_FALSE(game.front->suspended());
    EXPECT_GT(ListenerGain(), 0);
    // Back on the pause screen, as after the pause button: the player resumes.
    EXPECT_TRUE(Object("HUD", "PauseMenu").activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
  }
}

// The real-time loop waits out the background, and the clocks go on from where they stopped: the
// frames after it do not count the time away.
TEST(Phone, TheTimeAwayIsNoFramesTime) {
  TempFolder data;
  Game game(data.path());
  ASSERT_TRUE(game.front) << "no window: these tests need a display (xvfb-run)";
  game.Run({"load main_menu", "frames 3"});
  game.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  game.Frames(1);
  ASSERT_TRUE(game.front->suspended());
  constexpr Uint32 kAwayMs = 700;
  SDL_TimerID timer = SDL_AddTimer(
      kAwayMs,
      [](Uint32, void* window) -> Uint32 {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window));
        SDL_PushEvent(&e);
        return 0;
      },
      game.front->window().sdl());
  double gameBefore = Time::time(), audioBefore = AudioSettings::dspTime();
  auto start = std::chrono::steady_clock::now();
  game.front->RunRealTime(4);
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SDL_RemoveTimer(timer);
  ASSERT_GT(elapsed, kAwayMs / 1000.0) << "the loop did not wait for the window to come back";
  EXPECT_FALSE(game.front->suspended());
  // Four frames' time at most, of a run that took longer than the time away.
  double away = kAwayMs / 1000.0 - 0.05;
  EXPECT_LT(Time::time() - gameBefore, elapsed - away);
  EXPECT_LT(AudioSettings::dspTime() - audioBefore, elapsed - away);
  EXPECT_GT(AudioSettings::dspTime(), audioBefore);
}

// Phone shapes with a notch on the left and rounded corners: every button and touch control on show
// lies inside what the insets leave free.
TEST(Phone, ControlsKeepOutOfTheInsetsOnPhoneShapes) {
  struct Shape {
    const char* name;
    int width, height;
  };
  for (Shape s : {Shape{"19.5x9", 1560, 720}, Shape{"20x9", 1600, 720}}) {
    SCOPED_TRACE(s.name);
    TempFolder data;
    std::string settings = "{\"window\": {\"width\": " + std::to_string(s.width) + ", \"height\": " +
                           std::to_string(s.height) +
                           ", \"safeAreaInsets\": {\"left\": 96, \"top\": 0, \"right\": 40, \"bottom\": 30}}}";
    Game game(data.path(), false, settings);
    ASSERT_TRUE(game.front) << "no window: these tests need a display (xvfb-run)";
    ASSERT_EQ(Screen::width(), s.width);
    Rect safe{96, 30, static_cast<float>(s.width - 136), static_cast<float>(s.height - 30)};
    auto expectInside = [&](const char* screen) {
      SCOPED_TRACE(screen);
      game.Shot(std::string(screen) + "_" + s.name);
      int seen = 0;
      World::Current().FindFirst([&](GameObject& go) {
        bool control = go.GetComponent<Button>() || go.GetComponent<TouchButton>() || go.GetComponent<TouchStick>();
        if (!control || !go.activeInHierarchy() || !UI::VisibleCanvas(go)) return false;
        Rect r = RectTransform::ScreenRectOf(go);
        ++seen;
        EXPECT_GE(r.x, safe.x - 0.5f) << go.name;
        EXPECT_GE(r.y, safe.y - 0.5f) << go.name;
        EXPECT_LE(r.x + r.width, safe.x + safe.width + 0.5f) << go.name;
        EXPECT_LE(r.y + r.height, safe.y + safe.height + 0.5f) << go.name;
        return false;
      });
      EXPECT_GT(seen, 3);
    };
    game.OpenMenu();
    expectInside("menu");
    game.StartLevel();
    expectInside("level");
  }
}

}  // namespace
}  // namespace zs::test
