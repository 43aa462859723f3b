#include "game/level/level_end.h"

#include "engine/platform/open_url.h"
#include "engine/platform/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/common/cash.h"
#include "game/common/scene_objects.h"
#include "game/common/store_keys.h"
#include "game/flow/main_ui.h"
#include "game/level/banner.h"
#include "game/level/level_handeling.h"

#include <fmt/format.h>

#include <vector>

namespace game {

ZS_REGISTER_COMPONENT(level_end)

namespace {

constexpr int kHeadShotCash = 20;
constexpr int kKillCash = 10;
constexpr int kLastLevel = 10;  // winning it opens mode 2 instead of raising the highest level
constexpr float kShowAdDelaySeconds = 0.5f;

void SetText(const zs::Ref<zs::Text>& label, const std::string& text) {
  if (zs::Text* t = label.get()) t->text = text;
}

// "3 x 20 60": the count, the rate and the reward.
std::string TallyLine(int count, int rate, int reward) { return fmt::format("{} x {} {}", count, rate, reward); }

// Raises the highest-level key to a newly won level; winning level 10 never raises it.
void RaiseHighest(const char* key, int level, int& highest, std::vector<zs::PrefStore::Write>& writes) {
  highest = zs::PlayerPrefs::GetInt(key, 0);
  if (level >= highest + 1 && level != kLastLevel) writes.push_back({key, level});
}

}  // namespace

void level_end::Start() {
  using n_level_handeling::level_handeling;
  RequestBanner();
  Invoke("show_Ad", kShowAdDelaySeconds);
  bool won = level_handeling::is_complete;
  SetActive(level_complete, won);
  SetActive(level_fail, !won);
  // The unlocks and the pay go to the store in one transaction.
  std::vector<zs::PrefStore::Write> writes;
  if (won) Unlocks(writes);

  // On a win the kill tally is the whole mission count; on a loss, the zombies killed before the end.
  int kills = won ? level_handeling::i_soldier_counter
                  : Saturated(std::int64_t{level_handeling::i_soldier_counter} - level_handeling::i_totSoldier);
  int headShots = level_handeling::i_tot_headShot;
  i_head_shot = Saturated(std::int64_t{headShots} * kHeadShotCash);
  i_zomb = Saturated(std::int64_t{kills} * kKillCash);
  i_tot_score = Saturated(std::int64_t{i_head_shot} + i_zomb);
  SetText(won ? t_head_shot : tf_head_shot, TallyLine(headShots, kHeadShotCash, i_head_shot));
  SetText(won ? t_zomb_kill : tf_zomb_kill, TallyLine(kills, kKillCash, i_zomb));
  SetText(won ? t_total : tf_total, std::to_string(i_tot_score));

  writes.push_back(CashWrite(keys::kTotalCash, i_tot_score));
  zs::PlayerPrefs::SetMany(writes);
  i_total = std::get<std::int32_t>(writes.back().value);
  if (zs::GameObject* cash = total_cash.get())
    if (zs::Text* label = cash->GetComponent<zs::Text>()) label->text = std::to_string(i_total);
}

void level_end::unlock() {
  std::vector<zs::PrefStore::Write> writes;
  Unlocks(writes);
  zs::PlayerPrefs::SetMany(writes);
}

void level_end::Unlocks(std::vector<zs::PrefStore::Write>& writes) {
  sl = zs::PlayerPrefs::GetInt(keys::kSelectLevel, 0);
  sm = zs::PlayerPrefs::GetInt(keys::kSelectMode, 0);
  if (sm == 1) {
    RaiseHighest(keys::kHighestLevelM1, sl, hl, writes);
    if (sl == kLastLevel) writes.push_back({keys::kMode2Open, 1});
  } else if (sm == 2) {
    RaiseHighest(keys::kHighestLevelM2, sl, hl, writes);
  }
}

void level_end::next() {
  RemoveBanner();
  main_UI::isFromNext = true;  // the menu then opens on the level selection
  zs::SceneManager::LoadScene("main_menu");
}

void level_end::retry() {
  RemoveBanner();
  zs::SceneManager::LoadScene("game_play");  // the stored mode and level start again
}

void level_end::menu() {
  RemoveBanner();
  zs::SceneManager::LoadScene("main_menu");
}

void level_end::showingad(std::string url) { zs::OpenUrl(url); }

void level_end::ShowAd() {}

void level_end::show_Ad() {}

}  // namespace game
