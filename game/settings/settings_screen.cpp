#include "game/settings/settings_screen.h"

#include "engine/automation/console.h"
#include "engine/core/log.h"
#include "engine/run/controls.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "engine/window/input_bindings.h"
#include "game/common/screen_over_game.h"
#include "game/settings/options_service.h"
#include "game/settings/screen_parts.h"

#include <fmt/format.h>

#include <cmath>

namespace game::settings {

ZS_REGISTER_COMPONENT(SettingsScreen)
ZS_REGISTER_COMPONENT(OpenSettings)

namespace {

using namespace parts;

constexpr float kRowHeight = 56;
// The layout holds from 1:1 to 20:9, where a canvas is at least 960 × 640 units; the banner keeps the top-left
// 430 × 70.
constexpr float kRowsWidth = 920;
constexpr const char* kPageNames[] = {"Controls", "Bindings", "Graphics", "Sound", "Comfort"};
constexpr const char* kTouchLayoutCommand = "touch_layout";

std::string Percent(float v) { return fmt::format("{}%", static_cast<int>(std::lround(v * 100))); }
std::string Factor(float v) { return fmt::format("{:.1f}x", v); }
std::string Seconds(float v) { return fmt::format("{:.1f} s", v); }
std::string OnOff(bool v) { return v ? "On" : "Off"; }

// One step of a slider, kept on the step's grid so that repeated steps do not drift.
float Stepped(float value, int dir, float lo, float hi, float step) {
  float next = std::round((value + static_cast<float>(dir) * step) / step) * step;
  return std::clamp(next, lo, hi);
}

template <class E>
E Cycled(E value, int dir, int count) {
  int next = (static_cast<int>(value) + dir + count) % count;
  return static_cast<E>(next);
}

void EditOptions(const std::function<void(PlayerOptions&)>& edit) {
  PlayerOptions next = CurrentOptions();
  edit(next);
  ChangeOptions(next);
}

zs::GameObject& RowNode(zs::GameObject& content, int index, const std::string& id) {
  zs::GameObject& row = Node(id, content,
                             {{0, 1}, {1, 1}, {-16, kRowHeight - 8}, {0, -kRowHeight * static_cast<float>(index) - 4},
                              {0.5f, 1}});
  Fill(row, kRowShade, false);
  return row;
}

}  // namespace

// ---- Opening and closing ----

SettingsScreen& SettingsScreen::Open(SettingsPage page) {
  SettingsScreen* screen = nullptr;
  if (zs::GameObject* go = zs::GameObject::Find(kObjectName)) screen = go->GetComponent<SettingsScreen>();
  if (!screen) screen = &zs::World::Current().Create(kObjectName).AddComponent<SettingsScreen>();
  screen->show_page(static_cast<int>(page));
  screen->open();
  return *screen;
}

void SettingsScreen::Awake() { Build(); }

void SettingsScreen::open() {
  if (zs::GameObject* panel = panel_.get()) panel->SetActive(true);
  SetScreenOverGame(true);
  Notice("");
  Refresh();
}

void SettingsScreen::close() {
  capture_ = {};
  if (OptionsService* service = OptionsService::Current()) {
    std::string error;
    if (!service->Save(error)) zs::Log::Errorf("settings: {}", error);
  }
  if (zs::GameObject* panel = panel_.get()) panel->SetActive(false);
  SetScreenOverGame(false);
}

void SettingsScreen::OnDestroy() { SetScreenOverGame(false); }  // a scene load while it is up

bool SettingsScreen::shown() const {
  zs::GameObject* panel = panel_.get();
  return panel && panel->activeSelf();
}

void SettingsScreen::show_page(int page) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  page_ = static_cast<SettingsPage>(page);
  capture_ = {};
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    bool on = static_cast<int>(i) == page;
    if (zs::GameObject* p = pages_[i].get()) p->SetActive(on);
    if (zs::GameObject* t = tabs_[i].get())
      if (auto* image = t->GetComponent<zs::Image>()) image->color = on ? kRed : kGrey;
  }
  if (zs::GameObject* p = pages_[static_cast<std::size_t>(page)].get())
    if (zs::ScrollRect* scroll = scroll_.get()) {
      // From the page's top; a page shorter than the view then stays at its top too.
      zs::RectTransform* content = p->GetComponent<zs::RectTransform>();
      content->anchoredPosition = {0, 0};
      scroll->content = content;
    }
  Notice("");
}

// ---- Building ----

void SettingsScreen::Build() {
  zs::GameObject& root = gameObject();
  root.set_layer(kUiLayer);
  auto& canvas = root.AddComponent<zs::Canvas>();
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortingOrder = kSortingOrder;

  zs::GameObject& panel = Node("SettingsPanel", root, Stretch());
  Fill(panel, kBackdrop);  // takes every press meant for the screen behind
  panel_ = panel;
  zs::Ref<SettingsScreen> self(this);
  // The title keeps out of the top-left corner, which the ad banner takes.
  Words(panel, "SettingsTitle", "SETTINGS", {{1, 1}, {1, 1}, {290, 64}, {-220, -24}, {1, 1}}, 40,
        zs::TextAnchor::MiddleRight, kGold);
  Press(panel, "SettingsBack", "BACK", {{1, 1}, {1, 1}, {180, 64}, {-24, -24}, {1, 1}}, kGrey, [self] {
    if (SettingsScreen* s = self.get()) s->close();
  });
  for (int i = 0; i < 5; ++i) {
    zs::Text& tab = Press(panel, std::string("Tab ") + kPageNames[i], kPageNames[i],
                          FromTop(-360 + 180 * static_cast<float>(i), 102, 170, 54), kGrey, [self, i] {
                            if (SettingsScreen* s = self.get()) s->show_page(i);
                          });
    tabs_.push_back(&tab.transform().parent()->gameObject());
  }
  notice_ = Words(panel, "SettingsNotice", "", {{0.5f, 0}, {0.5f, 0}, {kRowsWidth, 40}, {0, 14}, {0.5f, 0}}, 24,
                  zs::TextAnchor::MiddleCenter, kGold);

  zs::GameObject& view = Node("SettingsRows", panel, {{0.5f, 0}, {0.5f, 1}, {kRowsWidth, -240}, {0, -50}, {0.5f, 0.5f}});
  Fill(view, {0, 0, 0, 0.25f});
  auto& scroll = view.AddComponent<zs::ScrollRect>();
  scroll_ = scroll;
  for (int i = 0; i < 5; ++i) {
    zs::GameObject& content =
        Node(std::string("Page ") + kPageNames[i], view, {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
    BuildPage(static_cast<SettingsPage>(i), content);
    pages_.push_back(content);
  }
  panel.SetActive(false);
  show_page(0);
}

void SettingsScreen::BuildPage(SettingsPage page, zs::GameObject& content) {
  int n = 0;
  auto slider = [&](const char* id, std::string_view label, float PlayerOptions::*field, float lo, float hi,
                    float step, std::string (*show)(float), bool graphics = false) {
    AddRow(content, n++,
           {id, [field, show] { return show(CurrentOptions().*field); },
            [=](int dir) {
              EditOptions([&](PlayerOptions& o) {
                o.*field = Stepped(o.*field, dir, lo, hi, step);
                if (graphics) o.graphicsPreset = GraphicsPreset::Custom;
              });
            },
            {}},
           label);
  };
  auto toggle = [&](const char* id, std::string_view label, bool PlayerOptions::*field, bool graphics = false) {
    AddRow(content, n++,
           {id, [field] { return OnOff(CurrentOptions().*field); },
            [=](int) {
              EditOptions([&](PlayerOptions& o) {
                o.*field = !(o.*field);
                if (graphics) o.graphicsPreset = GraphicsPreset::Custom;
              });
            },
            {}},
           label);
  };
  auto pressMode = [&](const char* id, std::string_view label, PressMode PlayerOptions::*field) {
    AddRow(content, n++,
           {id, [field] { return CurrentOptions().*field == PressMode::Hold ? std::string("Hold") : "Toggle"; },
            [=](int dir) { EditOptions([&](PlayerOptions& o) { o.*field = Cycled(o.*field, dir, 2); }); }, {}},
           label);
  };
  switch (page) {
    case SettingsPage::Controls:
      slider("lookSensitivityX", "Look sensitivity, across", &PlayerOptions::lookSensitivityX, 0.1f, 4, 0.1f, Factor);
      slider("lookSensitivityY", "Look sensitivity, up and down", &PlayerOptions::lookSensitivityY, 0.1f, 4, 0.1f,
             Factor);
      slider("aimSensitivity", "Look sensitivity while aiming", &PlayerOptions::aimSensitivity, 0.1f, 4, 0.1f,
             Factor);
      toggle("invertLook", "Invert looking up and down", &PlayerOptions::invertLook);
      pressMode("crouchMode", "Crouch", &PlayerOptions::crouchMode);
      pressMode("sprintMode", "Sprint", &PlayerOptions::sprintMode);
      pressMode("aimMode", "Aim", &PlayerOptions::aimMode);
      break;
    case SettingsPage::Bindings: {
      zs::GameObject& heading = Node("Bindings Heading", content, {{0, 1}, {1, 1}, {0, kRowHeight}, {0, 0}, {0.5f, 1}});
      Words(heading, "Heading Action", "Action", FromLeft(28, 300, kRowHeight), 22, zs::TextAnchor::MiddleLeft, kGold);
      Words(heading, "Heading Keys", "Keyboard and mouse", FromLeft(338, 260, kRowHeight), 22,
            zs::TextAnchor::MiddleCenter, kGold);
      Words(heading, "Heading Pad", "Gamepad", FromLeft(608, 200, kRowHeight), 22, zs::TextAnchor::MiddleCenter, kGold);
      ++n;
      if (OptionsService* service = OptionsService::Current())
        for (const std::string& action : service->bindings().actions()) AddBindingRow(content, n++, action);
      AddButtonRow(content, n++, "RestoreBindings", "Restore the default bindings", [] {
        if (OptionsService* service = OptionsService::Current()) service->RestoreDefaultBindings();
      });
      break;
    }
    case SettingsPage::Graphics:
      AddRow(content, n++,
             {"graphicsPreset",
              [] {
                const char* names[] = {"Low", "Medium", "High", "Custom"};
                return std::string(names[static_cast<int>(CurrentOptions().graphicsPreset)]);
              },
              [](int dir) {
                EditOptions([&](PlayerOptions& o) {
                  int at = o.graphicsPreset == GraphicsPreset::Custom ? (dir > 0 ? -1 : 3)
                                                                      : static_cast<int>(o.graphicsPreset);
                  ApplyPreset(o, static_cast<GraphicsPreset>((at + dir + 3) % 3));
                });
              },
              {}},
             "Preset");
      toggle("shadows", "Shadows", &PlayerOptions::shadows, true);
      toggle("fog", "Fog", &PlayerOptions::fog, true);
      slider("drawDistance", "Draw distance", &PlayerOptions::drawDistance, 0.25f, 1, 0.25f, Percent, true);
      AddRow(content, n++,
             {"frameCap",
              [] {
                int cap = CurrentOptions().frameCap;
                return cap > 0 ? fmt::format("{} fps", cap) : std::string("Display's");
              },
              [](int dir) {
                static constexpr int kCaps[] = {30, 60, 90, 120, 0};
                EditOptions([&](PlayerOptions& o) {
                  int at = 1;
                  for (int i = 0; i < 5; ++i)
                    if (kCaps[i] == o.frameCap) at = i;
                  o.frameCap = kCaps[(at + dir + 5) % 5];
                  o.graphicsPreset = GraphicsPreset::Custom;
                });
              },
              {}},
             "Frame cap");
      break;
    case SettingsPage::Sound:
      slider("masterVolume", "Master volume", &PlayerOptions::masterVolume, 0, 1, 0.1f, Percent);
      slider("musicVolume", "Music", &PlayerOptions::musicVolume, 0, 1, 0.1f, Percent);
      slider("effectsVolume", "Effects", &PlayerOptions::effectsVolume, 0, 1, 0.1f, Percent);
      break;
    case SettingsPage::Comfort:
      slider("painFlash", "Pain flash", &PlayerOptions::painFlash, 0, 1, 0.1f, Percent);
      slider("cameraKick", "Camera kick", &PlayerOptions::cameraKick, 0, 1, 0.1f, Percent);
      slider("slowMotionOverlay", "Slow-motion overlay", &PlayerOptions::slowMotionOverlay, 0, 1, 0.1f, Percent);
      AddRow(content, n++,
             {"aimAssist",
              [] {
                const char* names[] = {"Off", "On", "After a rest"};
                return std::string(names[static_cast<int>(CurrentOptions().aimAssist)]);
              },
              [](int dir) { EditOptions([&](PlayerOptions& o) { o.aimAssist = Cycled(o.aimAssist, dir, 3); }); },
              {}},
             "Aim assist (fires on a zombie)");
      slider("aimAssistRest", "Aim assist rest", &PlayerOptions::aimAssistRest, 0.1f, 2, 0.1f, Seconds);
      toggle("leftHanded", "Left-handed layout", &PlayerOptions::leftHanded);
      toggle("noiseCues", "Cues for zombies heard", &PlayerOptions::noiseCues);
      toggle("subtitles", "Subtitles", &PlayerOptions::subtitles);
      AddButtonRow(content, n++, "TouchLayout", "Touch layout", [] {
        if (zs::GameObject* go = zs::GameObject::Find(SettingsScreen::kObjectName))
          if (auto* s = go->GetComponent<SettingsScreen>()) s->OpenTouchLayout();
      });
      break;
  }
  content.GetComponent<zs::RectTransform>()->sizeDelta = {0, kRowHeight * static_cast<float>(n)};
}

void SettingsScreen::AddRow(zs::GameObject& content, int index, Row row, std::string_view label) {
  zs::GameObject& go = RowNode(content, index, row.id);
  Words(go, row.id + " Label", label, FromLeft(20, 440, kRowHeight), 26, zs::TextAnchor::MiddleLeft);
  zs::Ref<SettingsScreen> self(this);
  std::size_t at = rows_.size();
  auto step = [self, at](int dir) {
    return [self, at, dir] {
      SettingsScreen* s = self.get();
      if (!s) return;
      s->rows_[at].step(dir);
      s->Refresh();
    };
  };
  Press(go, row.id + " Less", "-", FromLeft(480, 64, 42), kGrey, step(-1), 36);
  row.value = Press(go, row.id + " Value", "", FromLeft(552, 240, 42), kField, step(1));
  Press(go, row.id + " More", "+", FromLeft(800, 64, 42), kGrey, step(1), 32);
  rows_.push_back(std::move(row));
}

void SettingsScreen::AddButtonRow(zs::GameObject& content, int index, std::string id, std::string_view label,
                                  std::function<void()> press) {
  zs::GameObject& go = RowNode(content, index, id + " Row");
  zs::Ref<SettingsScreen> self(this);
  Press(go, id, label, FromLeft(480, 384, 42), kGrey, [self, press = std::move(press)] {
    press();
    if (SettingsScreen* s = self.get()) s->Refresh();
  });
}

void SettingsScreen::AddBindingRow(zs::GameObject& content, int index, const std::string& action) {
  zs::GameObject& go = RowNode(content, index, action);
  zs::Ref<SettingsScreen> self(this);
  BindingRow row{action, {}, {}, {}};
  row.label = Words(go, action + " Label", action, FromLeft(20, 300, kRowHeight), 24, zs::TextAnchor::MiddleLeft);
  auto capture = [self, action](BindingColumn column) {
    return [self, action, column] {
      if (SettingsScreen* s = self.get()) s->StartCapture(action, column);
    };
  };
  row.keys = Press(go, action + " Keys", "", FromLeft(330, 260, 42), kField, capture(BindingColumn::Keys), 22);
  row.pad = Press(go, action + " Pad", "", FromLeft(600, 200, 42), kField, capture(BindingColumn::Pad), 22);
  Press(go, action + " Clear", "Clear", FromLeft(810, 86, 42), kGrey, [self, action] {
    SettingsScreen* s = self.get();
    OptionsService* service = OptionsService::Current();
    if (!s || !service) return;
    // Clears the column being rebound, else the keyboard's.
    BindingColumn column = s->capture_.waiting && s->capture_.action == action ? s->capture_.column
                                                                                : BindingColumn::Keys;
    service->ClearBinding(action, column);
    s->capture_ = {};
    s->Notice("");
    s->Refresh();
  }, 22);
  bindingRows_.push_back(std::move(row));
}

// ---- Showing the values ----

void SettingsScreen::Refresh() {
  for (Row& row : rows_)
    if (zs::Text* t = row.value.get()) t->text = row.shown();
  OptionsService* service = OptionsService::Current();
  if (!service) return;
  const BindingsTable& table = service->bindings();
  for (BindingRow& row : bindingRows_) {
    bool conflict = false;
    auto show = [&](const zs::Ref<zs::Text>& ref, BindingColumn column) {
      zs::Text* t = ref.get();
      if (!t) return;
      bool mine = capture_.waiting && capture_.action == row.action && capture_.column == column;
      std::string shown = table.Shown(row.action, column);
      // The gamepad's column says "Pad" once, in its heading.
      if (column == BindingColumn::Pad)
        for (std::size_t at; (at = shown.find("Pad ")) != std::string::npos;) shown.erase(at, 4);
      bool clash = !table.Conflicts(row.action, column).empty();
      conflict |= clash;
      t->text = mine ? std::string("press...") : shown.empty() ? std::string("-") : clash ? "! " + shown : shown;
      t->color = mine ? kGold : clash ? kConflict : kLight;
    };
    show(row.keys, BindingColumn::Keys);
    show(row.pad, BindingColumn::Pad);
    if (zs::Text* label = row.label.get()) label->color = conflict ? kConflict : kLight;
  }
}

void SettingsScreen::Notice(std::string text) {
  if (zs::Text* t = notice_.get()) t->text = std::move(text);
}

// ---- Rebinding ----

void SettingsScreen::StartCapture(const std::string& action, BindingColumn column) {
  if (capture_.waiting && capture_.action == action && capture_.column == column) {
    capture_ = {};  // pressed again: the binding stays as it was
    Notice("");
  } else {
    capture_ = {action, column, true};
    zs::InputBindings::TakeLastPress();  // the press that chose the row is not the new binding
    Notice(fmt::format("Press a {} for \"{}\"; press the button again to keep it, Clear to unbind",
                       column == BindingColumn::Pad ? "gamepad button" : "key or mouse button", action));
  }
  Refresh();
}

void SettingsScreen::Update() {
  if (!capture_.waiting) {
    // The pause input (Escape, the gamepad's Start) is Back here.
    if (shown() && zs::Controls::GetButtonDown("Pause")) close();
    return;
  }
  std::string source = zs::InputBindings::TakeLastPress();
  if (source.empty() || BindingsTable::ColumnOf(source) != capture_.column) return;
  // A mouse button that presses one of the screen's buttons is a click, not the new binding.
  if (source.rfind("Mouse ", 0) == 0 && zs::UI::AnyPointerPressing()) return;
  if (OptionsService* service = OptionsService::Current()) service->Bind(capture_.action, capture_.column, source);
  capture_ = {};
  Notice("");
  Refresh();
}

// ---- Touch layout ----

void SettingsScreen::OpenTouchLayout() {
  zs::Console* console = zs::Console::Current();
  if (!console || !console->HasCommand(kTouchLayoutCommand)) {
    Notice("The touch layout editor is unavailable");
    return;
  }
  zs::ConsoleReply reply = console->Execute(std::string(kTouchLayoutCommand) + " edit");
  Notice(reply.kind == zs::ConsoleReply::Kind::Ok ? "" : "The touch layout editor is unavailable");
}

}  // namespace game::settings
