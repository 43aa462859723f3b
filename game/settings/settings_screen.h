#pragma once
// The settings screen, over whatever screen opened it (the main menu, or a
// paused level's pause menu, which stays paused behind it): pages for the
// controls, the key bindings, graphics, sound and comfort. Each row has a
// "Less", a "Value" and a "More" button named after its option
// ("lookSensitivityX More"); a binding row has "ACTION Keys", "ACTION Pad"
// (press it, then a key or button) and "ACTION Clear". Changes take effect at
// once; Back ("SettingsBack", or the pause input) saves them and closes the screen.

#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "game/settings/bindings_table.h"

#include <functional>
#include <string>
#include <vector>

namespace game::settings {

enum class SettingsPage { Controls, Bindings, Graphics, Sound, Comfort };
BOOST_DESCRIBE_ENUM(SettingsPage, Controls, Bindings, Graphics, Sound, Comfort)

class SettingsScreen : public zs::Behaviour {
  ZS_COMPONENT(SettingsScreen)

  static constexpr const char* kObjectName = "SettingsScreen";
  static constexpr int kSortingOrder = 40;  // over the menus and the level's screens
  // After the player rig: the pause press that closes the screen is then not also the level's resume.
  static constexpr int kExecutionOrder = 100;

  // The screen of the current scene, made on first use, shown on `page`.
  static SettingsScreen& Open(SettingsPage page = SettingsPage::Controls);

  // ---- Lifecycle ----
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Operations ----
  void open();
  void close();  // saves, then hides the screen
  void show_page(int page);
  bool shown() const;
  SettingsPage page() const { return page_; }

  BOOST_DESCRIBE_CLASS(SettingsScreen, (), (open, close, show_page), (), ())

 private:
  struct Row {
    std::string id;
    std::function<std::string()> shown;
    std::function<void(int)> step;  // −1 Less, +1 More or Value
    zs::Ref<zs::Text> value;
  };
  struct BindingRow {
    std::string action;
    zs::Ref<zs::Text> keys, pad, label;
  };
  struct Capture {
    std::string action;
    BindingColumn column = BindingColumn::Keys;
    bool waiting = false;
  };

  void Build();
  void BuildPage(SettingsPage page, zs::GameObject& content);
  void AddRow(zs::GameObject& content, int index, Row row, std::string_view label);
  void AddButtonRow(zs::GameObject& content, int index, std::string id, std::string_view label,
                    std::function<void()> press);
  void AddBindingRow(zs::GameObject& content, int index, const std::string& action);
  void Refresh();
  void Notice(std::string text);
  void StartCapture(const std::string& action, BindingColumn column);
  void OpenTouchLayout();

  zs::Ref<zs::GameObject> panel_;
  std::vector<zs::Ref<zs::GameObject>> pages_, tabs_;
  zs::Ref<zs::Text> notice_;
  zs::Ref<zs::ScrollRect> scroll_;
  std::vector<Row> rows_;
  std::vector<BindingRow> bindingRows_;
  Capture capture_;
  SettingsPage page_ = SettingsPage::Controls;
};

// On a menu's button: opens the settings screen.
class OpenSettings : public zs::Behaviour {
  ZS_COMPONENT(OpenSettings)
  void open_settings() { SettingsScreen::Open(); }
  BOOST_DESCRIBE_CLASS(OpenSettings, (), (open_settings), (), ())
};

}  // namespace game::settings
