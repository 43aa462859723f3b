// The windowed front end on a real display: run under xvfb-run (see CMakeLists.txt).

#include "engine/automation/console.h"
#include "engine/core/assets.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_options.h"
#include "engine/render/png.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/run/controls.h"
#include "engine/window/input_bindings.h"
#include "engine/window/internal/front_end.h"
#include "game/settings/options_service.h"

#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

namespace zs::test {
namespace {

class Windowed : public ::testing::Test {
 protected:
  void SetUp() override {
    front = FrontEnd::Open(engine, platform.settings());
    ASSERT_TRUE(front) << "no window: these tests need a display (xvfb-run)";
  }
  void Load(std::string_view scene) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneAndStart(scene, error)) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60);
  }
  // By path from a root, active or not.
  static GameObject& Object(std::string_view root, std::string_view path) {
    GameObject* r = GameObject::Find(root);
    Transform* t = r ? r->transform().Find(path) : nullptr;
    if (!t) throw std::runtime_error("no object " + std::string(root) + "/" + std::string(path));
    return t->gameObject();
  }
  // Pixels of the menu's gold in a rectangle of the screen.
  static int Gold(const Texture2D& t, Rect r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        const std::uint8_t* p = t.at(x, y);
        count += p[0] > 180 && p[1] > 130 && p[2] < 110;
      }
    return count;
  }

  TempFolder data;
  Engine engine;
  Platform platform{{data.path(), {}, "UTC"}};
  std::unique_ptr<FrontEnd> front;
};

TEST_F(Windowed, TheMainMenuOpensOnItsLoadingPanel) {
  Load("main_menu");
  Frames(3);
  Console console(engine, 1.0f / 60);
  ConsoleReply reply = console.Execute("screenshot shots/menu.png");
  ASSERT_EQ(reply.kind, ConsoleReply::Kind::Ok) << reply.error;
  Texture2D shot;
  std::string error;
  ASSERT_TRUE(LoadImageFile(data.path() / "shots" / "menu.png", shot, error)) << error;
  ASSERT_EQ(shot.width, Screen::width());
  ASSERT_EQ(shot.height, Screen::height());

  std::set<std::uint32_t> colours;
  for (int y = 0; y < shot.height; y += 7)
    for (int x = 0; x < shot.width; x += 7) {
      const std::uint8_t* p = shot.at(x, y);
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 20u) << "the screen is blank";

  // The loading panel covers the screen in black, with the gold title and countdown on it.
  Rect title = RectTransform::ScreenRectOf(Object("MenuCanvas", "MainLoading/LoadingTitle"));
  EXPECT_GT(Gold(shot, title), 500);
  EXPECT_GT(Gold(shot, RectTransform::ScreenRectOf(Object("MenuCanvas", "MainLoading/Countdown"))), 0);
  const std::uint8_t* corner = shot.at(shot.width / 2, 8);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 90);
}

TEST_F(Windowed, AClickOnAButtonRunsItsOperationAndIsNoGamePressWhileAClickBesideItIs) {
  Load("main_menu");
  for (int i = 0; i < 22; ++i) engine.Frame(0.25f);  // the loading panel's 5 s, in few frames drawn
  Object("DailyBonusCanvas", "DailyBonus/DailyBonusPanel").SetActive(false);
  Frames(1);
  ASSERT_TRUE(Object("MenuCanvas", "MainMenuPanel").activeInHierarchy());
  ASSERT_FALSE(Controls::cursorLocked());
  Rect play = RectTransform::ScreenRectOf(Object("MenuCanvas", "MainMenuPanel/Play"));
  auto mouse = [&](Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(front->window().sdl());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(at.x);
    e.button.y = Screen::height() - static_cast<int>(at.y);  // windows count from the top
    SDL_PushEvent(&e);
    Frames(2);  // the events are read in one frame, the controls show them in the next
  };
  // Beside the buttons the left button is the game's "Fire", held until let go, even over a button.
  InputBindings::TakeLastPress();
  mouse(SDL_MOUSEBUTTONDOWN, {4, 4});
  EXPECT_TRUE(Controls::GetButton("Fire"));
  mouse(SDL_MOUSEBUTTONUP, play.center());
  EXPECT_FALSE(Controls::GetButton("Fire"));
  EXPECT_EQ(InputBindings::TakeLastPress(), "Mouse Left");
  EXPECT_TRUE(Object("MenuCanvas", "MainMenuPanel").activeSelf());  // a release alone is no click
  // On the button the press is the interface's alone.
  mouse(SDL_MOUSEBUTTONDOWN, play.center());
  EXPECT_FALSE(Controls::GetButton("Fire"));
  mouse(SDL_MOUSEBUTTONUP, play.center());
  EXPECT_FALSE(Controls::GetButton("Fire"));
  EXPECT_EQ(InputBindings::TakeLastPress(), "");
  Frames(1);
  EXPECT_FALSE(Object("MenuCanvas", "MainMenuPanel").activeSelf());  // play() leads to the shop
  EXPECT_TRUE(GameObject::Find("GunSelection")->GetComponent<Canvas>()->enabled());
}

// A square turned by 45 degrees draws as a diamond about its pivot: its corners' pixels are left to the
// background, and the diamond's tips reach past the unturned square; a child turns with it.
TEST_F(Windowed, AnElementDrawsTurnedAndScaledByItsTransform) {
  std::filesystem::path scene = data.path() / "turned.json";
  std::ofstream(scene) << R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Square", "rotation": [0, 0, 45], "scale": [1.2, 1.2, 1], "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}],
       "children": [{"name": "Dot", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": [20, 20], "anchoredPosition": [80, 0]}},
         {"type": "Image", "fields": {"color": [0, 1, 0, 1]}}]}]}]}]})";
  Load(scene.string());
  Frames(2);
  Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_GT(shot.width, 0);
  auto at = [&](float dx, float dy) {
    const std::uint8_t* p = shot.at(shot.width / 2 + static_cast<int>(dx), shot.height / 2 + static_cast<int>(dy));
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  float half = 100 * GameObject::Find("Canvas")->GetComponent<Canvas>()->scaleFactor() * 1.2f;  // half its side
  EXPECT_EQ(at(0, 0)[0], 255);
  EXPECT_LT(at(half * 0.95f, half * 0.95f)[0], 40);  // a corner of the unturned square: background
  EXPECT_GT(at(half * 1.3f, 0)[0], 200);             // a tip of the diamond, past the unturned square's side
  // The dot stands 80 units right of the square's centre: turned, up and to the right.
  float along = half * 0.8f * 0.7071f;
  std::array<int, 3> dot = at(along, along);
  EXPECT_GT(dot[1], 200) << "the child turns with its parent";
}

// What the user interface draws later lies on top: canvases by sorting order, then hierarchy order.
using DrawOrder = std::pair<int, int>;

struct OnShow {
  std::string name;
  Rect rect;
  DrawOrder order;
};

// Every button on show (on a visible canvas and not covered by a panel over it), with its rectangle on the screen.
std::vector<OnShow> ButtonsOnShow() {
  std::vector<OnShow> out;
  int index = 0;
  World::Current().FindFirst([&](GameObject& go) {
    ++index;
    const Button* b = go.GetComponent<Button>();
    const Canvas* canvas = UI::VisibleCanvas(go);
    if (!b || !go.activeInHierarchy() || !canvas) return false;
    Rect r = RectTransform::ScreenRectOf(go);
    const Graphic* hit = UI::Raycast(r.center());
    if (hit && hit->GetComponentInParent<Button>() == b) out.push_back({go.name, r, {canvas->sortingOrder, index}});
    return false;
  });
  return out;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Where the words of every text on show that is not part of a button are drawn: the box round their glyphs.
std::vector<OnShow> WordsOnShow(const Font& font) {
  std::vector<OnShow> out;
  std::vector<Font::Quad> quads;
  int index = 0;
  World::Current().FindFirst([&](GameObject& go) {
    ++index;
    const Text* t = go.GetComponent<Text>();
    const Canvas* canvas = UI::VisibleCanvas(go);
    if (!t || !t->isActiveAndEnabled() || t->text.empty() || !canvas || go.GetComponentInParent<Button>())
      return false;
    float scale = 1;
    Rect r = RectTransform::ScreenRectOf(go, &scale);
    font.Layout(t->text, static_cast<float>(t->fontSize) * scale, r, t->alignment, quads);
    if (quads.empty()) return false;
    Rect box = quads.front().rect;
    for (const Font::Quad& q : quads) {
      float x1 = std::max(box.x + box.width, q.rect.x + q.rect.width), y1 = std::max(box.y + box.height, q.rect.y + q.rect.height);
      box.x = std::min(box.x, q.rect.x), box.y = std::min(box.y, q.rect.y);
      box.width = x1 - box.x, box.height = y1 - box.y;
    }
    // Covered by a panel drawn over it: not on show.
    const Graphic* hit = UI::Raycast(box.center());
    if (!hit || UI::VisibleCanvas(hit->gameObject()) == canvas) out.push_back({t->text, box, {canvas->sortingOrder, index}});
    return false;
  });
  return out;
}

// The menus and the level at 16:9, 20:9 and 1:1 in the window: each screen is shot at the window's size, and no
// two buttons on show overlap each other or the ad banner.
TEST_F(Windowed, EveryScreenKeepsItsButtonsApartFromSquareToPhoneShapes) {
  struct Shape {
    int width, height;
  };
  // The ad stand-in's events (the banner loading) move on with the platform's frames.
  engine.AddSystem(&platform);
  struct Remove {
    Engine& engine;
    Platform& platform;
    ~Remove() { engine.RemoveSystem(&platform); }
  } remove{engine, platform};
  bool bannerSeen = false;
  // The player's options and bindings, for the settings screen's rows.
  game::settings::OptionsService options(engine, data.path() / "config" / "settings.json",
                                         Assets::PathOf("config/bindings.json"));
  Font font;
  std::string fontError;
  ASSERT_TRUE(font.Load(platform.settings().GetString("ui.fontPath", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                        fontError))
      << fontError;
  auto expectApart = [&](const std::string& screen) {
    SCOPED_TRACE(screen);
    Frames(2);
    Console console(engine, 1.0f / 60);
    std::string file = "shots/" + screen + ".png";
    ConsoleReply reply = console.Execute("screenshot " + file);
    ASSERT_EQ(reply.kind, ConsoleReply::Kind::Ok) << reply.error;
    Texture2D shot;
    std::string error;
    ASSERT_TRUE(LoadImageFile(data.path() / file, shot, error)) << error;
    EXPECT_EQ(shot.width, Screen::width());
    EXPECT_EQ(shot.height, Screen::height());
    std::vector<ads::Overlay> overlays;
    ads::AdService::Current()->Overlays(Screen::width(), Screen::height(), overlays);
    auto buttons = ButtonsOnShow();
    ASSERT_FALSE(buttons.empty());
    // No words (a price, a title) hide under a button drawn over them.
    for (const OnShow& words : WordsOnShow(font))
      for (const OnShow& b : buttons)
        EXPECT_FALSE(Overlap(words.rect, b.rect) && b.order > words.order) << "'" << words.name << "' lies under " << b.name;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      for (std::size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(Overlap(buttons[i].rect, buttons[j].rect)) << buttons[i].name << " overlaps " << buttons[j].name;
      for (const ads::Overlay& o : overlays)
        if (o.kind == ads::Overlay::Kind::Banner && (bannerSeen = true))
          EXPECT_FALSE(Overlap(buttons[i].rect, {static_cast<float>(o.x), static_cast<float>(Screen::height() - o.y - o.height),
                                                   static_cast<float>(o.width), static_cast<float>(o.height)}))
              << buttons[i].name << " lies under the banner";
    }
  };
  auto click = [&](std::string_view root, std::string_view path) {
    ASSERT_TRUE(UI::Click(Object(root, path))) << path;
    Frames(1);
  };
  for (Shape s : {Shape{1280, 720}, Shape{1600, 720}, Shape{720, 720}}) {
    std::string shape = std::to_string(s.width) + "x" + std::to_string(s.height);
    SCOPED_TRACE(shape);
    SDL_SetWindowSize(front->window().sdl(), s.width, s.height);
    Frames(2);
    ASSERT_EQ(Screen::width(), s.width);
    ASSERT_EQ(Screen::height(), s.height);
    PlayerPrefs::SetInt("HighestLevelM1", 3);
    Load("main_menu");
    for (int i = 0; i < 24; ++i) engine.Frame(0.25f);  // the loading panel's 5 s; the bonus offer
    expectApart("bonus_" + shape);
    Object("DailyBonusCanvas", "DailyBonus/DailyBonusPanel").SetActive(false);
    expectApart("menu_" + shape);
    // The settings screen, each of its pages, over the main menu.
    click("MenuCanvas", "MainMenuPanel/Settings");
    for (const char* page : {"Controls", "Bindings", "Graphics", "Sound", "Comfort"}) {
      click("SettingsScreen", std::string("SettingsPanel/Tab ") + page);
      expectApart(std::string("settings_") + page + "_" + shape);
    }
    click("SettingsScreen", "SettingsPanel/SettingsBack");
    click("MenuCanvas", "MainMenuPanel/Play");
    expectApart("shop_" + shape);
    click("GunSelection", "ShopPanel/ItemShopNext");
    click("MenuCanvas", "ModePanel/Mode1");
    for (int i = 0; i < 6; ++i) engine.Frame(0.25f);  // the selection's interstitial
    expectApart("levels_" + shape);
    PlayerPrefs::SetInt("SelectMode", 1);
    PlayerPrefs::SetInt("SelectLevel", 1);
    Load("game_play");
    Object("HUD", "Instructions/Window/OK").SetActive(true);  // without waiting for the typing
    click("HUD", "Instructions/Window/OK");
    expectApart("level_" + shape);
    EXPECT_TRUE(bannerSeen) << "the menus' banner never showed";
    click("HUD", "Pause");
    expectApart("pause_" + shape);
    click("HUD", "PauseMenu/Window/Settings");
    expectApart("pause_settings_" + shape);
    click("SettingsScreen", "SettingsPanel/SettingsBack");
    expectApart("pause_again_" + shape);
    Load("level_end");
    for (int i = 0; i < 4; ++i) engine.Frame(0.25f);  // its banner
    expectApart("end_" + shape);
  }
}

TEST_F(Windowed, ATownOfObjectsAndSmokeDrawsInFewCallsAndTheCullingMaskHidesLayers) {
  Load("assets/scenes/town_preview.json");
  Frames(30);  // the wrecked car's smoke has risen
  const SceneRenderer::Stats& s = front->sceneStats();
  EXPECT_GT(s.instances, 300);
  EXPECT_LT(s.drawCalls, 80);
  EXPECT_GT(s.culled, 0);  // what lies behind the camera
  EXPECT_GT(s.particles, 0);
  Camera::main()->cullingMask = LayerMask{1 << 5};
  Frames(1);
  EXPECT_EQ(front->sceneStats().instances, 0);
  EXPECT_EQ(front->sceneStats().particles, 0);
}

// The player's graphics options reach the next frame: turning off the shadows or the fog changes the town's
// picture far beyond what a frame's smoke changes, a short draw distance draws fewer objects, and the frame cap
// follows the option (the setting's when the game sets none).
TEST_F(Windowed, TheGraphicsOptionsChangeTheNextFrameAndTheFrameCapPacesTheLoop) {
  struct Reset {
    ~Reset() { GraphicsOptions::Current() = {}; }
  } reset;
  Load("assets/scenes/town_preview.json");
  Frames(2);
  auto shot = [&] {
    Frames(1);
    return ScreenCapture::CaptureScreenshotAsTexture();
  };
  auto differing = [](const Texture2D& a, const Texture2D& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4)
      for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]}) > 8) {
          ++n;
          break;
        }
    return n;
  };
  Texture2D all = shot();
  int noise = differing(all, shot());
  int instances = front->sceneStats().instances;
  GraphicsOptions& g = GraphicsOptions::Current();
  g.shadows = false;
  EXPECT_GT(differing(all, shot()), noise + 2000) << "without shadows";
  g.shadows = true;
  g.fog = false;
  EXPECT_GT(differing(all, shot()), noise + 2000) << "without fog";
  g.fog = true;
  g.drawDistance = 0.05f;
  EXPECT_GT(differing(all, shot()), noise + 2000) << "a short draw distance";
  EXPECT_LT(front->sceneStats().instances, instances);
  g.drawDistance = 1;

  bool paced = !front->window().vsynced();
  for (int cap : {30, 0, -1}) {
    g.frameCap = cap;
    front->WaitForNextFrame();
    EXPECT_EQ(front->frameCap(), !paced ? 0 : cap < 0 ? 60 : cap) << cap;
  }
}

// A rebinding made on the settings screen drives the devices' named inputs at once.
TEST_F(Windowed, APlayersRebindingDrivesTheControlsAtOnce) {
  game::settings::OptionsService options(engine, data.path() / "config" / "settings.json",
                                         Assets::PathOf("config/bindings.json"));
  ASSERT_EQ(InputBindings::Active(), &front->bindings());
  ASSERT_TRUE(options.Bind("Jump", game::settings::BindingColumn::Keys, "K"));
  Controls::Reset();
  InputBindings& devices = *InputBindings::Active();
  devices.SetSource("Space", 1);
  devices.Apply();
  Controls::Snapshot();
  EXPECT_FALSE(Controls::GetButton("Jump")) << "Space no longer jumps";
  devices.SetSource("K", 1);
  devices.Apply();
  Controls::Snapshot();
  EXPECT_TRUE(Controls::GetButton("Jump"));
  EXPECT_EQ(InputBindings::TakeLastPress(), "K");
  Controls::Reset();
}

}  // namespace
}  // namespace zs::test
