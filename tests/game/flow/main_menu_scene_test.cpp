// The shipped "main_menu" scene: every button on show can be reached by a
// pointer on screens of several shapes, and every click has a clip.

#include "engine/core/assets.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/game/flow/flow_fixture.h"

#include <functional>

namespace game::test {
namespace {

class MainMenuScene : public FlowTest {
 protected:
  MainMenuScene() { quiet_.emplace(); }  // the clip files come with the front end
  ~MainMenuScene() override { zs::Screen::SetResolution(1280, 720); }

  void Click(const char* name) { ASSERT_TRUE(zs::UI::Click(Object(name))) << name; }

  // Every button shown under `panel` lies on the screen, takes a pointer at
  // its centre and overlaps no other.
  void ExpectUsable(const char* panel) {
    SCOPED_TRACE(panel);
    std::vector<zs::Button*> buttons;
    Object(panel).GetComponentsInChildren<zs::Button>(buttons);
    ASSERT_FALSE(buttons.empty());
    zs::Rect screen{0, 0, static_cast<float>(zs::Screen::width()), static_cast<float>(zs::Screen::height())};
    for (zs::Button* button : buttons) {
      const std::string& name = button->gameObject().name;
      zs::Rect r = zs::RectTransform::ScreenRectOf(button->gameObject());
      EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.max())) << name << " leaves the screen";
      EXPECT_GE(std::min(r.width, r.height), 40) << name << " is too small to press";
      EXPECT_EQ(ButtonAt(r.center()), button) << name << " is covered";
      for (zs::Button* other : buttons) {
        zs::Rect o = zs::RectTransform::ScreenRectOf(other->gameObject());
        bool overlap = r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height;
        EXPECT_TRUE(other == button || !overlap) << name << " overlaps " << other->gameObject().name;
      }
    }
  }

 private:
  static zs::Button* ButtonAt(zs::Vector2 point) {
    zs::Graphic* hit = zs::UI::Raycast(point);
    return hit ? hit->GetComponentInParent<zs::Button>() : nullptr;
  }
  std::optional<zs::test::QuietLog> quiet_;
};

TEST_F(MainMenuScene, EveryPanelIsUsableOnScreensOfSeveralShapes) {
  // 16:9, 20:9 (a phone on its side, and as the window opens it), 1:1 and 4:3.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1600, 720}, std::pair{720, 720},
                      std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    zs::Screen::SetResolution(w, h);
    zs::PlayerPrefs::DeleteAll();
    zs::PlayerPrefs::SetInt("TotalCash", 100);
    LoadAsset("main_menu");
    Wait(1);
    ExpectUsable("DailyBonusPanel");
    Click("Day1");
    Wait(4);
    ExpectUsable("MainMenuPanel");
    Click("Exit");
    ExpectUsable("ExitPanel");
    Click("No");
    Click("Play");
    ExpectUsable("ShopPanel");
    Click("ItemNext");  // item 2 is for sale: its buy button shows
    Click("BuyItem");   // too little cash: the notice
    ExpectUsable("ShopPanel");
    Click("ItemShopNext");
    ExpectUsable("ModePanel");
    Click("Mode2");
    ExpectUsable("ModePopUp");
    Click("ModePopUpOk");
    Click("Mode1");
    ExpectUsable("LevelSelectionPanel");
  }
}

TEST_F(MainMenuScene, EveryClickSoundAndTheMusicHaveAClip) {
  zs::Json doc;
  std::string error;
  ASSERT_TRUE(zs::ReadJsonFile(zs::Assets::PathOf("scenes/main_menu.json"), doc, error)) << error;
  std::map<std::string, std::string> clips;  // object name -> clip of its sound
  std::vector<std::string> clicks;
  std::function<void(const zs::Json&)> walk = [&](const zs::Json& o) {
    for (const auto& c : o.value("components", zs::Json::array())) {
      const zs::Json fields = c.value("fields", zs::Json::object());
      if (c["type"] == "AudioSource") clips[o["name"]] = fields.value("clip", "");
      if (fields.contains("click")) clicks.push_back(fields["click"]);
    }
    for (const auto& child : o.value("children", zs::Json::array())) walk(child);
  };
  for (const auto& o : doc["objects"]) walk(o);
  EXPECT_EQ(clicks.size(), 3u);  // the main menu, the level selection, the item shop
  for (const std::string& source : clicks) EXPECT_TRUE(clips[source].starts_with("audio/")) << source;
  EXPECT_TRUE(clips["bg_music"].starts_with("audio/"));
}

}  // namespace
}  // namespace game::test
