/*
 * Turns the stored mode and highest level into usable level buttons, and starts the level that is
 * pressed. set_btn locks the whole list and then opens the first hl entries; it runs from Start
 * and again when the main menu calls it after a mode choice. A press goes through level_select,
 * which stores the level number before the LoadLevel coroutine changes the scene.
 */
#include "game/flow/level_selection.h"

#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/ads/ads_script.h"
#include "game/common/store_keys.h"
#include "game/flow/menu.h"
#include "game/flow/spinners.h"

#include <algorithm>

namespace game {

ZS_REGISTER_COMPONENT(level_selection)

namespace {

template <class Spinner>
void SetSpinner(zs::GameObject& button, int child, bool on) {
  // A button with fewer children is left alone, as is a child without the spinner component.
  if (child >= button.transform().childCount()) return;
  if (auto* spinner = button.transform().GetChild(child)->gameObject().GetComponent<Spinner>())
    spinner->set_enabled(on);
}

void SetHighlighted(zs::GameObject* button, bool highlighted) {
  if (!button) return;
  SetSpinner<rotate1>(*button, 0, highlighted);
  SetSpinner<rotate2>(*button, 1, highlighted);
  if (button->transform().childCount() > 2) button->transform().GetChild(2)->gameObject().SetActive(!highlighted);
}

}  // namespace

void level_selection::Start() { set_btn(); }

void level_selection::set_btn() {
  // Everything is locked first, so changing to a mode with fewer won levels closes the surplus
  // buttons, and the check of entry 1 below starts out false.
  for (int i = 0; i < static_cast<int>(level_btn.size()); ++i) SetInteractable(i, false);
  int mode = zs::PlayerPrefs::GetInt(keys::kSelectMode, 0);
  if (mode == 1) {
    hl = StoredHighest(keys::kHighestLevelM1);
    // The highlight moves along with the loop, leaving only the last opened button lit. With hl =
    // 3, entry 0 lights up, then 1 lights and 0 goes plain, then 2 lights and 1 goes plain. With
    // hl = 0 the loop is skipped and btn1 keeps its look.
    for (int i = 0; i < hl; ++i) {
      i2 = i;
      SetHighlighted(btn1.get(), false);
      SetInteractable(i, true);
      SetHighlighted(LevelButton(i), true);
      if (IsInteractable(1)) SetHighlighted(LevelButton(i2 - 1), false);
    }
  } else if (mode == 2) {
    hl = StoredHighest(keys::kHighestLevelM2);
    for (int i = 0; i < hl; ++i) SetInteractable(i, true);  // highlights stay as they are
  }
}

void level_selection::level_select(int level_no) {
  click_sound();
  zs::PlayerPrefs::SetInt(keys::kSelectLevel, level_no);
  menu::SetShown(loading, true);
  StartCoroutine(LoadLevel(), "LoadLevel");
}

zs::Routine level_selection::LoadLevel() {
  WithAds([](AdsScript& ads) { ads.removebanner(); });
  co_await zs::WaitForSeconds(kLoadDelay);
  zs::SceneManager::LoadScene(kLevelScene);
}

void level_selection::click_sound() { menu::PlayClick(click); }

// Accepts any index: the first pass of set_btn can ask for entry -1, and callers skip the null.
zs::GameObject* level_selection::LevelButton(int i) const {
  return i >= 0 && i < static_cast<int>(level_btn.size()) ? level_btn[static_cast<std::size_t>(i)].get() : nullptr;
}

bool level_selection::IsInteractable(int i) const {
  zs::GameObject* go = LevelButton(i);
  zs::Button* button = go ? go->GetComponent<zs::Button>() : nullptr;
  return button && button->interactable();
}

void level_selection::SetInteractable(int i, bool interactable) {
  if (zs::GameObject* go = LevelButton(i)) menu::SetInteractable(zs::Ref<zs::GameObject>(go), interactable);
}

int level_selection::StoredHighest(const char* key) const {
  // Winning level 10 never raises the key, so it stays within the buttons; a
  // larger stored value (an edited store) shows every button there is.
  return std::min(zs::PlayerPrefs::GetInt(key, 0), static_cast<int>(level_btn.size()));
}

}  // namespace game
