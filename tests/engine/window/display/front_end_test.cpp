// The windowed front end on a real display: run under xvfb-run (see CMakeLists.txt).

#include "engine/automation/console.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/png.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/window/internal/front_end.h"

#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <SDL.h>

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

TEST_F(Windowed, AClickOnTheWindowRunsTheButtonsOperation) {
  Load("main_menu");
  Frames(60 * 5 + 10);  // the loading countdown
  Object("DailyBonusCanvas", "DailyBonus/DailyBonusPanel").SetActive(false);
  Frames(1);
  ASSERT_TRUE(Object("MenuCanvas", "MainMenuPanel").activeInHierarchy());
  Rect play = RectTransform::ScreenRectOf(Object("MenuCanvas", "MainMenuPanel/Play"));
  SDL_Event e{};
  e.button.windowID = SDL_GetWindowID(front->window().sdl());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(play.center().x);
  e.button.y = Screen::height() - static_cast<int>(play.center().y);  // windows count from the top
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    e.type = type;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  Frames(2);
  EXPECT_FALSE(Object("MenuCanvas", "MainMenuPanel").activeSelf());  // play() leads to the shop
  EXPECT_TRUE(GameObject::Find("GunSelection")->GetComponent<Canvas>()->enabled());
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

}  // namespace
}  // namespace zs::test
