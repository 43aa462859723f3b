#pragma once
// The level-end screen: tells a win from a loss by the director's
// `is_complete`, shows the tallies, pays 10 cash per kill and 20 per head
// shot into "TotalCash" (won or lost), unlocks the next level or mode on a
// win, and offers next, retry and menu.

#include "engine/platform/prefs.h"
#include "engine/run/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

#include <string>
#include <vector>

namespace game {

class level_end : public zs::Behaviour {
  ZS_COMPONENT(level_end)

  // ---- Fields ----
  zs::Ref<zs::GameObject> level_complete;  // win panel
  zs::Ref<zs::GameObject> level_fail;      // loss panel
  zs::Ref<zs::GameObject> total_cash;      // a text: the cash total after the reward
  zs::Ref<zs::Text> t_zomb_kill, t_head_shot, t_total;     // win panel lines
  zs::Ref<zs::Text> tf_zomb_kill, tf_head_shot, tf_total;  // loss panel lines

  // ---- Lifecycle ----
  void Start() override;

  // ---- Operations ----
  // Raises the highest-level key of the stored mode after a win.
  void unlock();
  void next();
  void retry();
  void menu();
  void showingad(std::string url);
  void ShowAd();
  void show_Ad();

  BOOST_DESCRIBE_CLASS(level_end, (),
                       (level_complete, level_fail, total_cash, t_zomb_kill, t_head_shot, t_total, tf_zomb_kill,
                        tf_head_shot, tf_total, unlock, next, retry, menu, showingad, ShowAd, show_Ad),
                       (), ())

 private:
  // The store writes of the unlocks a win earns.
  void Unlocks(std::vector<zs::PrefStore::Write>& writes);
  int i_head_shot = 0;  // head-shot reward
  int i_zomb = 0;       // kill reward
  int i_tot_score = 0;  // the whole reward
  int i_total = 0;      // cash after the reward
  int sl = 0, sm = 0;   // level and mode as stored
  int hl = 0;           // the stored highest level of that mode
};

}  // namespace game
